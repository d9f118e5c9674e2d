#!/usr/bin/env python3
"""Fails when a file under src/ includes a folder it may not, or when the
README's "Where things live" table says otherwise than the layer table.

The folders form layers: each may include itself, build.h and the folders
of its row in src/layers.txt, so the include graph runs one way only, from
main.cpp and the shell at the top down to the platform and the numeric
core. That file is the one table of the layers: CMake links the libraries
from it, this script checks the includes and the README against it.

Usage: check_includes.py [SRC_DIR]        the includes of SRC_DIR (src/)
       check_includes.py --readme README  the README's table
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LAYERS = ROOT / "src" / "layers.txt"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# A row of the README's table: | `src/folder/` | what | may include |
README_ROW = re.compile(r"^\|\s*`src/([a-z]+)/`\s*\|[^|]*\|([^|]*)\|\s*$")


def read_layers(path: pathlib.Path = LAYERS) -> dict[str, set[str]]:
    """The folders in their order, each with the folders it may use."""
    layers: dict[str, set[str]] = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        name, _, uses = line.partition(":")
        layers[name.strip()] = set(uses.split())
    return layers


def folder_of(path: str) -> str:
    return path.split("/", 1)[0] if "/" in path else ""


def check(src: pathlib.Path, allowed: dict[str, set[str]]) -> list[str]:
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
            if here not in allowed:
                faults.append(f"{rel}:{number}: the folder {here or '(top)'} has no include rule")
            elif there not in allowed[here]:
                may = ", ".join(sorted(allowed[here])) or "nothing else"
                faults.append(f"{rel}:{number}: {here}/ may not include {target} "
                              f"({here}/ may include {may} and build.h)")
    return faults


def check_readme(readme: pathlib.Path, allowed: dict[str, set[str]]) -> list[str]:
    """Each folder of the layer table has one README row naming the same
    folders (backticked or bare, "—" for none), and no other folder has one."""
    faults = []
    seen = set()
    for number, line in enumerate(readme.read_text(encoding="utf-8").splitlines(), 1):
        match = README_ROW.match(line)
        if not match:
            continue
        folder, cell = match.group(1), match.group(2)
        says = set(re.findall(r"[a-z]+", cell))
        seen.add(folder)
        if folder not in allowed:
            faults.append(f"{readme.name}:{number}: src/{folder}/ is not in src/layers.txt")
        elif says != allowed[folder]:
            want = ", ".join(sorted(allowed[folder])) or "—"
            faults.append(f"{readme.name}:{number}: src/{folder}/ may include {want} "
                          f"by src/layers.txt, not {', '.join(sorted(says)) or '—'}")
    for folder in allowed:
        if folder not in seen:
            faults.append(f"{readme.name}: no row for src/{folder}/")
    return faults


def main() -> int:
    allowed = read_layers()
    if len(sys.argv) > 2 and sys.argv[1] == "--readme":
        faults = check_readme(pathlib.Path(sys.argv[2]), allowed)
    else:
        faults = check(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "src"), allowed)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
