# Sourced by the scripts that run programs in a real window. start_xvfb WORKDIR [WxH]
# starts Xvfb on a display number of its own choosing (so parallel runs never
# collide), sets DISPLAY and xvfb_pid, and returns once the server accepts
# connections. -noreset keeps the server from resetting when its last client
# leaves: a program started during such a reset cannot connect.
start_xvfb() {
  local work=$1 size=${2:-640x480}
  exec 5> "$work/display"
  Xvfb -displayfd 5 -noreset -screen 0 "${size}x24" -nolisten tcp > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 5>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  for _ in $(seq 100); do xdpyinfo > /dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb on $DISPLAY accepts no connections:"; cat "$work/xvfb.log"
  return 1
}
