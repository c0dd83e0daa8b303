#!/usr/bin/env bash
# Builds Velmora with its tests and benchmarks and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
cd build
ctest --output-on-failure --timeout 600

# --- Fuzzing the store (tests/fuzz) ----------------------------------------
# With clang and libFuzzer installed, the store's fuzz target runs for 60
# seconds; a crash, broken invariant, leak or hang fails the run, and the
# input it found is left in build-fuzz/findings for tests/fuzz/regressions.
fuzz_root="$PWD"
while [ ! -f "$fuzz_root/tests/fuzz/run.sh" ] && [ "$fuzz_root" != / ]; do fuzz_root="$(dirname "$fuzz_root")"; done
if command -v clang++ >/dev/null 2>&1 && compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  bash "$fuzz_root/tests/fuzz/run.sh" 60
else
  echo "clang or libFuzzer missing: fuzzing skipped"
fi
# --- end of fuzzing ----------------------------------------------------------
