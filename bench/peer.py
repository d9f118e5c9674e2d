#!/usr/bin/python3
"""TARQ's locus benchmarks next to the peer's: the numpy.roots loop.

For each of the seven comparison systems (a..g) this runs BM_Locus_ID of both
builds (Google Benchmark), times a loop of numpy.roots over the same 101
double polynomials (which `--rows ID` of the double build prints) and prints
the times and the ratios numpy / TARQ. The three are measured in turns, one
round after another, and each ratio is the median of the rounds' ratios: on
a shared machine whose speed drifts, both sides of a ratio then see the
same machine.

With --reference DIR (a folder holding roots-double-input.json and
roots-longdouble-input.json: the exact roots of every row, computed from
the double and from the 80-bit inputs), it also prints the largest relative
root error of numpy, tarq and tarq87: per row the largest
|r - r_exact| / max(1, |r_exact|), the roots paired with the exact ones by
an optimal assignment; per locus the largest row error.

Usage: bench/peer.py [--build DIR] [--repetitions N] [--reference DIR] [--systems IDS]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time
from decimal import Decimal, getcontext

import numpy as np

SYSTEMS = "abcdefg"
BUILDS = ("tarq", "tarq87")


def bench_binary(build, flavour):
    return os.path.join(build, "bench", flavour + "_bench_numeric_bench")


def tarq_time(build, flavour, system):
    """Real time in microseconds of one run of BM_Locus_ID."""
    out = subprocess.run(
        [bench_binary(build, flavour), "--benchmark_filter=BM_Locus_%s$" % system,
         "--benchmark_min_time=0.2", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"][0]["real_time"]


def tarq_rows(build, flavour, system):
    """(polynomials, roots) of every row, as strings, from `--rows`."""
    out = subprocess.run([bench_binary(build, flavour), "--rows", system],
                         check=True, capture_output=True, text=True).stdout
    polys, roots = [], []
    for line in out.splitlines():
        left, right = line.split("|")
        polys.append(left.split()[1:])
        values = right.split()
        roots.append([(values[i], values[i + 1]) for i in range(0, len(values), 2)])
    return polys, roots


def numpy_time(arrays):
    """Time in microseconds of one numpy.roots loop over the rows (the mean
    of as many loops as fill 0.2 s)."""
    loops, start = 0, time.perf_counter()
    while True:
        for a in arrays:
            np.roots(a)
        loops += 1
        elapsed = time.perf_counter() - start
        if elapsed > 0.2:
            return elapsed / loops * 1e6


def rounds(build, polys, system, repetitions):
    """Median times of numpy, tarq and tarq87 and the median ratios
    numpy / tarq and numpy / tarq87 over `repetitions` rounds."""
    arrays = [np.array(p, dtype=float) for p in polys]
    samples = []
    for _ in range(repetitions):
        peer = numpy_time(arrays)
        t, t87 = (tarq_time(build, f, system) for f in BUILDS)
        samples.append((peer, t, t87, peer / t, peer / t87))
    return [statistics.median(column) for column in zip(*samples)]


def assignment(cost):
    """Rows-to-columns pairing of least total cost (Hungarian method)."""
    n = len(cost)
    inf = float("inf")
    u, v, p, way = [0.0] * (n + 1), [0.0] * (n + 1), [0] * (n + 1), [0] * (n + 1)
    for i in range(1, n + 1):
        p[0], j0 = i, 0
        minv, used = [inf] * (n + 1), [False] * (n + 1)
        while True:
            used[j0] = True
            i0, delta, j1 = p[j0], inf, 0
            for j in range(1, n + 1):
                if not used[j]:
                    cur = cost[i0 - 1][j - 1] - u[i0] - v[j]
                    if cur < minv[j]:
                        minv[j], way[j] = cur, j0
                    if minv[j] < delta:
                        delta, j1 = minv[j], j
            for j in range(n + 1):
                if used[j]:
                    u[p[j]] += delta
                    v[j] -= delta
                else:
                    minv[j] -= delta
            j0 = j1
            if p[j0] == 0:
                break
        while j0:
            j1 = way[j0]
            p[j0] = p[j1]
            j0 = j1
    pair = [0] * n
    for j in range(1, n + 1):
        pair[p[j] - 1] = j - 1
    return pair


def row_error(found, exact):
    """Largest relative error of a row; found and exact as (re, im) pairs of
    strings or floats. The differences are taken in 50-digit decimal
    arithmetic so that extended-precision roots are measured exactly."""
    if len(found) != len(exact):
        return float("inf")
    f = [(Decimal(re), Decimal(im)) for re, im in found]
    e = [(Decimal(re), Decimal(im)) for re, im in exact]

    def distance(a, b):
        return float(((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2).sqrt() /
                     max(1, (b[0] ** 2 + b[1] ** 2).sqrt()))

    cost = [[distance(a, b) for b in e] for a in f]
    pair = assignment(cost)
    return max((cost[i][pair[i]] for i in range(len(f))), default=0.0)


def locus_error(rows, reference):
    return max(row_error(found, row["roots"]) for found, row in zip(rows, reference))


def main():
    getcontext().prec = 50
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--repetitions", type=int, default=9)
    parser.add_argument("--reference")
    parser.add_argument("--systems", default=SYSTEMS, help="ids, for example abc")
    args = parser.parse_args()

    reference = {}
    if args.reference:
        for f, name in zip(BUILDS, ("roots-double-input.json", "roots-longdouble-input.json")):
            with open(os.path.join(args.reference, name)) as fh:
                reference[f] = json.load(fh)["systems"]

    print("medians of %d rounds, microseconds per 101-gain locus" % args.repetitions)
    header = "%-3s %10s %10s %10s %8s %8s" % ("id", "numpy", "tarq", "tarq87", "x tarq", "x 87")
    if reference:
        header += " %9s %9s %9s" % ("err numpy", "err tarq", "err 87")
    print(header)
    for s in args.systems:
        polys, rows = tarq_rows(args.build, "tarq", s)
        line = "%-3s %10.1f %10.1f %10.1f %8.2f %8.2f" % (
            s, *rounds(args.build, polys, s, args.repetitions))
        if reference:
            peer_rows = [[(r.real, r.imag) for r in np.roots(np.array(p, dtype=float))]
                         for p in polys]
            _, rows87 = tarq_rows(args.build, "tarq87", s)
            line += " %9.2g %9.2g %9.2g" % (
                locus_error(peer_rows, reference["tarq"][s]),
                locus_error(rows, reference["tarq"][s]),
                locus_error(rows87, reference["tarq87"][s]))
        print(line, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
