#!/usr/bin/env bash
# Has a real screen reader (Orca) read the report pane and the status text,
# on a virtual screen. First the tabs: Ctrl+Tab, Ctrl+Shift+Tab and clicks on
# the tab row, where Orca must say the tab's name, and Ctrl+F, where it must
# say the find field. Then Skyvane fetches a multi-line report from a small local
# server, the pane gets the focus by Tab, the caret moves by lines, Say All
# reads the text, and a second fetch replaces it; then Orca's "Speak the
# status bar" reads the status, and a cancelled request and one to a closed
# port change it. bench/screen_reader.py drives the keys, checks the pane's
# text interface and events and the status text over AT-SPI, and checks what
# Orca said (caught by a speech-dispatcher module that writes it to a file).
# Not part of the test suite. Exit status 3: a needed program is missing.
#
#   bench/screen_reader.sh [path/to/skyvane]    (default build/src/skyvane)
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD/bench

if [[ "${1:-}" != --inside ]]; then
  program=$(realpath "${1:-build/src/skyvane}")
  missing=()
  for tool in orca speech-dispatcher Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=(pyatspi)
  if ((${#missing[@]})); then
    echo "screen_reader: missing ${missing[*]} (packages orca speech-dispatcher python3-pyatspi" \
         "xvfb xdotool dbus at-spi2-core)" >&2
    exit 3
  fi
  [[ -x $program ]] || { echo "screen_reader: no program at $program" >&2; exit 1; }
  work=$(mktemp -d /tmp/skyvane-screen-reader.XXXXXX)
  status=0
  dbus-run-session -- "$0" --inside "$program" "$work" 2>"$work/session.log" || status=$?
  if ((status == 0)); then
    rm -rf "$work"
  else
    tail -n 5 "$work/session.log" >&2
    echo "screen_reader: kept $work (spoken.txt, events.txt, orca-debug.out, session.log)" >&2
  fi
  exit "$status"
fi

# Inside a private session bus: a screen, a speech server, Orca, Skyvane.
program=$2
work=$3
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime GSETTINGS_BACKEND=memory
mkdir -p "$XDG_CONFIG_HOME/Skyvane" "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_RUNTIME_DIR" "$work/program"
chmod 700 "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# Speech goes to a file: a generic module that appends each message to it,
# with ALSA's null device standing in for a sound card.
printf 'pcm.!default { type null }\nctl.!default { type null }\n' > "$HOME/.asoundrc"
cat > "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
AudioOutputMethod "alsa"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
DefaultLanguage "en"
EOF
cat > "$XDG_CONFIG_HOME/speech-dispatcher/modules/file.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \'\$DATA\' >> $work/spoken.txt"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "en"
EOF
touch "$work/spoken.txt"
speech-dispatcher --run-single --timeout 0 --config-dir "$XDG_CONFIG_HOME/speech-dispatcher" >"$work/speechd.log" 2>&1 &
pids+=($!)

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for ((tries = 0; tries < 100; tries++)); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
export DISPLAY=:$(cat "$work/display")

cp "$program" "$work/program/skyvane"
/usr/bin/python3 "$here/screen_reader.py" listen "$work/events.txt" &
pids+=($!)
orca --debug-file "$work/orca-debug.out" >"$work/orca.log" 2>&1 &
pids+=($!)
/usr/bin/python3 "$here/screen_reader.py" drive "$work" "$work/program/skyvane"
