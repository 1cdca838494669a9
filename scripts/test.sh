#!/usr/bin/env bash
# Installs the whole toolchain (the game's packages and GoogleTest, Google
# Benchmark, clang and Xvfb) and builds everything, then runs every test: the unit and
# end-to-end tests, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the thread tests under ThreadSanitizer, and each
# fuzz target for a short, bounded time, after checking that no include or call
# runs up the order of layers. The benchmarks are built, not run.
# Every build also generates the data set, and each must write the same bytes
# as the normal one: g++ under ASan+UBSan and under TSan, and clang with
# sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh all
jobs=$(nproc)

# Fails, naming each differing or missing file, unless DIR/data holds the
# same files with the same bytes as build/data (the build stamp aside).
same_data() {
  local ref=build/data other=$1/data differing
  if [ ! -d "$other" ]; then
    echo "no data set in $other"
    exit 1
  fi
  differing=$({ (cd "$ref" && find . -type f ! -name .stamp); (cd "$other" && find . -type f ! -name .stamp); } |
    sort -u | while read -r f; do cmp -s "$ref/$f" "$other/$f" || echo "  ${f#./}"; done)
  if [ -n "$differing" ]; then
    echo "the data set in $other differs from build/data in:"
    echo "$differing"
    exit 1
  fi
  echo "$other: the same bytes as build/data"
}

echo "== order of layers (includes and calls)"
bash scripts/check_layers.sh build

echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVRUMM_SANITIZE=ON -DVRUMM_BENCH=OFF >/dev/null
ninja -C build-asan dataset unit_tests e2e_tests ruinway vrumm_harness
same_data build-asan
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== thread tests under ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVRUMM_TSAN=ON -DVRUMM_BENCH=OFF >/dev/null
ninja -C build-tsan dataset unit_tests
same_data build-tsan
ctest --test-dir build-tsan --output-on-failure -R 'Threads' -j "$jobs"

echo "== fuzz targets (short runs; see tests/fuzz for long runs)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRUMM_FUZZ=ON \
  -DVRUMM_SANITIZE=ON -DVRUMM_BENCH=OFF >/dev/null
ninja -C build-fuzz dataset
same_data build-fuzz
fuzzers=$(cd tests/fuzz 2>/dev/null && ls fuzz_*.cpp 2>/dev/null | sed 's/\.cpp$//' || true)
if [ -n "$fuzzers" ]; then
  ninja -C build-fuzz $fuzzers
  for f in $fuzzers; do
    mkdir -p "build-fuzz/corpus/$f"
    if ! ASAN_OPTIONS=detect_leaks=0 "build-fuzz/tests/$f" -max_total_time=20 -rss_limit_mb=2048 \
      "build-fuzz/corpus/$f" > "build-fuzz/$f.log" 2>&1; then
      tail -n 40 "build-fuzz/$f.log"
      echo "$f failed (log: build-fuzz/$f.log)"
      exit 1
    fi
    echo "$f: $(grep -E '^#[0-9]+[[:space:]]+DONE' "build-fuzz/$f.log" | tail -n 1)"
  done
fi
echo "== all tests passed"
