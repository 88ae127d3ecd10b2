#!/bin/sh
# The HTML report with thumbnails as a browser shows it: the sample library, two corpus
# drawings and a copy whose title holds a <script> element and Chinese text, reported with
# links and screenshot by Debian's chromium, headless (installed here when missing).
# Every thumbnail must show, Chinese titles read correctly and the script title shows as
# text (the page runs nothing: the script would have replaced the page's title text).
#
# usage: bench/report_screenshot.sh BUILD_DIR [OUT_PNG]
set -eu
build=${1:?usage: report_screenshot.sh BUILD_DIR [OUT_PNG]}
here=$(cd "$(dirname "$0")" && pwd)
out=${2:-$here/../docs/screenshots/report-html.png}
corpus=${DRAWVAULT_CORPUS:-$here/../../shared/corpus/dwg}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

if ! command -v chromium >/dev/null 2>&1; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq chromium >/dev/null
fi
mkdir -p "$work/lib/corpus"
cp -r "$build/bin/Lib/." "$work/lib/"
cp "$corpus/example_r14.dwg" "$corpus/2000__Text.dwg" "$work/lib/corpus/"
# A drawing whose summary title is markup: a copy with one more summary record at its end
# (the last record counts), texts in code page 936.
python3 - "$corpus/example_r14.dwg" "$work/lib/corpus/标题 <script>.dwg" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
def text(code, value):
    b = value.encode("gbk")
    return struct.pack("<HHB", code, len(b), 0) + b
record = (b"DWGPROPS COOKIE" + text(2, "<script>document.title='ran'</script>门 & 窗")
          + text(4, "张工") + struct.pack("<H", 0))
open(sys.argv[2], "wb").write(data + record + b"\0" * 64)
PY
"$build/bin/drawvault" report "$work/lib" -o "$work/lib/report.htm" --recursive --links --columns 1,7,10,12,5
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1000,1400 \
  --screenshot="$out" "file://$work/lib/report.htm" 2>/dev/null
echo "screenshot: $out"
