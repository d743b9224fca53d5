# Sourced by the X window tests: a scratch folder, the program's process ($pid) ended with the
# test, and fail, which says why (on $fail_where, if set) with the program's output.
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  [ -n "${ARMPANEL_XVFB_KEEP_SHOT:-}" ] && cp "$work/shot.png" "$ARMPANEL_XVFB_KEEP_SHOT" 2>/dev/null
  echo "FAIL${fail_where:+ on $fail_where}: $*"
  echo "--- armpanel stdout:"; cat "$work/out.txt" 2>/dev/null; echo
  echo "--- armpanel stderr:"; cat "$work/err.txt" 2>/dev/null
  exit 1
}
