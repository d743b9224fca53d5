#!/usr/bin/env bash
# Builds armpanel and starts it in a window on the simulated card, in the folder work/.
set -euo pipefail
cd "$(dirname "$0")"
ARMPANEL_QUIET_BUILD=1 scripts/setup.sh armpanel
mkdir -p work
cp assets/* work/  # the pictures and backgrounds, fresh; sequence files stay
cd work
exec ../build/armpanel "$@"
