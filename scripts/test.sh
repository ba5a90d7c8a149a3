#!/usr/bin/env bash
# Installs what is missing, builds, runs the fuzz targets (default preset, about 30 s each, in
# their own clang build in build/fuzz), then every test through CTest, whose summary closes the
# output.
# Usage: scripts/test.sh [preset]   (default, debug or asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
scripts/setup.sh "$preset"
if [ "$preset" = default ]; then
    scripts/fuzz.sh
fi
ctest --preset "$preset" --parallel "$(nproc)"
