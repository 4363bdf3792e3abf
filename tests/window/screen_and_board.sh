# Sourced by the real-window tests: a private X server (Xvfb, no window manager) and the simulated
# board without a COM link, both ended by the caller's cleanup through `pids`. Needs `sim`, `work`
# and `pids` set; sets DISPLAY, XDG_RUNTIME_DIR and `device`, the board's pty.
#   start_screen WIDTHxHEIGHT
#   start_board [boardpanel-sim options...]

start_screen() {
  local display=":$((RANDOM % 500 + 300))"
  Xvfb "$display" -screen 0 "$1x24" -nolisten tcp 2> /dev/null &
  pids+=($!)
  export DISPLAY=$display XDG_RUNTIME_DIR=$work
  chmod 700 "$work"
  for _ in $(seq 100); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.05; done
}

start_board() {
  "$sim" --no-link "$@" > "$work/sim.out" &
  pids+=($!)
  for _ in $(seq 100); do [[ -s "$work/sim.out" ]] && break; sleep 0.05; done
  device=$(head -n 1 "$work/sim.out")
}
