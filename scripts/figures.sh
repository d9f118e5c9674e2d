#!/usr/bin/env bash
# Makes the README's report figures again with the program itself:
#   scripts/figures.sh FOLDER [TARQ]
# the four examples (DISCRETE.XFR in z) and system e of the locus
# benchmarks, as FOLDER/figure-NAME.png at 100 dpi.
set -euo pipefail
out=${1:?usage: $0 FOLDER [TARQ]}
tarq=${2:-build/tarq}
cd "$(dirname "$0")/.."
mkdir -p "$out"
"$tarq" --batch examples/LEAD.XFR --figure "$out/figure-lead.png" --dpi 100
"$tarq" --batch examples/TYPE1.XFR --figure "$out/figure-type1.png" --dpi 100
"$tarq" --batch examples/ZEROPAIR.XFR --figure "$out/figure-zeropair.png" --dpi 100
"$tarq" --batch examples/DISCRETE.XFR --unit-circle --figure "$out/figure-discrete.png" --dpi 100
"$tarq" --batch bench/ring.XFR --figure "$out/figure-ring.png" --dpi 100
