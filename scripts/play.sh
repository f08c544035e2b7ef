#!/usr/bin/env bash
# Builds DERRIX, installs it into build-release/stage and starts it from there.
# Like an installed game it plays in your own data folder,
# ${XDG_DATA_HOME:-~/.local/share}/derrix, where the high score table lives on
# across rebuilds (or in the current folder, when that holds both pictures).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DDERRIX_TESTS=OFF >/dev/null
cmake --build "$root/build-release" -j"$(nproc)"
cmake --install "$root/build-release" --prefix "$root/build-release/stage" >/dev/null
exec "$root/build-release/stage/bin/derrix" "$@"
