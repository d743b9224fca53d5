#!/usr/bin/env bash
# How armpanel in a real window ends when the world around it goes: the X server killed under it
# (it says so, ends within a second with status 1, never spins, and frees its serial port), an
# end signal (the port freed), and a stderr nobody reads (it goes on).
# Usage: window_end_test.sh PATH/TO/armpanel PATH/TO/armpanel-serve-maestro. Exits 77 (skipped)
# without Xvfb or xdotool.
set -u
BIN=$(readlink -f "${1:?path of armpanel}")
SERVE=$(readlink -f "${2:?path of armpanel-serve-maestro}")
for tool in Xvfb xdotool timeout python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xpid="" apid="" spid=""
cleanup() {
  for p in $apid $xpid $spid; do kill -9 "$p" 2>/dev/null; done
  exec 5>&- 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- armpanel stderr:"; cat "$work/err.txt" 2>/dev/null; exit 1; }

# A private X server; DISPLAY names it.
start_x() {
  Xvfb -displayfd 7 -screen 0 1400x800x24 -nolisten tcp 7>"$work/display" 2>/dev/null &
  xpid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
}
stop_x() { kill -9 "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; xpid=""; : >"$work/display"; }

# Starts armpanel in $work with the given arguments and waits for its window.
start_armpanel() {
  (cd "$work" && exec "$BIN" "$@" >/dev/null 2>"$work/err.txt") &
  apid=$!
  timeout 15 xdotool search --sync --name '^armpanel$' >/dev/null 2>&1 || fail "no window appeared"
}

# Waits up to $1 seconds for armpanel to end; its status in $status, how long it took in $took.
await_end() {
  local start=$(date +%s%N) deadline=$(( $(date +%s%N) + $1 * 1000000000 ))
  while kill -0 "$apid" 2>/dev/null && [ "$(date +%s%N)" -lt "$deadline" ]; do sleep 0.02; done
  if kill -0 "$apid" 2>/dev/null; then
    local ticks=$(awk '{print $14 + $15}' "/proc/$apid/stat")
    fail "still running after $1 s (CPU ticks so far: $ticks)"
  fi
  wait "$apid"; status=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  apid=""
}

# The emulated controller on a pseudo-terminal, served while fd 5 stays open.
coproc SERVER { "$SERVE"; }
spid=$SERVER_PID
read -r -t 10 port <&"${SERVER[0]}" || fail "no emulated controller"
exec 5>&"${SERVER[1]}"

# 1. The X server goes away.
start_x
start_armpanel --card "maestro:$port"
sleep 0.5
stop_x
await_end 1
[ "$status" = 1 ] || fail "status $status after the X server went, not 1"
grep -q "connection to the desktop is lost" "$work/err.txt" || fail "nothing said about the lost desktop"
echo "lost desktop: ended in $took ms with status 1"

# 2. The port is free again at once; then an end signal frees it too.
start_x
start_armpanel --card "maestro:$port"
grep -q "in use" "$work/err.txt" && fail "the port was still held"
kill -TERM "$apid"
await_end 2
[ "$status" = 143 ] || fail "status $status after SIGTERM"
start_armpanel --card "maestro:$port"
grep -q "in use" "$work/err.txt" && fail "the port was still held after SIGTERM"
kill -HUP "$apid"
await_end 2
echo "end signals: the port freed each time"

# 4. Quitting mid-move holds the arm where it is, driven: Esc and y, an end signal, the X server
# gone. Axis 0 is jogged up ten steps (about 200 us, 2 s at its limit of 100 us/s) and the
# program ended at once: the controller's target for channel 0 is then where the servo stood,
# short of the jogs.
for ch in 0 1 2 3 4 5; do echo "drive $ch 1502" >&5; done
printf 'axis 0 speed 100\n' >"$work/servo.txt"
report() { echo report >&5; read -r -t 5 rep <&"${SERVER[0]}" || fail "no report from the controller"; }
[ -n "$xpid" ] && stop_x
for how in esc term display; do
  start_x
  start_armpanel --card "maestro:$port"
  win=$(timeout 15 xdotool search --sync --name '^armpanel$' 2>/dev/null | head -n1)
  timeout 10 xdotool windowfocus --sync "$win" || fail "$how: the panel did not take the focus"
  sleep 0.5
  xdotool key --delay 60 0 0 0 0 0 0 0 0 0 0
  case $how in
    esc) xdotool key Escape; sleep 0.3; xdotool key y ;;
    term) kill -TERM "$apid" ;;
    display) stop_x ;;
  esac
  await_end 3
  report
  set -- $rep
  target=$2 at=$3
  [ "$target" -gt 1502 ] || fail "$how: channel 0 never moved ($rep)"
  [ "$target" -lt 1650 ] || fail "$how: channel 0 ran on to its last target, $target us ($rep)"
  [ $(( target - at )) -le 3 ] && [ $(( at - target )) -le 3 ] || fail "$how: channel 0 not held: target $target us, at $at us"
  grep -q "held where they are, driven" "$work/err.txt" || fail "$how: nothing said of the arm held"
  echo "quit mid-move ($how): channel 0 held at $target us, driven"
  [ "$how" = display ] || stop_x
  for ch in 0 1 2 3 4 5; do echo "drive $ch 1502" >&5; done
done
rm -f "$work/servo.txt"
start_x

# 3. A stderr nobody reads: a bad arm.txt line is said at start, into a closed pipe.
printf 'wrist 1 2\n' >"$work/arm.txt"
python3 - "$BIN" "$work" <<'PY' || fail "a closed stderr ended armpanel"
import os, subprocess, sys, time
r, w = os.pipe()
os.close(r)
p = subprocess.Popen([sys.argv[1]], cwd=sys.argv[2], stdout=subprocess.DEVNULL, stderr=w)
os.close(w)
time.sleep(2)
alive = p.poll() is None
p.terminate()
p.wait()
sys.exit(0 if alive else 1)
PY
echo "closed stderr: armpanel goes on"
