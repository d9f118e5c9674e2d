#!/usr/bin/env bash
# The whole batch run that writes the report figure of system e
# (bench/ring.XFR) as SVG, next to Octave's rlocus and print on the same
# system, in alternating rounds of the same run; prints each side's median
# wall time, the ratio and the load average (a ratio counts only from a
# quiet machine). Octave needs its control package and, without a
# display, xvfb-run; where either is missing it is skipped, with a line
# saying so.
#   bench/figure_peer.sh [BUILD] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/peer.m" <<'OCTAVE'
pkg load control
set(0, 'defaultfigurevisible', 'off');
num = [1 3 4 2];
den = [1.0 25.49098968636475 324.895277595177 2749.2109699231396 17301.637778128024 ...
       85997.11385346166 350011.612092486 1193735.8338415122 3463261.8412669552 ...
       8628365.864703517 18557482.551335618 34513463.45881407 55412189.460271284 ...
       76399093.36585678 89602972.69567642 88061044.58594474 70867508.33921239 ...
       45043072.53122072 21292336.91247752 6682310.000342401 1048576.0];
rlocus(tf(num, den));
print('-dsvg', getenv('PEER_SVG'));
OCTAVE

octave=()
if ! command -v octave >/dev/null; then
  echo "octave is not installed: the peer is skipped"
elif ! octave --no-gui --quiet --eval "pkg load control" >/dev/null 2>&1; then
  echo "Octave's control package (octave-control) is not installed: the peer is skipped"
elif [ -n "${DISPLAY:-}" ]; then
  octave=(octave --no-gui --quiet "$work/peer.m")
elif command -v xvfb-run >/dev/null; then
  octave=(xvfb-run -a octave --no-gui --quiet "$work/peer.m")
else
  echo "no display and no xvfb-run for Octave's figure: the peer is skipped"
fi

# Wall time of one run in seconds.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN {print b - a}'
}
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

for b in tarq tarq87; do
  : >"$work/$b.times"
done
: >"$work/octave.times"
for ((i = 0; i < rounds; i++)); do
  for b in tarq tarq87; do
    seconds "$build/$b" --batch bench/ring.XFR --figure "$work/$b.svg" >>"$work/$b.times"
  done
  if [ ${#octave[@]} -gt 0 ]; then
    PEER_SVG="$work/octave.svg" seconds "${octave[@]}" >>"$work/octave.times"
  fi
done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for b in tarq tarq87; do
  t=$(median <"$work/$b.times")
  printf '%-7s --batch ring.XFR --figure x.svg  %8.1f ms (median of %d)\n' "$b" "$(awk -v t="$t" 'BEGIN {print t * 1000}')" "$rounds"
done
if [ ${#octave[@]} -gt 0 ]; then
  [ -s "$work/octave.svg" ] || { echo "Octave wrote no figure"; exit 1; }
  o=$(median <"$work/octave.times")
  printf '%-7s rlocus + print -dsvg              %8.1f ms (median of %d)\n' octave "$(awk -v t="$o" 'BEGIN {print t * 1000}')" "$rounds"
  for b in tarq tarq87; do
    t=$(median <"$work/$b.times")
    printf 'Octave / %s: %.1f\n' "$b" "$(awk -v o="$o" -v t="$t" 'BEGIN {print o / t}')"
  done
fi
