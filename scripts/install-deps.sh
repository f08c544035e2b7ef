#!/usr/bin/env bash
# Installs the Debian packages DERRIX builds and tests with, when they are missing.
#   install-deps.sh          what the game and its tests need
#   install-deps.sh --window also what the tests of the real window need (Xvfb, xdotool, ImageMagick, openbox)
#   install-deps.sh --fuzz   also what the fuzz entries need (clang and its libFuzzer runtime)
#   install-deps.sh --font   also the console fonts that tools/make_font.py reads (console-data)
#   install-deps.sh --install also what the checks of the install and the package need
# The options may be given together.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libsdl2-dev libpng-dev zlib1g-dev)
for option in "$@"; do
  case $option in
    --window) packages+=(xvfb xdotool imagemagick x11-utils openbox) ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --font) packages+=(console-data) ;;
    --install) packages+=(dpkg-dev desktop-file-utils appstream lintian man-db libgtk-3-bin) ;;
    *) echo "install-deps: unknown option $option" >&2; exit 2 ;;
  esac
done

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
