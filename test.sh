#!/usr/bin/env bash
# Builds armpanel and runs the whole test suite, then the real-window tests, then packs it and tries the
# package (scripts/package_check.sh); then, in build-check/ (clang), the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer and each fuzz target for 20 s. Both builds make any
# compiler warning an error (ARMPANEL_WERROR).
# One line per stage with its result and time; a failing stage shows its log and ends the run.
# The logs stay in build/test-logs/. The last line says whether everything passed; the status is
# non-zero on any failure or sanitizer report.
# JOBS=N runs N build and test jobs at a time (default: the number of cores).
set -uo pipefail
cd "$(dirname "$0")"
export JOBS=${JOBS:-$(nproc)}
logs=build/test-logs
mkdir -p "$logs"

# stage NAME COMMAND...: runs the command with its output in the stage's log.
stage() {
  local name=$1 log="$logs/${1// /-}.log" start=$SECONDS result=passed
  shift
  if ! "$@" >"$log" 2>&1; then
    result=FAILED
  elif grep -q '\*\*\*Skipped' "$log"; then
    result="skipped (see $log)"
  fi
  printf '%-15s %-8s %4d s\n' "$name" "$result" $((SECONDS - start))
  if [ "$result" = FAILED ]; then
    cat "$log"
    echo "./test.sh: $name failed (log: $log)"
    exit 1
  fi
}

checking_build() {
  cmake -S . -B build-check -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DARMPANEL_SANITIZE=ON -DARMPANEL_FUZZ=ON -DARMPANEL_BENCHMARKS=OFF -DARMPANEL_WERROR=ON &&
    cmake --build build-check -j"$JOBS"
}

stage build env ARMPANEL_WITH_TEST_TOOLS=1 ARMPANEL_WERROR=1 scripts/setup.sh
# the real-window tests (window_*, each on an Xvfb of its own) apart from the suite
stage suite ctest --test-dir build --output-on-failure -j"$JOBS" -E '^window_'
stage "window tests" ctest --test-dir build --output-on-failure -R '^window_'
stage package scripts/package_check.sh
stage "checking build" checking_build
stage "checking suite" ctest --test-dir build-check --output-on-failure -j"$JOBS" -E '^window_xvfb$'
stage "fuzz targets" scripts/fuzz.sh 20
echo "./test.sh: all stages passed"
