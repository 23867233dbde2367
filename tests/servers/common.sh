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

# make_certificates <state>: in <state>/tls, a test CA (ca.pem, and in a
# certificate folder as OpenSSL reads one, ca-folder/) and four server
# certificates: good (127.0.0.1, ::1, localhost, reports.skyvane.test),
# expired, for another host (other.example), self-signed. EC keys: quick to
# make.
make_certificates() {
    local tls=$1/tls
    mkdir -p "$tls/issued"
    : >"$tls/index.txt"
    echo 01 >"$tls/serial"
    cat >"$tls/ca.cnf" <<EOF
[ca]
default_ca = test
[test]
database = $tls/index.txt
new_certs_dir = $tls/issued
serial = $tls/serial
default_md = sha256
policy = any_name
copy_extensions = copy
unique_subject = no
[any_name]
commonName = supplied
EOF
    local key=(-newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes)
    openssl req -x509 "${key[@]}" -keyout "$tls/ca.key" -out "$tls/ca.pem" -days 30 \
        -subj "/CN=Skyvane Test CA" -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
    issue() {
        local name=$1 cn=$2 names=$3
        shift 3
        openssl req -new "${key[@]}" -keyout "$tls/$name.key" -out "$tls/$name.csr" -subj "/CN=$cn" \
            -addext "subjectAltName=$names" -addext "basicConstraints=CA:FALSE" \
            -addext "extendedKeyUsage=serverAuth" 2>/dev/null
        openssl ca -batch -notext -config "$tls/ca.cnf" -cert "$tls/ca.pem" -keyfile "$tls/ca.key" \
            -in "$tls/$name.csr" -out "$tls/$name.pem" "$@" 2>/dev/null
    }
    issue good 127.0.0.1 "IP:127.0.0.1,IP:::1,DNS:localhost,DNS:reports.skyvane.test" -days 30
    issue expired 127.0.0.1 "IP:127.0.0.1,IP:::1,DNS:localhost" \
        -startdate 20200101000000Z -enddate 20200201000000Z
    issue otherhost other.example "DNS:other.example" -days 30
    openssl req -x509 "${key[@]}" -keyout "$tls/selfsigned.key" -out "$tls/selfsigned.pem" -days 30 \
        -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" 2>/dev/null
    chmod 644 "$tls"/*.key
    # The CA as a certificate folder holds it: under its subject's hash.
    mkdir -p "$tls/ca-folder"
    cp "$tls/ca.pem" "$tls/ca-folder/$(openssl x509 -hash -noout -in "$tls/ca.pem").0"
}

# A port that nothing on this machine listens on now; nginx may still lose
# it to another program before it binds, and start() then tries again.
free_ports() {
    local count=$1 base listening
    listening=$(cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | awk 'NR > 1 { split($2, a, ":"); print a[2] }')
    for ((;;)); do
        base=$((20000 + RANDOM % 40000))
        local ok=1 i hex
        for ((i = 0; i < count; i++)); do
            printf -v hex '%04X' $((base + i))
            grep -qx "$hex" <<<"$listening" && ok=0
        done
        ((ok)) && break
    done
    echo "$base"
}

stop_pidfile() {
    local pidfile=$1 pid tries
    [[ -s $pidfile ]] || return 0
    pid=$(<"$pidfile")
    [[ $pid =~ ^[0-9]+$ ]] || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for ((tries = 0; tries < 50; tries++)); do
        process_alive "$pid" || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

# start_nginx <state> <count> <writer>: starts nginx from <state>/nginx on
# <count> ports in a row that are free now; "<writer> <state> <first port>"
# writes its nginx.conf. Another program may take a port before nginx binds
# it: then it tries other ports. Fails when nginx does not start.
start_nginx() {
    local state=$1 count=$2 writer=$3 nginx tries base
    nginx=$(find_program nginx)
    mkdir -p "$state/nginx/temp"
    for ((tries = 0; tries < 10; tries++)); do
        base=$(free_ports "$count")
        "$writer" "$state" "$base"
        if "$nginx" -p "$state/nginx" -c "$state/nginx/nginx.conf" -e "$state/nginx/error.log" 2>/dev/null; then
            return 0
        fi
        grep -q "Address already in use" "$state/nginx/error.log" || break
    done
    return 1
}
