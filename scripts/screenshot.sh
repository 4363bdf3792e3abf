#!/usr/bin/env bash
# Takes docs/screenshot.png: the panel polling the simulated board, on a virtual X screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)" --target boardpanel boardpanel-sim > /dev/null

display=":$((RANDOM % 400 + 100))"
runtime=$(mktemp -d)
chmod 700 "$runtime"
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$runtime"; }
trap cleanup EXIT

Xvfb "$display" -screen 0 800x600x24 -nolisten tcp &
pids+=($!)
export DISPLAY="$display" XDG_RUNTIME_DIR="$runtime"
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

./build/boardpanel-sim --input 5A > /dev/null &
pids+=($!)
./build/boardpanel &
pids+=($!)
window=$(xdotool search --sync --name "KQ/5172-LNK demo" | head -n 1)
sleep 0.5

# Light two output bits and press Start (no window manager: screen = client coordinates).
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.15; }
click 320 72   # output bit 0 (Command1(8))
click 272 72   # output bit 2
click 60 68    # Start
sleep 2
import -window root -crop 730x515+0+0 docs/screenshot.png
echo "wrote docs/screenshot.png"
