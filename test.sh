#!/usr/bin/env bash
# Builds armpanel and runs the whole test suite, then packs it and tries the package
# (scripts/package_check.sh); then, in build-check/ (clang), the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer and each fuzz target for 20 s.
# Non-zero on any failure or sanitizer report.
# JOBS=N runs N build and test jobs at a time (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")"
export JOBS=${JOBS:-$(nproc)}
ARMPANEL_WITH_TEST_TOOLS=1 scripts/setup.sh
ctest --test-dir build --output-on-failure -j"$JOBS"
scripts/package_check.sh

cmake -S . -B build-check -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DARMPANEL_SANITIZE=ON -DARMPANEL_FUZZ=ON -DARMPANEL_BENCHMARKS=OFF >/dev/null
cmake --build build-check -j"$JOBS"
ctest --test-dir build-check --output-on-failure -j"$JOBS" -E '^window_xvfb$'
scripts/fuzz.sh 20
