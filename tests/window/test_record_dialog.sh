#!/usr/bin/env bash
# The record dialog of the real panel process under a real X server (Xvfb, no window manager):
# opened with Ctrl+R and cancelled, it leaves the user's configuration and data folders as they
# were (no QtProject.conf, no history, no recent files); opened again, it is not modal to the
# panel: the window's close button still ends the panel, with status 0, dialog and all.
#   test_record_dialog.sh <boardpanel> <boardpanel-sim>
set -euo pipefail
source "$(dirname "$0")/screen_and_board.sh"
panel=$1 sim=$2
here=$(cd "$(dirname "$0")" && pwd)

in_english
start_screen 1280x800
mkdir -p "$work/config" "$work/data"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data

"$panel" 2> "$work/panel.err" &
panel_pid=$!
pids+=($panel_pid)
window=$(timeout 10 xdotool search --all --sync --onlyvisible --pid "$panel_pid" --name '^KQ/5172-LNK demo$' | head -n 1)
[[ -n "$window" ]] || fail "no panel window"

# Shortcuts reach the window once a click has given it the focus (on its background).
open_dialog() {
  xdotool mousemove --window "$window" 5 5 click 1
  xdotool key --window "$window" ctrl+r
  dialog=$(timeout 10 xdotool search --all --sync --onlyvisible --pid "$panel_pid" --name '^Record Readings$' | head -n 1) || true
  [[ -n "$dialog" ]] || fail "no record dialog after Ctrl+R"
}

open_dialog
xdotool mousemove --window "$dialog" 3 3 click 1
# The key's press closes the dialog, so its release finds no window: that error is the success.
xdotool key --window "$dialog" Escape 2> /dev/null || true
for _ in $(seq 100); do
  xdotool search --all --onlyvisible --pid "$panel_pid" --name '^Record Readings$' > /dev/null || break
  sleep 0.05
done
xdotool search --all --onlyvisible --pid "$panel_pid" --name '^Record Readings$' > /dev/null && fail "the dialog did not close on Escape"
stored=$(find "$work/config" "$work/data" -mindepth 1)
[[ -z "$stored" ]] || fail "the cancelled dialog stored: $stored"
echo "dialog opened and cancelled, nothing stored"

open_dialog
start=$(date +%s%N)
python3 "$here/close_window.py" "$window"
timeout 5 tail --pid="$panel_pid" -f /dev/null || fail "the panel was still running 5 s after its window was closed"
status=0
wait "$panel_pid" || status=$?
took=$(( ($(date +%s%N) - start) / 1000000 ))
echo "closed with the dialog open: exit status $status after $took ms"
(( status == 0 )) || fail "exit status $status: $(cat "$work/panel.err")"

stored=$(find "$work/config" "$work/data" -mindepth 1)
[[ -z "$stored" ]] || fail "the panel stored: $stored"
echo "nothing stored"
echo "PASS"
