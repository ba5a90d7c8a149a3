#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz: clang++ with libFuzzer and the address and
# undefined-behaviour sanitizers) and runs each for a bounded time on its seeds.
# Usage: scripts/fuzz.sh [seconds per target]    (default 30, or FUZZ_SECONDS)
# A run that finds a crash or a broken invariant keeps the input under build/fuzz/artifacts/ and
# ends with a failure; replay it with build/fuzz/fuzz/<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${FUZZ_SECONDS:-30}}

if ! command -v clang++ >/dev/null 2>&1 ||
    ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a >/dev/null 2>&1; then
    echo "clang not found: fuzzing skipped (install clang and libclang-rt-14-dev)"
    # scripts/test.sh names the skip in its closing line.
    [ -z "${CONVOLO_SKIP_FILE:-}" ] || echo "clang++ or libFuzzer's runtime not found" >"$CONVOLO_SKIP_FILE"
    exit 0
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$(nproc)"

# The targets keep a database file of their own; a memory file system makes that quick.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

out=build/fuzz
mkdir -p "$out/artifacts" "$out/logs"
failed=()
for target in "$out"/fuzz/fuzz_*; do
    [ -x "$target" ] && [ -f "$target" ] || continue
    name=$(basename "$target")
    seeds=fuzz/corpus/$name
    work=$out/corpus/$name
    mkdir -p "$work"
    log=$out/logs/$name.log
    args=(-max_total_time="$seconds" -timeout=10 -max_len=16384 -rss_limit_mb=4096
        -dict=fuzz/xml.dict -artifact_prefix="$out/artifacts/$name-" -print_final_stats=1)
    # New inputs go to the work corpus; the committed seeds are only read.
    if "$target" "${args[@]}" "$work" "$seeds" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        printf '%-24s ok      %8s inputs in %ss (%s/s)\n' "$name" "${runs:-?}" "$seconds" "${rate:-?}"
    else
        printf '%-24s FAILED  see %s\n' "$name" "$log"
        grep -E '\*\*\* fuzz invariant broken|ERROR: (Address|Undefined|Leak)Sanitizer|runtime error|Test unit written' \
            "$log" | head -5 | sed 's/^/    /'
        failed+=("$name")
    fi
done

if ((${#failed[@]})); then
    echo "fuzzing found faults in: ${failed[*]}"
    exit 1
fi
echo "fuzzing: no crash, no sanitizer report, no broken invariant"
