#!/usr/bin/env bash
# Nothing recorded is lost however armpanel in a real window ends: Esc and yes, the window's
# close and yes, SIGTERM, SIGINT, SIGHUP and the X server killed under it each leave the unsaved
# line in the next free UNSAVED*.men of the working folder, and stderr says so; a sequence just
# saved leaves nothing.
# Usage: window_unsaved_xvfb_test.sh PATH/TO/armpanel PATH/TO/armpanel-send-close. Exits 77
# (skipped) without Xvfb or xdotool.
set -u
BIN=$(readlink -f "${1:?path of armpanel}")
SEND_CLOSE=$(readlink -f "${2:?path of armpanel-send-close}")
for tool in Xvfb xdotool timeout; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xpid="" apid=""
cleanup() {
  for p in $apid $xpid; do kill -9 "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- armpanel stderr:"; cat "$work/err.txt" 2>/dev/null; exit 1; }

start_x() {
  : >"$work/display"
  Xvfb -displayfd 7 -screen 0 1400x800x24 -nolisten tcp 7>"$work/display" 2>/dev/null &
  xpid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
}
stop_x() { kill -9 "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; xpid=""; }

# armpanel in $work/run, its window in $win, one line recorded (Enter on the control screen)
start_and_record() {
  start_x
  (cd "$work/run" && exec "$BIN" --no-arm-view >/dev/null 2>"$work/err.txt") &
  apid=$!
  win=$(timeout 15 xdotool search --sync --name '^armpanel$' 2>/dev/null | head -n1)
  [ -n "$win" ] || fail "no window appeared"
  timeout 10 xdotool windowfocus --sync "$win" || fail "the window did not take the focus"
  sleep 0.5
  xdotool key Return
  sleep 0.5
}

# Waits up to $1 seconds for armpanel to end; its status in $status.
await_end() {
  local deadline=$(( $(date +%s%N) + $1 * 1000000000 ))
  while kill -0 "$apid" 2>/dev/null && [ "$(date +%s%N)" -lt "$deadline" ]; do sleep 0.02; done
  kill -0 "$apid" 2>/dev/null && fail "still running after $1 s"
  wait "$apid"; status=$?
  apid=""
  [ -n "$xpid" ] && stop_x
}

# one recorded line, as the program saves it: the count, then the pose's eight values
one_line_file() {
  local lines
  lines=$(wc -l <"$1")
  [ "$lines" = 9 ] && [ "$(head -c 5 "$1" | od -An -c | tr -s ' ')" = " 1 \r \n" ]
}

mkdir "$work/run"
n=0
for way in esc close TERM INT HUP display; do
  start_and_record
  case $way in
    esc) xdotool key Escape; sleep 0.5; xdotool key Return; want=0 ;;
    close) "$SEND_CLOSE" "$win" || fail "could not ask the window to close"; sleep 0.5; xdotool key Return; want=0 ;;
    TERM) kill -TERM "$apid"; want=143 ;;
    INT) kill -INT "$apid"; want=130 ;;
    HUP) kill -HUP "$apid"; want=129 ;;
    display) stop_x; want=1 ;;
  esac
  await_end 5
  [ "$status" = "$want" ] || fail "$way: status $status, not $want"
  file=UNSAVED.men
  [ $n -gt 0 ] && file=UNSAVED$n.men
  [ -f "$work/run/$file" ] || fail "$way: no $file in the working folder ($(ls "$work/run" | tr '\n' ' '))"
  one_line_file "$work/run/$file" || fail "$way: $file does not hold the one recorded line"
  grep -q "the sequence was not saved; its 1 line is kept in $file (Load lists it)" "$work/err.txt" ||
    fail "$way: stderr does not say where the line went"
  echo "$way: status $status, the line kept in $file"
  n=$((n + 1))
done

# saved, then Esc and yes: nothing more is written
start_and_record
xdotool key F8; sleep 0.5
xdotool key F6; sleep 0.5
xdotool key Return; sleep 0.5   # saved as Duvevo1.men
xdotool key Escape; sleep 0.5
xdotool key Return
await_end 5
[ "$status" = 0 ] || fail "after a save: status $status"
[ -f "$work/run/Duvevo1.men" ] || fail "the save wrote no Duvevo1.men"
one_line_file "$work/run/Duvevo1.men" || fail "Duvevo1.men does not hold the recorded line"
[ -e "$work/run/UNSAVED$n.men" ] && fail "a saved sequence was kept again as UNSAVED$n.men"
grep -q "not saved" "$work/err.txt" && fail "a saved sequence was said to be unsaved"
echo "saved: nothing more kept"
