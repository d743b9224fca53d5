#!/usr/bin/env bash
# armpanel FILE.men in a real window, as the desktop starts it for a double-clicked file: it works
# in the file's folder and comes up with the file loaded, though another file is first in the
# load dialog's list. A save under a new name then writes the same poses beside it; a name the
# load dialog cannot take is said on stderr and armpanel starts without it.
# Usage: window_start_file_xvfb_test.sh PATH/TO/armpanel PATH/TO/SEQUENCE.men. Exits 77
# (skipped) without Xvfb or the X tools.
set -u
BIN=$(readlink -f "${1:?path of armpanel}")
SEQUENCE=$(readlink -f "${2:?a sequence file}")
. "$(dirname "$0")/xvfb_common.sh"
in_xvfb 1400x800 60 "$0" "$@"
begin_test

mkdir "$work/sub"
cp "$SEQUENCE" "$work/sub/PICK.men"
cp "$SEQUENCE" "$work/sub/my seq.men"
printf ' 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n' >"$work/sub/AAAA.men"  # first in the list

# starts armpanel from $work on the file $1; its window in $win
start_on() {
  (cd "$work" && exec "$BIN" --no-arm-view "$1" >out.txt 2>err.txt) &
  pid=$!
  win=$(timeout 15 xdotool search --sync --name '^armpanel$' 2>/dev/null | head -n1)
  [ -n "$win" ] || fail "no window appeared"
  timeout 10 xdotool windowfocus --sync "$win" || fail "the window did not take the focus"
}
# Esc and yes: armpanel ends with status 0
quit() {
  xdotool key Escape; sleep 0.5; xdotool key Return
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "still running after Esc and yes"
  wait "$pid"; local status=$?
  pid=""
  [ "$status" = 0 ] || fail "status $status after Esc and yes"
}

start_on sub/PICK.men
sleep 3  # the keys that load it go in one at a time
# save the loaded sequence as COPY: F6, Tab, the old name rubbed out, COPY, Enter twice
xdotool key F6; sleep 0.5
xdotool key Tab; sleep 0.3
for _ in 1 2 3 4 5 6 7 8; do xdotool key BackSpace; done
xdotool type COPY; sleep 0.3
xdotool key Return; sleep 0.5
xdotool key Return; sleep 1
[ -f "$work/sub/COPY.men" ] || fail "no COPY.men beside the file ($(ls "$work" "$work/sub" | tr '\n' ' '))"
cmp -s "$work/sub/COPY.men" "$SEQUENCE" || fail "COPY.men does not hold the poses of the file started on"
quit
ls "$work/sub" | grep -q UNSAVED && fail "the loaded sequence was kept as unsaved"
echo "PICK.men: loaded in its folder, saved again as COPY.men"

start_on "sub/my seq.men"
sleep 1
grep -q "my seq.men: the load dialog takes names of 1 to 8" "$work/err.txt" || fail "stderr does not say why the file was not loaded"
quit
echo "my seq.men: said on stderr, started without it"
