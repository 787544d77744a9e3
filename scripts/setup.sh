#!/usr/bin/env bash
# Installs what the game needs to build and run on Debian 12, only what is missing.
# Used by run_game.sh and run_tests.sh; safe to run again.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-gfx-dev
  nlohmann-json3-dev libcurl4-openssl-dev libssl-dev zlib1g-dev libgtest-dev libgmock-dev
  fonts-noto-color-emoji fonts-dejavu-core fonts-comfortaa fonts-quicksand fonts-droid-fallback
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
