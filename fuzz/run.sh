#!/usr/bin/env bash
# Runs every fuzz target of both builds for SECONDS seconds each, all at
# once, from the committed seed corpus. New inputs go to a working corpus
# under the build directory, never into the committed one; a crash leaves
# its input in build-fuzz/artifacts/ and fails the run.
#   fuzz/run.sh [SECONDS] [BUILD_DIR]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}
targets=(tf_file plotter_template numtext roots locus plot print_bands key_decoder terminal_replies
  batch_options batch_exports output_group analysis figure design)

mkdir -p "$build/artifacts" "$build/logs"
# fontconfig's process-wide caches are not the targets' leaks.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
pids=()
names=()
for flavour in tarq tarq87; do
  for t in "${targets[@]}"; do
    name=${flavour}_fuzz_$t
    work=$build/work/$name
    mkdir -p "$work"
    "$build/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
      "$work" "fuzz/corpus/$t" >"$build/logs/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
  done
done

status=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  log=$build/logs/$name.log
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  printf '%-32s %-7s %12s executions\n' "$name" "$result" "${runs:-?}"
  [ "$result" = ok ] || grep -E "ERROR|runtime error|Fail|SUMMARY|: [a-z_]+: " "$log" | head -5
done
exit $status
