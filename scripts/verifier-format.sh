#!/usr/bin/env bash
# Fails when a tracked C++ source does not follow .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t fichiers < <(git ls-files -co --exclude-standard -- '*.cpp' '*.hpp' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
[ "${#fichiers[@]}" -eq 0 ] && exit 0
clang-format-14 --dry-run --Werror "${fichiers[@]}"
