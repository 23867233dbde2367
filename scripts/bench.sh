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
[[ -n ${BENCH_BUILD_DIR:-} ]] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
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
# The bus's own programs write to standard output: the row goes to a file.
xvfb-run -a dbus-run-session -- bash -c '
  /usr/bin/python3 "$1" >"$3/listener.out" 2>&1 &
  listener=$!
  for ((i = 0; i < 50; i++)); do grep -q listening "$3/listener.out" 2>/dev/null && break; sleep 0.1; done
  XDG_RUNTIME_DIR="$3" QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$2" text-50MB | grep "^text-50MB  *app " >"$3/row"
  kill "$listener"
' bench "$listener" "$bench" "$runtime" >/dev/null 2>&1
cat "$runtime/row"
