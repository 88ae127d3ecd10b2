#!/bin/sh
# Attribute reports side by side with what a user would otherwise run:
#  1. a CSV report (name, three times, size; no thumbnails) of 10,000 drawings, copies of the
#     corpus in 100 folders, beside `find -printf` of the same names, sizes and times piped
#     into Python's csv writer;
#  2. an HTML report with thumbnails of 5,000 drawings (one folder) beside `drawvault thumbs`
#     writing the same thumbnails, with its own worker count and with one worker (the report
#     makes its thumbnails on one thread, as it may ask about each existing image).
# Timed on a warm page cache, best of 3.
#
# usage: bench/report_compare.sh BUILD_DIR [WORK_DIR]
#   BUILD_DIR: a build with the drawvault tool; WORK_DIR defaults to /tmp/report-bench.
set -eu
build=${1:?usage: report_compare.sh BUILD_DIR [WORK_DIR]}
work=${2:-/tmp/report-bench}
here=$(cd "$(dirname "$0")" && pwd)
corpus=${DRAWVAULT_CORPUS:-$here/../../shared/corpus/dwg}
tool=$build/bin/drawvault
export QT_QPA_PLATFORM=offscreen

rm -rf "$work"
mkdir -p "$work/tree" "$work/flat" "$work/out"
set -- "$corpus"/*.dwg
n=$#
echo "making 10,000 copies of $n corpus drawings in 100 folders, 5,000 in one folder"
i=0
while [ $i -lt 10000 ]; do
  eval "src=\${$((i % n + 1))}"
  dir=$(printf '%s/tree/f%02d' "$work" $((i / 100)))
  mkdir -p "$dir"
  cp "$src" "$dir/$(printf 'd%05d' $i).dwg"
  [ $i -lt 5000 ] && cp "$src" "$work/flat/$(printf 'd%05d' $i).dwg"
  i=$((i + 1))
done

best() {  # best of 3 wall-clock seconds of "$@"
  b=""
  for _ in 1 2 3; do
    s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}

peer_csv() {
  find "$work/tree" -name '*.dwg' -printf '%f\t%C@\t%A@\t%T@\t%s\n' | python3 -c '
import csv, sys, time
w = csv.writer(open(sys.argv[1], "w", newline=""))
w.writerow(["File Name", "Created", "Accessed", "Modified", "Size"])
f = lambda s: time.strftime("%y-%m-%d %H:%M", time.localtime(float(s)))
for line in sys.stdin:
    name, c, a, m, size = line.rstrip("\n").split("\t")
    w.writerow([name, f(c), f(a), f(m), size])
' "$work/out/peer.csv"
}
ours_csv() { "$tool" report "$work/tree" -o "$work/out/r.csv" --recursive --columns 1,2,3,4,5; }
peer_thumbs() { rm -rf "$work/out/thumbs"; "$tool" thumbs "$work/flat" -o "$work/out/thumbs" --no-cache --render never "$@"; }
ours_html() { rm -f "$work/out/"*.bmp; "$tool" report "$work/flat" -o "$work/out/r.htm" --columns 1,7,4,5; }

ours_csv >/dev/null; peer_csv
a=$(best ours_csv); b=$(best peer_csv)
echo "CSV, 10,000 drawings:  drawvault report ${a}s   find | python csv ${b}s   ratio $(echo "scale=2; $a / $b" | bc)"
c=$(best ours_html); d=$(best peer_thumbs); e=$(best peer_thumbs --jobs 1)
echo "HTML with thumbnails, 5,000 drawings:  drawvault report ${c}s   drawvault thumbs ${d}s (ratio $(echo "scale=2; $c / $d" | bc)), --jobs 1 ${e}s (ratio $(echo "scale=2; $c / $e" | bc))"
