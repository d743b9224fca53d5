#!/usr/bin/env bash
# Runs the real-window test program given (gtest) inside a private Xvfb.
# Usage: window_editor_repeat_test.sh PATH/TO/TEST_PROGRAM; 77 (skipped) without Xvfb or the X tools.
set -u
. "$(dirname "$0")/../xvfb_common.sh"
in_xvfb 1024x768 60 "$0" "$@"
exec "$1"
