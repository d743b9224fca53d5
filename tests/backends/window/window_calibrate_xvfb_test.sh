#!/usr/bin/env bash
# The arm window's calibration mode in a real window under Xvfb, on the simulated card: Ctrl+F9
# typed in the arm window puts its strip in place of the sliders; Esc leaves it writing nothing;
# a joint marked by keys and the pulse's slider and saved with Ctrl+S writes servo.txt and
# arm.txt, the comment kept.
# Usage: window_calibrate_xvfb_test.sh PATH/TO/armpanel [ASSETS_DIR]. Exits 77 (skipped) without
# Xvfb or the X tools.
set -u

BIN=${1:?path of armpanel}
ASSETS=${2:-}

. "$(dirname "$0")/xvfb_common.sh"
in_xvfb 1400x800 90 "$0" "$@"

BIN=$(readlink -f "$BIN")
begin_test "$ASSETS"

printf '# the lab arm\naxis 2 channel 2 speed 500\n' >"$work/servo.txt"
cp "$work/servo.txt" "$work/servo.before"
(cd "$work" && ARMPANEL_SCALE=1 exec "$BIN" >out.txt 2>err.txt) &
pid=$!
arm=$(timeout 15 xdotool search --sync --name ' arm( |$)' 2>/dev/null | head -n1)
[ -n "$arm" ] || fail "no arm window appeared"
timeout 10 xdotool windowfocus --sync "$arm" || fail "the arm window did not take the focus"
sleep 1

arm_pixel() {
  xwd -id "$arm" -silent | /usr/bin/convert xwd:- -crop "1x1+$1+$2" -depth 8 txt:- |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr -d '#'
}
# the strip's colour at its top right corner: the sliders' panel, or the calibration's
strip_is() {
  for _ in $(seq 30); do [ "$(arm_pixel 630 484)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}
key() { xdotool key --window "$arm" "$@"; sleep 0.1; }
sliders=2E323A calibrating=282E3E

strip_is $sliders || fail "the arm window shows no sliders at start"
key ctrl+F9
strip_is $calibrating || fail "Ctrl+F9 in the arm window did not enter the calibration mode"
# a joint half marked, then Esc: nothing written
key 1 shift+Right shift+Right
sleep 0.5
key s Escape
strip_is $sliders || fail "Esc did not leave the calibration mode"
[ ! -e "$work/arm.txt" ] || fail "leaving the calibration mode wrote arm.txt"
cmp -s "$work/servo.txt" "$work/servo.before" || fail "leaving the calibration mode changed servo.txt"

# the base: straight at the middle, 90 degrees a third of the way on, the ends at the slider's ends
key ctrl+F9 0
sleep 0.5
# the pulse's slider: the row of its groove (the strip's rows follow its text)
groove=$(xwd -id "$arm" -silent | /usr/bin/convert xwd:- -crop 1x228+200+400 +repage -depth 8 txt:- |
  grep -m1 '#181A20' | sed 's/^0,\([0-9]*\):.*/\1/')
[ -n "$groove" ] || fail "the strip shows no slider for the base"
track_y=$((400 + groove + 2))
key s
for _ in $(seq 33); do key shift+Right; done
sleep 2
key a
xdotool mousemove --window "$arm" 10 $track_y click 1
sleep 5.5
key bracketleft
xdotool mousemove --window "$arm" 549 $track_y click 1
sleep 5.5
key bracketright Return ctrl+s
for _ in $(seq 30); do [ -e "$work/arm.txt" ] && break; sleep 0.1; done
[ -e "$work/arm.txt" ] || fail "Ctrl+S wrote no arm.txt"
grep -q '^base ' "$work/arm.txt" || fail "arm.txt has no base row: $(cat "$work/arm.txt")"
grep -q '^limit base ' "$work/arm.txt" || fail "arm.txt has no base limit: $(cat "$work/arm.txt")"
head -n1 "$work/servo.txt" | grep -qx '# the lab arm' || fail "servo.txt lost its comment"
grep -q '^axis 0 pulse 1000 2000' "$work/servo.txt" || fail "servo.txt has no base pulse: $(cat "$work/servo.txt")"
grep -q '^axis 2 channel 2 speed 500' "$work/servo.txt" || fail "servo.txt's other line changed"

# the gripper: closed at the slider's left end, which is also an end, 40 mm open where the
# simulated arm opens 40 mm (two thirds along: its files give 0-60 mm), the other end at the
# slider's right; V plays its test move (about 12 s from that end), read against
# the simulated arm
cp "$work/arm.txt" "$work/arm.before"
key 5
xdotool mousemove --window "$arm" 10 $track_y click 1
sleep 3
key s bracketleft
xdotool mousemove --window "$arm" 369 $track_y click 1
sleep 4
key a
xdotool mousemove --window "$arm" 549 $track_y click 1
sleep 4.5
key bracketright Return v
for _ in $(seq 200); do grep -q 'the test move: the gripper' "$work/err.txt" && break; sleep 0.1; done
grep -q 'armpanel: calibration: the test move: the gripper follows its calibration within' "$work/err.txt" ||
  fail "V played no test move of the gripper that followed it: $(cat "$work/err.txt")"
cmp -s "$work/arm.txt" "$work/arm.before" || fail "the test move wrote arm.txt"
key ctrl+s
for _ in $(seq 30); do grep -q '^gripper ' "$work/arm.txt" && break; sleep 0.1; done
grep -q '^gripper 0 60' "$work/arm.txt" || fail "arm.txt has no gripper row of 0..60 mm: $(cat "$work/arm.txt")"
grep -q '^limit gripper ' "$work/arm.txt" || fail "arm.txt has no gripper limit: $(cat "$work/arm.txt")"
grep -q '^axis 5 pulse 1000 2000' "$work/servo.txt" || fail "servo.txt has no gripper pulse: $(cat "$work/servo.txt")"
grep -q '^base ' "$work/arm.txt" || fail "the gripper's save lost the base's row"
echo "calibration mode in a real window: ok"
