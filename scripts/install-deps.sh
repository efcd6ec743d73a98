#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Idempotent and quiet when everything is already present. Run as root.
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  qt6-base-dev libgl-dev
  libeigen3-dev
  libbenchmark-dev
  fonts-urw-base35 fonts-dejavu-core
  poppler-utils
  dpkg-dev appstream desktop-file-utils
  binutils-mingw-w64-x86-64 gcc-mingw-w64-x86-64-win32 icoutils
  # scripts/check.sh: fuzzing (Clang, libFuzzer, symbolizer) and static analysis
  clang libclang-rt-dev llvm
  clang-tidy cppcheck
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Some packages are missing; run this script as root (or with sudo)." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
