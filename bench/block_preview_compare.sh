#!/bin/sh
# Previews of all 200 blocks of a drawing, side by side with ezdxf's drawing add-on
# (matplotlib backend) rendering the same blocks, read from the same DXF file, to PNG
# files of the same size. The drawing is written by ezdxf: 200 block definitions of varied
# parts (lines, arcs, circles, bulged and wide polylines, splines, texts, multiline texts,
# solid and patterned hatches, every tenth with a nested reference). Both read the file,
# render every block and write its PNG; wall time, best of 3, in one run.
#
# usage: bench/block_preview_compare.sh BUILD_DIR [WORK_DIR]
#   BUILD_DIR: a build configured with -DDRAWVAULT_BENCH=ON (bin/block_preview_bench);
#   WORK_DIR defaults to /tmp/block-preview-bench.
# ezdxf and matplotlib come into a venv under /tmp from pip; where pip cannot reach its
# index, the venv sees Debian's python3-ezdxf and python3-matplotlib, installed when missing.
set -eu
build=${1:?usage: block_preview_compare.sh BUILD_DIR [WORK_DIR]}
work=${2:-/tmp/block-preview-bench}
tool=$(cd "$build" && pwd)/bin/block_preview_bench
venv=/tmp/dv-ezdxf-venv
width=160
height=120
export QT_QPA_PLATFORM=offscreen MPLBACKEND=Agg

# Debian's own Python sees Debian's packages (another python3 on the PATH may not).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
[ -x "$venv/bin/python" ] || "$python" -m venv --system-site-packages "$venv"
if ! "$venv/bin/python" -c 'import ezdxf, matplotlib' 2>/dev/null; then
  if ! "$venv/bin/pip" install -q ezdxf matplotlib 2>/dev/null; then
    echo "pip cannot fetch ezdxf; using Debian's packages" >&2
    apt-get install -y -q python3-ezdxf python3-matplotlib >/dev/null
  fi
fi
"$venv/bin/python" -c 'import ezdxf, matplotlib; print("ezdxf", ezdxf.__version__, "matplotlib", matplotlib.__version__)'

rm -rf "$work"
mkdir -p "$work"
cat > "$work/make_blocks.py" <<'PY'
# The drawing: PATH with COUNT blocks PART_0 ... of varied parts.
import sys
import ezdxf
path, count = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 200
doc = ezdxf.new("R2000")
first = None
for n in range(count):
    name = f"PART_{n}"
    b = doc.blocks.new(name)
    s = 10 + n % 7
    c = 1 + n % 7
    b.add_line((0, 0), (s * 4, 0), dxfattribs={"color": c})
    b.add_line((0, 0), (0, s * 3), dxfattribs={"color": c})
    b.add_circle((s * 2, s * 1.5), s / 2, dxfattribs={"color": c + 1})
    b.add_arc((s * 2, s * 1.5), s, 0.2 * 57.29577951308232, 2.8 * 57.29577951308232, dxfattribs={"color": c + 2})
    b.add_lwpolyline([(0, 0, 0, 0, 0), (s * 4, 0, 0, 0, 0.4), (s * 4, s * 3, 0.5, 0.5, 0), (0, s * 3, 0, 0, 0)],
                     format="xyseb", close=True, dxfattribs={"color": c})
    b.add_open_spline([(0, s), (s, s * 2), (s * 2, 0), (s * 3, s * 2), (s * 4, s)], degree=3,
                      dxfattribs={"color": c + 3})
    b.add_text(f"P-{n}", dxfattribs={"insert": (s * 0.2, s * 0.2), "height": s / 4, "color": 7})
    b.add_mtext("{\\fArial;Part}\\PRev. B", dxfattribs={"insert": (s * 0.2, s * 2.9), "char_height": s / 6, "color": 7})
    h = b.add_hatch(color=c + 4)
    h.paths.add_polyline_path([(s * 3, s * 2), (s * 3.8, s * 2), (s * 3.8, s * 2.8), (s * 3, s * 2.8)], is_closed=True)
    kind = n % 3
    if kind == 1:
        h.set_pattern_fill("ANSI31", scale=s / 4)
    elif kind == 2:
        h.set_pattern_fill("BRICK", scale=s / 4)
    if n % 10 == 9:
        b.add_blockref(first, (s * 3, s * 0.5), dxfattribs={"color": 0})
    if n == 0:
        first = name
doc.saveas(path)
PY
"$venv/bin/python" "$work/make_blocks.py" "$work/blocks.dxf" 200

cat > "$work/ezdxf_previews.py" <<'PY'
# Each block of the drawing (not layouts, not anonymous ones) to OUT/NAME.png at W x H.
import os, sys
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
from ezdxf import recover
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend

path, out, w, h = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
os.makedirs(out, exist_ok=True)
doc, _ = recover.readfile(path)
n = 0
for block in doc.blocks:
    if block.name.startswith("*"):
        continue
    fig = plt.figure(figsize=(w / 100, h / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    backend = MatplotlibBackend(ax)
    Frontend(RenderContext(doc), backend).draw_entities(block)
    backend.finalize()  # fits the view to what was drawn
    ax.set_axis_off()
    fig.savefig(os.path.join(out, block.name + ".png"), dpi=100)
    plt.close(fig)
    n += 1
print(n, "blocks")
PY

best() {  # best wall time in seconds of 3 runs of "$@"
  b=""
  for _ in 1 2 3; do
    s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc -l)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}

t_ours=$(best "$tool" "$work/blocks.dxf" "$work/ours" $width $height)
t_ezdxf=$(best "$venv/bin/python" "$work/ezdxf_previews.py" "$work/blocks.dxf" "$work/ezdxf" $width $height)
n_ours=$(ls "$work/ours" | wc -l)
n_ezdxf=$(ls "$work/ezdxf" | wc -l)
echo "block_preview_bench:  $n_ours previews ${width}x$height in $t_ours s"
echo "ezdxf drawing add-on: $n_ezdxf previews ${width}x$height in $t_ezdxf s"
echo "ratio: $(echo "scale=1; $t_ezdxf / $t_ours" | bc -l)x"
