#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, if any are missing. Idempotent: with
# everything in place it only checks. As root it installs; otherwise through sudo when sudo works
# without a password; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(
  cmake g++ make pkgconf
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev librecast-dev
  nlohmann-json3-dev libsqlite3-dev libcli11-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libimgui-dev libstb-dev libtinygltf-dev
  xvfb xauth fonts-dejavu-core
  clang-format-14 clang-tidy-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "These Debian packages are missing. Install them with:"
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi
