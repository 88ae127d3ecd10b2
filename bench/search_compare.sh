#!/bin/sh
# The advanced search over a library of drawings, side by side with grep and ripgrep looking
# for the same word in the same files. The library is COUNT copies of the corpus's drawings
# (../shared/corpus: DWG of many releases and DXF) spread over 100 folders.
#
#   page 0   drawvault search --fields all (summary properties, no index) vs grep -r -l -F
#            and rg -l -a -F for the same word;
#   page 1   first run: every drawing read into a host database (both cores, the warm
#            reading helpers for other programs' DWG) and stored in the index: drawings/s;
#   page 1   second run answered by the index vs a warm rg -l -a -F over the same files;
#   touched  after touching 100 drawings only those are read again (counted by --stats).
#
# usage: bench/search_compare.sh BUILD_DIR [COUNT] [WORK_DIR]
#   BUILD_DIR: any build with bin/drawvault; COUNT defaults to 10000; WORK_DIR to
#   /tmp/search-bench. The index goes to WORK_DIR/cache (XDG_CACHE_HOME), so the user's own
#   is left alone. ripgrep is installed from Debian when missing. PAGE0_ONLY=1 stops after
#   the page 0 comparison (page 1's first run reads every drawing: minutes per thousand).
set -eu
build=${1:?usage: search_compare.sh BUILD_DIR [COUNT] [WORK_DIR]}
count=${2:-10000}
work=${3:-/tmp/search-bench}
tool=$(cd "$build" && pwd)/bin/drawvault
corpus=$(cd "$(dirname "$0")/.." && pwd)/../shared/corpus
export QT_QPA_PLATFORM=offscreen XDG_CACHE_HOME="$work/cache"

if ! command -v rg > /dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y -qq ripgrep > /dev/null
fi
[ -d "$corpus" ] || { echo "no corpus at $corpus" >&2; exit 2; }

rm -rf "$work"
mkdir -p "$work/lib" "$work/cache"
set -- "$corpus"/dwg/*.dwg "$corpus"/dwg-newer/*.dwg "$corpus"/dxf/*.dxf
files=$#
i=0
while [ "$i" -lt "$count" ]; do
  folder="$work/lib/f$((i % 100))"
  mkdir -p "$folder"
  n=$(( i % files + 1 ))
  eval "src=\${$n}"
  ext=${src##*.}
  cp "$src" "$folder/d$i.$ext"
  i=$((i + 1))
done
echo "library: $count drawings in 100 folders under $work/lib ($(du -sh "$work/lib" | cut -f1))"

# Wall time of a command, best of 3, in seconds.
best() {
  b=""
  for _ in 1 2 3; do
    s=$(date +%s.%N); "$@" > /dev/null 2>&1 || true; e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" -eq 1 ]; then b=$t; fi
  done
  echo "$b"
}
once() {
  s=$(date +%s.%N); "$@" > "$work/out.txt" 2> "$work/err.txt" || true; e=$(date +%s.%N)
  echo "$e - $s" | bc
}

word=rurban  # "last saved by" of three drawings of the corpus
echo "page 0, word '$word' (hits: drawvault $("$tool" search "$work/lib" --recursive --name '*' --fields all --words $word --no-index | wc -l)," \
     "grep $(grep -r -l -F $word "$work/lib" | wc -l), rg $(rg -l -a -F $word "$work/lib" | wc -l))"
echo "  drawvault search --no-index  $(best "$tool" search "$work/lib" --recursive --name '*' --fields all --words $word --no-index) s"
echo "  grep -r -l -F                $(best grep -r -l -F $word "$work/lib") s"
echo "  rg -l -a -F                  $(best rg -l -a -F $word "$work/lib") s"

[ "${PAGE0_ONLY:-0}" = 1 ] && exit 0
word1=CONTINUOUS  # a linetype most drawings define
objects="--objects text,mtext,dimensions,attdefs,attributes,blocks,layers,linetypes,textstyles,dimstyles"
t=$(once "$tool" search "$work/lib" --recursive --name '*' $objects --words $word1 --stats)
echo "page 1 first run, word '$word1': $t s, $(echo "scale=1; $count / $t" | bc) drawings/s; $(tail -1 "$work/err.txt")"
echo "  hits: $(wc -l < "$work/out.txt")"
echo "page 1 second run (index)      $(best "$tool" search "$work/lib" --recursive --name '*' $objects --words $word1) s"
echo "  warm rg -l -a -F             $(best rg -l -a -F $word1 "$work/lib") s"
find "$work/lib" -name 'd*' | head -100 | xargs touch
t=$(once "$tool" search "$work/lib" --recursive --name '*' $objects --words $word1 --stats)
echo "after touching 100 drawings: $t s; $(tail -1 "$work/err.txt")"
