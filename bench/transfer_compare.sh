#!/bin/bash
# Copying a library folder of drawings with their slides inside the library (a paste),
# side by side with cp -r on the same files; prints seconds for each and cp's time over ours.
# usage: transfer_compare.sh TRANSFER_BENCH [COUNT] [WORK_DIR]
#   TRANSFER_BENCH is bench/transfer_bench of a build with -DDRAWVAULT_BENCH=ON.
# The library is made from ../shared/corpus/dwg (COUNT drawings, default 2000, each with a
# slide of 8 KB), outside the repository.
set -euo pipefail
bench=$(realpath "$1")
count=${2:-2000}
work=${3:-$(mktemp -d /tmp/transfer-bench-XXXXXX)}
here=$(cd "$(dirname "$0")" && pwd)
corpus="$here/../../shared/corpus/dwg"
lib="$work/lib/Drawings"
if [ ! -d "$lib" ]; then
  mkdir -p "$lib"
  mapfile -t drawings < <(find "$corpus" -name '*.dwg' | sort)
  head -c 8192 /dev/urandom > "$work/slide"
  for i in $(seq 1 "$count"); do
    cp "${drawings[$((i % ${#drawings[@]}))]}" "$lib/part$i.dwg"
    cp "$work/slide" "$lib/part$i.sld"
  done
fi
echo "library: $(find "$lib" -type f | wc -l) files, $(du -sm "$lib" | cut -f1) MB"
cat "$lib"/* > /dev/null  # the page cache warm for both
declare -A secs
for round in 1 2 3; do
  for who in ours cp; do
    rm -rf "$work/target" && mkdir -p "$work/target" && sync
    start=$(date +%s.%N)
    if [ "$who" = ours ]; then "$bench" copy "$lib" "$work/target" > /dev/null; else cp -r "$lib" "$work/target/"; fi
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    # the best of three rounds for each
    if [ -z "${secs[$who]:-}" ] || (( $(echo "$t < ${secs[$who]}" | bc -l) )); then secs[$who]=$t; fi
  done
done
printf 'ours (paste, copy)  %6.3f s\ncp -r               %6.3f s\nours / cp -r        %6.2fx (target: at most 1.2x)\n' \
  "${secs[ours]}" "${secs[cp]}" "$(echo "${secs[ours]} / ${secs[cp]}" | bc -l)"
