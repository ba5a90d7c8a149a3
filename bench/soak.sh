#!/usr/bin/env bash
# A long run of the console against the demo chat service under load (not part of the tests).
# The service keeps the given number of visitors on the site and of chats in progress with the
# demo operator, at a high speed of its simulated clock; the console signs in by itself, polls
# at the given interval and shows the visitors screen. Every 10 s the console's probe
# (CONVOLO_PROBE, see src/components/RuntimeProbe.h) reports, and this script prints: resident
# memory, chat timers against chats listed, requests per second and the longest stall of the
# event loop; at the end a summary.
#
# Usage: bench/soak.sh [minutes 10] [speed 20] [chats 200] [visitors 2000] [interval-ms 1000]
# (the console takes an interval under a second as its default, so 1000 is the busiest).
# Everything it writes is under build/soak/ (a profile of its own; the operator's own settings
# and keyring stay untouched).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
speed=${2:-20}
chats=${3:-200}
visitors=${4:-2000}
interval=${5:-1000}
[[ $interval =~ ^[0-9]+$ ]] && ((interval >= 1000)) || {
    echo "soak: the interval is in milliseconds, 1000 or more (the console polls at its default below that)" >&2
    exit 2
}

scripts/setup.sh default >/dev/null

server=build/default/tools/demo-server/convolo-demo-server
console=build/default/src/convolo-mobile
out=build/soak
rm -rf "$out"
mkdir -p "$out/home/data/convolo-mobile" "$out/home/config" "$out/home/cache" "$out/home/run"
chmod 700 "$out/home/run"
db=$out/home/data/convolo-mobile/convolo.db

server_pid=
console_pid=
stop() {
    for pid in $console_pid $server_pid; do
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
}
trap stop EXIT
trap 'exit 130' INT TERM

"$server" --port 0 --speed "$speed" --visitors "$visitors" --chats "$chats" --seed 7 --quiet \
    >"$out/server.log" 2>&1 &
server_pid=$!
url=
for _ in $(seq 1 100); do
    url=$(sed -n 's/^.*listening on \(http:[^ ]*\).*$/\1/p' "$out/server.log" | head -n 1)
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || {
    echo "the demo service did not start:" >&2
    cat "$out/server.log" >&2
    exit 1
}

# The demo account, signing in by itself and polling at the soak's interval; the demo service
# writes the row itself (its default password, as a bound value: no SQL pasted together here).
# There is no keyring in this profile, so the console keeps the password for the run only.
"$server" --prefill-settings "$db" --server-url "$url" --sign-in --poll-interval "$interval" \
    >/dev/null

echo "soak: $minutes min, demo service at speed $speed with $visitors visitors and $chats chats,"
echo "      polls every $interval ms ($url); console log in $out/console.log"
env HOME="$out/home" XDG_DATA_HOME="$out/home/data" XDG_CONFIG_HOME="$out/home/config" \
    XDG_CACHE_HOME="$out/home/cache" XDG_RUNTIME_DIR="$out/home/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$out/home/run/no-bus" QT_QPA_PLATFORM=offscreen \
    CONVOLO_PROBE=10 CONVOLO_PROBE_SCREEN=visitors \
    "$console" >"$out/console.log" 2>&1 &
console_pid=$!

printf '%8s %10s %8s %8s %9s %8s %10s %10s\n' time rss_MB timers online visitors waiting \
    req_per_s stall_ms
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
shown=0
end=$((SECONDS + minutes * 60))
while [ $SECONDS -lt $end ]; do
    sleep 5
    if ! kill -0 "$console_pid" 2>/dev/null; then
        echo "the console ended early:" >&2
        tail -n 20 "$out/console.log" >&2
        exit 1
    fi
    mapfile -t lines < <(grep '^probe ' "$out/console.log" || true)
    for ((i = shown; i < ${#lines[@]}; i++)); do
        l=${lines[i]}
        printf '%7ss %10.1f %8s %8s %9s %8s %10s %10s\n' "$(field t "$l")" \
            "$(awk "BEGIN{print $(field rss_kb "$l")/1024}")" "$(field timers "$l")" \
            "$(field online "$l")" "$(field visitors "$l")" "$(field waiting "$l")" \
            "$(field req_per_s "$l")" "$(field stall_ms "$l")"
    done
    shown=${#lines[@]}
done
stop

# The summary: memory after the first minute against the end, timers against chats, the rate
# and the longest stall over the whole run.
grep '^probe ' "$out/console.log" | awk '
    function f(name,   i, kv) {
        for (i = 2; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) return kv[2] }
        return ""
    }
    {
        t = f("t") + 0; rss = f("rss_kb") / 1024; n++
        # The report nearest the end of the first minute (reports come every 10 s).
        if (t >= 55 && base == "") base = rss
        if (base != "" && rss > peak) peak = rss
        last = rss
        d = f("timers") - f("online"); if (d < 0) d = -d; if (d > worst) worst = d
        if (t >= 60) { rate += f("req_per_s"); rates++ }
        s = f("max_stall_ms") + 0; if (s > stall) stall = s
        sent = f("sent"); faults = f("faults")
    }
    END {
        if (n == 0) { print "no probe lines: did the console start?"; exit 1 }
        if (base == "") base = peak = last
        printf "\nsummary over %d reports:\n", n
        printf "  resident memory: %.1f MB at 1 min, %.1f MB at the end (%+.1f %%), " \
               "highest after 1 min %.1f MB (%+.1f %%)\n",
               base, last, (last - base) * 100 / base, peak, (peak - base) * 100 / base
        printf "  chat timers against chats listed: largest difference %d\n", worst
        printf "  requests: %s sent, %s failed, %.1f per second after the first minute\n",
               sent, faults, rates ? rate / rates : 0
        printf "  longest stall of the event loop: %d ms\n", stall
    }'
