#!/bin/sh
# Builds the 10,000-drawing corpus outside the repository (copies of the real drawings in
# 100 folders) and times, in one run, the drawing listing against a minimal C reader and
# `file -b`, and the summary scanner against `grep -c -F "DWGPROPS COOKIE"` over the files
# the scanner reads (versions below 1018). Every tool runs on a warm page cache, best of 3.
#
# usage: bench/drawing_compare.sh BUILD_DIR [DATA_DIR]
#   BUILD_DIR: a Release build with -DDRAWVAULT_BENCH=ON and the targets drawing_bench and
#              drawing_min_reader built; DATA_DIR defaults to /work/bench-data/drawings.
set -eu
build=${1:?usage: drawing_compare.sh BUILD_DIR [DATA_DIR]}
data=${2:-/work/bench-data/drawings}
here=$(cd "$(dirname "$0")" && pwd)
corpus=${DRAWVAULT_CORPUS:-$here/../../shared/corpus/dwg}
bench=$build/bin/drawing_bench
minreader=$build/bin/drawing_min_reader

if [ ! -f "$data/.complete" ]; then
  echo "making $data from $corpus"
  rm -rf "$data"
  mkdir -p "$data"
  set -- "$corpus"/*.dwg
  count=$#
  i=0
  for folder in $(seq -w 0 99); do
    mkdir -p "$data/f$folder"
    for n in $(seq -w 0 99); do
      eval "src=\${$((i % count + 1))}"
      cp "$src" "$data/f$folder/d${n}_$(basename "$src")"
      i=$((i + 1))
    done
  done
  touch "$data/.complete"
fi

list=$(mktemp)
scanned=$(mktemp)
trap 'rm -f "$list" "$scanned"' EXIT
find "$data" -name '*.dwg' | sort > "$list"
# The files the summary reads: a stamp "AC" and a number from 1 to 1017.
while read -r f; do
  n=$(head -c 6 "$f" | sed -n 's/^AC\([0-9]*\).*/\1/p')
  [ -n "$n" ] && [ "$n" -gt 0 ] && [ "$n" -lt 1018 ] && echo "$f"
done < "$list" > "$scanned"
echo "$(wc -l < "$list") drawings, $(du -sh "$data" | cut -f1); $(wc -l < "$scanned") read by the scanner"

# Warm the page cache so every tool reads from memory.
xargs cat < "$list" > /dev/null

inner() {  # best of three times a program reports as its last field before "s"
  b=""
  for _ in 1 2 3; do
    t=$(sh -c "$1" | sed -n 's/.* in \([0-9.]*\) s.*/\1/p')
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}

best() {  # best of three wall times of a command, in seconds
  b=""
  for _ in 1 2 3; do
    s=$(date +%s.%N)
    sh -c "$1" > /dev/null
    e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc -l)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}

# The two readers report the time of their file work alone (no process start, no loading
# of shared libraries); the peer tools are timed as a user runs them.
t_min=$(inner "'$minreader' < '$list'")
t_list=$(inner "'$bench' list '$data'")
t_file=$(best "xargs file -b < '$list'")
t_grep=$(best "xargs grep -c -F 'DWGPROPS COOKIE' < '$scanned'")
t_scan=$(inner "'$bench' scan < '$scanned'")
bytes=$(xargs stat -c %s < "$scanned" | paste -sd+ | bc)

printf 'listing:  drawvault %.3f s   minimal C reader %.3f s   file -b %.3f s\n' "$t_list" "$t_min" "$t_file"
printf '          ratio drawvault / minimal reader = %.2f (target <= 1.5); file -b / drawvault = %.1f\n' \
  "$(echo "$t_list / $t_min" | bc -l)" "$(echo "$t_file / $t_list" | bc -l)"
printf 'summary:  %.1f MB; scanner %.3f s = %.2f GB/s   grep -c -F %.3f s = %.2f GB/s\n' \
  "$(echo "$bytes / 1000000" | bc -l)" "$t_scan" "$(echo "$bytes / $t_scan / 1000000000" | bc -l)" \
  "$t_grep" "$(echo "$bytes / $t_grep / 1000000000" | bc -l)"
printf '          ratio scanner / grep throughput = %.2f (target >= 1.5)\n' "$(echo "$t_grep / $t_scan" | bc -l)"
