#!/bin/bash
# Real HTTP and HTTPS servers for the web tests, on 127.0.0.1 and ::1 only.
#
#   web-servers.sh start <statedir>   make the certificates, start nginx,
#                                     write its ports
#   web-servers.sh stop <statedir>    stop everything started for <statedir>
#
# The certificates are made at start with the openssl command, from a test CA
# of their own (<statedir>/tls/ca.pem, and in a certificate folder as OpenSSL
# reads one, <statedir>/tls/ca-folder), so nothing is trusted beyond the run.
# After start, <statedir> holds:
#   https.port       TLS with a good certificate (127.0.0.1, ::1, localhost and
#                    reports.skyvane.test, the name the proxy tests ask their
#                    proxy for), HTTP/2 offered; on 127.0.0.1 and on [::1]
#   expired.port     TLS, the certificate expired in 2020
#   otherhost.port   TLS, the certificate is for other.example only
#   selfsigned.port  TLS, a self-signed certificate for 127.0.0.1
#   http.port        plain HTTP/1.1
#   web-root/        what every server serves: copies of tests/fixtures/http
#                    and of tests/fixtures/gopher/0 (as /0/...)
#   access.log       one line per request (see log_format below)
#
# Paths on every server (besides the files):
#   /to-https/<file>     301 to https://127.0.0.1:<https.port>/<file>
#   /to-http/<file>      302 to http://127.0.0.1:<http.port>/<file>
#   /hop/<n>             a chain of n+1 redirects, ending at /0/Severe/Tornado_Warnings
#   /chunked/<file>      the file sent chunked (no length known up front)
#   /bench/              files put there by a benchmark, sent as stored
#   /gzipped/<file>      /bench/<file> sent as stored, said to be gzip-compressed
#   /status/304          304 Not Modified, no body
#   /status/302          302 with an empty Location
#   /status/300          300 with a body and no Location
#   /status/404-problem  404 answered as problem+json, gzip-compressed when asked
# Text is sent gzip-compressed to a client that asks for it.
#
# Exit status 3 means a needed program is missing (the tests skip then).
# Needs: bash, coreutils, openssl, nginx (nginx-light is enough).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fixtures=$here/../fixtures
# shellcheck source=common.sh
source "$here/common.sh"
hops=12

die() { echo "web-servers: $*" >&2; exit 1; }

make_root() {
    local root=$1/web-root
    mkdir -p "$root/0" "$root/bench"
    cp -R "$fixtures/http/." "$root/"
    cp -R "$fixtures/gopher/0/." "$root/0/"
    chmod -R u=rwX,go=rX "$root"
    chmod 1777 "$root/bench"
}

# tls_server <state> <port> <certificate> <locations>: a server block with
# TLS over HTTP/1.1 on 127.0.0.1:<port> that presents <certificate>.
tls_server() {
    cat <<EOT
    server {
        listen 127.0.0.1:$2 ssl;
        ssl_certificate $1/tls/$3.pem;
        ssl_certificate_key $1/tls/$3.key;
        $4
    }
EOT
}

write_nginx_conf() {
    local state=$1 base=$2 hop_locations="" n
    local https=$base expired=$((base + 1)) otherhost=$((base + 2)) selfsigned=$((base + 3)) http=$((base + 4))
    hop_locations="location = /hop/0 { return 302 /0/Severe/Tornado_Warnings; }"
    for ((n = 1; n <= hops; n++)); do
        hop_locations+=$'\n'"        location = /hop/$n { return 302 /hop/$((n - 1)); }"
    done
    local common
    common="root $state/web-root;
        location /to-https/ { rewrite ^/to-https/(.*)\$ https://127.0.0.1:$https/\$1 permanent; }
        location /to-http/ { rewrite ^/to-http/(.*)\$ http://127.0.0.1:$http/\$1 redirect; }
        location /chunked/ {
            rewrite ^/chunked/(.*)\$ /\$1 break;
            gzip off;
            sub_filter_types *;
            sub_filter 'no such text' '';
        }
        location /bench/ { gzip off; }
        location /gzipped/ { alias $state/web-root/bench/; gzip off; add_header Content-Encoding gzip; }
        location = /status/304 { return 304; }
        location = /status/302 { return 302; }
        location = /status/300 { return 300 pick; }
        location = /status/404-problem {
            gzip_types application/problem+json;
            default_type application/problem+json;
            return 404 '{\"title\": \"No Such Report\", \"detail\": \"Nothing is filed under this name.\"}';
        }
        $hop_locations"
    cat >"$state/nginx/nginx.conf" <<EOF
$(nginx_preamble "$state" 256)
    log_format web escape=none '\$server_port \$server_protocol "\$request" host="\$http_host" agent="\$http_user_agent" status=\$status transfer="\$sent_http_transfer_encoding" encoding="\$sent_http_content_encoding"';
    access_log $state/access.log web;
    types { image/gif gif; text/plain txt dat; }
    default_type text/plain;
    charset off;
    server_tokens off;
    sendfile on;
    gzip on;
    gzip_types text/plain;
    gzip_min_length 1;
    server {
        listen 127.0.0.1:$https ssl http2;
        listen [::1]:$https ssl http2;
        ssl_certificate $state/tls/good.pem;
        ssl_certificate_key $state/tls/good.key;
        $common
    }
$(tls_server "$state" "$expired" expired "$common")
$(tls_server "$state" "$otherhost" otherhost "$common")
$(tls_server "$state" "$selfsigned" selfsigned "$common")
    server {
        listen 127.0.0.1:$http;
        $common
    }
}
EOF
    echo "$https" >"$state/https.port"
    echo "$expired" >"$state/expired.port"
    echo "$otherhost" >"$state/otherhost.port"
    echo "$selfsigned" >"$state/selfsigned.port"
    echo "$http" >"$state/http.port"
}

start() {
    local state
    need_programs web-servers "packages openssl nginx-light" openssl nginx
    mkdir -p "$1"
    state=$(cd "$1" && pwd)
    # The path goes into generated configuration files unquoted.
    [[ $state =~ ^[A-Za-z0-9_./+-]+$ ]] || die "state directory needs a plain path: $state"
    # The servers run as nobody and must reach their files inside it.
    chmod 755 "$state"
    make_certificates "$state"
    make_root "$state"
    start_nginx "$state" 5 write_nginx_conf || die "nginx did not start (see $state/nginx/error.log)"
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
