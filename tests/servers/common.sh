# What the server scripts share; sourced by them, not run.

# The full path of a program, looked up in PATH and the sbin folders.
find_program() {
    local name=$1 dir
    for dir in ${PATH//:/ } /usr/sbin /sbin /usr/local/sbin; do
        if [[ -x $dir/$name ]]; then
            echo "$dir/$name"
            return 0
        fi
    done
    return 1
}

# need_programs <script> <packages> <program>...: exits with 3 (the tests
# skip then) naming the programs missing and the packages that hold them.
need_programs() {
    local script=$1 packages=$2 missing=() name
    shift 2
    for name in "$@"; do
        find_program "$name" >/dev/null || missing+=("$name")
    done
    if ((${#missing[@]})); then
        echo "$script: missing programs: ${missing[*]} ($packages)" >&2
        exit 3
    fi
}

# Whether /proc/<pid> is a running process. Ended processes may linger as
# zombies where nothing reaps orphans; they do not count.
process_alive() {
    local rest
    read -r rest 2>/dev/null <"/proc/$1/stat" || return 1
    rest=${rest##*) }
    [[ ${rest%% *} != Z ]]
}

# nginx_preamble <state> <connections>: the start of an nginx configuration
# that runs one worker from the state folder <state>/nginx (as nobody when
# started by root), up to the opening of its http block.
nginx_preamble() {
    local state=$1 connections=$2
    if [[ $(id -u) == 0 ]]; then
        echo "user nobody $(id -gn nobody);"
    fi
    cat <<EOT
daemon on;
worker_processes 1;
pid $state/nginx/nginx.pid;
error_log $state/nginx/error.log;
events { worker_connections $connections; }
http {
    client_body_temp_path $state/nginx/temp/body;
    proxy_temp_path $state/nginx/temp/proxy;
    fastcgi_temp_path $state/nginx/temp/fastcgi;
    uwsgi_temp_path $state/nginx/temp/uwsgi;
    scgi_temp_path $state/nginx/temp/scgi;
EOT
}
