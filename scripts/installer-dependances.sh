#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests and the tools need.
# Idempotent: packages already present are left alone, and the package lists
# are refreshed only when something is missing.
set -euo pipefail

paquets=(
  build-essential cmake ninja-build pkg-config git
  clang-14 clang-format-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsodium-dev nlohmann-json3-dev libexpected-dev libfmt-dev
  libicu-dev libzip-dev zlib1g-dev libgumbo-dev libpoppler-cpp-dev
  libcurl4-openssl-dev
  pandoc
  maint-guide-fr
  libreoffice-writer-nogui libreoffice-calc-nogui libreoffice-impress-nogui
  poppler-utils libxml2-utils
)

manquants=()
for p in "${paquets[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    manquants+=("$p")
  fi
done

if [ "${#manquants[@]}" -eq 0 ]; then
  exit 0
fi

sudo_si_besoin=()
if [ "$(id -u)" -ne 0 ]; then sudo_si_besoin=(sudo); fi

echo "installation de : ${manquants[*]}"
"${sudo_si_besoin[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_si_besoin[@]}" apt-get install -y -q --no-install-recommends "${manquants[@]}"
