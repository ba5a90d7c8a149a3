#!/usr/bin/env bash
# Installs what is missing, builds, runs the fuzz targets (default preset, about 30 s each, in
# their own clang build in build/fuzz), then every test through CTest. After CTest's summary,
# one line names everything that was skipped and why (a skip is never counted as passed);
# with CONVOLO_FAIL_ON_SKIP=1 (as .ci/run sets it) any skip fails the run.
# Usage: scripts/test.sh [preset]   (default, debug or asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
scripts/setup.sh "$preset"

build=build/$preset
skip_dir=$build/skipped # tests write what they skipped here (CONVOLO_SKIP_DIR)
rm -rf "$skip_dir"
mkdir -p "$skip_dir"
if [ "$preset" = default ]; then
    CONVOLO_SKIP_FILE=$skip_dir/fuzzing.txt scripts/fuzz.sh
fi

ctest_out=$build/ctest-summary.txt
status=0
ctest --preset "$preset" --parallel "$(nproc)" | tee "$ctest_out" || status=${PIPESTATUS[0]}

# The skipped tests as CTest lists them ("  12 - name (Skipped)"), each with what it wrote down.
reason() {
    if [ -s "$skip_dir/$1.txt" ]; then
        paste -sd';' "$skip_dir/$1.txt" | sed 's/;/; /g'
    else
        echo "no reason written down"
    fi
}
mapfile -t skipped < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$ctest_out")
items=()
[ ! -e "$skip_dir/fuzzing.txt" ] || items+=("fuzzing: $(reason fuzzing)")
for name in "${skipped[@]}"; do
    items+=("$name: $(reason "$name")")
done
total=$(sed -n 's/^.* tests failed out of \([0-9]*\)$/\1/p' "$ctest_out" | tail -n 1)
failed=$(sed -n 's/^.* \([0-9]*\) tests failed out of [0-9]*$/\1/p' "$ctest_out" | tail -n 1)
counts="CTest: $((${total:-0} - ${failed:-0} - ${#skipped[@]})) passed, ${#skipped[@]} skipped, ${failed:-0} failed of ${total:-0}"
if ((${#items[@]})); then
    line="Skipped, not passed: $(printf '%s | ' "${items[@]}")$counts"
    if [ "${CONVOLO_FAIL_ON_SKIP:-}" = 1 ]; then
        line+=" -- nothing may be skipped here: failing"
        [ "$status" -ne 0 ] || status=1
    fi
else
    line="Skipped: nothing. $counts"
    [ "$preset" != default ] || line+="; fuzzing ran"
fi
echo "$line"
exit "$status"
