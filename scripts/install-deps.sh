#!/usr/bin/env bash
# Installs the Debian packages DERRIX builds and tests with, when they are missing.
#   install-deps.sh          what the game and its tests need
#   install-deps.sh --window also what the tests of the real window need (Xvfb, xdotool, ImageMagick)
#   install-deps.sh --fuzz   also what the fuzz entries need (clang and its libFuzzer runtime)
#   install-deps.sh --font   also the console fonts that tools/make_font.py reads (console-data)
set -euo pipefail

packages=(cmake g++ make libgtest-dev libsdl2-dev libpng-dev)
if [[ ${1:-} == --window ]]; then
  packages+=(xvfb xdotool imagemagick x11-utils)
fi
if [[ ${1:-} == --fuzz ]]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [[ ${1:-} == --font ]]; then
  packages+=(console-data)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
