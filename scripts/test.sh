#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, the Debian source and binary packages
# and their checks (lintian, the package built twice and compared byte for byte),
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of each
# fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j2

echo "== Debian package"
bash scripts/package.sh build-deb

echo "== build and test with sanitizers"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DBOARDPANEL_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  ctest --test-dir build-sanitize --output-on-failure -j2

if [[ -f fuzz/run.sh ]]; then
  echo "== fuzz"
  bash fuzz/run.sh
fi
echo "== all tests passed"
