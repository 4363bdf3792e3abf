#!/usr/bin/env bash
# The real panel process under a real X server (Xvfb, no window manager) started with --plot and
# --record against the simulated board: the plot's window comes up beside the panel with the
# recording in its title, and the file fills with rows while polling; ended by a signal, the
# panel exits with status 0 and the file stays whole. Waits are for conditions, with bounds wide
# enough for a loaded two-core machine.
#   test_plot_command_line.sh <boardpanel> <boardpanel-sim>
set -euo pipefail
source "$(dirname "$0")/screen_and_board.sh"
panel=$1 sim=$2

in_english
start_screen 1280x800
start_board

rows() { [[ -f "$work/bench.csv" ]] && grep -c $'\r$' "$work/bench.csv" || echo 0; }

"$panel" --plot --record "$work/bench.csv" --start --port "$device" 2> "$work/panel.err" &
panel_pid=$!
pids+=($panel_pid)
timeout 20 xdotool search --all --sync --onlyvisible --pid "$panel_pid" --name '^KQ/5172-LNK demo$' > /dev/null \
  || fail "no panel window"
plot=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$panel_pid" --name '^Readings - recording to bench\.csv$' | head -n 1) || true
[[ -n "$plot" ]] || fail "no plot window naming the recording"
eval "$(xdotool getwindowgeometry --shell "$plot")"
(( WIDTH >= 320 && HEIGHT >= 300 )) || fail "the plot window is ${WIDTH}x${HEIGHT}"
echo "plot window ${WIDTH}x${HEIGHT}"

count=0
for _ in $(seq 200); do
  count=$(rows)
  (( count >= 6 )) && break
  sleep 0.1
done
(( count >= 6 )) || fail "only $count lines in the file after 20 s"
head -n 1 "$work/bench.csv" | grep -q '^computer_time,board_date,board_time,' || fail "no header"
echo "recording: $count lines"

kill -s TERM "$panel_pid"
timeout 10 tail --pid="$panel_pid" -f /dev/null || fail "the panel was still running 10 s later"
status=0
wait "$panel_pid" || status=$?
(( status == 0 )) || fail "exit status $status: $(cat "$work/panel.err")"
# Every line whole: seventeen fields and its CR LF.
bad=$(awk -F, 'NF != 17 || !/\r$/' "$work/bench.csv" | wc -l)
(( bad == 0 )) || fail "$bad broken lines in the file"
echo "PASS"
