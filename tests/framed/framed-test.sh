#!/bin/bash
# Starts a private X server (Xvfb) with a window manager (openbox) and runs
# framed_check there, where the main window gets a real frame: its outer
# place and the tab row, measured in the screen's pixels.
#
#   framed-test.sh <framed_check program> <dpi>
#
# dpi 96: a 1024x768 screen. dpi 192: a 2048x1536 screen whose desktop asks
# for 192 dpi the way desktops do, through the X resource Xft.dpi, which Qt
# turns into twice-scaled windows (as on a real high-resolution screen;
# QT_SCALE_FACTOR would scale only this program, QT_FONT_DPI only its text).
# Exit status 77: Xvfb or openbox is missing or does not start, outside CI
# (ctest reports a skip).
set -euo pipefail

check=$1
dpi=$2
case $dpi in
    96) screen=1024x768 ;;
    192) screen=2048x1536 ;;
    *) echo "framed-test: dpi 96 or 192" >&2; exit 2 ;;
esac

skip() {
    [[ -n ${CI:-} ]] && { echo "framed-test: $* (scripts/install-deps.sh --tests)" >&2; exit 1; }
    echo "framed-test: $*, skipped"
    exit 77
}
for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || skip "missing $tool"
done

work=$(mktemp -d /tmp/skyvane-framed.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for ((tries = 0; tries < 100; tries++)); do
    [[ -s $work/display ]] && break
    kill -0 "${pids[0]}" 2>/dev/null || break
    sleep 0.1
done
[[ -s $work/display ]] || { cat "$work/xvfb.log" >&2; skip "Xvfb did not start"; }
export DISPLAY=:$(<"$work/display")

# A private openbox: its own configuration folders, no session.
mkdir -p "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for ((tries = 0; tries < 100; tries++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "${pids[1]}" 2>/dev/null || break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
    || { cat "$work/openbox.log" >&2; skip "openbox did not start"; }

[[ $dpi == 96 ]] || xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"

# Qt on that X server with nothing of the caller's scaling.
env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI -u QT_ENABLE_HIGHDPI_SCALING \
    -u QT_AUTO_SCREEN_SCALE_FACTOR -u WAYLAND_DISPLAY \
    QT_QPA_PLATFORM=xcb SKYVANE_EXPECT_DPI="$dpi" "$check"
