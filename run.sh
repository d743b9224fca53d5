#!/usr/bin/env bash
# Builds armpanel and starts it in a window on the simulated card, in the folder work/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
mkdir -p work
cp -n assets/* work/ 2>/dev/null || true
cd work
exec ../build/armpanel "$@"
