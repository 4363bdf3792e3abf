#!/bin/sh
# Builds the benchmarks and runs them all, then prints the figures as a table.
#   bench/run.sh            full run (the memory run takes 10 minutes, in parallel with the rest)
#   bench/run.sh --quick    short runs (memory 1 minute, cycle 5 s)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build=${BUILD_DIR:-$source_dir/build-bench}
minutes=10 cycle_seconds=20 clicks=50 cpu_seconds=10 plot_rounds=5
if [ "${1:-}" = "--quick" ]; then minutes=1 cycle_seconds=5 clicks=20 cpu_seconds=3 plot_rounds=3; fi
minutes=${MINUTES:-$minutes}

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j8 --target bench_cycle bench_cpu bench_network bench_latency bench_memory bench_roundtrip bench_plot bench_traffic_log boardpanel-sim boardpanel >/dev/null
startup_built=no
if cmake --build "$build" -j8 --target bench_startup >/dev/null 2>&1; then startup_built=yes; fi

out=$(mktemp -d /tmp/boardpanel-bench-XXXXXX)
bin=$build/bench
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$out

"$bin/bench_memory" --minutes "$minutes" >"$out/memory.txt" 2>"$out/memory.log" &
memory=$!

# An X server of our own for the real program.
xvfb=
if command -v Xvfb >/dev/null 2>&1; then
  display=77
  while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
  Xvfb :$display -screen 0 1024x768x24 -br -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  i=0
  while [ ! -e /tmp/.X11-unix/X$display ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
fi
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  kill "$memory" 2>/dev/null || true
}
trap cleanup INT TERM

run() {  # name, command...
  name=$1; shift
  echo "== $name" >&2
  "$@" >"$out/$name.txt" 2>"$out/$name.log" || echo "   ($name exited with $?)" >&2
  cat "$out/$name.txt" >&2
}

run cycle "$bin/bench_cycle" --seconds "$cycle_seconds"
run cycle_bare "$bin/bench_cycle" --bare --seconds "$cycle_seconds"
run cycle_hidden "$bin/bench_cycle" --hidden --seconds "$cycle_seconds"
run cpu "$bin/bench_cpu" --seconds "$cpu_seconds"
if command -v ser2net >/dev/null 2>&1; then
  run network "$bin/bench_network" --runs 3 --seconds "$cpu_seconds"
fi
run latency "$bin/bench_latency" --clicks "$clicks"
run roundtrip "$bin/bench_roundtrip"
run plot "$bin/bench_plot" --rounds "$plot_rounds"
run traffic_log "$bin/bench_traffic_log" --rounds "$plot_rounds"
run flood "$bin/bench_memory" --flood --seconds 10
if [ -n "$xvfb" ] && command -v xdotool >/dev/null 2>&1; then
  DISPLAY=:$display run cycle_external "$bin/bench_cycle" --external --seconds "$cycle_seconds"
fi
if [ -n "$xvfb" ]; then
  DISPLAY=:$display QT_QPA_PLATFORM=xcb run traffic_log_x11 "$bin/bench_traffic_log" --rounds "$plot_rounds"
fi
if [ -n "$xvfb" ] && [ $startup_built = yes ]; then
  DISPLAY=:$display run startup "$bin/bench_startup" --runs 10
fi

echo "== memory (waiting for the ${minutes}-minute run)" >&2
wait "$memory" || echo "   (memory exited with $?)" >&2
cat "$out/memory.txt" >&2
[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true

echo
printf '%-30s %12s  %s\n' figure value detail
printf '%-30s %12s  %s\n' ------------------------------ ------------ ------
cat "$out"/*.txt | awk '{ name = $1; value = $2; $1 = ""; $2 = ""; sub(/^  /, ""); printf "%-30s %12s  %s\n", name, value, $0 }'
rm -rf "$out"
