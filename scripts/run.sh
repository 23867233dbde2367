#!/usr/bin/env bash
# Installs what is missing, builds Skyvane and starts it. Until you have
# chosen servers of your own ("Servers" in ~/.config/Skyvane/Drovak.ini),
# Skyvane runs against the local demo servers with their sample reports
# (scripts/demo.sh), since the built-in source, the National Weather
# Service's web API, needs the Internet.
set -euo pipefail
cd "$(dirname "$0")/.."

settings=${XDG_CONFIG_HOME:-$HOME/.config}/Skyvane/Drovak.ini
has_servers() {
    [[ -f $settings ]] && awk '/^\[/ { inside = ($0 == "[Servers]") }
                               inside && /^[ \t]*(Gopher|Track|Weather)[ \t]*=/ { found = 1 }
                               END { exit !found }' "$settings"
}

if ! has_servers; then
    echo "No servers chosen in $settings: starting the local demo servers."
    exec scripts/demo.sh
fi
scripts/install-deps.sh
scripts/configure.sh -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target skyvane
exec build/src/skyvane "$@"
