#!/usr/bin/env bash
# Builds the programs (not the tests) and starts armpanel in a window on the simulated card, in the folder work/.
set -euo pipefail
cd "$(dirname "$0")"
ARMPANEL_QUIET_BUILD=1 scripts/setup.sh programs
mkdir -p work
cp assets/* work/  # the pictures and backgrounds, fresh; sequence files stay
cd work
exec ../build/armpanel "$@"
