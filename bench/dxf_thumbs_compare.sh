#!/bin/sh
# Pictures of 1,000 DXF parts (copies of the corpus parts) drawn from their geometry, side by
# side with ezdxf (the Python DXF library) drawing the same files to PNG through its
# matplotlib back end, the way `ezdxf draw` does, in one Python process so that its start-up
# is paid once. drawvault reads each part with the host's DXF reader, draws model space with
# the entity renderer, composes the 180 x 150 thumbnail, stores the rendered picture in the
# thumbnail cache and writes a BMP. A second drawvault run over the same folder takes every
# picture from the cache. One run of each, on a warm page cache.
#
# ezdxf and matplotlib are installed into a virtual environment under /tmp by this script
# (Debian's python3-ezdxf and python3-matplotlib where the Python package index cannot be
# reached).
#
# usage: bench/dxf_thumbs_compare.sh BUILD_DIR [WORK_DIR] [JOBS]
#   BUILD_DIR: a build with the drawvault tool; WORK_DIR defaults to /tmp/dxf-thumb-bench;
#   JOBS (default 1) is drawvault's --jobs (ezdxf draws on one core).
set -eu
build=${1:?usage: dxf_thumbs_compare.sh BUILD_DIR [WORK_DIR] [JOBS]}
work=${2:-/tmp/dxf-thumb-bench}
jobs=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
corpus=${DRAWVAULT_CORPUS:-$here/../../shared/corpus/dxf}
tool=$build/bin/drawvault
venv=${EZDXF_VENV:-/tmp/dv-ezdxf-venv}
export QT_QPA_PLATFORM=offscreen

py=""
if [ -x "$venv/bin/python" ] && "$venv/bin/python" -c "import ezdxf, matplotlib" 2>/dev/null; then
  py=$venv/bin/python
else
  echo "installing ezdxf and matplotlib into $venv"
  if /usr/bin/python3 -m venv --system-site-packages "$venv" &&
    "$venv/bin/pip" install -q --retries 0 --timeout 15 ezdxf matplotlib; then
    py=$venv/bin/python
  fi
fi
if [ -z "$py" ]; then
  # Without the Python package index, Debian's packages of the two serve.
  if ! /usr/bin/python3 -c "import ezdxf, matplotlib" 2>/dev/null; then
    apt-get install -y -qq --no-install-recommends python3-ezdxf python3-matplotlib >/dev/null
  fi
  py=/usr/bin/python3
fi
echo "ezdxf $("$py" -c 'import ezdxf; print(ezdxf.__version__)')"

rm -rf "$work"
mkdir -p "$work/dxf" "$work/ezdxf"
set -- "$corpus"/*.dxf
[ -f "$1" ] || { echo "no DXF part in $corpus" >&2; exit 1; }
echo "DXF parts: $#; making 1000 copies"
i=0
while [ $i -lt 1000 ]; do
  eval "src=\${$((i % $# + 1))}"
  cp "$src" "$work/dxf/$(printf 'p%04d' $i).dxf"
  i=$((i + 1))
done

cat > "$work/ezdxf_draw.py" <<'PY'
# What `ezdxf draw -o OUT.png FILE` does for each file, in one process.
import os, sys
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import ezdxf
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend

src, out = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(src)):
    doc = ezdxf.readfile(os.path.join(src, name))
    fig = plt.figure(figsize=(1.8, 1.5), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    Frontend(RenderContext(doc), MatplotlibBackend(ax)).draw_layout(doc.modelspace(), finalize=True)
    fig.savefig(os.path.join(out, os.path.splitext(name)[0] + ".png"))
    plt.close(fig)
PY

seconds() {  # wall time in seconds of "$@"
  s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N)
  echo "$e - $s" | bc -l
}

t_ez=$(seconds "$py" "$work/ezdxf_draw.py" "$work/dxf" "$work/ezdxf")
export XDG_CACHE_HOME="$work/cache"
t_first=$(seconds "$tool" thumbs "$work/dxf" -o "$work/out1" --jobs "$jobs")
t_cached=$(seconds "$tool" thumbs "$work/dxf" -o "$work/out2" --jobs "$jobs")
made=$(ls "$work/ezdxf" | wc -l)
drawn=$(ls "$work/out1" | wc -l)

rate() { echo "scale=0; 1000 / $1" | bc -l; }
echo "ezdxf drawing to PNG (matplotlib, one process): $t_ez s  $(rate "$t_ez") /s  ($made pictures)"
echo "drawvault thumbs --jobs $jobs, drawn:               $t_first s  $(rate "$t_first") /s  ($drawn pictures)  ratio $(echo "scale=2; $t_ez / $t_first" | bc -l)x"
echo "drawvault thumbs --jobs $jobs, from the cache:      $t_cached s  $(rate "$t_cached") /s  $(echo "scale=1; $t_first / $t_cached" | bc -l)x faster than drawing"
