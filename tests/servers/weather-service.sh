#!/bin/bash
# A local stand-in for the National Weather Service's web API
# (https://api.weather.gov), for the tests, the demo and the benchmark: nginx
# with TLS and HTTP/2 on 127.0.0.1, answering the requests Skyvane makes with
# answers shaped as the service's own (tests/fixtures/weather-service).
#
#   weather-service.sh start <statedir>   make the certificates, start nginx,
#                                         write its port
#   weather-service.sh stop <statedir>    stop what was started for <statedir>
#
# After start, <statedir> holds:
#   https.port      the port; the service's address is https://127.0.0.1:<port>
#   tls/ca.pem      the test CA the server's certificate chains to
#   access.log      one line per request (see log_format below)
#
# What it answers, as the service does:
#   /alerts/active?event=...        alerts of the events (a list of answers
#                                   below; Special Marine Warning: none)
#   /alerts/active                  every active alert
#   /products?wmoid=...&office=KNHC&limit=1, /products?type=HLS&limit=1,
#   /products?type=TCP&limit=25     product lists; any other query: an empty list
#   /products/{id}                  a product; unknown: 404 problem+json
#   /points/{lat},{lon}             the points of cities.tsv, linking their
#                                   forecasts; unknown: 404 problem+json
#   /gridpoints/{office}/{x},{y}/forecast
# An event the service does not know gets its 400 problem+json. Links in
# answers name this server, as the service's name itself.
#
# Addresses below a path that stands for a service in trouble:
#   /busy/...       503 Service Unavailable (a plain page, as a proxy answers)
#   /problem/...    500 with the service's problem+json
#   /slow/...       the Tornado Warnings' answer, 32 bytes a second after
#                   its first 512 bytes
#   /huge/...       a 600 MB answer
#   /malformed/...  an answer cut off in the middle of its JSON
#
# Exit status 3 means a needed program is missing (the tests skip then).
# Needs: bash, coreutils, openssl, nginx (nginx-light is enough).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fixtures=$here/../fixtures/weather-service
# shellcheck source=common.sh
source "$here/common.sh"

die() { echo "weather-service: $*" >&2; exit 1; }

# The points of the cities and the forecasts they link to, from cities.tsv.
make_places() {
    local root=$1 lat lon office x y place state high low
    while IFS=$'\t' read -r lat lon office x y place state high low; do
        [[ -z $lat || $lat == \#* ]] && continue
        mkdir -p "$root/points" "$root/gridpoints/$office/$x,$y"
        cat >"$root/points/$lat,$lon" <<EOF
{
    "@context": [
        "https://geojson.org/geojson-ld/geojson-context.jsonld",
        {
            "@version": "1.1",
            "wx": "https://api.weather.gov/ontology#",
            "s": "https://schema.org/",
            "@vocab": "https://api.weather.gov/ontology#"
        }
    ],
    "id": "https://api.weather.gov/points/$lat,$lon",
    "type": "Feature",
    "geometry": {
        "type": "Point",
        "coordinates": [
            $lon,
            $lat
        ]
    },
    "properties": {
        "@id": "https://api.weather.gov/points/$lat,$lon",
        "@type": "wx:Point",
        "cwa": "$office",
        "type": "land",
        "forecastOffice": "https://api.weather.gov/offices/$office",
        "gridId": "$office",
        "gridX": $x,
        "gridY": $y,
        "forecast": "https://api.weather.gov/gridpoints/$office/$x,$y/forecast",
        "forecastHourly": "https://api.weather.gov/gridpoints/$office/$x,$y/forecast/hourly",
        "forecastGridData": "https://api.weather.gov/gridpoints/$office/$x,$y",
        "observationStations": "https://api.weather.gov/gridpoints/$office/$x,$y/stations",
        "relativeLocation": {
            "type": "Feature",
            "geometry": {
                "type": "Point",
                "coordinates": [
                    $lon,
                    $lat
                ]
            },
            "properties": {
                "city": "$place",
                "state": "$state",
                "distance": {
                    "unitCode": "wmoUnit:m",
                    "value": 1482.2
                },
                "bearing": {
                    "unitCode": "wmoUnit:degree_(angle)",
                    "value": 212
                }
            }
        },
        "timeZone": "America/New_York",
        "radarStation": "K$office"
    }
}
EOF
        cat >"$root/gridpoints/$office/$x,$y/forecast" <<EOF
{
    "@context": [
        "https://geojson.org/geojson-ld/geojson-context.jsonld",
        {
            "@version": "1.1",
            "wx": "https://api.weather.gov/ontology#",
            "@vocab": "https://api.weather.gov/ontology#"
        }
    ],
    "type": "Feature",
    "geometry": {
        "type": "Polygon",
        "coordinates": [
            [
                [$lon, $lat],
                [$lon, $lat],
                [$lon, $lat],
                [$lon, $lat]
            ]
        ]
    },
    "properties": {
        "units": "us",
        "forecastGenerator": "BaselineForecastGenerator",
        "generatedAt": "2026-08-14T17:41:08+00:00",
        "updateTime": "2026-08-14T16:52:31+00:00",
        "validTimes": "2026-08-14T10:00:00+00:00/P7DT15H",
        "elevation": {
            "unitCode": "wmoUnit:m",
            "value": 2.1336
        },
        "periods": [
            {
                "number": 1,
                "name": "This Afternoon",
                "startTime": "2026-08-14T14:00:00-04:00",
                "endTime": "2026-08-14T18:00:00-04:00",
                "isDaytime": true,
                "temperature": $high,
                "temperatureUnit": "F",
                "temperatureTrend": null,
                "probabilityOfPrecipitation": {
                    "unitCode": "wmoUnit:percent",
                    "value": 20
                },
                "windSpeed": "10 mph",
                "windDirection": "E",
                "icon": "https://api.weather.gov/icons/land/day/sct?size=medium",
                "shortForecast": "Partly Sunny",
                "detailedForecast": "Partly sunny in $place, $state, with a high near $high. East wind around 10 mph."
            },
            {
                "number": 2,
                "name": "Tonight",
                "startTime": "2026-08-14T18:00:00-04:00",
                "endTime": "2026-08-15T06:00:00-04:00",
                "isDaytime": false,
                "temperature": $low,
                "temperatureUnit": "F",
                "temperatureTrend": null,
                "probabilityOfPrecipitation": {
                    "unitCode": "wmoUnit:percent",
                    "value": null
                },
                "windSpeed": "5 mph",
                "windDirection": "SE",
                "icon": "https://api.weather.gov/icons/land/night/few?size=medium",
                "shortForecast": "Mostly Clear",
                "detailedForecast": "Mostly clear, with a low around $low."
            }
        ]
    }
}
EOF
    done <"$fixtures/cities.tsv"
}

make_root() {
    local root=$1/web-root
    mkdir -p "$root"
    cp -R "$fixtures/alerts" "$fixtures/products" "$fixtures/problems" "$root/"
    make_places "$root"
    # Cut off in the middle of an alert.
    head -c 900 "$fixtures/alerts/tornado-warning.json" >"$root/malformed.json"
    # 600 MB, most of it a hole in the file that takes no room on disk.
    printf '{"type": "FeatureCollection", "features": [' >"$root/huge.json"
    truncate -s 600M "$root/huge.json"
    chmod -R u=rwX,go=rX "$root"
}

write_nginx_conf() {
    local state=$1 port=$2
    cat >"$state/nginx/nginx.conf" <<EOF
$(nginx_preamble "$state" 256)
    log_format service escape=none '\$server_port \$server_protocol "\$request" accept="\$http_accept" agent="\$http_user_agent" status=\$status';
    access_log $state/access.log service;
    types { }
    default_type application/geo+json;
    charset off;
    server_tokens off;
    sendfile on;
    gzip on;
    gzip_types application/geo+json application/ld+json application/problem+json;
    gzip_min_length 1;
    sub_filter_types application/geo+json application/ld+json;
    sub_filter_once off;
    map_hash_bucket_size 128;

    map \$args \$alerts_answer {
        default "";
        "" /alerts/all.json;
        "event=Hurricane%20Warning,Hurricane%20Watch,Tropical%20Storm%20Warning,Tropical%20Storm%20Watch" /alerts/tropical.json;
        "event=Severe%20Thunderstorm%20Warning" /alerts/severe-thunderstorm-warning.json;
        "event=Tornado%20Warning" /alerts/tornado-warning.json;
        "event=Flood%20Warning,Flash%20Flood%20Warning" /alerts/flood-warning.json;
        "event=Special%20Marine%20Warning" /alerts/special-marine-warning.json;
        "event=Special%20Weather%20Statement" /alerts/special-weather-statement.json;
    }
    map \$args \$products_answer {
        default /products/lists/none.json;
        "wmoid=AXNT20&office=KNHC&limit=1" /products/lists/AXNT20.json;
        "wmoid=ABNT20&office=KNHC&limit=1" /products/lists/ABNT20.json;
        "wmoid=AXPZ20&office=KNHC&limit=1" /products/lists/AXPZ20.json;
        "wmoid=ABPZ20&office=KNHC&limit=1" /products/lists/ABPZ20.json;
        "wmoid=FZNT02&office=KNHC&limit=1" /products/lists/FZNT02.json;
        "type=HLS&limit=1" /products/lists/HLS.json;
        "type=TCP&limit=25" /products/lists/TCP.json;
    }

    server {
        listen 127.0.0.1:$port ssl http2;
        ssl_certificate $state/tls/good.pem;
        ssl_certificate_key $state/tls/good.key;
        root $state/web-root;

        location = /alerts/active {
            error_page 400 /problems/bad-event.json;
            if (\$alerts_answer = "") {
                return 400;
            }
            rewrite ^ \$alerts_answer break;
        }
        location = /products {
            default_type application/ld+json;
            rewrite ^ \$products_answer break;
        }
        location /products/ {
            default_type application/ld+json;
            try_files \$uri @unknown_product;
        }
        location /points/ {
            # The forecast's link names this server, as the service's names it.
            sub_filter 'https://api.weather.gov/gridpoints/' 'https://\$http_host/gridpoints/';
            try_files \$uri @unknown_point;
        }
        location /gridpoints/ {
        }
        location @unknown_product {
            error_page 404 /problems/product-not-found.json;
            return 404;
        }
        location @unknown_point {
            error_page 404 /problems/invalid-point.json;
            return 404;
        }
        location /problems/ {
            internal;
            default_type application/problem+json;
        }

        location /busy/ {
            default_type text/html;
            return 503;
        }
        location /problem/ {
            error_page 500 /problems/unexpected.json;
            return 500;
        }
        location /slow/ {
            gzip off;
            limit_rate_after 512;
            limit_rate 32;
            rewrite ^ /alerts/tornado-warning.json break;
        }
        location /huge/ {
            gzip off;
            rewrite ^ /huge.json break;
        }
        location /malformed/ {
            rewrite ^ /malformed.json break;
        }
    }
}
EOF
    echo "$port" >"$state/https.port"
}

start() {
    local state
    need_programs weather-service "packages openssl nginx-light" openssl nginx
    mkdir -p "$1"
    state=$(cd "$1" && pwd)
    # The path goes into generated configuration files unquoted.
    [[ $state =~ ^[A-Za-z0-9_./+-]+$ ]] || die "state directory needs a plain path: $state"
    # The server runs as nobody and must reach its files inside it.
    chmod 755 "$state"
    make_certificates "$state"
    make_root "$state"
    start_nginx "$state" 1 write_nginx_conf || die "nginx did not start (see $state/nginx/error.log)"
}

stop() {
    local state=$1
    [[ -d $state ]] || return 0
    stop_pidfile "$state/nginx/nginx.pid"
}

case "${1:-}" in
start) [[ $# == 2 ]] || die "usage: $0 start <statedir>"; start "$2" ;;
stop) [[ $# == 2 ]] || die "usage: $0 stop <statedir>"; stop "$2" ;;
*) die "usage: $0 start|stop <statedir>" ;;
esac
