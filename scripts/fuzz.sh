#!/usr/bin/env bash
# Runs the fuzz targets of build-check/ (./test.sh builds them), each for SECONDS or for N inputs,
# from a scratch copy of its seed corpus in fuzz/corpus/NAME/ (pictures and backgrounds of
# assets/ added), all side by side.
# Usage: scripts/fuzz.sh SECONDS [NAME...]   (NAME of fuzz/fuzz_NAME.cpp; default all, as CMake finds them)
#        scripts/fuzz.sh --runs N [NAME...]
# JOBS=N runs N targets at a time (default: the number of cores).
# FUZZ_CPUS="10 11 12" pins the first target named to core 10, the second to 11, and so on.
# Non-zero when any target crashes, hangs or breaks a check; its input is kept in fuzz-out/.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/fuzz.sh SECONDS|--runs N [NAME...]"
if [ "${1:-}" = --runs ]; then
  limit="-runs=${2:?$usage}"
  shift 2
else
  limit="-max_total_time=${1:?$usage}"
  shift
fi
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do
    name=${source#fuzz/fuzz_}
    names+=("${name%.cpp}")
  done
fi
read -r -a cpus <<<"${FUZZ_CPUS:-}"

out=$PWD/fuzz-out
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run_one() {
  local name=$1 cpu=$2 corpus=$scratch/$1
  local pin=()
  [ "$cpu" = - ] || pin=(taskset -c "$cpu")
  mkdir -p "$corpus"
  cp fuzz/corpus/"$name"/* "$corpus"/
  case $name in
    image) cp assets/*.bmp "$corpus"/ 2>/dev/null || true ;;
    vgif) cp assets/*.gif "$corpus"/ 2>/dev/null || true ;;
  esac
  if "${pin[@]}" build-check/fuzz_"$name" "$limit" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$out/$name-" "$corpus" >"$out/$name.log" 2>&1; then
    local inputs rate time
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/$name.log")
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$out/$name.log")
    echo "fuzz_$name: $inputs inputs${time:+ in $time s}, $rate a second; $(grep -E '^#[0-9]+.*cov:' "$out/$name.log" | tail -1)"
  else
    echo "fuzz_$name FAILED (input and log in $out/):"
    tail -30 "$out/$name.log"
    return 1
  fi
}
export -f run_one
export limit scratch out

for i in "${!names[@]}"; do echo "${names[$i]} ${cpus[$i]:--}"; done |
  xargs -P "${JOBS:-$(nproc)}" -L1 bash -c 'run_one "$0" "$1"'
