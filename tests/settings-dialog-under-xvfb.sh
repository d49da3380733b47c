#!/usr/bin/env bash
# Starts the settings-dialog example in a real window under Xvfb in an empty
# folder, changes every control with the mouse and keyboard as a user would,
# clicks OK, checks the file's exact lines, then starts it again and checks
# what every control shows.
# Usage: settings-dialog-under-xvfb.sh VELKOR-SETTINGS-DIALOG
set -euo pipefail
dialog=$1
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../scripts/lib/xvfb.sh"
start_xvfb "$work" 1280x480
unset QT_QPA_PLATFORM
export LC_ALL=C.UTF-8 LANG=C.UTF-8
export XDG_STATE_HOME=$work/state  # the window state, apart from the settings
mkdir "$work/app"
ini=$work/app/settings-dialog.ini

fail() { echo "FAIL: $*"; echo "--- settings-dialog.ini:"; cat "$ini" 2>/dev/null || echo "(none)"; exit 1; }
start() {
  (cd "$work/app" && exec "$dialog" --print "$@") > "$work/out.txt" 2> "$work/err.txt" &
  app_pid=$!
  # The new dialog: a window titled Settings that is not the other instance's.
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Settings$' 2>/dev/null | grep -vx "${other_window:-none}" | head -n1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "the dialog did not appear"
  sleep 0.5
}
wait_exit() {
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "the dialog did not close"
  wait "$app_pid" || fail "the program ended with an error: $(cat "$work/err.txt")"
  app_pid=""
}
# Coordinates inside the dialog, as its form lays them out.
click() { xdotool mousemove --sync --window "$window" "$1" "$2" click 1; sleep 0.2; }
retype() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 15 "$3"; sleep 0.2; }
# Cancel, which makes the dialog print what it shows, and its exit.
cancel() { click 506 470; wait_exit; }
# A line the dialog printed, or the failure given.
printed() { grep -qx -- "$1" "$work/out.txt" || { cat "$work/out.txt"; fail "$2"; }; }

# A radio button as the very first change: Apply comes on, once, and the
# dialog lives on to Cancel.
start
click 330 103                          # Mode: Safe
cancel
printed 'Mode=rdoSafe' "the radio button did not change"
printed '(Apply on)' "Apply is off after a radio button changed"
echo "ok: a radio button as the first change turns Apply on"

# Typing into the middle of the editable theme, while each keystroke asks
# whether Apply should be on: the cursor stays where the user put it.
start
click 160 220; xdotool key Home Right Right; xdotool type --delay 50 XY; sleep 0.2
cancel
printed 'Theme=LiXYght' "typing into the theme lost its place"
printed '(Apply on)' "Apply is off after typing"
echo "ok: typing into an editable combo box keeps the cursor, and Apply comes on"

start
[ -e "$ini" ] && fail "the file exists before any save"
retype 200 28 alice                    # Name
retype 200 60 9090                     # Port
click 140 92                           # Use TLS
retype 200 124 45                      # Timeout
click 200 156; xdotool key End         # Volume: the far end
retype 200 188 2.25                    # Scale
click 200 220; xdotool key Down        # Theme: the next item
click 200 252                          # Pin window
retype 190 284 /srv/data               # Folder
click 200 316; xdotool key ctrl+shift+k; sleep 1.5   # Save shortcut, recorded
click 330 103                          # Mode: Safe
click 308 137                          # Use a proxy
retype 400 170 proxy.local:3128        # Proxy host
click 402 220; xdotool key Up          # Start date: year up
click 402 252; xdotool key Up          # Backup at: hour up
click 420 300; xdotool type --delay 15 "first line"; xdotool key Return; xdotool type --delay 15 "second line"
click 205 348; click 205 348           # Colour: two steps through the palette
click 426 382                          # Recent folders: add the folder chosen above
click 338 470                          # OK
wait_exit

want='[Main]
Name=alice
Port=9090
UseTls=1
Timeout=45
Volume=100
Scale=2.25
Theme=Dark
Pinned=1
Folder=/srv/data
SaveShortcut=Ctrl+Shift+K
Mode=rdoSafe
StartDate=2027-01-15
BackupTime=03:30:00
Notes=first line\nsecond line
Colour=#33aa55
Recent=/srv/data

[Network]
UseProxy=1
ProxyHost=proxy.local:3128'
[ "$(cat "$ini")" = "$want" ] || { diff <(echo "$want") "$ini" || true; fail "the file after OK"; }
echo "ok: OK saves every control, in the file's exact lines, the proxy in a section of its own"
# The program's typed settings, generated from the same form, see it too.
printed 'Before: Timeout=30 UseProxy=0 ProxyHost=' "the generated class did not read the form's defaults"
printed 'After: Timeout=45 UseProxy=1 ProxyHost=proxy.local:3128' "the generated class did not read what OK saved"
echo "ok: the settings class generated from the form reads what the dialog saved"

# The next start shows every stored value; Cancel then leaves the file alone.
before=$(cat "$ini")
start
cancel
summary='Timeout=45 UseProxy=1 ProxyHost=proxy.local:3128'
shown="Before: $summary
Name=alice
Port=9090
UseTls=1
Timeout=45
Volume=100
Scale=2.25
Theme=Dark
Pinned=1
Folder=/srv/data
SaveShortcut=Ctrl+Shift+K
Mode=rdoSafe
UseProxy=1
ProxyHost=proxy.local:3128
StartDate=2027-01-15
BackupTime=03:30:00
Notes=first line\nsecond line
Colour=#33aa55
Recent=/srv/data
(Apply off)
After: $summary"
[ "$(cat "$work/out.txt")" = "$shown" ] || { diff <(echo "$shown") "$work/out.txt" || true; fail "the controls after a new start"; }
[ "$(cat "$ini")" = "$before" ] || fail "Cancel changed the file"
echo "ok: a new start shows every stored value"

# Two instances following one file. B's user types a name; A changes the
# timeout and the name and applies. B's untouched timeout follows within a
# second; B's name keeps what its user typed.
start; a_window=$window; a_pid=$app_pid; mv "$work/out.txt" "$work/a.txt"
xdotool windowmove --sync "$a_window" 0 0
other_window=$a_window
start; b_window=$window; b_pid=$app_pid
other_window=""
xdotool windowmove --sync "$b_window" 640 0
window=$b_window; retype 200 28 bob-typed
window=$a_window; retype 200 124 77; retype 200 28 alice-again
click 422 470                          # A: Apply
sleep 1
grep -q '^Timeout=77$' "$ini" || fail "A's Apply did not save"
window=$b_window; app_pid=$b_pid; cancel
printed 'Timeout=77' "B's untouched timeout did not follow the file"
printed 'Name=bob-typed' "B's typed name was overwritten"
printed '(Apply on)' "B's Apply is off although its name differs"
window=$a_window; app_pid=$a_pid; cancel
echo "ok: a second instance follows the file and keeps what its user typed"

# Clear the recent folders, then OK: the list's one key holds the empty list,
# and nothing of it is left behind.
start
click 506 382                          # Recent folders: Clear
click 338 470                          # OK
wait_exit
grep -qx 'Recent=' "$ini" || fail "Clear did not empty the recent folders"
[ "$(grep -c '/srv/data' "$ini")" = 1 ] || fail "a cleared folder was left in the file"
echo "ok: a cleared list leaves one empty key"

# Restore defaults, then OK: the form's defaults reach the file.
start
click 86 470                           # Restore defaults
click 338 470                          # OK
wait_exit
grep -q '^Name=guest$' "$ini" && grep -q '^Timeout=30$' "$ini" && grep -q '^Mode=rdoBalanced$' "$ini" \
  && grep -q '^Colour=#3366cc$' "$ini" \
  || fail "Restore defaults did not restore"
echo "ok: Restore defaults shows the form's defaults"
# An administrator locks the port: the dialog shows the locked value in a
# disabled control that the user cannot change, and saves everything else.
printf '[Main]\nPort[$i]=7000\nTimeout=90\n' > "$work/system.ini"
grep -v '^Timeout=' "$ini" > "$work/tmp.ini"; mv "$work/tmp.ini" "$ini"
start --system "$work/system.ini"
retype 200 60 1111                     # Port: locked, nothing happens
cancel
printed 'Port=7000' "the locked port does not show the locked value"
printed '(Port locked, disabled)' "the locked port's control is not disabled"
printed 'Timeout=90' "the administrator's default timeout does not show"
printed 'Before: Timeout=90 UseProxy=0 ProxyHost=' "the generated class did not read the administrator's default"
start --system "$work/system.ini"
retype 200 60 1111
click 338 470                          # OK
wait_exit
grep -q '^Port=1111$' "$ini" && fail "the locked port was written"
grep -q '^Timeout=' "$ini" && fail "the administrator's default timeout was pinned into the user's file"
echo "ok: a key an administrator locks shows disabled, and neither it nor a default of theirs is written"
# The window's place and size, kept in the state file apart from the settings.
start
xdotool windowmove --sync "$window" 150 0
sleep 0.2
cancel
state=$(find "$work/state" -name state.ini | head -n1)
[ -n "$state" ] || fail "no state file under \$XDG_STATE_HOME"
geometry=$(sed -n 's/^Geometry@[^=]*=//p' "$state")
[ "${geometry%%,*}" = 150 ] || { cat "$state"; fail "the window's place was not kept: $geometry"; }
grep -q '^Geometry@' "$ini" && fail "the window state went into the settings file"
start
position=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$position" = "$(echo "$geometry" | cut -d, -f1-2)" ] || fail "the window came back at $position, not at $geometry"
cancel
echo "ok: the dialog comes back where it was left, from a state file of its own"
echo "Settings dialog under Xvfb: all checks passed."
