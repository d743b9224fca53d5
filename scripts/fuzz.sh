#!/usr/bin/env bash
# Runs the fuzz targets of build-check/ (./test.sh builds them), each for SECONDS, from a scratch
# copy of its seed corpus in fuzz/corpus/NAME/ (pictures and backgrounds of assets/ added).
# Usage: scripts/fuzz.sh SECONDS [NAME...]   (NAME: leggi image menu vgif script import servo_map; default all)
# Non-zero when any target crashes, hangs or breaks a check; its input is kept in fuzz-out/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [NAME...]}
shift
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(leggi image menu vgif script import servo_map)

out=$PWD/fuzz-out
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run_one() {
  local name=$1 corpus=$scratch/$1
  mkdir -p "$corpus"
  cp fuzz/corpus/"$name"/* "$corpus"/
  case $name in
    image) cp assets/*.bmp "$corpus"/ 2>/dev/null || true ;;
    vgif) cp assets/*.gif "$corpus"/ 2>/dev/null || true ;;
  esac
  if build-check/fuzz_"$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$out/$name-" "$corpus" >"$out/$name.log" 2>&1; then
    echo "fuzz_$name: $(grep -E '^#[0-9]+.*(DONE|cov:)' "$out/$name.log" | tail -1)"
  else
    echo "fuzz_$name FAILED (input and log in $out/):"
    tail -30 "$out/$name.log"
    return 1
  fi
}
export -f run_one
export seconds scratch out

printf '%s\n' "${names[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one {}'
