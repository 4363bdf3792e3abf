#!/usr/bin/env bash
# The real panel process in a real X window (Xvfb, no window manager), driven with xdotool
# against the simulated board. For each way of ending it while it polls (its window closed as a
# window manager closes it, SIGTERM, SIGINT, SIGHUP): the window shows its icon, Start polls and
# takes its lock on the port; the process then ends promptly with status 0, the port is free
# again and no lock file of the panel's is left in /run/lock. Waits are for conditions, with
# bounds wide enough for a loaded two-core machine.
#   test_real_window.sh <boardpanel> <boardpanel-sim>
set -euo pipefail
source "$(dirname "$0")/screen_and_board.sh"
panel=$1 sim=$2
here=$(cd "$(dirname "$0")" && pwd)
ending=setup
fail() { echo "FAIL ($ending): $*"; exit 1; }

start_screen 800x600
start_board

polls() { grep -c '^RX \*R$' "$work/sim.out" || true; }

# The lock files in /run/lock whose first line is the PID given (blanks in front or not).
locks_of() {
  local file
  for file in /run/lock/LCK..*; do
    [[ -f "$file" ]] || continue
    [[ "$(head -n 1 "$file" 2> /dev/null | tr -d ' ')" == "$1" ]] && echo "$file"
  done
  return 0
}

# True when the device opens and takes an exclusive flock at once.
device_is_free() {
  python3 - "$1" <<'PY'
import fcntl, os, sys
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
os.close(fd)
PY
}

# How long ending each way may take, in ms. The wait under way ends at once on a close or a
# signal; a loop that ran its cycle out would still be well inside this, a panel that ignores
# the request never gets here. Closing counts the start of the script that sends the close.
declare -A bound=([close]=3000 [TERM]=1000 [INT]=1000 [HUP]=1000)

# A script's background job starts with SIGINT ignored (POSIX), and the panel keeps a signal it
# was started with ignored: with job control on, the panel starts as from a terminal's shell.
set -m
for ending in close TERM INT HUP; do
  "$panel" 2> "$work/panel.err" &
  panel_pid=$!
  pids+=($panel_pid)
  window=$(timeout 10 xdotool search --sync --pid "$panel_pid" --name "KQ/5172-LNK demo" | head -n 1)
  [[ -n "$window" ]] || fail "no window"
  sleep 0.3

  # Type the device into the port chooser (design place 480,4800 twips = 32,320 px), press Start.
  before=$(polls)
  xdotool mousemove --window "$window" 50 330 click --repeat 3 1
  xdotool key --window "$window" ctrl+a
  xdotool type --window "$window" "$device"
  xdotool mousemove --window "$window" 60 68 click 1
  count=0
  for _ in $(seq 100); do
    count=$(( $(polls) - before ))
    (( count >= 5 )) && break
    sleep 0.1
  done
  (( count >= 5 )) || fail "only $count polls reached the board in 10 s"
  held=$(locks_of "$panel_pid")
  [[ -n "$held" ]] || fail "no lock file of the panel's while it polls"
  echo "$ending: polling ($count polls), holding $held"
  icon=$(xprop -id "$window" _NET_WM_ICON)
  [[ "$icon" == *"Icon ("* ]] || fail "the window has no icon"

  start=$(date +%s%N)
  if [[ $ending == close ]]; then
    python3 "$here/close_window.py" "$window"
  else
    kill -s "$ending" "$panel_pid"
  fi
  for _ in $(seq 500); do kill -0 "$panel_pid" 2> /dev/null || break; sleep 0.01; done
  kill -0 "$panel_pid" 2> /dev/null && fail "the panel was still running 5 s later"
  status=0
  wait "$panel_pid" || status=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  echo "$ending while polling: exit status $status after $took ms"
  (( status == 0 )) || fail "exit status $status"
  (( took < bound[$ending] )) || fail "took $took ms to exit"
  left=$(locks_of "$panel_pid")
  [[ -z "$left" ]] || fail "lock file left behind: $left"
  device_is_free "$device" || fail "$device is not free"
done

# Idle, with no port open, a signal ends it just the same.
ending="TERM while idle"
"$panel" 2> "$work/panel.err" &
panel_pid=$!
pids+=($panel_pid)
timeout 10 xdotool search --sync --pid "$panel_pid" --name "KQ/5172-LNK demo" > /dev/null || fail "no window"
kill -s TERM "$panel_pid"
status=0
timeout 5 tail --pid="$panel_pid" -f /dev/null || fail "the panel was still running 5 s later"
wait "$panel_pid" || status=$?
(( status == 0 )) || fail "exit status $status"
echo "$ending: exit status $status"
echo "PASS"
