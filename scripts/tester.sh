#!/usr/bin/env bash
# Installs what the build needs, checks the format and the modules' include
# order (ARCHITECTURE.md), then builds and runs every
# test twice: with GCC, and with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails); runs the tests of the store
# and of the commands and the gazetteer, where threads meet, under
# ThreadSanitizer; then builds the fuzz targets over libraries compiled with
# the fuzzer's coverage and runs each briefly.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/installer-dependances.sh
bash scripts/verifier-format.sh
bash scripts/verifier-dependances.sh

coeurs=$(nproc)
# Instrumented, a target covers in ten seconds what a blind one did not in minutes.
duree_fuzz=${PSEUDO_DUREE_FUZZ:-10}

echo "== GCC"
cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/gcc -j "$coeurs"
ctest --test-dir build/gcc --output-on-failure -j "$coeurs"

echo "== clang, ASan + UBSan"
cmake -S . -B build/clang-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DPSEUDO_SANITISEURS=ON -DPSEUDO_BENCH=OFF
cmake --build build/clang-san -j "$coeurs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/clang-san --output-on-failure -j "$coeurs"

echo "== clang, ThreadSanitizer (store, commands, gazetteer)"
# Only these test programs are built: a third build of everything would
# not fit in CI's time.
cmake -S . -B build/clang-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DPSEUDO_TSAN=ON -DPSEUDO_BENCH=OFF
cmake --build build/clang-tsan -j "$coeurs" --target test_depot test_commandes test_gazetteer
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
for essai in test_depot test_commandes test_gazetteer; do
  build/clang-tsan/tests/"$essai"
done

echo "== fuzz (${duree_fuzz} s par cible)"
# A build of its own: the libraries carry the fuzzer's coverage, which the
# tests above must not run on.
cmake -S . -B build/clang-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DPSEUDO_SANITISEURS=ON -DPSEUDO_FUZZ=ON -DPSEUDO_BENCH=OFF
cmake --build build/clang-fuzz -j "$coeurs" --target fuzz
for cible in build/clang-fuzz/fuzz/fuzz_*; do
  [ -x "$cible" ] || continue
  nom=$(basename "$cible" | sed 's/^fuzz_//')
  corpus=$(mktemp -d)
  if [ -d "fuzz/corpus/$nom" ]; then cp -r "fuzz/corpus/$nom/." "$corpus/"; fi
  "$cible" -max_total_time="$duree_fuzz" -rss_limit_mb=2048 -timeout=10 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
echo "tout est vert"
