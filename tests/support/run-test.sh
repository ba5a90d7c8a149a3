#!/usr/bin/env bash
# Runs one Qt Test executable (with whatever wraps it) and makes its skips count: when every
# case that ran passed but some were skipped (QSKIP), the skipped cases and their reasons go
# to $CONVOLO_SKIP_FILE and the exit code is 77, which CTest reports as "Skipped", not passed.
set -uo pipefail
skip_file=${CONVOLO_SKIP_FILE:-}
[ -z "$skip_file" ] || rm -f "$skip_file"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
if [ "$rc" -ne 0 ]; then
    # A failure stays a failure, even one that happens to exit with the skip code.
    [ "$rc" -ne 77 ] || rc=1
    exit "$rc"
fi
# "SKIP   : TestClass::function(row) reason" -> "function(row): reason"
skips=$(sed -n 's/^SKIP   : [^:]*::\([A-Za-z0-9_]*([^)]*)\) \(.*\)$/\1: \2/p' "$log")
[ -n "$skips" ] || exit 0
if [ -n "$skip_file" ]; then
    mkdir -p "$(dirname "$skip_file")"
    printf '%s\n' "$skips" >"$skip_file"
fi
exit 77
