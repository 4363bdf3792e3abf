#!/usr/bin/env bash
# The real panel process in a real X window (Xvfb, no window manager), driven with xdotool
# against the simulated board: Start polls, and closing the window while polling ends the
# process promptly with status 0. Waits are for conditions, with bounds wide enough for a
# loaded two-core machine.
#   test_real_window.sh <boardpanel> <boardpanel-sim>
set -euo pipefail
panel=$1 sim=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
display=":$((RANDOM % 500 + 300))"
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

Xvfb "$display" -screen 0 800x600x24 -nolisten tcp 2> /dev/null &
pids+=($!)
export DISPLAY=$display XDG_RUNTIME_DIR=$work
chmod 700 "$work"
for _ in $(seq 100); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.05; done

"$sim" --no-link > "$work/sim.out" &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/sim.out" ]] && break; sleep 0.05; done
device=$(head -n 1 "$work/sim.out")

"$panel" 2> "$work/panel.err" &
panel_pid=$!
pids+=($panel_pid)
window=$(timeout 10 xdotool search --sync --name "KQ/5172-LNK demo" | head -n 1)
[[ -n "$window" ]] || fail "no window"
sleep 0.3

# Type the device into the port chooser (design place 480,4800 twips = 32,320 px), press Start.
xdotool mousemove --window "$window" 50 330 click --repeat 3 1
xdotool key --window "$window" ctrl+a
xdotool type --window "$window" "$device"
xdotool mousemove --window "$window" 60 68 click 1
polls=0
for _ in $(seq 100); do
  polls=$(grep -c '^RX \*R$' "$work/sim.out" || true)
  (( polls >= 5 )) && break
  sleep 0.1
done
(( polls >= 5 )) || fail "only $polls polls reached the board in 10 s"
echo "polling: $polls polls"

start=$(date +%s%N)
python3 "$here/close_window.py" "$window"
for _ in $(seq 500); do kill -0 "$panel_pid" 2> /dev/null || break; sleep 0.01; done
kill -0 "$panel_pid" 2> /dev/null && fail "the panel was still running 5 s after its window closed"
status=0
wait "$panel_pid" || status=$?
took=$(( ($(date +%s%N) - start) / 1000000 ))
echo "closed while polling: exit status $status after $took ms"
(( status == 0 )) || fail "exit status $status"
# The wait under way ends at once on close; a loop that ran its cycle out would still be
# well inside this, a panel that ignores the close never gets here.
(( took < 3000 )) || fail "took $took ms to exit"
echo "PASS"
