#!/usr/bin/env bash
# Builds the benchmarks (Release, in build/bench), runs them and prints the table of figures.
# Usage: bench/run.sh [repetitions 5] [extra benchmark arguments...]
#   BENCH_CPUS=0,1 bench/run.sh     runs the benchmarks pinned to those processors (taskset)
# Every figure is the median of the repetitions, which run in random order, each timing its
# bare reader pass in the same iteration as the handling it is set against.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-5}
shift || true

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCONVOLO_BUILD_BENCH=ON -DCONVOLO_BUILD_TESTS=OFF -DCONVOLO_BUILD_DEMO_SERVER=OFF >/dev/null
# Every benchmark program is built (the Qt Test ones, bench/bench_*.cpp, are run by hand).
cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"

pin=()
if [ -n "${BENCH_CPUS:-}" ]; then
    pin=(taskset -c "$BENCH_CPUS")
fi
echo "machine: $(nproc) processors ($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)), $(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo); pinned to: ${BENCH_CPUS:-none}"

# A home of its own, so the benchmarks never touch the developer's data or desktop.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" && chmod 700 "$home/run"
env HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/share" \
    XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-bus" QT_QUICK_CONTROLS_STYLE=Material \
    QT_QPA_PLATFORM=offscreen \
    "${pin[@]}" "$build/bench/convolo_bench" \
    --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    "$@"
