#!/usr/bin/env bash
# The Debian package's tests (CTest runs both; see CMakeLists.txt here).
#   check-deb.sh build BUILD_DIR OUT_DIR
#     makes the .deb with CPack into OUT_DIR and checks it with lintian: no error, no warning.
#   check-deb.sh install OUT_DIR DEMO_SERVER
#     installs that .deb with apt-get, starts the installed convolo-mobile headless against the
#     demo chat service, checks that it signed in and polled, and removes the package again.
# Exit code 77 means skipped (CTest's SKIP_RETURN_CODE); the reason is printed and written to
# $CONVOLO_SKIP_FILE.
set -euo pipefail
mode=$1
[ -z "${CONVOLO_SKIP_FILE:-}" ] || rm -f "$CONVOLO_SKIP_FILE"
skip() {
    echo "SKIPPED: $*"
    if [ -n "${CONVOLO_SKIP_FILE:-}" ]; then
        mkdir -p "$(dirname "$CONVOLO_SKIP_FILE")"
        printf '%s\n' "$*" >"$CONVOLO_SKIP_FILE"
    fi
    exit 77
}

if [ "$mode" = build ]; then
    build=$2 out=$3
    command -v cpack >/dev/null || skip "cpack not found"
    command -v lintian >/dev/null || skip "lintian not installed (apt-get install lintian)"
    command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps not installed (apt-get install dpkg-dev)"
    rm -rf "$out"
    mkdir -p "$out"
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out"
    deb=$(ls "$out"/*.deb)
    dpkg-deb --info "$deb"
    # Every warning fails: one that is meant would go into an overrides file with its reason.
    # (Informational tags are listed but do not fail; docs/architecture.md names those left.)
    lintian --info --display-info --fail-on error,warning "$deb"
    echo "lintian: no errors, no warnings for $(basename "$deb")"
    exit 0
fi

[ "$mode" = install ] || {
    echo "usage: $0 build BUILD_DIR OUT_DIR | install OUT_DIR DEMO_SERVER" >&2
    exit 2
}
out=$2 server=$3
[ "$(id -u)" -eq 0 ] || skip "installing a .deb needs root"
[ -x "$server" ] || skip "the demo chat service is not part of this build"
command -v apt-get >/dev/null || skip "apt-get not found"
deb=$(ls "$out"/*.deb)
package=$(dpkg-deb --field "$deb" Package)
work=$out/install-run
rm -rf "$work"
mkdir -p "$work"
export DEBIAN_FRONTEND=noninteractive

# One run at a time on this machine: the package is installed system-wide.
exec 9>/run/lock/convolo-mobile-deb-test.lock
flock 9
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    skip "$package is installed on this machine already; the test would replace and remove it"
fi

server_pid=
console_pid=
cleanup() {
    for pid in $console_pid $server_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok'; then
        apt-get purge -y -q -o DPkg::Lock::Timeout=300 "$package" >/dev/null || true
    fi
}
trap cleanup EXIT

# What a Debian user types; the recommended packages are left out, so that nothing is fetched.
apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "$(realpath "$deb")"
installed=$(command -v convolo-mobile || true)
[ "$installed" = /usr/bin/convolo-mobile ] || {
    echo "FAIL: convolo-mobile is not on PATH at /usr/bin after installing (found '$installed')"
    exit 1
}
for f in /usr/share/applications/com.convolo.ConvoloMobile.desktop \
    /usr/share/metainfo/com.convolo.ConvoloMobile.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/com.convolo.ConvoloMobile.svg \
    /usr/share/man/man1/convolo-mobile.1.gz /usr/share/doc/convolo-mobile/copyright; do
    [ -f "$f" ] || {
        echo "FAIL: not installed: $f"
        exit 1
    }
done

# The demo service with two chats in progress for whoever signs in, and a few visitors.
"$server" --port 0 --speed 5 --seed 7 --visitors 5 --chats 2 >"$work/server.log" 2>&1 &
server_pid=$!
url=
for _ in $(seq 1 100); do
    url=$(sed -n 's/^.*listening on \(http:[^ ]*\).*$/\1/p' "$work/server.log" | head -n 1)
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || {
    echo "FAIL: the demo service did not start:"
    cat "$work/server.log"
    exit 1
}

# A profile of its own that signs in at start and polls every half second; no session bus, so
# no keyring: the password serves the run only, as on a desktop without one.
home=$work/home
mkdir -p "$home/data" "$home/config" "$home/cache" "$home/run"
chmod 700 "$home/run"
"$server" --prefill-settings "$home/data/convolo-mobile/convolo.db" --server-url "$url" \
    --sign-in --poll-interval 500
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-bus" QT_QPA_PLATFORM=offscreen \
    CONVOLO_PROBE=1 CONVOLO_PROBE_SCREEN=visitors \
    /usr/bin/convolo-mobile >"$work/console.log" 2>&1 &
console_pid=$!

# Up to 30 s for the sign-in and a few rounds of polls (a loaded machine starts slowly).
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
ok=
for _ in $(seq 1 60); do
    sleep 0.5
    kill -0 "$console_pid" 2>/dev/null || break
    grep -q 'Demo Operator signs in' "$work/server.log" || continue
    probe=$(grep '^probe ' "$work/console.log" | tail -n 1 || true)
    [ -n "$probe" ] || continue
    # The users poll listed both chats and gave each its timer; visitors were listed; at least
    # ten requests went out and none failed.
    if [ "$(field online "$probe")" = 2 ] && [ "$(field timers "$probe")" = 2 ] &&
        [ "$(field visitors "$probe")" -gt 0 ] && [ "$(field sent "$probe")" -ge 10 ] &&
        [ "$(field faults "$probe")" = 0 ]; then
        ok=yes
        break
    fi
done
if [ -z "$ok" ]; then
    echo "FAIL: the installed console did not sign in and poll. Its output:"
    cat "$work/console.log"
    echo "The demo service's log:"
    cat "$work/server.log"
    exit 1
fi
echo "the installed console signed in and polls: $probe"

# SIGTERM signs out as Exit does: Offline reaches the service, then the console ends.
kill "$console_pid"
for _ in $(seq 1 100); do
    kill -0 "$console_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$console_pid" 2>/dev/null; then
    echo "FAIL: the console was still running 10 s after SIGTERM"
    exit 1
fi
wait "$console_pid" 2>/dev/null || true
console_pid=
grep -q 'Demo Operator is now Offline' "$work/server.log" || {
    echo "FAIL: SIGTERM ended the console without signing out. The demo service's log:"
    cat "$work/server.log"
    exit 1
}

apt-get purge -y -q -o DPkg::Lock::Timeout=300 "$package"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok'; then
    echo "FAIL: $package is still installed after apt-get purge"
    exit 1
fi
[ ! -e /usr/bin/convolo-mobile ] || {
    echo "FAIL: /usr/bin/convolo-mobile is left after apt-get purge"
    exit 1
}
echo "installed, started, signed in, polled, signed out on SIGTERM and removed"
