#!/usr/bin/env bash
# Installs what is missing, builds Skyvane and its tests and runs every test;
# then runs the tests again in a build with the address and undefined-
# behaviour sanitizers, and every fuzzer for a short time (fuzz.sh).
# No display is needed: the tests use Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh --tests
build=${SKYVANE_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${SKYVANE_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure)

# The sanitizers' build: optimised lightly, without debug tables, to keep
# its build time down; any finding fails the test that made it.
sanitize=${SKYVANE_SANITIZE_BUILD_DIR:-build-sanitize}
cmake -S . -B "$sanitize" -DSKYVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1" \
  ${SKYVANE_CMAKE_ARGS:-} >/dev/null
cmake --build "$sanitize" -j"$(nproc)" --target all
(cd "$sanitize" && QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions="$root/tests/sanitizer/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure)

scripts/fuzz.sh "${SKYVANE_FUZZ_SECONDS:-20}"
