#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest, then (default preset)
# the fuzz targets.
# Usage: scripts/test.sh [preset]   (default, debug or asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
scripts/setup.sh "$preset"
ctest --preset "$preset" --parallel "$(nproc)"
# The fuzz targets, about 30 s each (their own clang build in build/fuzz).
if [ "$preset" = default ]; then
    scripts/fuzz.sh
fi
