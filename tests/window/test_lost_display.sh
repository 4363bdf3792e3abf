#!/usr/bin/env bash
# The real panel process polling the simulated board when its X server goes away: the panel
# ends (the window system gives it no choice), and the port and its lock file are given back
# first: no lock file with a dead PID is left in /run/lock, and the port opens again at once.
#   test_lost_display.sh <boardpanel> <boardpanel-sim>
set -euo pipefail
source "$(dirname "$0")/screen_and_board.sh"
panel=$1 sim=$2

start_screen 800x600
screen_pid=${pids[-1]}
start_board --fast
lock=/run/lock/LCK..$(sed 's|^/dev/||; s|/|_|g' <<< "$device")

"$panel" --start --port "$device" 2> "$work/panel.err" &
panel_pid=$!
pids+=($panel_pid)
for _ in $(seq 200); do
  (( $(grep -c '^RX \*R$' "$work/sim.out" || true) >= 5 )) && break
  sleep 0.05
done
[[ "$(head -n 1 "$lock" 2> /dev/null | tr -d ' ')" == "$panel_pid" ]] || fail "no lock file of the panel's while it polls"
echo "polling, holding $lock"

kill "$screen_pid"
timeout 10 tail --pid="$panel_pid" -f /dev/null || fail "the panel was still running 10 s after its X server ended"
status=0
wait "$panel_pid" || status=$?
echo "the panel ended with status $status: $(tr '\n' ' ' < "$work/panel.err")"
[[ ! -e "$lock" ]] || fail "lock file left behind: $lock ($(head -n 1 "$lock"))"
python3 - "$device" <<'PY' || fail "$device is not free"
import fcntl, os, sys
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
PY
echo "PASS"
