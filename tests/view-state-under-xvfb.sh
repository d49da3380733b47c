#!/usr/bin/env bash
# A window whose state is kept, opened and closed by a real window manager
# (openbox, whose frames make frame and client geometry differ) under Xvfb:
# at each scale factor the state file after the first close stays byte for
# byte the same through further cycles; then two monitors on one wide
# screen, where a window saved on the second comes back there, opens inside
# the one monitor left, and returns to the second once it is back.
# Usage: view-state-under-xvfb.sh VELKOR-STATE-WINDOW VELKOR-WM-CLOSE [CYCLES]
set -euo pipefail
program=$1
wm_close=$2
cycles=${3:-5}
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../scripts/lib/xvfb.sh"
start_xvfb "$work" 2560x1024
unset QT_QPA_PLATFORM
export LC_ALL=C.UTF-8 LANG=C.UTF-8
command -v openbox > /dev/null || { echo "openbox is missing (scripts/install-deps)"; exit 1; }
openbox --sm-disable > "$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is up once it owns the screen's WM_S0 selection.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start"; cat "$work/openbox.log"; exit 1; }

state=$work/state.ini
fail() { echo "FAIL: $*"; echo "--- state.ini:"; cat "$state" 2>/dev/null || echo "(none)"; exit 1; }
# Starts the window and waits for its "shown" line; sets shown_id, shown_geometry, shown_mode.
open_window() {
  : > "$work/out.txt"
  "$program" "$state" "$@" > "$work/out.txt" 2> "$work/err.txt" &
  app_pid=$!
  for _ in $(seq 300); do
    grep -q '^shown ' "$work/out.txt" && break
    kill -0 "$app_pid" 2>/dev/null || fail "the window program ended: $(cat "$work/err.txt")"
    sleep 0.05
  done
  read -r _ shown_id shown_geometry shown_mode < <(grep '^shown ' "$work/out.txt") || fail "the window did not show"
}
close_window() {
  "$wm_close" "$shown_id"
  wait "$app_pid" || fail "the window program ended with an error: $(cat "$work/err.txt")"
  app_pid=""
}

for scale in 1 1.25 1.5 2; do
  export QT_SCALE_FACTOR=$scale
  rm -f "$state"
  open_window; close_window
  [ -s "$state" ] || fail "no state saved at scale $scale"
  # Odd numbers, which fractional scales cannot hold exactly in device
  # pixels, and a place the window manager would not choose.
  sed -i 's/^\(Geometry@[^=]*\)=.*/\1=101,67,453,311/' "$state"
  open_window
  [ "$shown_geometry" = "101,67,453,311" ] || fail "restored at $shown_geometry at scale $scale"
  close_window
  cp "$state" "$work/first.ini"
  for i in $(seq 2 "$cycles"); do
    open_window; close_window
    cmp -s "$state" "$work/first.ini" || { diff "$work/first.ini" "$state"; fail "cycle $i at scale $scale changed the file"; }
  done
  echo "ok: $cycles open/close cycles at QT_SCALE_FACTOR=$scale leave the state file as after the first"
done
unset QT_SCALE_FACTOR

# Two monitors on the one wide screen.
if xrandr --setmonitor left 1280/338x1024/270+0+0 screen > "$work/xrandr.log" 2>&1 &&
   xrandr --setmonitor right 1280/338x1024/270+1280+0 none >> "$work/xrandr.log" 2>&1; then
  rm -f "$state"
  open_window; close_window
  layout=$(sed -n 's/^Geometry@\([^=]*\)=.*/\1/p' "$state" | tail -n1)
  [ "$layout" = "1280x1024+0+0;1280x1024+1280+0" ] || fail "Qt does not see the two monitors: layout $layout"
  # Saved on the second screen, a little smaller than it.
  sed -i "s/^Geometry@$layout=.*/Geometry@$layout=1400,100,600,400/" "$state"
  open_window
  [ "$shown_geometry" = "1400,100,600,400" ] || fail "not restored on the second screen: $shown_geometry"
  close_window
  sed -i "s/^Window@$layout=.*/Window@$layout=maximized/" "$state"
  open_window
  [ "$shown_mode" = maximized ] || fail "not restored maximized"
  x=${shown_geometry%%,*}
  [ "$x" -ge 1280 ] || fail "maximized on the wrong screen: normal geometry $shown_geometry"
  close_window
  echo "ok: a window saved on the second monitor comes back there, maximized and not"
  # One monitor left: the window opens inside it, its size clamped.
  xrandr --delmonitor right > /dev/null; xrandr --delmonitor left > /dev/null
  xrandr --setmonitor only 1280/338x1024/270+0+0 screen >> "$work/xrandr.log" 2>&1
  sed -i "s/^Window@$layout=.*/Window@$layout=normal/" "$state"
  open_window
  IFS=, read -r x y w h <<< "$shown_geometry"
  [ "$x" -ge 0 ] && [ $((x + w)) -le 1280 ] || fail "not inside the one monitor: $shown_geometry"
  close_window
  echo "ok: with one monitor left it opens inside it"
  # Back on two: the two monitors' entry, kept beside the one monitor's.
  xrandr --delmonitor only > /dev/null
  xrandr --setmonitor left 1280/338x1024/270+0+0 screen >> "$work/xrandr.log" 2>&1
  xrandr --setmonitor right 1280/338x1024/270+1280+0 none >> "$work/xrandr.log" 2>&1
  open_window
  [ "$shown_geometry" = "1400,100,600,400" ] || fail "back on two monitors it did not return to the second: $shown_geometry"
  close_window
  echo "ok: back on two monitors it returns to the second one's entry"
else
  echo "skipped: xrandr --setmonitor does not work here: $(cat "$work/xrandr.log")"
fi
