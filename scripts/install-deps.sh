#!/usr/bin/env bash
# Installs the Debian packages that building and testing need; skips the
# package manager when all of them are present already.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  fonts-wqy-zenhei xdg-utils ffmpeg
  zlib1g-dev libexpat1-dev nlohmann-json3-dev
  libheif-examples webp imagemagick libimage-exiftool-perl
  clang clang-format libclang-rt-14-dev
  dpkg-dev lintian appstream desktop-file-utils man-db groff-base file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
