#!/bin/sh
# What the arm window's size costs in memory, measured from outside: armpanel's resident memory
# on a private 1920 x 1080 Xvfb at start (the anchor), with its arm window made 16000 x 16000
# through the X server, and made 700 x 600 again.
#   scripts/arm_window_memory.sh [ARMPANEL]    (default: build/armpanel)
set -eu
program=$(realpath "${1:-build/armpanel}")
cpus=${ARMPANEL_BENCH_CPUS:-13,14}
display=:$((70 + $$ % 20))
work=$(mktemp -d)
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 2
cd "$work"
DISPLAY=$display taskset -c "$cpus" "$program" >/dev/null 2>&1 &
app=$!
sleep 2
rss() { awk '/VmRSS/ { printf "%.1f MB", $2 / 1024 }' "/proc/$app/status"; }
window=""  # the program's window that is not the panel
for w in $(DISPLAY=$display xdotool search --pid "$app"); do
  [ "$(DISPLAY=$display xdotool getwindowname "$w")" = armpanel ] || window=$w
done
echo "at start: $(rss)"
DISPLAY=$display xdotool windowsize "$window" 16000 16000
sleep 3
echo "arm window made 16000 x 16000: $(rss)"
DISPLAY=$display xdotool windowsize "$window" 700 600
sleep 3
echo "made 700 x 600 again: $(rss)"
