#!/usr/bin/env python3
"""Frame pacing from present-log.so files (present-log.c beside it): one line per
picture handed to the X server, "<monotonic ns> <tag> <w> <h>".

  pacing.py [--min-px N] [--skip S] LOG...

A picture is a swap (tag g) when the process made any (Mesa's software GLX
then puts each swap's buffer too, which is not counted again); otherwise a
put of at least N pixels (default 100000, so small UI repaints such as a time
label do not count; Mesa's puts for a player that swaps through a pointer
from glXGetProcAddress, such as mpv --vo=gpu, count this way). Prints per log:
pictures, fraction of intervals < 8 ms, mean / standard deviation / median /
p95 / max interval (ms), and the number of intervals > 50 ms. --skip drops
the first S seconds after the first picture (start-up).
"""
import argparse, statistics as st

ap = argparse.ArgumentParser()
ap.add_argument("logs", nargs="+")
ap.add_argument("--min-px", type=int, default=100000)
ap.add_argument("--skip", type=float, default=0.0)
a = ap.parse_args()

print("| log | pictures | intervals < 8 ms | mean ms | sd ms | median ms | p95 ms | max ms | > 50 ms |")
print("|---|---|---|---|---|---|---|---|---|")
for path in a.logs:
    rows = [line.split() for line in open(path)]
    swaps = any(r[1] == "g" for r in rows)
    ts = [int(ns) / 1e6 for ns, tag, w, h in rows
          if ((tag == "g") if swaps else (int(w) * int(h) >= a.min_px))]
    if ts:
        ts = [t for t in ts if t >= ts[0] + a.skip * 1000]
    iv = [b - c for c, b in zip(ts, ts[1:])]
    if len(iv) < 2:
        print(f"| {path} | {len(ts)} | - | - | - | - | - | - | - |")
        continue
    s = sorted(iv)
    print(f"| {path} | {len(ts)} | {sum(x < 8 for x in iv) / len(iv):.3f} | {st.mean(iv):.1f} | "
          f"{st.pstdev(iv):.1f} | {st.median(iv):.1f} | {s[int(0.95 * (len(s) - 1))]:.1f} | "
          f"{s[-1]:.1f} | {sum(x > 50 for x in iv)} |")
