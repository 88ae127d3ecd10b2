#!/usr/bin/env python3
"""Writes the packing benchmark's corpus OUTSIDE the repository: COUNT drawing-like files in
nested library folders, each a slice of the real drawings in ../shared/corpus/dwg with its
own bytes mixed in, so deflate sees realistic data and no two files are alike.

usage: zip_corpus.py OUT_DIR [COUNT] [MEAN_KB]   (defaults: 10000 files of about 120 KB,
about 1.2 GB; pass a smaller COUNT for a proportionally smaller corpus)
"""
import os
import random
import sys

here = os.path.dirname(os.path.abspath(__file__))
source_dir = os.path.join(here, "..", "..", "shared", "corpus", "dwg")
out = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
mean = int(sys.argv[3]) * 1024 if len(sys.argv) > 3 else 120 * 1024
if os.path.abspath(out).startswith(os.path.abspath(os.path.join(here, ".."))):
    sys.exit("write the corpus outside the repository")
pool = b"".join(open(os.path.join(source_dir, f), "rb").read() for f in sorted(os.listdir(source_dir)))
rng = random.Random(5)
for i in range(count):
    folder = os.path.join(out, "lib%02d" % (i % 20), "group%02d" % (i // 20 % 25))
    os.makedirs(folder, exist_ok=True)
    size = max(4096, int(rng.expovariate(1.0 / mean)))
    size = min(size, len(pool) - 1)
    start = rng.randrange(0, len(pool) - size)
    data = bytearray(pool[start:start + size])
    for _ in range(size // 4096):  # a little of each file's own
        at = rng.randrange(0, size)
        data[at:at + 8] = rng.randbytes(8)
    with open(os.path.join(folder, "part%05d.dwg" % i), "wb") as f:
        f.write(b"AC1014" + bytes(data[6:]))
