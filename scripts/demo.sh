#!/usr/bin/env bash
# Starts the panel against the simulated board: installs and builds first where needed,
# then runs boardpanel-sim (which makes the per-user COM1 link) and the panel. Press Start.
# Options after the script's name go to boardpanel-sim, e.g.  scripts/demo.sh --pieces 3
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)" --target boardpanel boardpanel-sim > /dev/null

./build/boardpanel-sim "$@" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null' EXIT
sleep 0.3
# It says why when it does not start (a COM1 that is not its own, say): then there is no board.
kill -0 "$sim" 2>/dev/null || { status=0; wait "$sim" || status=$?; exit "$status"; }
./build/boardpanel
