#!/usr/bin/env bash
# Rewrites every tracked C++ source in the project's format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -co --exclude-standard -- '*.cpp' '*.hpp' | while read -r f; do [ -f "$f" ] && echo "$f"; done | xargs -r clang-format-14 -i
