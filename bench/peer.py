#!/usr/bin/python3
"""TARQ's locus benchmarks next to the peer's: the numpy.roots loop.

For each of the seven comparison systems (a..g) this runs BM_Locus_ID and
BM_Finder_ID of both builds (Google Benchmark), times a loop of numpy.roots
over the same 101 double polynomials (which `--rows ID` of the double build
prints) and prints the times and the ratios numpy / TARQ. BM_Finder_ID is
the Laguerre finder's own work on the locus (every search and polishing it
runs, failed ones included, nothing else): the floor of TARQ's time that
the specified iterations set. The three are measured in turns, one round
after another, and each ratio is the median of the rounds' ratios: on a
shared machine whose speed drifts, both sides of a ratio then see the same
machine.

The run checks itself. It prints numpy's version and the BLAS and LAPACK
it runs on, the load average (1 minute) before and after each system and
the numpy loop's absolute time beside its ratio, and ends with a verdict:
the run is "not a result" when the load was above 1 at any of those
points, or when the numpy loop over system a took more than twice its
usual time on this kind of machine (--usual-a, 1400 microseconds): a
machine that slow or that busy gives ratios that do not hold.

numpy is timed in a subprocess of its own, whose environment has
OPENBLAS_CORETYPE and OPENBLAS_L2_SIZE removed: set, they can force an
OpenBLAS kernel slower than the one OpenBLAS picks for the machine.

With --reference DIR (a folder holding roots-double-input.json and
roots-longdouble-input.json: the exact roots of every row, computed from
the double and from the 80-bit inputs), it also prints the largest relative
root error of numpy, tarq and tarq87: per row the largest
|r - r_exact| / max(1, |r_exact|), the roots paired with the exact ones by
an optimal assignment; per locus the largest row error.

Usage: bench/peer.py [--build DIR] [--repetitions N] [--reference DIR] [--systems IDS]
                     [--usual-a MICROSECONDS]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time
from decimal import Decimal, getcontext

SYSTEMS = "abcdefg"
BUILDS = ("tarq", "tarq87")
# Environment variables that choose OpenBLAS's kernel or cache size by hand.
OPENBLAS_OVERRIDES = ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE")


def bench_binary(build, flavour):
    return os.path.join(build, "bench", flavour + "_bench_numeric_bench")


def tarq_times(build, flavour, system):
    """Real times in microseconds of one run of BM_Locus_ID and of
    BM_Finder_ID, measured in one process."""
    out = subprocess.run(
        [bench_binary(build, flavour), "--benchmark_filter=BM_(Locus|Finder)_%s$" % system,
         "--benchmark_min_time=0.2", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    times = {b["name"].split("_")[1]: b["real_time"] for b in json.loads(out)["benchmarks"]}
    return times["Locus"], times["Finder"]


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


def blas_description():
    """The BLAS and LAPACK this process has loaded, and OpenBLAS's kernel
    where it is OpenBLAS (threadpoolctl where it is installed)."""
    import ctypes
    try:
        import threadpoolctl
        info = threadpoolctl.threadpool_info()
        return "; ".join("%s %s %s (%s)" % (i.get("internal_api"), i.get("version"),
                                           i.get("architecture", ""), i.get("filepath"))
                         for i in info)
    except ImportError:
        pass
    with open("/proc/self/maps") as fh:
        paths = sorted({line.split()[-1] for line in fh
                        if "blas" in line.split()[-1] or "lapack" in line.split()[-1]})
    parts = []
    for path in paths:
        text = os.path.realpath(path)
        try:
            corename = ctypes.CDLL(path).openblas_get_corename
            corename.restype = ctypes.c_char_p
            text += " (OpenBLAS, kernel %s)" % corename().decode()
        except (AttributeError, OSError):
            if "openblas" not in text:
                text += " (reference implementation)" if "/blas/" in text or "/lapack/" in text else ""
        parts.append(text)
    return "; ".join(parts) or "none found"


def numpy_worker():
    """The numpy side, in its own process: a first line describing numpy,
    then for each request line (a JSON list of polynomials) the time in
    microseconds of one numpy.roots loop over them (the mean of as many
    loops as fill 0.2 s)."""
    import numpy as np
    np.roots(np.array([1.0, 2.0, 3.0]))  # loads LAPACK
    print(json.dumps({"numpy": np.__version__, "blas": blas_description()}), flush=True)
    for line in sys.stdin:
        arrays = [np.array(p, dtype=float) for p in json.loads(line)]
        loops, start = 0, time.perf_counter()
        while True:
            for a in arrays:
                np.roots(a)
            loops += 1
            elapsed = time.perf_counter() - start
            if elapsed > 0.2:
                break
        print(elapsed / loops * 1e6, flush=True)


class NumpyPeer:
    """The numpy worker process, started without the OpenBLAS overrides."""

    def __init__(self):
        env = {k: v for k, v in os.environ.items() if k not in OPENBLAS_OVERRIDES}
        self.removed = ["%s=%s" % (k, os.environ[k]) for k in OPENBLAS_OVERRIDES if k in os.environ]
        self.process = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "--numpy-worker"], env=env,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.info = json.loads(self.process.stdout.readline())

    def time(self, polys):
        self.process.stdin.write(json.dumps([[float(c) for c in p] for p in polys]) + "\n")
        self.process.stdin.flush()
        return float(self.process.stdout.readline())

    def roots(self, polys):
        import numpy as np
        return [[(r.real, r.imag) for r in np.roots(np.array(p, dtype=float))] for p in polys]

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def rounds(build, peer, polys, system, repetitions):
    """Medians over `repetitions` rounds of: the numpy time, tarq's and
    tarq87's times, their finders' times, and the ratios numpy / tarq,
    numpy / tarq87, numpy / tarq's finder and numpy / tarq87's finder."""
    samples = []
    for _ in range(repetitions):
        t_numpy = peer.time(polys)
        (t, f), (t87, f87) = (tarq_times(build, flavour, system) for flavour in BUILDS)
        samples.append((t_numpy, t, t87, f, f87,
                        t_numpy / t, t_numpy / t87, t_numpy / f, t_numpy / f87))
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


def load():
    return os.getloadavg()[0]


def main():
    getcontext().prec = 50
    if sys.argv[1:] == ["--numpy-worker"]:
        numpy_worker()
        return 0
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--repetitions", type=int, default=9)
    parser.add_argument("--reference")
    parser.add_argument("--systems", default=SYSTEMS, help="ids, for example abc")
    parser.add_argument("--usual-a", type=float, default=1400.0,
                        help="the numpy loop's usual time on system a, microseconds")
    args = parser.parse_args()

    reference = {}
    if args.reference:
        for f, name in zip(BUILDS, ("roots-double-input.json", "roots-longdouble-input.json")):
            with open(os.path.join(args.reference, name)) as fh:
                reference[f] = json.load(fh)["systems"]

    peer = NumpyPeer()
    print("numpy %s; BLAS/LAPACK: %s" % (peer.info["numpy"], peer.info["blas"]))
    print("numpy timed in a subprocess without %s" % (
        ", ".join(peer.removed) if peer.removed else "OpenBLAS overrides (none were set)"))
    print("medians of %d rounds, microseconds per 101-gain locus; floor: the finder's own "
          "iterations alone (BM_Finder)" % args.repetitions)
    header = "%-3s %6s %9s %9s %9s %7s %7s %9s %9s %7s %7s %6s" % (
        "id", "load", "numpy", "tarq", "tarq87", "x tarq", "x 87", "floor", "floor 87",
        "x fl", "x fl87", "load")
    if reference:
        header += " %9s %9s %9s" % ("err numpy", "err tarq", "err 87")
    print(header)
    loads, numpy_a = [], None
    for s in args.systems:
        before = load()
        polys, rows = tarq_rows(args.build, "tarq", s)
        t_numpy, t, t87, f, f87, x, x87, xf, xf87 = rounds(
            args.build, peer, polys, s, args.repetitions)
        after = load()
        loads += [before, after]
        if s == "a":
            numpy_a = t_numpy
        line = "%-3s %6.2f %9.1f %9.1f %9.1f %7.2f %7.2f %9.1f %9.1f %7.2f %7.2f %6.2f" % (
            s, before, t_numpy, t, t87, x, x87, f, f87, xf, xf87, after)
        if reference:
            _, rows87 = tarq_rows(args.build, "tarq87", s)
            line += " %9.2g %9.2g %9.2g" % (
                locus_error(peer.roots(polys), reference["tarq"][s]),
                locus_error(rows, reference["tarq"][s]),
                locus_error(rows87, reference["tarq87"][s]))
        print(line, flush=True)
    peer.close()

    reasons = []
    if max(loads) > 1:
        reasons.append("the load average reached %.2f (above 1)" % max(loads))
    if numpy_a is None:
        reasons.append("system a was not timed, so the machine's speed is unchecked")
    elif numpy_a > 2 * args.usual_a:
        reasons.append("the numpy loop over a took %.0f us, more than twice its usual %.0f us" % (
            numpy_a, args.usual_a))
    if reasons:
        print("NOT A RESULT: " + "; ".join(reasons) + ".")
    else:
        print("result: load at most %.2f, numpy loop over a %.0f us (usual %.0f us)" % (
            max(loads), numpy_a, args.usual_a))
    return 0


if __name__ == "__main__":
    sys.exit(main())
