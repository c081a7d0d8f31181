#!/usr/bin/env bash
# Installs what the build needs, checks the format and the modules' include
# order (ARCHITECTURE.md), then builds and runs every test twice: with GCC,
# and with clang under AddressSanitizer and UndefinedBehaviorSanitizer (any
# report fails); runs the tests of the store, of the commands and of the
# gazetteer, where threads meet, under ThreadSanitizer; then runs each fuzz
# target briefly, over the libraries of the sanitized build, which carry the
# fuzzer's coverage.
#
# Each build compiles a target's sources together (CMAKE_UNITY_BUILD): the
# same headers and templates are then compiled once per group of files, not
# once per file, which divides the compile time by about four. The GCC build
# carries no debug information and the sanitized ones only line tables, which
# is what a report's stack needs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/installer-dependances.sh
bash scripts/verifier-format.sh
bash scripts/verifier-dependances.sh

coeurs=$(nproc)
# Instrumented, a target covers in ten seconds what a blind one did not in minutes.
duree_fuzz=${PSEUDO_DUREE_FUZZ:-10}
ensemble=(-G Ninja -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
clang=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DPSEUDO_BENCH=OFF)

echo "== GCC"
cmake -S . -B build/gcc "${ensemble[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
cmake --build build/gcc -j "$coeurs"
ctest --test-dir build/gcc --output-on-failure -j "$coeurs"

echo "== clang, ASan + UBSan"
cmake -S . -B build/clang-san "${ensemble[@]}" "${clang[@]}" -DPSEUDO_SANITISEURS=ON -DPSEUDO_FUZZ=ON
cmake --build build/clang-san -j "$coeurs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/clang-san --output-on-failure -j "$coeurs"

echo "== clang, ThreadSanitizer (store, commands, gazetteer)"
# Only these test programs are built: a third build of everything would
# not fit in CI's time. Their tests carry their program's name as label.
programmes_tsan=(test_depot test_commandes test_gazetteer)
cmake -S . -B build/clang-tsan "${ensemble[@]}" "${clang[@]}" -DPSEUDO_TSAN=ON
cmake --build build/clang-tsan -j "$coeurs" --target "${programmes_tsan[@]}"
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
ctest --test-dir build/clang-tsan --output-on-failure -j "$coeurs" \
  -L "^($(IFS='|'; echo "${programmes_tsan[*]}"))\$"

echo "== fuzz (${duree_fuzz} s par cible)"
# One target a core; each one's coverage at the end is printed on one line,
# and all it said when it found a fault.
export duree_fuzz
find build/clang-san/fuzz -maxdepth 1 -type f -executable -name 'fuzz_*' | sort | xargs -P "$coeurs" -n 1 bash -c '
  cible=$1
  nom=$(basename "$cible")
  nom=${nom#fuzz_}
  corpus=$(mktemp -d)
  if [ -d "fuzz/corpus/$nom" ]; then cp -r "fuzz/corpus/$nom/." "$corpus/"; fi
  statut=0
  sortie=$("$cible" -max_total_time="$duree_fuzz" -rss_limit_mb=2048 -timeout=10 "$corpus" 2>&1) || statut=$?
  rm -rf "$corpus"
  if [ "$statut" -eq 0 ]; then
    echo "$nom: $(printf "%s\n" "$sortie" | grep "cov:" | tail -n 1)"
  else
    printf "%s\n" "$sortie"
  fi
  exit "$statut"
' _
echo "tout est vert"
