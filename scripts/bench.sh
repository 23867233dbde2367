#!/usr/bin/env bash
# Builds and runs the transfer benchmark: Get Report to the reply on screen
# for replies from 100 KB to 500 MB (lines of 70 and of 83 characters) and a
# 2,000,000-line track, beside a bare socket read and a bare QPlainTextEdit,
# with peak memory and the longest pause of the event loop, five rounds or
# more (BENCH_ROUNDS) in a turning order, each figure as median (min..max).
# Then the pane alone: the pause of a resize and of Ctrl+End at the end of a
# 500 MB text (bench_pane). Then the 50 MB reply once more on an X server
# (Xvfb), without and with the accessibility bridge on, with a stand-in
# screen reader registered on the AT-SPI bus. Prints tables; asserts nothing.
# Not run in CI; takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
missing=()
for package in xvfb xauth dbus at-spi2-core python3-dbus; do
  [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true) == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# BENCH_BUILD_DIR: an existing build to use instead of a fresh Release one.
build=${BENCH_BUILD_DIR:-build-release}
[[ -n ${BENCH_BUILD_DIR:-} ]] || scripts/configure.sh -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target bench_transfer bench_pane
bench=$(cd "$build" && pwd)/bench/bench_transfer
pane_bench=$(cd "$build" && pwd)/bench/bench_pane
listener=$PWD/bench/a11y_listener.py

QT_QPA_PLATFORM=offscreen "$bench"
echo
QT_QPA_PLATFORM=offscreen "$pane_bench"

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
echo
echo "On Xvfb (xcb), 50 MB: first without, then with the accessibility bridge and a registered listener."
xvfb-run -a env XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb "$bench" text-50MB | grep "^text-50MB  *app "
# The bus's own programs write to standard output: the row goes to a file,
# and what the run said to logs that are shown when it fails. A run in which
# the bridge never came on measured nothing of it, and fails too.
status=0
xvfb-run -a dbus-run-session -- bash -c '
  /usr/bin/python3 "$1" >"$3/listener.out" 2>&1 &
  listener=$!
  for ((i = 0; i < 50; i++)); do grep -q listening "$3/listener.out" 2>/dev/null && break; sleep 0.1; done
  grep -q listening "$3/listener.out" || { echo "the accessibility listener did not start"; exit 1; }
  status=0
  XDG_RUNTIME_DIR="$3" QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$2" text-50MB \
    >"$3/out" 2>"$3/bench.log" || status=$?
  kill "$listener"
  grep "^text-50MB  *app .*accessibility on" "$3/out" >"$3/row" || { echo "no row with the bridge on"; status=1; }
  exit "$status"
' bench "$listener" "$bench" "$runtime" >"$runtime/session.log" 2>&1 || status=$?
if ((status != 0)); then
  cat "$runtime/session.log" "$runtime/listener.out" "$runtime/bench.log" "$runtime/out" >&2 2>/dev/null || true
  echo "bench: the run with the accessibility bridge failed (exit $status)" >&2
  exit 1
fi
cat "$runtime/row"
