#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz: clang++ with libFuzzer and the address and
# undefined-behaviour sanitizers) and runs each for a bounded time on its seeds.
# Usage: scripts/fuzz.sh [time per target]    e.g. 30 (seconds, the default), 90s, 10m, 1h
#        (or FUZZ_SECONDS); scripts/fuzz.sh 1h is an hour per target.
# Inputs of any size go through the path a reply takes (a large one is read on a worker); a
# large seed per reply target starts them off above that size.
# A run that finds a crash or a broken invariant keeps the input under build/fuzz/artifacts/ and
# ends with a failure; replay it with build/fuzz/fuzz/<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
duration=${1:-${FUZZ_SECONDS:-30}}
case $duration in
*h) seconds=$((${duration%h} * 3600)) ;;
*m) seconds=$((${duration%m} * 60)) ;;
*s) seconds=${duration%s} ;;
*) seconds=$duration ;;
esac
[[ $seconds =~ ^[0-9]+$ ]] || {
    echo "usage: scripts/fuzz.sh [seconds | <n>s | <n>m | <n>h]" >&2
    exit 2
}

# A reply of `count` copies of one entry inside a root: above the size read on a worker.
large_seed() {
    local open=$1 entry=$2 close=$3 count=$4
    printf '%s' "$open"
    for ((i = 0; i < count; i++)); do printf "$entry" "$i"; done
    printf '%s' "$close"
}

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
    case $name in
    fuzz_visitors_reply)
        [ -f "$work/large-seed" ] || large_seed '<Visitors>' \
            '<Visitor ID="%d" Active=""><TimeOnPage>75</TimeOnPage><TimeOnSite>90</TimeOnSite><CurrentPageTitle>Home &amp; more</CurrentPageTitle></Visitor>\n' \
            '</Visitors>' 1500 >"$work/large-seed" ;;
    fuzz_users_reply)
        [ -f "$work/large-seed" ] || large_seed '<Users><Online>' \
            '<User ID="%d"><language>en</language>Visitor<newMsgArrived>false</newMsgArrived></User>\n' \
            '</Online></Users>' 2000 >"$work/large-seed" ;;
    fuzz_chat_reply | fuzz_chat_screen_reply)
        [ -f "$work/large-seed" ] || large_seed '<Messages User="1" ID="9">' \
            '<Message Username="Ann" messageType="1">line %d</Message>\n' '</Messages>' 2400 \
            >"$work/large-seed" ;;
    esac
    log=$out/logs/$name.log
    # -detect_leaks=0: no leak check after each input. The targets keep the console between
    # inputs and its store finishes an input's writes on its own thread while the next input
    # runs, so many inputs end with more allocations than frees; libFuzzer would then scan the
    # whole heap after each (a few inputs a second). LeakSanitizer still checks at exit
    # (ASAN_OPTIONS detect_leaks=1), and a leak there fails the run.
    # -entropic_scale_per_exec_time=1: the large inputs (a reply of thousands of entries takes
    # 50-200 ms under the sanitizers) are mutated less often than the quick ones, not never.
    args=(-max_total_time="$seconds" -timeout=10 -max_len=4194304 -rss_limit_mb=4096
        -detect_leaks=0 -entropic_scale_per_exec_time=1 -dict=fuzz/xml.dict
        -artifact_prefix="$out/artifacts/$name-" -print_final_stats=1)
    # New inputs go to the work corpus; the committed seeds are only read.
    # A sanitizer report from another thread at exit can leave the process waiting on itself:
    # a target that outlives its time by far is ended and counts as failed.
    status=0
    timeout --kill-after=10 "$((seconds + 300))" "$target" "${args[@]}" "$work" "$seeds" \
        >"$log" 2>&1 || status=$?
    # libFuzzer's final stats (-print_final_stats=1): executions reached and their average rate.
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    if ((status == 0)); then
        printf '%-24s ok      %8s inputs in %ss (%s/s)\n' "$name" "${runs:-?}" "$seconds" "${rate:-?}"
    else
        printf '%-24s FAILED  %ssee %s\n' "$name" "${runs:+after $runs inputs, }" "$log"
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
