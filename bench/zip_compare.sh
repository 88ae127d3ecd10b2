#!/bin/bash
# Packing and extracting one corpus side by side with Info-ZIP zip/unzip, Python's zipfile
# and 7-Zip, plain and encrypted; prints seconds, MB/s and each peer's time over ours.
# usage: zip_compare.sh DRAWVAULT CORPUS_DIR [WORK_DIR]
# Make the corpus with zip_corpus.py; build drawvault as Release (-DDRAWVAULT_BENCH=ON).
set -euo pipefail
dv=$(realpath "$1")  # the script changes folder before running it
corpus=$(cd "$2" && pwd)
work=${3:-$(mktemp -d /tmp/zip-bench-XXXXXX)}
mkdir -p "$work"
bytes=$(du -sb "$corpus" | cut -f1)
parent=$(dirname "$corpus")
name=$(basename "$corpus")
export QT_QPA_PLATFORM=offscreen

declare -A secs
run() {  # label command...
  local label=$1
  shift
  rm -rf "$work/out"
  sync
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null 2>&1
  end=$(date +%s.%N)
  secs[$label]=$(echo "$end - $start" | bc -l)
  printf '%-28s %8.2f s %8.1f MB/s\n' "$label" "${secs[$label]}" "$(echo "$bytes / 1000000 / ${secs[$label]}" | bc -l)"
}
ratio() {  # peer ours: how many times faster ours is
  printf '  %-26s / %-24s = %5.2fx\n' "$1" "$2" "$(echo "${secs[$1]} / ${secs[$2]}" | bc -l)"
}

cat "$corpus"/*/*/* > /dev/null  # warm the page cache for everyone
cd "$parent"
echo "corpus: $corpus, $((bytes / 1000000)) MB, $(find "$corpus" -type f | wc -l) files"
echo "== packing"
run "infozip zip -r -6"       zip -q -r -6 "$work/infozip.zip" "$name"
run "infozip zip -e"          zip -q -r -6 -P pw "$work/infozip-e.zip" "$name"
run "python zipfile write"    python3 -c "
import os, zipfile, sys
with zipfile.ZipFile('$work/python.zip', 'w', zipfile.ZIP_DEFLATED, compresslevel=6) as z:
    for folder, dirs, files in os.walk('$name'):
        for d in dirs: z.write(os.path.join(folder, d))
        for f in files: z.write(os.path.join(folder, f))"
run "7z a -tzip -mx=5 (2 cores)" 7z a -tzip -mx=5 -mmt=2 "$work/7z.zip" "$name"
run "ours pack, 1 thread"     "$dv" pack "$work/ours1.zip" "$name" --threads 1
run "ours pack, 2 threads"    "$dv" pack "$work/ours2.zip" "$name" --threads 2
run "ours pack -p, 1 thread"  "$dv" pack "$work/ours-e.zip" "$name" --threads 1 --password pw
run "ours pack -p, 2 threads" "$dv" pack "$work/ours-e2.zip" "$name" --threads 2 --password pw
cmp -s "$work/ours1.zip" "$work/ours2.zip" && echo "  1 and 2 threads: byte-identical" || echo "  1 and 2 threads: DIFFER"
ls -l "$work"/*.zip | awk '{print "  " $5 "  " $9}'
echo "== extracting infozip.zip (and infozip-e.zip)"
run "unzip"                   unzip -q "$work/infozip.zip" -d "$work/out"
run "python zipfile extract"  python3 -c "import zipfile; zipfile.ZipFile('$work/infozip.zip').extractall('$work/out')"
run "7z x (2 cores)"          7z x -y -mmt=2 "-o$work/out" "$work/infozip.zip"
run "ours import"             "$dv" import "$work/infozip.zip" "$work/out"
run "unzip -P"                unzip -q -P pw "$work/infozip-e.zip" -d "$work/out"
run "ours import --password"  "$dv" import "$work/infozip-e.zip" "$work/out" --password pw
echo "== ratios (peer time / our time; above 1 means ours is faster)"
ratio "infozip zip -r -6" "ours pack, 1 thread"
ratio "infozip zip -r -6" "ours pack, 2 threads"
ratio "python zipfile write" "ours pack, 1 thread"
ratio "7z a -tzip -mx=5 (2 cores)" "ours pack, 2 threads"
ratio "infozip zip -e" "ours pack -p, 1 thread"
ratio "infozip zip -e" "ours pack -p, 2 threads"
ratio "unzip" "ours import"
ratio "python zipfile extract" "ours import"
ratio "7z x (2 cores)" "ours import"
ratio "unzip -P" "ours import --password"
rm -rf "$work/out"
