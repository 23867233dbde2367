#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (in build-fuzz) and runs
# each for SECONDS seconds (default 60), starting from the seeds in
# fuzz/corpus/<target>/. New inputs go to build-fuzz/corpus/<target>/, a
# failing input to build-fuzz/crashes/; the seeds in the repository stay as
# they are. Stops at the first target that fails.
#   fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${SKYVANE_FUZZ_BUILD_DIR:-build-fuzz}

scripts/configure.sh -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ ${SKYVANE_FUZZ_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"

mkdir -p "$build/crashes"
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  mkdir -p "$build/corpus/$target"
  echo "== $target: ${seconds} s"
  "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$target-" "$build/corpus/$target" "$seeds" 2>&1 \
    | grep -v -E '^#[0-9]+\s+(NEW|REDUCE|pulse)' || { echo "$target failed"; exit 1; }
done
