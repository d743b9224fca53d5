# Sourced by the X window tests.
#   in_xvfb SCREEN SECONDS "$0" "$@"   runs the test again inside a private Xvfb of that screen
#                                      size, within that time (77, skipped, without the X tools)
#   begin_test [ASSETS]                a scratch folder $work (holding a copy of the folder ASSETS,
#                                      if given and there) and the program's process $pid, ended
#                                      with the test
#   fail WHY                           says why (on $fail_where, if set) with the program's output
in_xvfb() {
  local screen=$1 limit=$2
  shift 2
  [ "${ARMPANEL_XVFB_INSIDE:-0}" = 1 ] && return 0
  local tool
  for tool in xvfb-run xdotool xwd timeout /usr/bin/convert /usr/bin/compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  ARMPANEL_XVFB_INSIDE=1 exec timeout -k 5 "$limit" xvfb-run -a -s "-screen 0 ${screen}x24" "$@"
}

begin_test() {
  work=$(mktemp -d)
  pid=""
  trap cleanup EXIT
  if [ -n "${1:-}" ] && [ -d "$1" ]; then cp -r "$1"/. "$work"/ 2>/dev/null || true; fi
}
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null; fi
  rm -rf "$work"
}
fail() {
  [ -n "${ARMPANEL_XVFB_KEEP_SHOT:-}" ] && cp "$work/shot.png" "$ARMPANEL_XVFB_KEEP_SHOT" 2>/dev/null
  echo "FAIL${fail_where:+ on $fail_where}: $*"
  echo "--- armpanel stdout:"; cat "$work/out.txt" 2>/dev/null; echo
  echo "--- armpanel stderr:"; cat "$work/err.txt" 2>/dev/null
  exit 1
}
