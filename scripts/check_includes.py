#!/usr/bin/env python3
"""Fails when a file under src/ includes a folder it may not.

The folders form layers: each may include itself, build.h and the folders
listed for it below, so the include graph runs one way only, from main.cpp
and the shell at the top down to the platform and the numeric core. The
same table is the "where things live" table of the README.

Usage: check_includes.py [SRC_DIR]
"""
import pathlib
import re
import sys

BELOW_SHELL = {"platform", "numeric", "state", "formats", "analysis", "figure", "screen",
               "entry", "plot", "export", "batch"}

ALLOWED = {
    "platform": set(),
    "numeric": set(),
    "formats": {"numeric"},
    "analysis": {"numeric"},
    "figure": {"analysis", "formats", "numeric"},
    "state": {"numeric"},
    "screen": {"platform"},
    "entry": {"screen", "state", "formats", "numeric", "platform"},
    "plot": {"state", "formats", "numeric", "platform"},
    "export": {"entry", "plot", "screen", "state", "formats", "analysis", "numeric", "platform"},
    "batch": BELOW_SHELL - {"batch"},
    "shell": BELOW_SHELL,
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path: str) -> str:
    return path.split("/", 1)[0] if "/" in path else ""


def check(src: pathlib.Path) -> list[str]:
    faults = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        rel = file.relative_to(src).as_posix()
        here = folder_of(rel)
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            there = folder_of(target)
            if target == "build.h" or there == here:
                continue
            if rel == "main.cpp":
                continue  # the program's entry sits on top of everything
            if here not in ALLOWED:
                faults.append(f"{rel}:{number}: the folder {here or '(top)'} has no include rule")
            elif there not in ALLOWED[here]:
                may = ", ".join(sorted(ALLOWED[here])) or "nothing else"
                faults.append(f"{rel}:{number}: {here}/ may not include {target} "
                              f"({here}/ may include {may} and build.h)")
    return faults


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                       pathlib.Path(__file__).resolve().parent.parent / "src")
    faults = check(src)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
