#!/bin/bash
# Real servers for the end-to-end tests, on 127.0.0.1 only.
#
#   test-servers.sh start <statedir>   start both servers, write their ports
#   test-servers.sh stop <statedir>    stop everything started for <statedir>
#
# After start, <statedir> holds:
#   gopher.port, http.port        the ports the tests connect to
#   requests/gopher/<seq>         the exact bytes each Gopher connection sent
#   requests/http/<seq>           the exact bytes each HTTP connection sent
#   http-access.log               nginx's view of each request line
# <seq> names sort in order of arrival.
#
# Each server sits behind a socat listener that starts one session per
# connection. The session records the client's bytes (tee) while passing
# them on unchanged; the reply goes straight back to the client.
# Gopher: gophernicus serves a copy of tests/fixtures/gopher.
# HTTP/0.9: nginx serves a copy of tests/fixtures/http; it listens on a Unix
# socket in <statedir>, reached by a small relay in the session.
#
# Exit status 3 means a needed program is missing (the tests skip then).
# Needs: bash, coreutils, util-linux (setsid, setpriv), socat, gophernicus,
# nginx (nginx-light is enough).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fixtures=$here/../fixtures
# shellcheck source=common.sh
source "$here/common.sh"

die() { echo "test-servers: $*" >&2; exit 1; }

# The listener logs "listening on AF=2 127.0.0.1:PORT" once it has bound.
wait_for_port() {
    local log=$1 port tries
    for ((tries = 0; tries < 100; tries++)); do
        port=$(sed -n 's/.*listening on AF=2 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log" 2>/dev/null | head -n 1)
        if [[ -n $port ]]; then
            echo "$port"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# A listener on a free port of 127.0.0.1 that runs <session> for each
# connection. When the session's output ends, the listener closes the
# connection at once (-t 0). A half-close by the client is not passed on
# (ignoreeof): the servers see the request, never an end of input.
start_listener() {
    local state=$1 name=$2 session=$3
    setsid socat -t 0 -d -d -lf "$state/$name-listener.log" \
        TCP-LISTEN:0,bind=127.0.0.1,fork,reuseaddr,backlog=64,ignoreeof \
        EXEC:"$session" </dev/null >/dev/null 2>&1 &
    echo $! >"$state/$name-listener.pid"
    wait_for_port "$state/$name-listener.log" >"$state/$name.port" \
        || die "the $name listener did not start (see $state/$name-listener.log)"
}

# The session of one connection; its input and output are the same socket,
# the connection's end at the listener. The session becomes tee, which writes
# what the client sends to the record first and then hands it unchanged to
# <server>, whose output is the socket. When <server> ends, the socket's
# sending side is shut down, so the listener sees the end of the reply and
# closes the connection at once. tee lives on until then: the listener must
# not see its child end while reply bytes are still on their way.
write_session() {
    local file=$1 record_dir=$2 server=$3
    {
        echo '#!/bin/bash'
        echo "record=$record_dir/\$(date +%s%N)-\$\$"
        echo "exec 5> >($server; exec $(find_program socat) -u OPEN:/dev/null FD:1,shut-down)"
        echo 'exec >"$record"'
        echo 'exec tee -p /dev/fd/5'
    } >"$file"
    chmod 755 "$file"
}

# Files every user may read and nobody but the owner may write: gophernicus
# serves nothing else, and the servers run as nobody.
copy_root() {
    local from=$1 to=$2
    mkdir -p "$to"
    cp -R "$from/." "$to/"
    chmod -R u=rwX,go=rX "$to"
}

start_gopher() {
    local state=$1 server=""
    copy_root "$fixtures/gopher" "$state/gopher-root"
    # gophernicus refuses to run as root.
    if [[ $(id -u) == 0 ]]; then
        server="$(find_program setpriv) --reuid=nobody --regid=$(id -g nobody) --clear-groups "
    fi
    server+="$(find_program gophernicus) -h 127.0.0.1 -p \$(<$state/gopher.port)"
    server+=" -r $state/gopher-root"
    # -no -nc -t 9: no charset conversion, no content sniffing, every file is
    # of type 9 (binary), so each file goes out byte for byte.
    # -i 0 -k 0: no throttling. -nm -ns: no shared memory, no syslog.
    # -nv -nu -nx -nt -na: no virtual hosts, user dirs, scripts, status, caps.
    server+=" -no -nc -t 9 -i 0 -k 0 -nm -ns -nv -nu -nx -nt -na"
    write_session "$state/gopher-session" "$state/requests/gopher" "$server"
    start_listener "$state" gopher "$state/gopher-session"
}

start_http() {
    local state=$1 nginx
    nginx=$(find_program nginx)
    copy_root "$fixtures/http" "$state/http-root"
    mkdir -p "$state/nginx/temp"
    cat >"$state/nginx/nginx.conf" <<EOF
$(nginx_preamble "$state" 64)
    log_format request_line escape=none '\$request';
    access_log $state/http-access.log request_line;
    default_type application/octet-stream;
    charset off;
    server_tokens off;
    server {
        listen unix:$state/nginx/http.sock;
        root $state/http-root;
        autoindex off;
    }
}
EOF
    "$nginx" -p "$state/nginx" -c "$state/nginx/nginx.conf" -e "$state/nginx/error.log" \
        || die "nginx did not start (see $state/nginx/error.log)"
    # The relay passes no half-close on (ignoreeof) and ends as soon as
    # nginx has closed (-t 0).
    write_session "$state/http-session" "$state/requests/http" \
        "$(find_program socat) -t 0 STDIO UNIX-CONNECT:$state/nginx/http.sock"
    start_listener "$state" http "$state/http-session"
}

start() {
    local state
    need_programs test-servers "packages socat gophernicus nginx-light util-linux coreutils" \
        socat gophernicus nginx setsid setpriv tee
    mkdir -p "$1"
    state=$(cd "$1" && pwd)
    # The path goes into generated scripts and socat addresses unquoted.
    [[ $state =~ ^[A-Za-z0-9_./+-]+$ ]] || die "state directory needs a plain path: $state"
    # The servers run as nobody and must reach their roots inside it.
    chmod 755 "$state"
    mkdir -p "$state/requests/gopher" "$state/requests/http"
    start_gopher "$state"
    start_http "$state"
}

# The process group of /proc/<pid>/stat (after state and parent).
process_group() {
    local rest
    read -r rest 2>/dev/null <"/proc/$1/stat" || return 1
    rest=${rest##*) }
    set -- $rest
    echo "$3"
}

group_alive() {
    local group=$1 entry pid
    for entry in /proc/[0-9]*; do
        pid=${entry#/proc/}
        [[ $(process_group "$pid") == "$group" ]] && process_alive "$pid" && return 0
    done
    return 1
}

stop_group() {
    local pidfile=$1 pid tries
    [[ -f $pidfile ]] || return 0
    pid=$(<"$pidfile")
    # The listener leads its own process group, which holds its sessions too.
    kill -TERM -- "-$pid" 2>/dev/null || true
    for ((tries = 0; tries < 50; tries++)); do
        group_alive "$pid" || break
        sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
    rm -f "$pidfile"
}

stop() {
    local state=$1 pid tries
    [[ -d $state ]] || return 0
    stop_group "$state/gopher-listener.pid"
    stop_group "$state/http-listener.pid"
    if [[ -f $state/nginx/nginx.pid ]]; then
        pid=$(<"$state/nginx/nginx.pid")
        kill -TERM "$pid" 2>/dev/null || true
        for ((tries = 0; tries < 50; tries++)); do
            process_alive "$pid" || break
            sleep 0.1
        done
    fi
}

case "${1:-}" in
start) [[ $# == 2 ]] || die "usage: $0 start <statedir>"; start "$2" ;;
stop) [[ $# == 2 ]] || die "usage: $0 stop <statedir>"; stop "$2" ;;
*) die "usage: $0 start|stop <statedir>" ;;
esac
