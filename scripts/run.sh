#!/usr/bin/env bash
# Installs what is missing, builds the console and the demo chat service, starts the service on
# loopback and the console with a demo profile of its own (build/demo-profile), so the operator's
# own settings, data and keyring stay untouched. Closing the console stops the service.
# Usage: scripts/run.sh [demo service options, e.g. --speed 5 --seed 42 --password P]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh default

server=$root/build/default/tools/demo-server/convolo-demo-server
console=$root/build/default/src/convolo-mobile
profile=$root/build/demo-profile
log=$profile/demo-server.log
mkdir -p "$profile/data" "$profile/config" "$profile/cache" "$profile/keyring-run"
chmod 700 "$profile/keyring-run"

server_pid=
stop_server() {
    if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    server_pid=
}
trap stop_server EXIT
trap 'exit 130' INT TERM

# Starts the service on the given port (0: any free one) and sets $url once it listens.
url=
start_server() {
    "$server" --port "$1" "${@:2}" >"$log" 2>&1 &
    server_pid=$!
    for _ in $(seq 1 100); do
        url=$(sed -n 's/^.*listening on \(http:[^ ]*\).*$/\1/p' "$log" | head -n 1)
        [ -n "$url" ] && return 0
        if ! kill -0 "$server_pid" 2>/dev/null; then
            wait "$server_pid" 2>/dev/null || true
            server_pid=
            return 1
        fi
        sleep 0.1
    done
    stop_server
    return 1
}

# The address of the last run is reused when its port is still free, so the profile keeps
# pointing at the service; otherwise any free port will do and the profile follows it.
previous_url=$(cat "$profile/server-url" 2>/dev/null || true)
previous_port=$(printf '%s' "$previous_url" | sed -n 's#^http://127\.0\.0\.1:\([0-9]*\)/$#\1#p')
if ! { [ -n "$previous_port" ] && start_server "$previous_port" "$@"; }; then
    if ! start_server 0 "$@"; then
        echo "The demo chat service did not start:" >&2
        cat "$log" >&2
        exit 1
    fi
fi
printf '%s\n' "$url" >"$profile/server-url"

"$server" --prefill-settings "$profile/data/convolo-mobile/convolo.db" --server-url "$url" \
    ${previous_url:+--previous-server-url "$previous_url"} >/dev/null

echo
sed -n '1,/^$/p' "$log"
cat <<EOF
The console opens with server, path, account and user name filled in: type the password shown
above and press Sign In. Its demo profile is $profile
(settings and data in data/, a keyring of its own for the saved password).
What happens in the simulated shop is logged to $log
Close the console window (or press Ctrl+C here) to stop both.

EOF

# A private session bus with a keyring of its own: the demo never writes to the operator's
# keyring. Its passphrase guards only this profile's keyring, which holds the demo password.
keyring=()
if command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null; then
    keyring=(dbus-run-session -- sh -c \
        'printf %s "$1" | XDG_RUNTIME_DIR="$2" gnome-keyring-daemon --unlock --components=secrets >/dev/null && shift 2 && exec "$@"' \
        sh demo-profile "$profile/keyring-run")
fi

display=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    if ! command -v xvfb-run >/dev/null; then
        echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set) and no xvfb-run: run this from a desktop session." >&2
        exit 1
    fi
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): the console runs in a virtual"
    echo "X server (xvfb-run), where nobody can see it. Run this from a desktop session to use it."
    echo
    display=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

status=0
env XDG_DATA_HOME="$profile/data" XDG_CONFIG_HOME="$profile/config" \
    XDG_CACHE_HOME="$profile/cache" \
    "${display[@]}" "${keyring[@]}" "$console" || status=$?
exit "$status"
