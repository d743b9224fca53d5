#!/usr/bin/env bash
# Runs the fuzz targets of build-check/ (./test.sh builds them), each for SECONDS or for N inputs,
# from a scratch copy of its seed corpus in fuzz/corpus/NAME/ (pictures and backgrounds of
# assets/ added), all side by side.
# Usage: scripts/fuzz.sh SECONDS [NAME...]   (NAME of fuzz/fuzz_NAME.cpp; default all, as CMake finds them)
#        scripts/fuzz.sh --runs N [NAME...]
# JOBS=N runs N processes at a time (default: the number of cores).
# FUZZ_PROCESSES=P runs each target as P processes sharing its corpus, the N inputs split among them.
# FUZZ_CPUS="10 11 12" pins the processes, in order (each target's together), to those cores.
# Non-zero when any target crashes, hangs or breaks a check; its input is kept in fuzz-out/.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/fuzz.sh SECONDS|--runs N [NAME...]"
processes=${FUZZ_PROCESSES:-1}
if [ "${1:-}" = --runs ]; then
  limit="-runs=$(( (${2:?$usage} + processes - 1) / processes ))"  # rounded up: at least N in all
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

# A misspelt name or a checking build not made yet is said before anything runs.
for name in "${names[@]}"; do
  [ -f fuzz/fuzz_"$name".cpp ] || { echo "scripts/fuzz.sh: no fuzz target $name (fuzz/fuzz_$name.cpp)" >&2; exit 2; }
  [ -x build-check/fuzz_"$name" ] || {
    echo "scripts/fuzz.sh: build-check/fuzz_$name is not built; ./test.sh builds it, or the checking build of docs/testing.md" >&2
    exit 2
  }
done

out=$PWD/fuzz-out
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for name in "${names[@]}"; do
  mkdir -p "$scratch/$name"
  cp fuzz/corpus/"$name"/* "$scratch/$name"/
  case $name in
    image) cp assets/*.bmp "$scratch/$name"/ 2>/dev/null || true ;;
    vgif) cp assets/*.gif "$scratch/$name"/ 2>/dev/null || true ;;
  esac
done

# One process: NAME, its number among the target's processes, its core (- for any); its log is
# fuzz-out/NAME.log, or fuzz-out/NAME-K.log when a target has several.
run_one() {
  local name=$1 k=$2 cpu=$3
  local log=$out/$name.log pin=() which=""
  [ "$processes" -eq 1 ] || { log=$out/$name-$k.log; which=" process $k"; }
  [ "$cpu" = - ] || pin=(taskset -c "$cpu")
  if "${pin[@]}" build-check/fuzz_"$name" "$limit" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$out/$name-" "$scratch/$name" >"$log" 2>&1; then
    local inputs rate time
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    echo "fuzz_$name$which: $inputs inputs${time:+ in $time s}, $rate a second; $(grep -E '^#[0-9]+.*cov:' "$log" | tail -1)"
  else
    echo "fuzz_$name$which FAILED (input and log in $out/):"
    tail -30 "$log"
    return 1
  fi
}
export -f run_one
export limit scratch out processes

i=0
for name in "${names[@]}"; do
  for ((k = 1; k <= processes; k++)); do
    echo "$name $k ${cpus[$i]:--}"
    i=$((i + 1))
  done
done | xargs -P "${JOBS:-$(nproc)}" -L1 bash -c 'run_one "$0" "$1" "$2"'
