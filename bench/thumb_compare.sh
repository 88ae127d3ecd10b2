#!/bin/sh
# Thumbnails of 1,000 real drawings that carry a preview bitmap, at 180 x 150, side by side
# with ImageMagick's `mogrify -sample 180x150` (nearest neighbour, like the thumbnails) on
# the same previews already extracted as BMP files. drawvault reads each drawing, decodes
# its preview, composes, recolours, frames and writes a BMP; mogrify only resamples and
# writes. Timed on a warm page cache, best of 3, in one run.
#
# Where drawvault's time goes (perf record on --jobs 1): about a third in the kernel making,
# writing and renaming 1,000 files (renaming over the pictures of the previous run made ext4
# write each one out at once; the old picture is now unlinked first), a tenth in page faults
# of buffers mapped afresh for each drawing (now kept in the heap), and the rest in decoding
# the DIB, stretching and recolouring (now one pass, without a per-pixel call for the
# image's width) and writing the BMP. Reading the preview itself is a few per cent.
#
# usage: bench/thumb_compare.sh BUILD_DIR [WORK_DIR]
#   BUILD_DIR: a build with the drawvault tool; WORK_DIR defaults to /tmp/thumb-bench.
set -eu
build=${1:?usage: thumb_compare.sh BUILD_DIR [WORK_DIR]}
work=${2:-/tmp/thumb-bench}
here=$(cd "$(dirname "$0")" && pwd)
corpus=${DRAWVAULT_CORPUS:-$here/../../shared/corpus/dwg}
tool=$build/bin/drawvault
export QT_QPA_PLATFORM=offscreen

rm -rf "$work"
mkdir -p "$work/dwg" "$work/bmp" "$work/probe"
# The corpus files that have a bitmap preview.
with=""
for f in "$corpus"/*.dwg; do
  if "$tool" preview "$f" -o "$work/probe/p.bmp" >/dev/null 2>&1; then with="$with $f"; fi
done
set -- $with
[ $# -gt 0 ] || { echo "no drawing of $corpus has a preview bitmap" >&2; exit 1; }
echo "drawings with a preview: $#; making 1000 copies"
i=0
while [ $i -lt 1000 ]; do
  eval "src=\${$((i % $# + 1))}"
  name=$(printf 'd%04d' $i)
  cp "$src" "$work/dwg/$name.dwg"
  "$tool" preview "$work/dwg/$name.dwg" -o "$work/bmp/$name.bmp" >/dev/null
  i=$((i + 1))
done

best() {  # best wall time in seconds of 3 runs of "$@"
  b=""
  for _ in 1 2 3; do
    s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc -l)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}

mog() { rm -rf "$work/mog"; cp -r "$work/bmp" "$work/mog"; (cd "$work/mog" && mogrify -sample 180x150 ./*.bmp); }
mog_copy() { rm -rf "$work/mog"; cp -r "$work/bmp" "$work/mog"; }
t_copy=$(best mog_copy)
t_mog_all=$(best mog)
t_mog=$(echo "$t_mog_all - $t_copy" | bc -l)
t_one=$(best "$tool" thumbs "$work/dwg" -o "$work/out1" --jobs 1)
t_two=$(best "$tool" thumbs "$work/dwg" -o "$work/out2")

rate() { echo "scale=0; 1000 / $1" | bc -l; }
echo "mogrify -sample 180x150 (BMP already extracted): $t_mog s  $(rate "$t_mog") /s"
echo "drawvault thumbs --jobs 1 (from the drawings):  $t_one s  $(rate "$t_one") /s  ratio $(echo "scale=2; $t_mog / $t_one" | bc -l)x"
echo "drawvault thumbs, all cores:                    $t_two s  $(rate "$t_two") /s  ratio $(echo "scale=2; $t_mog / $t_two" | bc -l)x"
