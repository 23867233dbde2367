#!/usr/bin/env bash
# Builds and runs the transfer benchmark: Get Report to painted pane for
# large replies, beside a bare socket read and one setPlainText, with peak
# memory. Prints a table; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)" --target bench_transfer
build-release/bench/bench_transfer
