#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each one for a short while on a scratch copy of its
# seed corpus, so that nothing new is written into fuzz/corpus. Exits non-zero if any target
# crashes or a property fails; the input that did it is kept in build-fuzz/artifacts/<target>/.
#
#   FUZZ_SECONDS=60 bash fuzz/run.sh                          # longer runs
#   FUZZ_TARGETS="fuzz_codepage" bash fuzz/run.sh             # some targets only
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${FUZZ_SECONDS:-20}
targets=${FUZZ_TARGETS:-"fuzz_status_decoder fuzz_field_reader fuzz_timer_reader fuzz_number_format fuzz_codepage fuzz_reading_csv fuzz_local_file_name fuzz_telnet"}
build="$root/build-fuzz"
export CXX=clang++-14

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" || exit 1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for target in $targets; do
  corpus="$scratch/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  cp fuzz/corpus/"$target"/* "$corpus"/
  echo "== $target (${seconds}s)"
  log="$scratch/$target.log"
  "$build/$target" -max_total_time="$seconds" -max_len=1024 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1
  status=$?
  grep -E '^stat::number_of_executed_units|^Done [0-9]+ runs' "$log" | tail -1
  if [[ $status -ne 0 ]]; then
    tail -n 40 "$log"
    echo "!! $target failed (exit $status); reproduce with: $build/$target $artifacts/<crash file>"
    failed+=("$target")
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz failures: ${failed[*]}"
  exit 1
fi
echo "== fuzz targets passed"
