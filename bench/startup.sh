#!/bin/sh
# Start-up time of the real panel under a private Xvfb (no window manager).
#   bench/startup.sh [build-dir] [bench_startup options...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
[ $# -gt 0 ] && shift
probe=$build/bench/bench_startup
[ -x "$probe" ] || { echo "build $probe first (bench/run.sh does)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (apt-get install -y xvfb)" >&2; exit 1; }

# A display number nobody uses.
display=77
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1024x768x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true' EXIT INT TERM
i=0
while [ ! -e /tmp/.X11-unix/X$display ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done

runtime=$(mktemp -d /tmp/boardpanel-bench-XXXXXX)
DISPLAY=:$display XDG_RUNTIME_DIR=$runtime "$probe" "$@"
rm -rf "$runtime"
