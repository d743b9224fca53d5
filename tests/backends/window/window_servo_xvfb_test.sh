#!/usr/bin/env bash
# armpanel on an emulated servo controller (a pseudo-terminal) in a real window under Xvfb: the
# arm window opens, shows no sliders; the servos, with no pulse at start, are released and the
# window shows its Engage button until Ctrl+E, given twice (they jump), engages them; then its arm moves as the controller
# reports the servos moved by jogs on the panel; its calibration mode sends a servo the pulse asked.
# Usage: window_servo_xvfb_test.sh PATH/TO/armpanel PATH/TO/armpanel-serve-maestro. Exits 77
# (skipped) without Xvfb or the X tools.
set -u

BIN=${1:?path of armpanel}
SERVE=${2:?path of armpanel-serve-maestro}

. "$(dirname "$0")/xvfb_common.sh"
in_xvfb 1400x800 60 "$0" "$@"

BIN=$(readlink -f "$BIN")
SERVE=$(readlink -f "$SERVE")
begin_test

# the emulated controller, served while fd 5 stays open
coproc SERVER { "$SERVE"; }
read -r -t 10 port <&"${SERVER[0]}" || fail "no emulated controller"
exec 5>&"${SERVER[1]}" 6<&"${SERVER[0]}"

(cd "$work" && ARMPANEL_SCALE=1 exec "$BIN" --card "maestro:$port" >out.txt 2>err.txt) &
pid=$!
win=$(timeout 15 xdotool search --sync --name '^armpanel$' 2>/dev/null | head -n1)
[ -n "$win" ] || fail "no window titled armpanel appeared"
arm=$(timeout 15 xdotool search --sync --name ' arm( |$)' 2>/dev/null | head -n1)
[ -n "$arm" ] || fail "no arm window appeared on the servo controller"
timeout 10 xdotool windowfocus --sync "$win" || fail "the panel did not take the focus"
sleep 1

arm_view() { xwd -id "$arm" -silent | /usr/bin/convert xwd:- -crop 640x480+0+0 "$work/$1.png"; }
arm_pixel() {
  xwd -id "$arm" -silent | /usr/bin/convert xwd:- -crop "1x1+$1+$2" -depth 8 txt:- |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr -d '#'
}
same_image() { [ "$(/usr/bin/compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }

# the Engage button stands where the sliders' Centre button would
[ "$(arm_pixel 562 493)" = 787E8C ] || fail "the arm window shows no Engage button for servos released at start"
grep -q "released (no pulse at start)" "$work/err.txt" || fail "nothing said of the servos released at start"
# the first Ctrl+E says they would jump (no pulse: nobody knows where they are), the second engages
xdotool key ctrl+e
for _ in $(seq 30); do grep -q "would jump" "$work/err.txt" && break; sleep 0.1; done
grep -q "would jump" "$work/err.txt" || fail "the first Ctrl+E did not say the servos would jump"
[ "$(arm_pixel 562 493)" = 787E8C ] || fail "the first Ctrl+E engaged servos that jump"
xdotool key ctrl+e
for _ in $(seq 30); do [ "$(arm_pixel 562 493)" != 787E8C ] && break; sleep 0.1; done
[ "$(arm_pixel 562 493)" != 787E8C ] || fail "Ctrl+E left the Engage button up"
grep -q "engaged again" "$work/err.txt" || fail "nothing said of the servos engaged"
sleep 0.5
arm_view before
# axis 0 up ten jogs on the panel: the controller moves servo 0 and reports it
for _ in $(seq 10); do xdotool key 0; sleep 0.15; done
moved() { arm_view after; ! same_image before after; }
for _ in $(seq 50); do moved && break; sleep 0.1; done
moved || fail "the arm window's arm did not move as the controller reported servo 0 moved"

# the calibration mode on the controller: Ctrl+F9 in the arm window, the shoulder taken up and
# moved 50 us by keys: the controller is sent that pulse itself; Esc leaves it there
report() { echo report >&5; read -r -t 5 line <&6 && echo "$line"; }
timeout 10 xdotool windowfocus --sync "$arm" || fail "the arm window did not take the focus"
xdotool key ctrl+F9
sleep 0.3
xdotool key 1
sleep 0.3
for _ in $(seq 5); do xdotool key shift+Right; sleep 0.05; done
for _ in $(seq 100); do [ "$(report | cut -d' ' -f5)" = 1550 ] && break; sleep 0.1; done
[ "$(report | cut -d' ' -f5)" = 1550 ] || fail "the shoulder's servo was not sent the pulse asked: $(report)"
# leaving holds the servo where it stands, so it is left once it has arrived (at the mode's slow slew)
for _ in $(seq 100); do [ "$(report | cut -d' ' -f6)" = 1550 ] && break; sleep 0.1; done
[ "$(report | cut -d' ' -f6)" = 1550 ] || fail "the shoulder's servo did not arrive at the pulse asked: $(report)"
xdotool key Escape
sleep 0.5
[ "$(report | cut -d' ' -f5)" = 1550 ] || fail "leaving the mode moved the shoulder: $(report)"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
echo "PASS: the arm window on a servo controller"
