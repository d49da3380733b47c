#!/usr/bin/env bash
# Starts the real demo in a real window under Xvfb in an empty folder, drives it
# with xdotool at the layout's coordinates, and checks Velkors.ini after each step.
# Usage: demo-under-xvfb.sh VELKORDEMO WM-CLOSE-HELPER
set -euo pipefail
demo=$1
wm_close=$2
work=$(mktemp -d)
xvfb_pid=""
demo_pid=""
cleanup() {
  [ -n "$demo_pid" ] && kill -9 "$demo_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../scripts/lib/xvfb.sh"
start_xvfb "$work"
unset QT_QPA_PLATFORM
export XDG_STATE_HOME=$work/state  # the window state, apart from the settings

fail() { echo "FAIL: $*"; echo "--- Velkors.ini:"; cat "$work/app/Velkors.ini" 2>/dev/null || echo "(none)"; exit 1; }
expect_file() {
  local want
  want=$(printf '[Main]\nEditVelkor=%s\nCheckBoxParam=%s\n_' "$1" "$2")
  local got
  got=$(cat "$work/app/Velkors.ini" 2>/dev/null; echo _)
  [ "$got" = "$want" ] || fail "$3: expected EditVelkor=$1 CheckBoxParam=$2"
  echo "ok: $3"
}
mkdir "$work/app"

start() {
  (cd "$work/app" && exec "$demo") > "$work/demo.log" 2>&1 &
  demo_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^FrmVelkorDemo$' | head -n1) \
    || fail "the window did not appear"
  sleep 0.3
}
wait_exit() {
  for _ in $(seq 100); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$demo_pid" 2>/dev/null && fail "the program did not end"
  wait "$demo_pid" || fail "the program ended with an error"
  demo_pid=""
}
click() { xdotool mousemove --sync "$1" "$2" click 1; sleep 0.3; }
set_param() { click 85 116; }
get_param() { click 85 164; }
save_param() { click 229 34; }
toggle_box() { click 40 72; }
type_text() { click 92 34; xdotool key ctrl+a; xdotool type --delay 20 "$1"; sleep 0.3; }
wm_close() { "$wm_close" "$window"; wait_exit; }

# First start in an empty folder: nothing is written until asked.
start
[ -e "$work/app/Velkors.ini" ] && fail "the file exists before any save"
set_param
save_param
expect_file 105 0 "SaveParam writes at once"
toggle_box
save_param
expect_file 105 1 "the box checked by hand is saved"

# GetParam opens a message box titled VelkorDemo; Return dismisses it.
get_param
timeout 10 xdotool search --sync --onlyvisible --name '^VelkorDemo$' > /dev/null || fail "no message box"
xdotool key Return
sleep 0.3
xdotool search --onlyvisible --name '^VelkorDemo$' > /dev/null && fail "the message box stayed open"
echo "ok: GetParam shows a message box"

# Typed text is stored as typed when the window is closed.
type_text 0x1F
wm_close
expect_file 0x1F 1 "closing the window saves"

# The next start shows 31 (the in-process tests look at the edit); left as
# loaded, the edit does not put its reading over the stored text on the way out.
start
wm_close
expect_file 0x1F 1 "an untouched edit leaves the stored 0x1F alone"

# SIGTERM ends the program the normal way, saving the edits.
start
set_param
kill -TERM "$demo_pid"
wait_exit
expect_file 105 0 "SIGTERM saves"

start
toggle_box
kill -INT "$demo_pid"
wait_exit
expect_file 105 1 "SIGINT saves"
echo "Demo under Xvfb: all checks passed."
