#!/usr/bin/env bash
# Tries Skyvane without the Internet: starts a local stand-in for the
# National Weather Service's web API (the built-in tabs' source) and the test
# suite's Gopher and HTTP servers on 127.0.0.1 with their sample reports,
# starts Skyvane pointed at them (settings and custom reports in a temporary
# folder, nothing of yours touched), and stops the servers when Skyvane
# closes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
scripts/configure.sh -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target skyvane

demo=$(mktemp -d /tmp/skyvane-demo.XXXXXX)
chmod 755 "$demo" # the servers run as nobody and must reach their roots
servers=$root/tests/servers/test-servers.sh
service=$root/tests/servers/weather-service.sh
cleanup() {
  "$servers" stop "$demo/servers" >/dev/null 2>&1 || true
  "$service" stop "$demo/service" >/dev/null 2>&1 || true
  rm -rf "$demo"
}
trap cleanup EXIT

mkdir -p "$demo/servers" "$demo/service" "$demo/program" "$demo/config/Skyvane"
"$servers" start "$demo/servers"
"$service" start "$demo/service"
gopher=$(cat "$demo/servers/gopher.port")
http=$(cat "$demo/servers/http.port")
weather=$(cat "$demo/service/https.port")

# The program's folder holds its custom reports and its output files.
cp build/src/skyvane build/src/skyvane-print.so build/src/skyvane-web.so "$demo/program/"
printf '[skyvane]\r\nTitle1=Tornado warnings (Gopher text)\r\nLink1=127.0.0.1:%s/00/Severe/Tornado_Warnings\r\nLinkType1= 1\r\nTitle2=Radar (Gopher image)\r\nLink2=127.0.0.1:%s/Imaps/radar\r\nLinkType2= 2\r\nTitle3=Opal track (HTTP text)\r\nLink3=127.0.0.1:%s/maps/hurricane/1995/OPAL/track.dat\r\nLinkType3= 3\r\nTitle4=Current map (HTTP image)\r\nLink4=127.0.0.1:%s/maps/current.gif\r\nLinkType4= 4\r\nCurrentIndex= 0\r\n' \
  "$gopher" "$gopher" "$http" "$http" > "$demo/program/skyvane.ini"
# No Gopher server: the built-in tabs ask the stand-in for the weather service.
printf '[Servers]\nTrack=127.0.0.1:%s\nWeather=https://127.0.0.1:%s\n' "$http" "$weather" > "$demo/config/Skyvane/Drovak.ini"

echo "Weather service stand-in on https://127.0.0.1:$weather, Gopher server on 127.0.0.1:$gopher, HTTP server on 127.0.0.1:$http"
echo "Try: any entry of the first three tabs, Hurricane Tracking > Advisory for Milton, Track-Data for Opal, 1995, or the Custom tab."
# The stand-in's certificate comes from a test CA, trusted as a company's own CA is.
SSL_CERT_FILE=$demo/service/tls/ca.pem XDG_CONFIG_HOME=$demo/config "$demo/program/skyvane"
