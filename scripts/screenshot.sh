#!/usr/bin/env bash
# Runs derrix on a virtual X display and saves a picture of its window, to see
# what a player sees. Builds derrix first when needed.
#
#   scripts/screenshot.sh OUT.png [SECONDS] [XDOTOOL-COMMAND ...]
#
# Waits SECONDS (default 8) after the window opens, then runs each xdotool
# command in turn (one quoted string each; WIN stands for the window), half a
# second apart, and takes the picture. For example:
#   scripts/screenshot.sh /tmp/round.png 8 "mousemove --window WIN 512 384 click 1"
# Environment:
#   DERRIX_BUILD   build folder (default build-sdl)
#   DERRIX_SCREEN  the virtual display (default 1280x1024x24)
#   DERRIX_WINDOW  WxH: resize the window to this before the commands
#   DERRIX_ROOT=1  picture the whole display instead of the window
#   DERRIX_ASSETS  the folder with DERRIX.OV1 and DERRIX.OV2 (default assets)
# The game runs in a fresh temporary folder holding only the two pictures
# (when they exist), without sound.
set -euo pipefail

if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
    exit 2
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${DERRIX_BUILD:-$repo/build-sdl}
[[ $build == /* ]] || build=$repo/$build
out=$1
[[ $out == /* ]] || out=$PWD/$out
wait_seconds=${2:-8}
shift $(( $# >= 2 ? 2 : 1 ))

if ! log=$( { [[ -f $build/CMakeCache.txt ]] || cmake -S "$repo" -B "$build"; } 2>&1 &&
            cmake --build "$build" --target derrix -j2 2>&1 ); then
    echo "$log" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
assets=${DERRIX_ASSETS:-$repo/assets}
for f in DERRIX.OV1 DERRIX.OV2; do
    if [[ -f $assets/$f ]]; then cp "$assets/$f" "$work/"; fi
done

export DERRIX_BIN=$build/derrix DERRIX_OUT=$out DERRIX_WAIT=$wait_seconds DERRIX_WORK=$work
export DERRIX_WINDOW=${DERRIX_WINDOW:-} DERRIX_ROOT=${DERRIX_ROOT:-}
xvfb-run -a -s "-screen 0 ${DERRIX_SCREEN:-1280x1024x24}" bash -c '
    set -euo pipefail
    cd "$DERRIX_WORK"
    XDG_CONFIG_HOME="$DERRIX_WORK/config" SDL_AUDIODRIVER=dummy "$DERRIX_BIN" >derrix.out 2>&1 &
    pid=$!
    win=$(timeout 10 xdotool search --sync --onlyvisible --name "^DERRIX$" | head -n 1)
    sleep "$DERRIX_WAIT"
    if [[ -n $DERRIX_WINDOW ]]; then
        xdotool windowsize "$win" "${DERRIX_WINDOW%x*}" "${DERRIX_WINDOW#*x}"
        sleep 0.5
    fi
    for command in "$@"; do
        # shellcheck disable=SC2086
        xdotool ${command//WIN/$win}
        sleep 0.5
    done
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "derrix ended before the picture was taken:" >&2
        cat derrix.out >&2
        exit 1
    fi
    if [[ -n $DERRIX_ROOT ]]; then
        import -window root "$DERRIX_OUT"
    else
        import -window "$win" "$DERRIX_OUT"
    fi
    kill "$pid"
    wait "$pid" || true
' screenshot "$@"
echo "$out"
