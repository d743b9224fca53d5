#!/bin/sh
# What a folder of many files costs the program, measured from outside beside an empty folder:
# the replay runner started there (its start finds every picture and background) and switching
# screens 40 times, each run in a folder of 200,000 other files and in an empty one, on the
# same cores at the same moment. Prints the median times and their ratio.
#   scripts/folder_cost.sh [BUILD_DIR] [FILES]    (default: build, 200000)
set -eu
build=$(cd "${1:-build}" && pwd)
files=${2:-200000}
cpus=${ARMPANEL_BENCH_CPUS:-13,14}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty" "$work/full"
# the files, made in one go (no picture among them: every one is looked for and not found)
(cd "$work/full" && seq -f "f%06g.dat" 1 "$files" | xargs touch)
printf 'wait 0.1\n' >"$work/start.txt"
: >"$work/switch.txt"
i=0
while [ $i -lt 20 ]; do printf 'key F8\nwait 0.2\nkey F7\nwait 0.2\n' >>"$work/switch.txt"; i=$((i + 1)); done
touch -d '-1 minute' "$work/empty" "$work/full"  # settled folders, as a user's are

# Median wall time in ms of 7 runs of the replay runner on SCRIPT in FOLDER.
median_ms() {
  for run in 1 2 3 4 5 6 7; do
    start=$(date +%s%N)
    (cd "$2" && taskset -c "$cpus" "$build/armpanel-replay" "$1" >/dev/null 2>&1) || true
    echo $(( ($(date +%s%N) - start) / 1000 ))
  done | sort -n | sed -n 4p | awk '{ printf "%.1f", $1 / 1000 }'
}

for what in start switch; do
  full=$(median_ms "$work/$what.txt" "$work/full")
  empty=$(median_ms "$work/$what.txt" "$work/empty")
  echo "$what: $full ms with $files files, $empty ms in an empty folder, ratio $(echo "$full $empty" | awk '{ printf "%.2f", $1 / $2 }')"
done
