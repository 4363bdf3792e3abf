# Sourced by the real-window tests, first thing: a scratch folder `work` and the list `pids` of
# what the test starts, both gone when it exits; `fail`; a private X server (Xvfb, no window
# manager) and the simulated board without a COM link. start_board needs `sim` set; they set
# DISPLAY, XDG_RUNTIME_DIR and `device`, the board's pty.
#   start_screen WIDTHxHEIGHT
#   start_board [boardpanel-sim options...]
#   in_english      the programs' texts in English, whatever the caller's locale

work=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

in_english() {
  export LANG=C.UTF-8
  unset LANGUAGE LC_ALL LC_MESSAGES
}

# The X server picks a free display itself and names it once it takes connections, so tests
# running side by side never meet on one display.
start_screen() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3> "$work/display" 2> /dev/null &
  pids+=($!)
  for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  export DISPLAY=":$(tr -d '[:space:]' < "$work/display")" XDG_RUNTIME_DIR=$work
  chmod 700 "$work"
  for _ in $(seq 100); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.05; done
}

start_board() {
  "$sim" --no-link "$@" > "$work/sim.out" &
  pids+=($!)
  for _ in $(seq 100); do [[ -s "$work/sim.out" ]] && break; sleep 0.05; done
  device=$(head -n 1 "$work/sim.out")
}
