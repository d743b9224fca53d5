#!/usr/bin/env bash
# Builds armpanel and runs the whole test suite; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
ARMPANEL_WITH_TEST_TOOLS=1 scripts/setup.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
