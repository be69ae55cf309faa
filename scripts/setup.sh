#!/usr/bin/env bash
# Installs every Debian package the host needs to build, run and test.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsndfile1-dev libfreetype-dev libfontconfig-dev
  fontconfig fonts-dejavu-core
  liblua5.1-0 liblua5.1-0-dev libluajit-5.1-2 libluajit-5.1-dev
  libgl1-mesa-dri libegl-mesa0 libegl-dev libgl-dev libgles-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang clang-format
  # the tests' PNG encoder compresses with zlib
  zlib1g-dev
  sox python3 valgrind bc time
  # an X server for the tests that need a real display
  xvfb
  # the install tests check the desktop entry, the metainfo and the manual page
  appstream desktop-file-utils groff-base
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
