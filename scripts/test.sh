#!/usr/bin/env bash
# Builds Velmora with its tests and benchmarks and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure --timeout 600)

# The Windows build (scripts/build-windows.sh: velmora.exe, its tests, the
# zip and the installer) and its tests under Wine.
bash scripts/build-windows.sh
(cd build-windows && ctest --output-on-failure --timeout 600 -j"$(nproc)")
# The Wine prefix those tests made (0.7 GB) goes; the next run makes it again.
rm -rf build-windows/wine-tests

# The tests that need no X server once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (any finding fails the test); no benchmarks.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
  -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
(cd build-asan && ctest --output-on-failure --timeout 600)

# The store's fuzz target (tests/fuzz), built with clang and libFuzzer, runs
# for 60 seconds; a crash, broken invariant, leak or hang fails the run, and
# the input it found is left in build-fuzz/findings for tests/fuzz/regressions.
if command -v clang++ >/dev/null 2>&1 &&
  compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  bash tests/fuzz/run.sh 60
else
  echo "clang or libFuzzer missing: fuzzing skipped"
fi
