#!/usr/bin/env bash
# DERRIX's speed and memory figures on this machine, each the median of RUNS
# runs (default 3), with its target, and a summary table at the end:
#   - derrix's processor use (user + system time from /proc/PID/stat, as a share
#     of one core) at the start banner, during a round's countdown, while the
#     quit question waits (Q, then N), and while the oil leaves the source and
#     tries its way (the 2 s after the countdown, no pieces laid, DERRIX.SPD 1);
#     once as derrix chooses to draw on this machine (without a graphics card:
#     in software, into the window's own surface), once through OpenGL
#     (SDL_RENDER_DRIVER=opengl, Mesa's llvmpipe without a graphics card);
#   - input to screen: from the click on queue slot 4 during the countdown
#     (xdotool, its start-up included) to the present that shows the slot
#     emptied (derrix logs every present and its changed area with
#     DERRIX_TRACE_PRESENT=1);
#   - derrix's peak memory (VmHWM from /proc/PID/status) at the end of that;
#   - the time from launching derrix to its first frame, the splash;
#   - derrix-sim's speed in virtual seconds per wall second: the automatic
#     player's whole game, and a scripted round followed by the game-over
#     question up to 600 s;
#   - the browser page's main-thread busy time at the start banner and while
#     the oil flows, in headless chromium (tests/web/bench_page.mjs; needs em++
#     and the npm packages of tests/web, else it is left out).
# derrix runs on a virtual X display of its own (Xvfb, 1280x1024, so a
# 1024x768 window) without a sound device (SDL's dummy audio driver), in a
# fresh folder with the two pictures. The phases are found from derrix's
# present log: the title is over when the window has been still for 3 s, the
# oil is flowing when two presents come less than 0.2 s apart late in the
# countdown. Builds derrix and derrix-sim first (Release, in build-bench).
# Other work on the machine shows in every figure: the load average is printed
# with each run.
#
#   scripts/bench.sh [RUNS]
#
# Environment: DERRIX_BUILD (default build-bench), DERRIX_ASSETS (default assets),
# DERRIX_MEASURE (seconds measured in each waiting phase, default 10),
# DERRIX_BENCH_OPENGL=0 (leave out the OpenGL runs), DERRIX_BENCH_PAGE=0 (leave
# out the browser page).
set -euo pipefail
export LC_ALL=C  # a decimal point in EPOCHREALTIME and in awk

runs=${1:-3}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/bench.sh [RUNS]" >&2
    exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${DERRIX_BUILD:-$repo/build-bench}
[[ $build == /* ]] || build=$repo/$build
assets=${DERRIX_ASSETS:-$repo/assets}
[[ $assets == /* ]] || assets=$PWD/$assets
measure=${DERRIX_MEASURE:-10}

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "bench: $tool is missing (bash scripts/install-deps.sh --window)" >&2
        exit 1
    fi
done
for f in DERRIX.OV1 DERRIX.OV2; do
    if [[ ! -f $assets/$f ]]; then
        echo "bench: $assets/$f is missing" >&2
        exit 1
    fi
done
if ! log=$( { [[ -f $build/CMakeCache.txt ]] ||
              cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDERRIX_TESTS=OFF; } 2>&1 &&
            cmake --build "$build" --target derrix derrix-sim -j2 2>&1 ); then
    echo "$log" >&2
    exit 1
fi
build_type=$(awk -F= '/^CMAKE_BUILD_TYPE:/ { print $2 }' "$build/CMakeCache.txt")

work=$(mktemp -d)
pid=
xpid=
# shellcheck disable=SC2317  # called by the trap
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$pid" 2>/dev/null || true
    fi
    if [[ -n $xpid ]]; then
        kill "$xpid" 2>/dev/null || true
        wait "$xpid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A virtual display of our own; the server picks a free number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.05
done
if [[ ! -s $work/display ]]; then
    echo "bench: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
hz=$(getconf CLK_TCK)

# Ends the run (a subshell of its own) and derrix with it.
die() {
    echo "bench: $*" >&2
    if [[ -n ${game:-} && -f $game/derrix.err ]]; then grep -v '^derrix: present ' "$game/derrix.err" >&2 || true; fi
    if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
    exit 1
}
alive() { kill -0 "$pid" 2>/dev/null || die "derrix ended early"; }
# User plus system time of the whole process, in clock ticks.
cpu() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
# "COUNT WALL": derrix's presents so far and the wall-clock time of the last.
presents() {
    awk '/^derrix: present / { n++; t = $5 } END { sub(",", "", t); printf "%d %s\n", n, (n ? t : 0) }' \
        "$game/derrix.err"
}
since() { awk -v now="$EPOCHREALTIME" -v t="$1" 'BEGIN { printf "%.3f", now - t }'; }
# Voluntary context switches of the main thread: its wake-ups.
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/task/$pid/status"; }
# share SECONDS: "PERCENT WAKEUPS": derrix's share of one core over the next
# SECONDS, and its main thread's wake-ups a second.
share() {
    local c0 c1 s0 s1 t0 t1
    alive
    c0=$(cpu)
    s0=$(switches)
    t0=$EPOCHREALTIME
    sleep "$1"
    alive
    c1=$(cpu)
    s1=$(switches)
    t1=$EPOCHREALTIME
    awk -v c="$((c1 - c0))" -v w="$((s1 - s0))" -v hz="$hz" -v a="$t0" -v b="$t1" \
        'BEGIN { printf "%.2f %.0f\n", 100 * c / hz / (b - a), w / (b - a) }'
}

# to_window X Y: the window point in the middle of a screen pixel, as "X Y" (WIDTH and HEIGHT: the window's size).
to_window() {
    awk -v sx="$1" -v sy="$2" -v w="$WIDTH" -v h="$HEIGHT" '
        function ceil_div(a, b) { return int((a + b - 1) / b) }
        function mid(s, origin, size, pixels,   lo, hi) {
            lo = ceil_div(s * size, pixels); hi = ceil_div((s + 1) * size, pixels) - 1
            return origin + (hi < lo ? lo : int((lo + hi) / 2))
        }
        BEGIN {
            if (w * 3 > h * 4) { vh = h; vw = int(h * 4 / 3) } else { vw = w; vh = int(w * 3 / 4) }
            print mid(sx, int((w - vw) / 2), vw, 640), mid(sy, int((h - vh) / 2), vh, 350)
        }'
}

# One run of derrix, with SDL_RENDER_DRIVER=$2 when given: prints "FIRST_MS
# BANNER COUNTDOWN DIALOG OIL PEAK_MB WAKEUPS LATENCY_MS RENDERER", the wake-ups
# a second at the banner, during the countdown and at the question joined by slashes.
desktop_run() {
    game=$work/run$1${2:+-$2}
    mkdir -p "$game"
    cp "$assets/DERRIX.OV1" "$assets/DERRIX.OV2" "$game/"
    echo 1 >"$game/DERRIX.SPD"
    local launch win first count latest key_wall click_wall pick_wall n t banner countdown dialog oil peak renderer
    local wb wc wd latency wx wy
    local -a driver=()
    [[ -n ${2:-} ]] && driver=("SDL_RENDER_DRIVER=$2")
    launch=$EPOCHREALTIME
    (cd "$game" && exec env "${driver[@]}" XDG_CONFIG_HOME=$game/config DERRIX_TRACE_PRESENT=1 SDL_AUDIODRIVER=dummy "$build/derrix" >derrix.out 2>derrix.err) &
    pid=$!
    win=$(timeout 15 xdotool search --sync --onlyvisible --name '^DERRIX$' | head -n 1)
    [[ -n $win ]] || die "derrix opened no window"

    # The first frame: the splash, the first present that is not all black.
    for _ in $(seq 200); do
        first=$(awk '/^derrix: present / && $10 + 0 > 0 { sub(",", "", $5); print $5; exit }' "$game/derrix.err")
        [[ -n $first ]] && break
        sleep 0.05
    done
    [[ -n $first ]] || die "derrix showed no splash"
    first=$(awk -v a="$launch" -v b="$first" 'BEGIN { printf "%.1f", 1000 * (b - a) }')

    # The title is over and the start banner waits once the window has been still for 3 s.
    for _ in $(seq 600); do
        alive
        read -r count latest < <(presents)
        if ((count >= 4)) && awk -v s="$(since "$latest")" 'BEGIN { exit !(s >= 3) }'; then break; fi
        sleep 0.1
    done
    read -r banner wb < <(share "$measure")

    # A click starts the round; its opening takes under a second, its countdown 40 s.
    click_wall=$EPOCHREALTIME
    xdotool mousemove --window "$win" 512 384 click 1
    sleep 2
    read -r countdown wc < <(share "$measure")

    # Q asks whether to quit; the countdown stands still while the question waits.
    key_wall=$EPOCHREALTIME
    xdotool key --window "$win" q
    sleep 1
    read -r dialog wd < <(share "$measure")
    # The question showed at once, and the countdown stood still behind it.
    n=$(awk -v w="$key_wall" '/^derrix: present / { sub(",", "", $5); t = $5 + 0
            if (t > w && t <= w + 1) shown++; if (t > w + 1) later++ }
        END { print (shown > 0 && later <= 1) ? "yes" : "no" }' "$game/derrix.err")
    [[ $n == yes ]] || die "the quit question did not show, or the countdown went on behind it"
    xdotool key --window "$win" n

    # Input to screen: a click on the piece in queue slot 4 empties the slot
    # (screen pixels 228..279 by 310..346); the present that shows it is the
    # first after the click whose changed area reaches into the slot.
    eval "$(xdotool getwindowgeometry --shell "$win")"
    read -r wx wy < <(to_window 252 327)
    sleep 0.5
    xdotool mousemove --window "$win" "$wx" "$wy"
    sleep 0.5
    pick_wall=$EPOCHREALTIME
    xdotool click 1
    latency=
    for _ in $(seq 40); do
        latency=$(awk -v w="$pick_wall" '/^derrix: present / && /changed/ { sub(",", "", $5); t = $5 + 0
                c = $0; sub(/.*changed /, "", c); split(c, a, /[ ,]+/); x = a[1]; y = a[2]; cw = a[3]; ch = a[4]
                if (t > w && x < 280 && x + cw > 228 && y < 347 && y + ch > 310) { printf "%.1f\n", 1000 * (t - w); exit } }' \
            "$game/derrix.err")
        [[ -n $latency ]] && break
        sleep 0.05
    done
    [[ -n $latency ]] || die "the click on queue slot 4 showed nothing"

    # The oil leaves the source: presents come close together instead of once a second.
    for _ in $(seq 900); do
        alive
        t=$(awk -v w="$click_wall" '/^derrix: present / { sub(",", "", $5); t = $5 + 0
                if (t > w + 30 && p > w + 30 && t - p < 0.2) { printf "%.6f\n", t; exit } p = t }' "$game/derrix.err")
        [[ -n $t ]] && break
        sleep 0.05
    done
    [[ -n $t ]] || die "the oil did not start"
    read -r oil _ < <(share 2)
    n=$(awk -v a="$t" '/^derrix: present / { sub(",", "", $5); if ($5 + 0 > a + 0 && $5 + 0 <= a + 2) n++ } END { print n + 0 }' \
        "$game/derrix.err")
    ((n >= 10)) || die "the oil was not flowing in the 2 s measured ($n presents)"

    peak=$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
    # What draws the window: Mesa's software OpenGL (llvmpipe) is what SDL picks on Xvfb.
    if grep -q 'libLLVM\|swrast_dri\|llvmpipe' "/proc/$pid/maps"; then
        renderer=opengl-llvmpipe
    elif grep -q 'libGL' "/proc/$pid/maps"; then
        renderer=opengl
    else
        renderer=$(awk '/^derrix: drawn by / { print $4; exit }' "$game/derrix.err")
        renderer=software-${renderer:-unknown}
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
    echo "$first $banner $countdown $dialog $oil $peak $wb/$wc/$wd $latency $renderer"
}

# One run of derrix-sim: prints "AUTOPLAY_SPEED SCRIPTED_SPEED" (virtual seconds per wall second).
sim_run() {
    local dir=$work/sim$1 t0 t1 v
    mkdir -p "$dir"
    cp "$assets/DERRIX.OV1" "$assets/DERRIX.OV2" "$dir/"
    t0=$EPOCHREALTIME
    (cd "$dir" && "$build/derrix-sim" --autoplay --games 1 --seed 1 --trace auto.trace >auto.out 2>&1) ||
        die "derrix-sim --autoplay failed: $(cat "$dir/auto.out")"
    t1=$EPOCHREALTIME
    v=$(tail -n 1 "$dir/auto.trace" | cut -d' ' -f1)
    local autoplay
    autoplay=$(awk -v v="$v" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", v / (b - a) }')
    rm -f "$dir/DERRIX.HSC"
    printf 'wait 10\nclick 320 175\n' >"$dir/round.txt"
    t0=$EPOCHREALTIME
    (cd "$dir" && "$build/derrix-sim" --script round.txt --seed 1 --max-seconds 600 >round.out 2>&1) ||
        die "derrix-sim failed: $(cat "$dir/round.out")"
    t1=$EPOCHREALTIME
    echo "$autoplay $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", 600 / (b - a) }')"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

load() { cut -d' ' -f1-3 /proc/loadavg; }
# The browser page, when it can be built and driven.
page_ok=no
if [[ ${DERRIX_BENCH_PAGE:-1} != 0 ]] && command -v em++ >/dev/null && command -v node >/dev/null &&
    [[ -d $repo/tests/web/node_modules/playwright-core ]]; then
    if bash "$repo/scripts/web.sh" build >"$work/web-build.log" 2>&1; then page_ok=yes; else cat "$work/web-build.log" >&2; fi
fi

echo "derrix and derrix-sim from $build ($build_type build), $runs runs, $(nproc) cores, load average $(load)"
firsts=() banners=() countdowns=() dialogs=() oils=() peaks=() autos=() scripted=() latencies=()
gl_oils=() gl_banners=() page_waits=() page_oils=()
for ((i = 1; i <= runs; i++)); do
    read -r f b c d o p w l renderer < <(desktop_run "$i")
    printf 'run %d: first frame %s ms; processor: banner %s%%, countdown %s%%, quit question %s%%, oil %s%%; input to screen %s ms; peak memory %s MB; wake-ups a second %s; drawn by %s; load %s\n' \
        "$i" "$f" "$b" "$c" "$d" "$o" "$l" "$p" "$w" "$renderer" "$(load)"
    firsts+=("$f") banners+=("$b") countdowns+=("$c") dialogs+=("$d") oils+=("$o") peaks+=("$p") latencies+=("$l")
done
if [[ ${DERRIX_BENCH_OPENGL:-1} != 0 ]]; then
    for ((i = 1; i <= runs; i++)); do
        read -r _ b c d o p w l gl_renderer < <(desktop_run "$i" opengl)
        printf 'run %d, OpenGL: processor: banner %s%%, countdown %s%%, quit question %s%%, oil %s%%; input to screen %s ms; peak memory %s MB; drawn by %s; load %s\n' \
            "$i" "$b" "$c" "$d" "$o" "$l" "$p" "$gl_renderer" "$(load)"
        gl_oils+=("$o") gl_banners+=("$b")
    done
fi
for ((i = 1; i <= runs; i++)); do
    read -r a s < <(sim_run "$i")
    printf 'run %d: derrix-sim %sx real time with the automatic player, %sx for a scripted round; load %s\n' "$i" "$a" "$s" "$(load)"
    autos+=("$a") scripted+=("$s")
done
if [[ $page_ok == yes ]]; then
    for ((i = 1; i <= runs; i++)); do
        if read -r pw po < <(DERRIX_PAGE=$repo/build-web DERRIX_WORK=$work DERRIX_MEASURE=$measure \
                node "$repo/tests/web/bench_page.mjs"); then
            printf 'run %d: browser page main thread: waiting %s%%, oil %s%%; load %s\n' "$i" "$pw" "$po" "$(load)"
            page_waits+=("$pw") page_oils+=("$po")
        fi
    done
fi

# row NAME VALUE UNIT TARGET-TEXT TEST: one line of the summary; TEST is an awk condition on v.
verdicts=0
row() {
    local ok
    if [[ -z $2 ]]; then
        printf '%-44s %10s %-3s  %-20s %s\n' "$1" "-" "" "$4" "not measured"
        return
    fi
    ok=$(awk -v v="$2" "BEGIN { print ($5) ? \"yes\" : \"NO\" }")
    [[ $ok == yes ]] || verdicts=$((verdicts + 1))
    printf '%-44s %10s %-3s  %-20s %s\n' "$1" "$2" "$3" "$4" "$ok"
}
med() { if (($#)); then median "$@"; fi; }
frame_ms=16.7
echo
printf '%-44s %10s %-3s  %-20s %s\n' "figure (median of $runs)" "value" "" "target" "met"
row "processor, waiting at the start banner" "$(med "${banners[@]}")" "%" "under 1.5% of a core" "v < 1.5"
row "processor, waiting during the countdown" "$(med "${countdowns[@]}")" "%" "under 1.5% of a core" "v < 1.5"
row "processor, waiting at the quit question" "$(med "${dialogs[@]}")" "%" "under 1.5% of a core" "v < 1.5"
row "processor, oil flowing" "$(med "${oils[@]}")" "%" "under 3% of a core" "v < 3"
row "processor, OpenGL, start banner" "$(med "${gl_banners[@]}")" "%" "measured" "1"
row "processor, OpenGL, oil flowing" "$(med "${gl_oils[@]}")" "%" "under 20% (was 20-25)" "v < 20"
row "browser page, waiting at the start banner" "$(med "${page_waits[@]}")" "%" "under 2% of a core" "v < 2"
row "browser page, oil flowing" "$(med "${page_oils[@]}")" "%" "measured" "1"
row "input to screen (click to present)" "$(med "${latencies[@]}")" "ms" "within $frame_ms + 10 ms" "v <= $frame_ms + 10"
row "peak memory (VmHWM)" "$(med "${peaks[@]}")" "MB" "under 30 MB" "v < 30"
row "launch to first frame (the splash)" "$(med "${firsts[@]}")" "ms" "within 150 ms" "v <= 150"
row "derrix-sim, automatic player" "$(med "${autos[@]}")" "x" "at least 1000x" "v >= 1000"
row "derrix-sim, scripted round to 600 s" "$(med "${scripted[@]}")" "x" "at least 500x" "v >= 500"
echo "load average at the end: $(load) (other work on the machine shows in these figures)"
echo "derrix drew with: $renderer, and ${gl_renderer:-no OpenGL run} for the OpenGL figures"
if ((verdicts > 0)); then echo "$verdicts figures miss their targets"; fi
