#!/usr/bin/env python3
"""The whole batch run on benchmark system e, against another build.

    bench/batch_versus.py OTHER_BUILD_DIR [THIS_BUILD_DIR]

runs `tarq --batch E.XFR --json --svg --png` of both builds (tarq and
tarq87) in turn, 40 times each, alternating, and prints the median wall
times, their ratio and the load average: a figure counts only from a quiet
machine.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

NUM = [2, 4, 3, 1]  # (s+1)(s^2+2s+2), constant term first
DEN = [1048576.0, 6682310.000342401, 21292336.91247752, 45043072.53122072,
       70867508.33921239, 88061044.58594474, 89602972.69567642, 76399093.36585678,
       55412189.460271284, 34513463.45881407, 18557482.551335618, 8628365.864703517,
       3463261.8412669552, 1193735.8338415122, 350011.612092486, 85997.11385346166,
       17301.637778128024, 2749.2109699231396, 324.895277595177, 25.49098968636475, 1.0]


def xfr(path):
    lines = []
    for poly in (NUM, DEN):
        lines.append(f" {len(poly) - 1}                          : Degree")
        for power in range(len(poly) - 1, -1, -1):
            lines.append(f" {poly[power]:.17E}     : Coeff of power {power}")
    lines.append(f" {1e6:.10E}     :Upper limit of gain Calculations ")
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def main():
    other = sys.argv[1]
    this = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "build")
    with tempfile.TemporaryDirectory() as work:
        system = os.path.join(work, "E.XFR")
        xfr(system)
        outs = ["--json", os.path.join(work, "e.json"), "--svg", os.path.join(work, "e.svg"),
                "--png", os.path.join(work, "e.png")]
        for build in ("tarq", "tarq87"):
            times = {"other": [], "this": []}
            for _ in range(40):
                for name, folder in (("other", other), ("this", this)):
                    start = time.perf_counter()
                    subprocess.run([os.path.join(folder, build), "--batch", system] + outs, check=True)
                    times[name].append(time.perf_counter() - start)
            m = {k: statistics.median(v) * 1000 for k, v in times.items()}
            print(f"{build}: other {m['other']:.2f} ms, this {m['this']:.2f} ms, "
                  f"ratio {m['this'] / m['other']:.3f}, load average {os.getloadavg()}")


if __name__ == "__main__":
    main()
