#!/usr/bin/env bash
# How much processor derrix uses while the player does nothing: at the round's
# start banner (the game waits for a click, polling) and during the countdown
# of a round (the round loop polls every millisecond and redraws the count).
# Runs derrix on a virtual X display without sound, three times by default,
# and prints the median share of one core for each, from the process's user
# and system time in /proc over 10 seconds. Builds derrix first when needed.
#
#   scripts/bench-idle.sh [RUNS]
#
# Environment: DERRIX_BUILD (default build-sdl), DERRIX_ASSETS (the folder with
# DERRIX.OV1 and DERRIX.OV2, default assets), DERRIX_SETTLE (seconds from start
# to the start banner, default 12), DERRIX_MEASURE (seconds measured, default 10).
set -euo pipefail

runs=${1:-3}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${DERRIX_BUILD:-$repo/build-sdl}
[[ $build == /* ]] || build=$repo/$build
assets=${DERRIX_ASSETS:-$repo/assets}

for f in DERRIX.OV1 DERRIX.OV2; do
    if [[ ! -f $assets/$f ]]; then
        echo "bench-idle: $assets/$f is missing; the game would stop at start-up" >&2
        exit 1
    fi
done
if ! log=$( { [[ -f $build/CMakeCache.txt ]] || cmake -S "$repo" -B "$build"; } 2>&1 &&
            cmake --build "$build" --target derrix -j2 2>&1 ); then
    echo "$log" >&2
    exit 1
fi

# One run: prints "BANNER_PERCENT COUNTDOWN_PERCENT BANNER_WAKEUPS_PER_SECOND".
one_run() {
    local work
    work=$(mktemp -d)
    cp "$assets/DERRIX.OV1" "$assets/DERRIX.OV2" "$work/"
    DERRIX_BIN=$build/derrix DERRIX_WORK=$work \
    DERRIX_SETTLE=${DERRIX_SETTLE:-12} DERRIX_MEASURE=${DERRIX_MEASURE:-10} \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        set -euo pipefail
        cd "$DERRIX_WORK"
        XDG_CONFIG_HOME="$DERRIX_WORK/config" SDL_AUDIODRIVER=dummy "$DERRIX_BIN" >derrix.out 2>&1 &
        pid=$!
        hz=$(getconf CLK_TCK)
        # User plus system time of the whole process, in clock ticks.
        cpu() { sed "s/^.*) //" "/proc/$pid/stat" | awk "{ print \$12 + \$13 }"; }
        # Voluntary context switches of the main thread: its wake-ups.
        switches() { awk "/^voluntary_ctxt_switches/ { print \$2 }" "/proc/$pid/task/$pid/status"; }
        alive() {
            kill -0 "$pid" 2>/dev/null && return 0
            echo "derrix ended early:" >&2; cat derrix.out >&2; exit 1
        }
        win=$(timeout 10 xdotool search --sync --onlyvisible --name "^DERRIX$" | head -n 1)
        sleep "$DERRIX_SETTLE"
        alive
        c0=$(cpu); s0=$(switches); t0=$(date +%s.%N)
        sleep "$DERRIX_MEASURE"
        alive
        c1=$(cpu); s1=$(switches); t1=$(date +%s.%N)
        # A click starts the round; its countdown runs 40 seconds.
        xdotool mousemove --window "$win" 512 384 click 1
        sleep 2
        alive
        c2=$(cpu); t2=$(date +%s.%N)
        sleep "$DERRIX_MEASURE"
        alive
        c3=$(cpu); t3=$(date +%s.%N)
        kill "$pid"; wait "$pid" || true
        awk -v a="$((c1 - c0))" -v b="$((c3 - c2))" -v hz="$hz" -v w="$((s1 - s0))" \
            -v t0="$t0" -v t1="$t1" -v t2="$t2" -v t3="$t3" \
            "BEGIN { d1 = t1 - t0; d2 = t3 - t2;
                     printf \"%.2f %.2f %.0f\n\", 100 * a / hz / d1, 100 * b / hz / d2, w / d1 }"
    '
    rm -rf "$work"
}

banner=()
countdown=()
wakeups=()
for ((i = 1; i <= runs; i++)); do
    read -r b c w < <(one_run)
    printf 'run %d: start banner %s%%, countdown %s%%, %s wake-ups a second\n' "$i" "$b" "$c" "$w"
    banner+=("$b")
    countdown+=("$c")
    wakeups+=("$w")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "idle while waiting at the start banner: $(median "${banner[@]}")% of one core ($(median "${wakeups[@]}") wake-ups a second)"
echo "idle during the countdown: $(median "${countdown[@]}")% of one core"
