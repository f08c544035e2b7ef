#!/usr/bin/env bash
# Builds DERRIX and starts it in your own data folder, where the high score
# table lives on across rebuilds: ${XDG_DATA_HOME:-~/.local/share}/derrix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DDERRIX_TESTS=OFF >/dev/null
cmake --build "$root/build-release" -j"$(nproc)" --target derrix
data="${XDG_DATA_HOME:-$HOME/.local/share}/derrix"
mkdir -p "$data"
cp "$root/assets/DERRIX.OV1" "$root/assets/DERRIX.OV2" "$data/"
cd "$data"
exec "$root/build-release/derrix" "$@"
