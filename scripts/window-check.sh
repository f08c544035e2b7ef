#!/usr/bin/env bash
# Checks the real window end to end against derrix-sim. Runs derrix on a virtual
# X display in a fresh folder with the two pictures, its generator seeded and
# its time of day moving as derrix-sim's would (DERRIX_SEED, DERRIX_TIME), plays a
# short opening with xdotool, and compares what the window shows with
# derrix-sim's pictures of the same moments (same seed, time and inputs):
#   splash      the splash picture (derrix-sim's at 0.5 s)
#   title       the playfield after the title, the start banner waiting
#   round       the round's opening board and queue after a click
#   laid        the board after the piece in queue slot 4 was laid on a cell
#   resized     the same board after the window was made 1000x720 (letterboxed)
#   full screen the same board after F11 twice (to the full screen and back,
#               under openbox: a full screen needs a window manager)
# The window draws only what changed between two presents: the last two
# checks make sure that a resize and a full-screen switch redraw it all.
# A window picture is mapped back to 640x350: the 4:3 letterbox is cut out of
# the window, the centre of each enlarged pixel sampled and every colour taken
# to the nearest of the sixteen EGA colours (the window's smooth scaling blends
# neighbouring pixels at some columns and rows, so not every sample is pure).
# But the window's flat areas, where a window pixel equals its eight neighbours,
# must show the sixteen colours exactly: a picture with any other colour there
# never matches, and a failed check names the stray colours. The countdown digits (text row 3,
# columns 77-80) and the pointer's box (the window draws the pointer, the
# simulator's pictures do not) are left out of the comparison. Each check polls
# the window until it shows the expected picture or its time runs out.
#
# The game reseeds from the time of day's clock tick, and a click from outside
# lands in a tick of its own choosing: for the two checks after a click the
# simulator plays that click in each of the ticks around the game time that the
# window reported with its answer (DERRIX_TRACE_PRESENT logs the time of day of
# every present), two places within each tick, as the tick of the time of day
# and that of the game's clock need not turn together; the check passes when
# the window equals one of those pictures exactly.
#
#   scripts/window-check.sh
#
# Ends with "N passed, M failed" and exits non-zero when a check failed; a
# failed check leaves the window's picture, the simulator's and their
# difference in DERRIX_CHECK_OUT/<check>/. Builds derrix and derrix-sim first.
# Environment:
#   DERRIX_BUILD      build folder (default build-window)
#   DERRIX_ASSETS     the folder with DERRIX.OV1 and DERRIX.OV2 (default assets)
#   DERRIX_CHECK_OUT  where failed checks leave their pictures (default BUILD/window-check)
#   DERRIX_CHECK_SEED the generator's seed (default 7)
#   DERRIX_CHECK_KEEP=1 keep the scratch folder (both programs' pictures, scripts and logs)
set -uo pipefail
export LC_ALL=C  # a decimal point in EPOCHREALTIME and in awk

repo=$(cd "$(dirname "$0")/.." && pwd)

if [[ ${1:-} == -h || ${1:-} == --help ]]; then
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
    exit 2
fi

build=${DERRIX_BUILD:-$repo/build-window}
[[ $build == /* ]] || build=$repo/$build
assets=${DERRIX_ASSETS:-$repo/assets}
[[ $assets == /* ]] || assets=$PWD/$assets
out=${DERRIX_CHECK_OUT:-$build/window-check}
[[ $out == /* ]] || out=$PWD/$out
seed=${DERRIX_CHECK_SEED:-7}
for tool in Xvfb xdotool import convert compare cksum openbox; do
    if ! command -v "$tool" >/dev/null; then
        echo "window-check: $tool is missing (bash scripts/install-deps.sh --window)"
        echo "0 passed, 1 failed"
        exit 1
    fi
done
for f in DERRIX.OV1 DERRIX.OV2; do
    if [[ ! -f $assets/$f ]]; then
        echo "window-check: $assets/$f is missing"
        echo "0 passed, 1 failed"
        exit 1
    fi
done
if ! log=$( { [[ -f $build/CMakeCache.txt ]] || cmake -S "$repo" -B "$build" -DDERRIX_TESTS=OFF; } 2>&1 &&
            cmake --build "$build" --target derrix derrix-sim -j2 2>&1 ); then
    echo "$log"
    echo "window-check: the build failed"
    echo "0 passed, 1 failed"
    exit 1
fi
rm -rf "$out"

# With DERRIX_TIME the window's time of day moves as derrix-sim's clock would, so
# both read the same clock ticks when they reseed, until a click comes in from
# outside. 12:01:26 puts the turn of the time of day's tick nine tenths of the
# way through a tick of the game's clock: a click can be played in the sliver
# before that turn as well as in the rest of the tick.
start_time=12:01:26
start_seconds=43286
rate=$(awk 'BEGIN { printf "%.10f", 1193182 / 65536 }')

work=$(mktemp -d)
game=$work/game
sim=$work/sim
mkdir -p "$game" "$sim"
cp "$assets/DERRIX.OV1" "$assets/DERRIX.OV2" "$game/"
cp "$assets/DERRIX.OV1" "$assets/DERRIX.OV2" "$sim/"
pid=
xpid=
# shellcheck disable=SC2317  # called by the trap
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$pid" 2>/dev/null
    fi
    if [[ -n $xpid ]]; then
        kill "$xpid" 2>/dev/null
        wait "$xpid" 2>/dev/null
    fi
    if [[ -n ${DERRIX_CHECK_KEEP:-} ]]; then echo "scratch folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

passed=0
failed=0
pass() { echo "PASS $1: $2"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }
finish() {
    echo "$passed passed, $failed failed"
    ((failed == 0))
    exit
}

# The picture work runs at a lower priority: the game's clock must not stall.
quiet() { nice -n 10 "$@"; }

# The sixteen EGA colours, for checking and mapping window pictures back to colour numbers.
ega=('#000000' '#0000AA' '#00AA00' '#00AAAA' '#AA0000' '#AA00AA' '#AA5500' '#AAAAAA'
     '#555555' '#5555FF' '#55FF55' '#55FFFF' '#FF5555' '#FF55FF' '#FFFF55' '#FFFFFF')
palette=$work/palette.png
printf '%s\n' "${ega[@]}" >"$work/palette.txt"
convert "${ega[@]/#/xc:}" +append "$palette"

# Left out of the comparisons: the countdown digits (text row 3, columns 77-80),
# and the pointer's arrow (11 by 16 pixels from its tip, a pixel more all round)
# where the game parks it over queue slot 4.
digits_mask="rectangle 608,28 639,41"
pointer_mask="rectangle 240,322 252,339"
round_masks="$digits_mask;$pointer_mask"

# mask IN OUT.ppm "DRAW;...": the picture in EGA colours with the rectangles blacked out.
mask() {
    local -a rects=() args=()
    [[ -n ${3:-} ]] && IFS=';' read -r -a rects <<<"$3"
    for r in "${rects[@]}"; do args+=(-draw "$r"); done
    quiet convert "$1" +dither -remap "$palette" -fill black -stroke none "${args[@]}" -depth 8 "ppm:$2"
}

# run_sim NAME SCRIPT: runs derrix-sim on a script in $sim (pictures, trace and output there).
run_sim() {
    printf '%s\n' "$2" >"$sim/$1.txt"
    (cd "$sim" && quiet "$build/derrix-sim" --script "$1.txt" --seed "$seed" --time "$start_time" \
        --trace "$1.trace" >"$1.out" 2>&1)
}

# wait_line FROM TO: a script line that waits from one virtual time to another.
wait_line() { awk -v a="$1" -v b="$2" 'BEGIN { printf "wait %.6f", b - a }'; }

# to_window X Y: the window point in the middle of a screen pixel, as "X Y".
to_window() {
    awk -v sx="$1" -v sy="$2" -v vx="$vx" -v vy="$vy" -v vw="$vw" -v vh="$vh" '
        function ceil_div(a, b) { return int((a + b - 1) / b) }
        function mid(s, origin, size, pixels,   lo, hi) {
            lo = ceil_div(s * size, pixels); hi = ceil_div((s + 1) * size, pixels) - 1
            return origin + (hi < lo ? lo : int((lo + hi) / 2))
        }
        BEGIN { print mid(sx, vx, vw, 640), mid(sy, vy, vh, 350) }'
}

alive() {
    kill -0 "$pid" 2>/dev/null && return 0
    echo "derrix ended early:" >&2
    cat "$game/derrix.err" >&2
    return 1
}

# "COUNT TIME": how many presents derrix has made, and the wall-clock time of the last.
presents() {
    awk '/^derrix: present / { n++; t = $5 } END { sub(",", "", t); printf "%d %s\n", n, (n ? t : 0) }' \
        "$game/derrix.err"
}

# game_time_after WALL: the game's clock (seconds from its start, as derrix-sim
# counts them) at derrix's first present after WALL, read from its time of day.
game_time_after() {
    local end=$((SECONDS + 5)) t
    while ((SECONDS <= end)); do
        t=$(awk -v w="$1" -v s="$start_seconds" '/^derrix: present / {
                sub(",", "", $5); sub(",", "", $9)
                if ($5 + 0 > w + 0) { printf "%.6f\n", $9 - s; exit } }' "$game/derrix.err")
        if [[ -n $t ]]; then
            echo "$t"
            return 0
        fi
        sleep 0.02
    done
    return 1
}

# game_now: the game's clock now, reckoned from its last present.
game_now() {
    awk -v now="$EPOCHREALTIME" -v s="$start_seconds" '/^derrix: present / { w = $5; t = $9 }
        END { sub(",", "", w); sub(",", "", t); printf "%.6f\n", t - s + now - w }' "$game/derrix.err"
}

# older WALL SECONDS: true when WALL lies at least SECONDS in the past.
older() { awk -v now="$EPOCHREALTIME" -v t="$1" -v s="$2" 'BEGIN { exit !(now - t >= s) }'; }

# capture OUT.png: the window's letterbox mapped back to 640x350 in EGA colours.
# Fails, leaving the stray colours in offpalette.txt, when a flat area of the
# window shows anything but one of the sixteen colours exactly: a wrong palette
# entry must not pass as its nearest neighbour.
capture() {
    local raw=$work/raw.png crop=$work/crop.png
    quiet import -window "$win" "$raw" 2>/dev/null || return 1
    quiet convert "$raw" -crop "${vw}x${vh}+${vx}+${vy}" +repage -alpha off -depth 8 "png24:$crop" || return 1
    # Flat: the 3x3 maximum and minimum agree in every channel. Those pixels keep
    # full opacity; the colours of the opaque ones are listed.
    quiet convert "$crop" \( -clone 0 -statistic Maximum 3x3 \) \( -clone 0 -statistic Minimum 3x3 \) \
        \( -clone 1 -clone 2 -compose difference -composite -separate -evaluate-sequence max \
           -threshold 0 -negate \) -delete 1,2 -alpha off -compose CopyOpacity -composite \
        -unique-colors -depth 8 txt:- |
        grep -o '#[0-9A-Fa-f]\{8\}' | grep -i 'FF$' | cut -c1-7 | tr 'a-f' 'A-F' |
        grep -vxFf "$work/palette.txt" >"$work/offpalette.txt"
    [[ -s $work/offpalette.txt ]] && return 1
    quiet convert "$crop" -sample '640x350!' +dither -remap "$palette" -depth 8 "png:$1"
}

# await SECONDS "DRAW;..." EXPECTED.ppm...: looks at the window after each new
# present has stood for 0.2 s, until its masked picture equals one of the
# expected ones; prints the index of that one. The last look stays in last.png.
await() {
    local end=$((SECONDS + $1)) masks=$2 seen=-1 count latest i expected
    shift 2
    rm -f "$work/last.png"
    while ((SECONDS <= end)); do
        alive || return 1
        read -r count latest < <(presents)
        if ((count != seen)) && older "$latest" 0.2 && capture "$work/now.png"; then
            seen=$count
            mask "$work/now.png" "$work/now.ppm" "$masks"
            cp "$work/now.png" "$work/last.png"
            i=0
            for expected in "$@"; do
                if cmp -s "$work/now.ppm" "$expected"; then
                    echo "$i"
                    return 0
                fi
                i=$((i + 1))
            done
        fi
        sleep 0.05
    done
    return 1
}

# keep NAME SIM.png "DRAW;...": leaves the last window picture, the simulator's
# and their difference (the masked areas blacked out in both) in $out/NAME.
keep() {
    local dir=$out/$1 differing
    local -a rects=() args=()
    [[ -n $3 ]] && IFS=';' read -r -a rects <<<"$3"
    for r in "${rects[@]}"; do args+=(-draw "$r"); done
    mkdir -p "$dir"
    cp "$2" "$dir/sim.png"
    if [[ -s $work/offpalette.txt ]]; then
        echo "  the window showed colours that are none of the sixteen EGA colours: $(head -5 "$work/offpalette.txt" | tr '\n' ' ')"
        cp "$work/crop.png" "$dir/window-offpalette.png"
    fi
    if [[ -f $work/last.png ]]; then
        cp "$work/last.png" "$dir/window.png"
        cp "$work/raw.png" "$dir/window-raw.png"
        convert "$dir/window.png" -fill black -stroke none "${args[@]}" "$dir/window-masked.png"
        convert "$dir/sim.png" -fill black -stroke none "${args[@]}" "$dir/sim-masked.png"
        differing=$(compare -metric AE "$dir/window-masked.png" "$dir/sim-masked.png" "$dir/diff.png" 2>&1 >/dev/null)
        echo "  $differing pixels differ; the pictures are in $dir"
    else
        echo "  no picture of the window; the simulator's is in $dir"
    fi
}

# settle_after WALL: waits until derrix presented after WALL and then held still for 0.3 s.
settle_after() {
    local end=$((SECONDS + 10)) count latest
    while ((SECONDS <= end)); do
        alive || return 1
        read -r count latest < <(presents)
        if awk -v t="$latest" -v w="$1" 'BEGIN { exit !(t > w) }' && older "$latest" 0.3; then return 0; fi
        sleep 0.05
    done
    return 1
}

# sleep_until V: until the game's clock reaches about V (seconds).
sleep_until() {
    local left
    while alive && left=$(awk -v v="$1" -v now="$(game_now)" 'BEGIN { d = v - now; if (d > 0) printf "%.3f", (d > 0.05 ? 0.05 : d) }') &&
        [[ -n $left ]]; do
        sleep "$left"
    done
}

# click_times V: simulator times for a click near V, nearest first: two in each
# tick of the game's clock from three ticks before to three after, one on each
# side of the point where the time of day's tick turns.
click_times() {
    awk -v est="$1" -v r="$rate" -v s="$start_seconds" '
        BEGIN {
            f = s * r - int(s * r); a = (1 - f) / 2; b = 1 - f / 2
            m0 = int(est * r); n = 0
            for (m = m0 - 3; m <= m0 + 3; m++) if (m > 0) { t[n++] = (m + a) / r; t[n++] = (m + b) / r }
            for (i = 0; i < n; i++) d[i] = t[i] > est ? t[i] - est : est - t[i]
            for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (d[j] < d[i]) {
                x = d[i]; d[i] = d[j]; d[j] = x; x = t[i]; t[i] = t[j]; t[j] = x
            }
            for (i = 0; i < n; i++) printf "%.6f\n", t[i]
        }'
}

# ---- The simulator's pictures of the opening.
if ! run_sim base "wait 0.5
shot splash.png
wait 24.5
shot title.png"; then
    echo "derrix-sim failed:"
    cat "$sim/base.out"
    failed=$((failed + 6))
    finish
fi
if ! grep -q ' startRound ' "$sim/base.trace" || grep -q ' roundLoop ' "$sim/base.trace"; then
    echo "derrix-sim is not at the start banner at 25 s:"
    cat "$sim/base.trace"
    failed=$((failed + 6))
    finish
fi
mask "$sim/splash.png" "$work/splash.ppm"
mask "$sim/title.png" "$work/title.ppm" "$digits_mask"

# ---- The window, on a virtual display of its own (the server picks a free number).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.05
done
if [[ ! -s $work/display ]]; then
    echo "Xvfb did not start:"
    cat "$work/xvfb.log"
    failed=$((failed + 6))
    finish
fi
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
(cd "$game" && XDG_CONFIG_HOME=$work/config DERRIX_SEED=$seed DERRIX_TIME=$start_time DERRIX_TRACE_PRESENT=1 SDL_AUDIODRIVER=dummy \
    exec "$build/derrix" >derrix.out 2>derrix.err) &
pid=$!
win=$(timeout 15 xdotool search --sync --onlyvisible --name '^DERRIX$' | head -n 1)
if [[ -z $win ]]; then
    echo "derrix opened no window:"
    cat "$game/derrix.err"
    failed=$((failed + 6))
    finish
fi
# measure_window: the window's size and its picture's letterbox (vx vy vw vh).
measure_window() {
eval "$(xdotool getwindowgeometry --shell "$win")"
read -r vx vy vw vh < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    if (w * 3 > h * 4) { vh = h; vw = int(h * 4 / 3) } else { vw = w; vh = int(w * 3 / 4) }
    print int((w - vw) / 2), int((h - vh) / 2), vw, vh }')
echo "window ${WIDTH}x${HEIGHT}, picture ${vw}x${vh} at ${vx},${vy}"
}
measure_window

# 1. The splash, shown for a second after start-up.
if await 8 "" "$work/splash.ppm" >/dev/null; then
    pass splash "the window shows derrix-sim's splash at 0.5 s"
else
    fail splash "the window never showed derrix-sim's splash at 0.5 s"
    keep splash "$sim/splash.png" ""
fi

# 2. The playfield after the title: the board empty, the start banner waiting.
if await 60 "$digits_mask" "$work/title.ppm" >/dev/null; then
    pass title "the playfield after the title equals derrix-sim's"
else
    fail title "the playfield after the title never equalled derrix-sim's"
    keep title "$sim/title.png" "$digits_mask"
    failed=$((failed + 4))
    finish
fi

# prepare KIND SCRIPT-BEFORE SCRIPT-AFTER TIME...: one simulator run per click
# time; adds the times and their masked pictures to cand_times and cand_files.
cand_times=()
cand_files=()
prepare() {
    local kind=$1 before=$2 after=$3 t n
    shift 3
    for t in "$@"; do
        [[ " ${cand_times[*]} " == *" $t "* ]] && continue
        n=${#cand_times[@]}
        run_sim "$kind$n" "$before
$(wait_line "$from" "$t")
$after
shot $kind$n.png"
        mask "$sim/$kind$n.png" "$work/$kind$n.ppm" "$round_masks"
        cand_times+=("$t")
        cand_files+=("$kind$n")
    done
}
# distinct FILE...: how many different pictures there are among the files.
distinct() { cksum "$@" | cut -d' ' -f1 | sort -u | wc -l; }
# ordered V: the candidates' pictures, nearest to V first, as "TIME NAME" lines.
ordered() {
    local i
    for i in "${!cand_times[@]}"; do echo "${cand_times[$i]} ${cand_files[$i]}"; done |
        awk -v v="$1" '{ d = $1 > v ? $1 - v : v - $1; printf "%.6f %s %s\n", d, $1, $2 }' | sort -g | cut -d' ' -f2-
}

# 3. A click starts the round: the layout and the queue come from the click's
# clock tick. The simulator's pictures are made before the click, so that the
# round's opening animation runs with the machine to itself.
plan=$(awk -v v="$(game_now)" 'BEGIN { printf "%.6f", v + 4 }')
from=0.5
mapfile -t times < <(click_times "$plan")
prepare round "wait 0.5" "click 320 175
wait 3" "${times[@]}"
opening=$(awk '/ roundLoop / { print $1; exit }' "$sim/${cand_files[0]}.trace")
opening=$(awk -v o="$opening" -v c="${cand_times[0]}" 'BEGIN { printf "%.3f", o - c }')
sleep_until "$plan"
read -r wx wy < <(to_window 320 175)
click_wall=$EPOCHREALTIME
xdotool mousemove --window "$win" "$wx" "$wy" click 1
estimate=$(game_time_after "$click_wall") || estimate=$plan
sleep_until "$(awk -v e="$estimate" -v o="$opening" 'BEGIN { printf "%.6f", e + o + 0.3 }')"
mapfile -t times < <(click_times "$estimate")
prepare round "wait 0.5" "click 320 175
wait 3" "${times[@]}"
mapfile -t order < <(ordered "$estimate")
files=()
for line in "${order[@]}"; do files+=("$work/${line#* }.ppm"); done
if k=$(await 20 "$round_masks" "${files[@]}"); then
    start=${order[$k]%% *}
    round_shot=$sim/${order[$k]#* }.png
    pass round "the round's opening equals derrix-sim's with the click at ${start} s (the window reported ${estimate} s; ${#files[@]} click times tried, $(distinct "${files[@]}") different pictures)"
else
    fail round "the round's opening equalled none of derrix-sim's for a click near ${estimate} s"
    keep round "$sim/${order[0]#* }.png" "$round_masks"
    failed=$((failed + 3))
    echo "FAIL laid, resized, full screen: not tried"
    finish
fi

# 4. Pick up the piece in queue slot 4 and lay it on a cell that the opening left
# empty. The pick-up is searched like the start: in a round with a wandering
# obstacle, the obstacle's next cell is drawn in the pick-up's clock tick.
cell_ppm() {  # PNG COLUMN ROW OUT: the inside of a board cell
    quiet convert "$1" -crop "48x33+$((19 + 52 * ($2 - 1) + 2))+$((8 + 37 * ($3 - 1) + 2))" +repage -depth 8 "ppm:$4"
}
cell_ppm "$sim/title.png" 1 1 "$work/empty.ppm"
cell="6 6"
for c in "6 6" "2 2" "9 3" "4 7" "10 6" "3 1" "7 8" "1 5"; do
    cell_ppm "$round_shot" "${c% *}" "${c#* }" "$work/cell.ppm"
    if cmp -s "$work/cell.ppm" "$work/empty.ppm"; then
        cell=$c
        break
    fi
done
col=${cell% *}
row=${cell#* }
cx=$((19 + 52 * (col - 1) + 26))
cy=$((8 + 37 * (row - 1) + 18))

cand_times=()
cand_files=()
plan=$(awk -v v="$(game_now)" 'BEGIN { printf "%.6f", v + 4 }')
from=$start
before="wait 0.5
$(wait_line 0.5 "$start")
click 320 175"
after="click 252 327
wait 0.3
click $cx $cy
wait 1.5"
mapfile -t times < <(click_times "$plan")
prepare laid "$before" "$after" "${times[@]}"
sleep_until "$plan"
read -r wx wy < <(to_window 252 327)
pick_wall=$EPOCHREALTIME
xdotool mousemove --window "$win" "$wx" "$wy" click 1
# The piece is in hand once the window has answered; only then does the pointer go to the board.
if ! settle_after "$pick_wall"; then
    fail laid "the window did not answer the click on queue slot 4"
    failed=$((failed + 2))
    finish
fi
read -r wx wy < <(to_window "$cx" "$cy")
xdotool mousemove --window "$win" "$wx" "$wy" click 1
estimate=$(game_time_after "$pick_wall") || estimate=$plan
mapfile -t times < <(click_times "$estimate")
prepare laid "$before" "$after" "${times[@]}"
mapfile -t order < <(ordered "$estimate")
files=()
for line in "${order[@]}"; do files+=("$work/${line#* }.ppm"); done
if k=$(await 20 "$round_masks" "${files[@]}"); then
    cell_ppm "$sim/${order[$k]#* }.png" "$col" "$row" "$work/cell.ppm"
    what="laid on cell $col,$row"
    cmp -s "$work/cell.ppm" "$work/empty.ppm" && what="refused on cell $col,$row (the obstacle wandered there)"
    pass laid "the board with the piece $what equals derrix-sim's with the pick-up at ${order[$k]%% *} s (the window reported ${estimate} s; ${#files[@]} click times tried, $(distinct "${files[@]}") different pictures)"
else
    fail laid "the board after laying a piece on cell $col,$row equalled none of derrix-sim's for a pick-up near ${estimate} s"
    keep laid "$sim/${order[0]#* }.png" "$round_masks"
    failed=$((failed + 2))
    finish
fi
laid_ppm=$work/${order[$k]#* }.ppm
laid_png=$sim/${order[$k]#* }.png

# 5. The window made smaller and of another shape: the whole picture is drawn
# again, letterboxed. (At some sizes the middle of an enlarged pixel falls on
# the edge between two, where any smooth scaling shows half of each: 960 by
# 720 has no such place.)
resize_wall=$EPOCHREALTIME
xdotool windowsize "$win" 1000 720
sleep 0.5
measure_window
if settle_after "$resize_wall" && await 10 "$round_masks" "$laid_ppm" >/dev/null; then
    pass resized "after a resize to ${WIDTH}x${HEIGHT} the window still equals derrix-sim's board"
else
    fail resized "after a resize to ${WIDTH}x${HEIGHT} the window no longer equals derrix-sim's board"
    keep resized "$laid_png" "$round_masks"
fi

# 6. To the full screen and back (F11 twice): the picture comes back whole.
openbox --sm-disable >/dev/null 2>&1 &
sleep 1
xdotool key --window "$win" F11
sleep 1
measure_window
back_wall=$EPOCHREALTIME
xdotool key --window "$win" F11
sleep 1
measure_window
# The window moved under the host's pointer, which the machine's follows: back to where the game parked it.
read -r wx wy < <(to_window 241 323)
xdotool mousemove --window "$win" "$wx" "$wy"
# The window manager's arrival may have taken the focus, which pauses the game:
# a key the round has no use for goes on from a pause and is ignored otherwise.
xdotool key --window "$win" x
if settle_after "$back_wall" && await 10 "$round_masks" "$laid_ppm" >/dev/null; then
    pass "full screen" "after the full screen and back (${WIDTH}x${HEIGHT}) the window still equals derrix-sim's board"
else
    fail "full screen" "after the full screen and back the window no longer equals derrix-sim's board"
    keep full-screen "$laid_png" "$round_masks"
fi

finish
