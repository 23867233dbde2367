#!/usr/bin/env bash
# Installs the Debian 12 packages that Skyvane needs and that are missing.
#   install-deps.sh          build and run Skyvane, and its demo (scripts/demo.sh):
#                            the demo's Gopher and HTTP servers, openssl for the
#                            certificate of its weather service stand-in, and
#                            xdg-utils, which opens the demo's images
#   install-deps.sh --tests  also what the tests need: the Debian package's tools
#                            and validators, a private X server with a window
#                            manager, clang and its fuzzer runtime for fuzz.sh;
#                            nginx with TLS, openssl for the test certificates,
#                            and curl beside which bench_https and
#                            bench_weather time the program
set -euo pipefail

packages=(build-essential cmake pkg-config qt6-base-dev qt6-svg-dev libgl-dev libxcb-xkb-dev libfontconfig-dev
          zlib1g-dev fonts-dejavu-core fonts-liberation)
packages+=(gophernicus socat nginx-light openssl xdg-utils)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(dpkg-dev file desktop-file-utils appstream lintian poppler-utils xvfb openbox x11-utils clang libclang-rt-14-dev curl
            fonts-dejavu-extra)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
