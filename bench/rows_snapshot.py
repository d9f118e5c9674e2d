#!/usr/bin/python3
"""Every row of the comparison loci and of the examples, to the bit, and
the comparison of two such snapshots.

  bench/rows_snapshot.py snapshot BUILD DIR
      writes into DIR, for both builds: the rows of the seven comparison
      systems (`--rows ID` of the numeric benchmark: gain, polynomial and
      roots at 21 significant digits) and, for each example transfer
      function, its listing (default settings) and its loci as CSV at the
      default 45 and at 100 loci (shortest round-trip numbers, so equal
      text is equal bits).
  bench/rows_snapshot.py compare BEFORE AFTER [--allow f]
      names every file and row that differs; exit status 1 when a row
      differs in a system not allowed to change (the ids after --allow,
      whose fallback rows may move within their accuracy bound).

Keep the snapshot of the code before a change outside the repository, make
the change, take a second snapshot and compare them.
"""
import argparse
import glob
import os
import subprocess
import sys
import tempfile

SYSTEMS = "abcdefg"
BUILDS = ("tarq", "tarq87")
HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(os.path.dirname(HERE), "examples")


def run(args, cwd=None):
    return subprocess.run(args, check=True, capture_output=True, cwd=cwd).stdout


def snapshot(build, out):
    build = os.path.abspath(build)
    for flavour in BUILDS:
        folder = os.path.join(out, flavour)
        os.makedirs(folder, exist_ok=True)
        bench = os.path.join(build, "bench", flavour + "_bench_numeric_bench")
        for s in SYSTEMS:
            with open(os.path.join(folder, "rows-%s.txt" % s), "wb") as fh:
                fh.write(run([bench, "--rows", s]))
        program = os.path.join(build, flavour)
        for xfr in sorted(glob.glob(os.path.join(EXAMPLES, "*.XFR"))):
            name = os.path.splitext(os.path.basename(xfr))[0]
            with tempfile.TemporaryDirectory() as work:
                outputs = {
                    "listing": ["--listing", "-"],
                    "csv45": ["--csv", "-"],
                    "csv100": ["--csv", "-", "--loci", "100"],
                }
                for kind, options in outputs.items():
                    text = run([program, "--batch", xfr] + options, cwd=work)
                    with open(os.path.join(folder, "%s-%s.txt" % (name, kind)), "wb") as fh:
                        fh.write(text)


def lines(path):
    with open(path, "rb") as fh:
        return fh.read().splitlines()


def compare(before, after, allowed):
    changed_elsewhere = False
    for flavour in BUILDS:
        names = sorted(os.listdir(os.path.join(before, flavour)))
        for name in names:
            a = lines(os.path.join(before, flavour, name))
            path = os.path.join(after, flavour, name)
            b = lines(path) if os.path.exists(path) else []
            rows = [i for i in range(max(len(a), len(b)))
                    if i >= len(a) or i >= len(b) or a[i] != b[i]]
            system = name[5] if name.startswith("rows-") else None
            if rows:
                mark = "allowed" if system and system in allowed else "CHANGED"
                changed_elsewhere = changed_elsewhere or mark == "CHANGED"
                print("%-7s %-20s %3d of %3d lines differ (%s): %s" % (
                    flavour, name, len(rows), len(a), mark,
                    " ".join(str(r) for r in rows[:30]) + (" ..." if len(rows) > 30 else "")))
            else:
                print("%-7s %-20s identical (%d lines)" % (flavour, name, len(a)))
    return 1 if changed_elsewhere else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    snap = sub.add_parser("snapshot")
    snap.add_argument("build")
    snap.add_argument("dir")
    comp = sub.add_parser("compare")
    comp.add_argument("before")
    comp.add_argument("after")
    comp.add_argument("--allow", default="", help="system ids whose rows may change")
    args = parser.parse_args()
    if args.command == "snapshot":
        snapshot(args.build, args.dir)
        return 0
    return compare(args.before, args.after, args.allow)


if __name__ == "__main__":
    sys.exit(main())
