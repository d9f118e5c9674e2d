#!/usr/bin/env bash
# Valgrind memcheck over the end-to-end tests (the whole program on the
# test doubles) of both builds: no invalid access, no leak.
#   scripts/valgrind.sh [BUILD_DIR]
# Valgrind computes x87 arithmetic in 64 bits, so a test that compares
# extended-precision digits (tarq87) or counts on long double's extra bits
# (the double build's multiple-root refinement) may fail under it; only
# memcheck's findings (exit status 99) fail this run, test failures are
# listed.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
suites="FactorEntry.*:GainLimit.*:PolyEntry.*:FileMenu.*:PlotMenu.*:PlotPrinting.*:CalculateScreen.*:DefaultsMenu.*:MainMenu.*:QuickHelp.*:Examples.*:RandomKeys.*"
mkdir -p "$build/valgrind"
status=0
for flavour in tarq tarq87; do
  for program in entry plot shell; do
    test=$build/tests/${flavour}_test_$program
    log=$build/valgrind/${flavour}_$program.log
    # Extended arithmetic runs some hundred times slower under valgrind:
    # fewer random-key seeds, and more time for each.
    TARQ_TEST=1 TARQ_RANDOM_SEEDS=${TARQ_RANDOM_SEEDS:-5} TARQ_RANDOM_SECONDS=900 valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
      --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
      --track-origins=yes --log-file="$log" \
      "$test" --gtest_filter="$suites" --gtest_brief=1 >"$log.out" 2>&1
    rc=$?
    errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -1)
    tests=$(grep -c "^\[       OK \]\|^\[  FAILED  \] [A-Z]" "$log.out")
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log.out")
    printf '%-20s memcheck errors: %-4s tests passed: %s\n' "${flavour}_$program" "${errors:-?}" "${passed:-0}"
    if [ "$rc" = 99 ] || [ "${errors:-1}" != 0 ]; then
      status=1
      grep -A12 "Invalid\|uninitialised\|definitely lost" "$log" | head -40
    elif [ "$rc" != 0 ]; then
      grep "^\[  FAILED  \]" "$log.out" | sort -u | sed 's/^/    test failed under valgrind: /'
    fi
    : "$tests"
  done
done
exit $status
