#!/usr/bin/env bash
# Builds the store's fuzz target with clang and libFuzzer and runs it.
#   tests/fuzz/run.sh [SECONDS]   - fuzz for SECONDS (default 60)
# Starts from the seed corpus in tests/fuzz/corpus and the inputs of earlier
# findings in tests/fuzz/regressions; new corpus entries go to a scratch
# folder in the build tree. A crash, a broken invariant, a leak or a hang
# stops the run with a non-zero status and leaves the input as
# build-fuzz/findings/crash-* (or leak-*, timeout-*): copy it into
# tests/fuzz/regressions, where the ordinary test suite replays it.
set -euo pipefail
seconds="${1:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

mkdir -p "$build/corpus" "$build/findings"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Earlier findings must pass first.
"$build/profile_fuzzer" -runs=0 "$here/regressions"
exec "$build/profile_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$build/findings/" -print_final_stats=1 "$build/corpus" "$here/corpus" "$here/regressions"
