#!/bin/bash
# Builds the Debian package, unpacks it into a temporary root and runs the
# installed program there as an ordinary user whose program folder is
# read-only: an unused uid through setpriv when run as root, this user with
# the unpacked folders made read-only otherwise.
#
#   package-test.sh <build dir> <installed_check program>
#
# 1. The package holds the program, the desktop entry, the icon, the
#    metainfo, the manual page, the copyright file and the changelog; it
#    depends on the Qt libraries linked and the window's fonts and
#    recommends xdg-utils; entry and metainfo pass their validators, and
#    lintian finds no error and no warning in the package.
# 2. The installed skyvane itself, started offscreen, copies the read-only
#    skyvane.ini beside it to ~/.config/Skyvane and makes ~/.local/share/Skyvane
#    its current directory.
# 3. installed_check drives the main window with the same places against the
#    test servers: custom image, storm track (viewer and converter are
#    scripts that record how they were started), Add.
# Exit status 77: a tool is missing outside CI (ctest reports a skip).
set -euo pipefail

build=$(cd "$1" && pwd)
check=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
servers=$here/../servers/test-servers.sh

fail() { echo "package-test: $*" >&2; exit 1; }
step() { echo "== $*"; }

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian setpriv; do
    if ! command -v "$tool" >/dev/null; then
        [[ -n ${CI:-} ]] && fail "missing $tool (scripts/install-deps.sh --tests)"
        echo "package-test: missing $tool, skipped"
        exit 77
    fi
done

work=$(mktemp -d /tmp/skyvane-package.XXXXXX)
chmod 755 "$work"
root=$work/root
cleanup() {
    "$servers" stop "$work/servers" >/dev/null 2>&1 || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

step "building the package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/package/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one .deb in $work/package"
deb=${debs[0]}

step "checking $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libqt6widgets6* && $depends == *libqt6printsupport6* && $depends == *libqt6network6* ]] \
    || fail "Depends lacks the Qt libraries"
[[ $depends == *fonts-liberation* ]] || fail "Depends lacks the window's fonts"
[[ $(dpkg-deb -f "$deb" Recommends) == *xdg-utils* ]] || fail "xdg-utils is not recommended"
dpkg-deb -x "$deb" "$root"
id=org.skyvane.skyvane
for file in usr/bin/skyvane usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/man/man1/skyvane.1.gz \
            usr/share/doc/skyvane/copyright usr/share/doc/skyvane/changelog.gz; do
    [[ -f $root/$file ]] || fail "the package lacks /$file"
done
[[ -n $(find "$root/usr/lib" -path '*/skyvane/skyvane-print.so' 2>/dev/null) ]] \
    || fail "the package lacks the print module"
[[ -n $(find "$root/usr/lib" -path '*/skyvane/skyvane-web.so' 2>/dev/null) ]] \
    || fail "the package lacks the web module"
desktop-file-validate "$root/usr/share/applications/$id.desktop"
# The metainfo's validator down to its pedantic notes: any note fails.
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml" | tee "$work/appstream.log"
! grep -q '^[EWIP]: ' "$work/appstream.log" || fail "appstreamcli: notes above"
# lintian shows its info tags too; an error or a warning fails. It asks for
# --allow-root before it reads a package as root.
lintian_options=(--display-info --fail-on error,warning)
[[ $(id -u) == 0 ]] && lintian_options+=(--allow-root)
lintian "${lintian_options[@]}" "$deb" || fail "lintian: errors or warnings above, or it did not run"

step "starting the test servers"
mkdir -p "$work/servers"
status=0
"$servers" start "$work/servers" || status=$?
if ((status == 3)) && [[ -z ${CI:-} ]]; then
    echo "package-test: the test servers' packages are missing, skipped"
    exit 77
fi
((status == 0)) || fail "the test servers did not start"
gopher=127.0.0.1:$(<"$work/servers/gopher.port")
http=127.0.0.1:$(<"$work/servers/http.port")

# A read-only copy of the custom reports beside the program, as an
# administrator may put there: the first start copies it to the user.
seed=$(printf '[skyvane]\r\nTitle1=Radar\r\nLink1=%s/Imaps/radar\r\nLinkType1= 2\r\nCurrentIndex= 0\r\n' "$gopher")
printf '%s' "$seed" >"$root/usr/bin/skyvane.ini"
cp "$check" "$work/installed_check"
chmod 755 "$work/installed_check"
# What the check compares with, copied to where that user may read it: the
# source tree may be in a folder only its owner can enter.
install -m 644 "$here/../fixtures/gopher/maps/radar" "$work/radar"
home=$work/home
mkdir -p "$home"

if [[ $(id -u) == 0 ]]; then
    uid=64123
    while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do ((uid++)); done
    chown "$uid:$uid" "$home"
    as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups --)
else
    chmod -R a-w "$root"
    as_user=()
fi
# A plain command line, so that in the background $! is the program itself.
run=(env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen
     SKYVANE_ROOT="$root" SKYVANE_GOPHER="$gopher" SKYVANE_HTTP="$http" SKYVANE_RADAR="$work/radar" "${as_user[@]}")
"${as_user[@]}" test -w "$root/usr/bin" && fail "the program's folder is writable for the user"

step "starting the installed program as uid ${uid:-$(id -u)}"
"${run[@]}" "$root/usr/bin/skyvane" >"$work/skyvane.log" 2>&1 &
pid=$!
data=$home/.local/share/Skyvane
for ((tries = 0; tries < 600; tries++)); do # up to a minute on a busy machine
    [[ $(readlink "/proc/$pid/cwd" 2>/dev/null) == "$data" ]] && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/skyvane.log"; fail "the installed program ended"; }
    sleep 0.1
done
cwd=$(readlink "/proc/$pid/cwd" || true)
kill "$pid"
wait "$pid" || true
[[ $cwd == "$data" ]] || { cat "$work/skyvane.log"; fail "current directory $cwd, expected $data"; }
[[ $(<"$home/.config/Skyvane/skyvane.ini") == "$seed" ]] || fail "the INI file was not copied to the user"

step "fetching, saving and adding as that user"
# The viewer and the converter record the folder they run in and their
# arguments; the converter is found in the user's data folder.
printf '#!/bin/sh\n{ pwd; for a in "$@"; do echo "$a"; done; } >"$HOME/viewer.log"\n' >"$home/viewer"
printf '#!/bin/sh\n{ pwd; for a in "$@"; do echo "$a"; done; } >"$HOME/converter.log"\n' >"$data/dataconv.exe"
chmod 755 "$home/viewer" "$data/dataconv.exe"
[[ $(id -u) == 0 ]] && chown "$uid:$uid" "$home/viewer" "$data/dataconv.exe"
"${run[@]}" "$work/installed_check"

step "the program's folder is unchanged"
[[ $(ls -A "$root/usr/bin" | tr '\n' ' ') == "skyvane skyvane.ini " ]] || fail "files were added to usr/bin"
echo "package-test: passed"
