#!/usr/bin/env bash
# Installs what is missing, builds Skyvane and its tests and runs every test
# (the Debian package's test among them, on that same build); then runs the
# tests again in a build with the address and undefined-behaviour
# sanitizers, and every fuzzer for a short time (fuzz.sh). Each stage ends
# with the time it took. No display is needed: the tests use Qt's
# offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# Runs one stage and tells how long it took.
stage() {
  local name=$1 started=$SECONDS
  shift
  echo "== $name"
  "$@"
  echo "== $name: $((SECONDS - started)) s"
}

normal() {
  local build=${SKYVANE_BUILD_DIR:-build}
  scripts/configure.sh -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${SKYVANE_CMAKE_ARGS:-}
  cmake --build "$build" -j"$(nproc)"
  (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure)
}

# The sanitizers' build: optimised lightly, without debug tables, to keep
# its build time down, and without the benchmarks, which measure nothing
# under the sanitizers; any finding fails the test that made it. The
# package is built and checked once, from the normal build: a package of
# sanitized programs is never shipped.
sanitized() {
  local sanitize=${SKYVANE_SANITIZE_BUILD_DIR:-build-sanitize}
  scripts/configure.sh -S . -B "$sanitize" -DSKYVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1" \
    ${SKYVANE_CMAKE_ARGS:-}
  cmake --build "$sanitize" -j"$(nproc)"
  (cd "$sanitize" && QT_QPA_PLATFORM=offscreen \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions="$root/tests/sanitizer/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure --exclude-regex '^package$')
}

stage "installing what is missing" scripts/install-deps.sh --tests
stage "build and tests" normal
stage "sanitizer build and tests" sanitized
stage "fuzzers" scripts/fuzz.sh "${SKYVANE_FUZZ_SECONDS:-20}"
