#!/usr/bin/env bash
# Builds the benchmarks (Release, in build/bench), runs them and prints the table of figures.
# Usage: bench/run.sh [repetitions]      (extra arguments go to the benchmark program)
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-5}
shift || true

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCONVOLO_BUILD_BENCH=ON -DCONVOLO_BUILD_TESTS=OFF -DCONVOLO_BUILD_DEMO_SERVER=OFF >/dev/null
# Every benchmark program is built (the Qt Test ones, bench/bench_*.cpp, are run by hand).
cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"

# A home of its own, so the benchmarks never touch the developer's data or desktop.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" && chmod 700 "$home/run"
env HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/share" \
    XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-bus" QT_QUICK_CONTROLS_STYLE=Material \
    QT_QPA_PLATFORM=offscreen \
    "$build/bench/convolo_bench" \
    --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    "$@"
