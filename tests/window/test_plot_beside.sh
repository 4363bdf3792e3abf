#!/usr/bin/env bash
# The real panel under a real X server with no window manager, where nothing else places
# windows: the plot opens to the right of the panel when it fits on the screen, else to its
# left, else below it, and never over it.
#   test_plot_beside.sh <boardpanel> <boardpanel-sim>
set -euo pipefail
source "$(dirname "$0")/screen_and_board.sh"
panel=$1 sim=$2
in_english

# geometry of the window named $2 of process $1: sets X Y WIDTH HEIGHT
geometry_of() {
  local id
  id=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$1" --name "$2" | head -n 1) || true
  [[ -n "$id" ]] || fail "no window '$2'"
  eval "$(xdotool getwindowgeometry --shell "$id")"
}

# screen, where the panel opens, where the plot must be
check() {
  local screen=$1 at=$2 want=$3
  start_screen "$screen"
  "$panel" --plot -qwindowgeometry "$at" 2> "$work/panel.err" &
  local pid=$!
  pids+=($pid)
  geometry_of "$pid" '^KQ/5172-LNK demo$'
  local px=$X py=$Y pw=$WIDTH ph=$HEIGHT
  geometry_of "$pid" '^Readings$'
  echo "$screen: panel ${pw}x${ph}+${px}+${py}, plot ${WIDTH}x${HEIGHT}+${X}+${Y}"
  case $want in
    right) (( X >= px + pw && Y == py )) || fail "not right of the panel" ;;
    left) (( X + WIDTH <= px && Y == py )) || fail "not left of the panel" ;;
    below) (( Y >= py + ph )) || fail "not below the panel" ;;
  esac
  kill "$pid"; wait "$pid" 2>/dev/null || true
  kill "${pids[0]}"; wait "${pids[0]}" 2>/dev/null || true
  pids=()
}

check 1600x1000 +0+0 right
check 1600x1000 +860+0 left
check 1024x1200 +0+0 below
echo "PASS"
