#!/usr/bin/env bash
# Checks the real window end to end against derrix-sim, through the replay the
# window records. derrix runs on a virtual X display in a fresh folder with
# the two pictures and is played with xdotool: a click starts the round, a
# piece is picked up and laid, H shows the high scores, S switches the sound
# off, P pauses and a key goes on, the window is resized and switched to the
# full screen and back, space makes the oil race, the game ends in the table
# (initials ABC) and N leaves. Along the way the window is looked at whenever
# it has stood still, and each look is written down with the machine's time of
# the present it shows (DERRIX_TRACE_PRESENT logs it). Then derrix-sim plays
# the window's recording back:
#   verify      derrix-sim --replay --verify: the same score, level and table
#               row as the window's game (row 1)
#   splash, title, round, laid, high-scores, sound-off, resized, full-screen,
#   play-again  the window's picture equals derrix-sim's picture at the same
#               machine time (after the resize and the full screen switch the
#               whole picture must have been drawn again)
#   replay-watched  derrix --replay plays the recording in the window, as fast
#               as it goes (key 0), to its end without a difference, holds the
#               end until a key, and leaves the player's table alone
#   replay-left Esc during a replay closes the window at once, status 0
#   demo        derrix --autoplay plays until a key ends it with status 0, and
#               its recorded game replays in derrix-sim as it went
# A window picture is mapped back to 640x350: the 4:3 letterbox is cut out of
# the window, the centre of each enlarged pixel sampled and every colour taken
# to the nearest of the sixteen EGA colours (the window's smooth scaling blends
# neighbouring pixels at some columns and rows, so not every sample is pure).
# But the window's flat areas, where a window pixel equals its eight
# neighbours, must show the sixteen colours exactly: a picture with any other
# colour there never matches, and a failed check names the stray colours. Left
# out of the comparison: the pointer's arrow where the window reported it, and
# the corner where the window marks the sound off (both drawn by the window
# over the picture, never by the game).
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
#   DERRIX_CHECK_KEEP=1 keep the scratch folder (pictures, the replay and logs)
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
looks=(splash title round laid high-scores sound-off resized full-screen play-again)
checks=(verify "${looks[@]}" replay-watched replay-left demo)
for tool in Xvfb xdotool import convert compare openbox; do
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

# shellcheck source=scripts/lib/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/checks.sh"

# not_tried FROM: the checks from FROM on fail as not tried, and the script ends.
not_tried() {
    local on=0 c
    for c in "${checks[@]}"; do
        [[ $c == "$1" ]] && on=1
        ((on)) && fail "$c" "not tried"
    done
    finish
}

# The picture work runs at a lower priority: the game's clock must not stall.
quiet() { nice -n 10 "$@"; }

# The sixteen EGA colours, for checking and mapping window pictures back to colour numbers.
ega=('#000000' '#0000AA' '#00AA00' '#00AAAA' '#AA0000' '#AA00AA' '#AA5500' '#AAAAAA'
     '#555555' '#5555FF' '#55FF55' '#55FFFF' '#FF5555' '#FF55FF' '#FFFF55' '#FFFFFF')
palette=$work/palette.png
printf '%s\n' "${ega[@]}" >"$work/palette.txt"
convert "${ega[@]/#/xc:}" +append "$palette"

# The window's speaker-off mark, bottom right (a pixel more all round).
sound_mask="rectangle 612,330 639,349"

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
    grep -v '^derrix: present ' "$game/derrix.err" >&2
    return 1
}

# last_present: "COUNT WALL MACHINE X Y SHOWN TYPING" of derrix's last present
# (0 0 0 0 0 hidden no before the first).
last_present() {
    awk '/^derrix: present / { n++; line = $0 }
        END {
            if (!n) { print "0 0 0 0 0 hidden no"; exit }
            split(line, f, " "); wall = f[5]; sub(",", "", wall)
            m = line; sub(/.*, machine /, "", m); split(m, g, /[ ,]+/)
            typing = line ~ /, typing$/ ? "yes" : "no"
            printf "%d %s %s %s %s %s %s\n", n, wall, g[1], g[3], g[4], g[5], typing
        }' "$game/derrix.err"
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
    quiet convert "$crop" -sample '640x350!' +dither -remap "$palette" -depth 8 "png:$1"
}

# look NAME [SECONDS]: once the window has stood still for 0.3 s, takes its
# picture into looks/NAME.png and writes down the machine's time and the
# pointer of the present it shows (a present during the look: looks again).
# Gives up after SECONDS (default 20).
mkdir -p "$work/looks"
: >"$work/looks.txt"
look() {
    local name=$1 end=$((SECONDS + ${2:-20})) before after
    while ((SECONDS <= end)); do
        alive || return 1
        before=$(last_present)
        read -r _ wall _ <<<"$before"
        if [[ $wall != 0 ]] && older "$wall" 0.3 && capture "$work/looks/$name.png"; then
            after=$(last_present)
            if [[ $before == "$after" ]]; then
                cp "$work/offpalette.txt" "$work/looks/$name.offpalette"
                cp "$work/raw.png" "$work/looks/$name.raw.png"
                read -r _ _ machine x y shown _ <<<"$after"
                echo "$name $machine $x $y $shown" >>"$work/looks.txt"
                return 0
            fi
        fi
        sleep 0.05
    done
    echo "the window never stood still for its look at $name" >&2
    return 1
}

# settle_after WALL: waits until derrix presented after WALL and then held still for 0.3 s.
settle_after() {
    local end=$((SECONDS + 10)) wall
    while ((SECONDS <= end)); do
        alive || return 1
        read -r _ wall _ < <(last_present)
        if awk -v t="$wall" -v w="$1" 'BEGIN { exit !(t > w) }' && older "$wall" 0.3; then return 0; fi
        sleep 0.05
    done
    return 1
}

# machine_at_least SECONDS [TIMEOUT]: waits until a present at that machine time or later.
machine_at_least() {
    local end=$((SECONDS + ${2:-60})) machine
    while ((SECONDS <= end)); do
        alive || return 1
        read -r _ _ machine _ < <(last_present)
        if awk -v m="$machine" -v s="$1" 'BEGIN { exit !(m >= s) }'; then return 0; fi
        sleep 0.1
    done
    return 1
}

# measure_window: the window's size and its picture's letterbox (vx vy vw vh).
measure_window() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    read -r vx vy vw vh < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        if (w * 3 > h * 4) { vh = h; vw = int(h * 4 / 3) } else { vw = w; vh = int(w * 3 / 4) }
        print int((w - vw) / 2), int((h - vh) / 2), vw, vh }')
    echo "window ${WIDTH}x${HEIGHT}, picture ${vw}x${vh} at ${vx},${vy}"
}

# click_at X Y: a click at a screen pixel of the game.
click_at() {
    local wx wy
    read -r wx wy < <(to_window "$1" "$2")
    xdotool mousemove --window "$win" "$wx" "$wy" click 1
}

# closing_key KEY: a key that closes the window. xdotool may die on the closed
# window before it lets the key go, and the held key would repeat into the
# next window: it is let go here in any case.
closing_key() {
    xdotool key --window "$win" "$1" 2>/dev/null
    xdotool keyup "$1" 2>/dev/null
}

# close_with KEY: the closing key, then up to 5 s for derrix to end; true when it did.
close_with() {
    closing_key "$1"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    ! kill -0 "$pid" 2>/dev/null
}

# ---- The window, on a virtual display of its own (the server picks a free number).
if ! start_xvfb "$work"; then
    echo "Xvfb did not start"
    not_tried verify
fi
(cd "$game" && XDG_CONFIG_HOME=$work/config DERRIX_TRACE_PRESENT=1 SDL_AUDIODRIVER=dummy \
    exec "$build/derrix" >derrix.out 2>derrix.err) &
pid=$!
win=$(timeout 15 xdotool search --sync --onlyvisible --name '^DERRIX$' | head -n 1)
if [[ -z $win ]]; then
    echo "derrix opened no window:"
    cat "$game/derrix.err"
    not_tried verify
fi
measure_window

# The game, as a player would play it.
played() {
    # The splash, for a second after start-up; then the title, until the start banner waits.
    step="the splash"
    look splash 8 || return 1
    step="the title"
    machine_at_least 6.5 30 && look title || return 1
    # A click starts the round; the opening animation runs.
    step="the round's start"
    click_at 320 175
    sleep 3.5
    look round || return 1
    # The piece in queue slot 4 picked up, and laid on a cell of the board.
    step="laying a piece"
    local wall=$EPOCHREALTIME
    click_at 252 327
    settle_after "$wall" || return 1
    click_at 331 203
    sleep 1.5
    look laid || return 1
    # The high scores, and back with Esc.
    step="the high scores"
    xdotool key --window "$win" h
    sleep 2
    look high-scores || return 1
    xdotool key --window "$win" Escape
    sleep 1
    # The sound switched off: the mark comes over the picture.
    step="the sound switch"
    xdotool key --window "$win" s
    sleep 1
    look sound-off || return 1
    # A pause of two seconds, and a key that goes on (it never reaches the game).
    xdotool key --window "$win" p
    sleep 2
    xdotool key --window "$win" x
    sleep 0.5
    # A smaller window of another shape: the whole picture is drawn again, letterboxed.
    # (At some sizes the middle of an enlarged pixel falls on the edge between
    # two, where any smooth scaling shows half of each: 1000 by 720 has no such place.)
    step="the resize"
    xdotool windowsize "$win" 1000 720
    sleep 0.5
    measure_window
    look resized || return 1
    # To the full screen and back (F11 twice; a full screen needs a window manager).
    step="the full screen"
    openbox --sm-disable >/dev/null 2>&1 &
    sleep 1
    xdotool key --window "$win" F11
    sleep 1
    xdotool key --window "$win" F11
    sleep 1
    measure_window
    # The window manager's arrival may have taken the focus, which pauses the game:
    # a key the round has no use for goes on from a pause and is ignored otherwise.
    xdotool key --window "$win" x
    sleep 0.5
    look full-screen || return 1
    # The oil races; the round ends short of its target and the game is over.
    step="the oil race to the game over"
    xdotool key --window "$win" space
    local end=$((SECONDS + 120)) typing=no
    while ((SECONDS <= end)) && [[ $typing == no ]]; do
        alive || return 1
        read -r _ _ _ _ _ _ typing < <(last_present)
        sleep 0.2
    done
    [[ $typing == yes ]] || { echo "the game never asked for initials" >&2; return 1; }
    step="the initials and the play-again question"
    xdotool key --window "$win" a b c Return
    sleep 4
    look play-again 30 || return 1
    step="leaving"
    closing_key n
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    ! kill -0 "$pid" 2>/dev/null
}

step=
if ! played; then
    echo "the game in the window did not go as planned at $step; the last present: $(last_present)"
    grep -v '^derrix: present ' "$game/derrix.err"
    not_tried verify
fi
wait "$pid"
status=$?
pid=
recording=$(find "$game/replays" -name '*.dxr' 2>/dev/null | head -n 1)
if ((status != 0)) || [[ -z $recording ]]; then
    echo "derrix ended with status $status; replays: $(ls "$game/replays" 2>&1)"
    grep -v '^derrix: present ' "$game/derrix.err"
    not_tried verify
fi
cp "$recording" "$work/game.dxr"

# ---- derrix-sim plays the recording, with its pictures at the looks' machine times (a microsecond on).
shots=()
while read -r name machine _; do
    shots+=(--shot-at "$(awk -v m="$machine" 'BEGIN { printf "%.6f", m + 0.000001 }')" "$sim/$name.png")
done <"$work/looks.txt"
if (cd "$sim" && "$build/derrix-sim" --replay "$work/game.dxr" --verify "${shots[@]}" >"$sim/verify.out" 2>&1) &&
    grep -q 'table row 1$' "$sim/verify.out"; then
    pass verify "$(cat "$sim/verify.out")"
else
    fail verify "derrix-sim did not replay the window's game to the same end (row 1): $(cat "$sim/verify.out")"
    mkdir -p "$out"
    cp "$work/game.dxr" "$out/"
fi

# ---- Each look against derrix-sim's picture of the same moment.
while read -r name machine x y shown; do
    file=$name
    masks=(-draw "$sound_mask")
    [[ $shown == shown ]] && masks+=(-draw "rectangle $((x - 1)),$((y - 1)) $((x + 12)),$((y + 17))")
    quiet convert "$work/looks/$name.png" -fill black -stroke none "${masks[@]}" -depth 8 "ppm:$work/window.ppm"
    if [[ ! -f $sim/$file.png ]]; then
        fail "$name" "derrix-sim made no picture at ${machine} s"
        continue
    fi
    quiet convert "$sim/$file.png" +dither -remap "$palette" -fill black -stroke none "${masks[@]}" -depth 8 \
        "ppm:$work/sim.ppm"
    if [[ -s $work/looks/$name.offpalette ]]; then
        fail "$name" "the window showed colours that are none of the sixteen EGA colours: $(head -5 "$work/looks/$name.offpalette" | tr '\n' ' ')"
    elif cmp -s "$work/window.ppm" "$work/sim.ppm"; then
        pass "$name" "the window equals derrix-sim's picture at ${machine} s"
        continue
    else
        fail "$name" "the window differs from derrix-sim's picture at ${machine} s"
    fi
    dir=$out/$file
    mkdir -p "$dir"
    cp "$work/looks/$name.png" "$dir/window.png"
    cp "$work/looks/$name.raw.png" "$dir/window-raw.png"
    cp "$sim/$file.png" "$dir/sim.png"
    differing=$(compare -metric AE "ppm:$work/window.ppm" "ppm:$work/sim.ppm" "$dir/diff.png" 2>&1 >/dev/null)
    echo "  $differing pixels differ; the pictures are in $dir"
done <"$work/looks.txt"
for c in "${looks[@]}"; do
    grep -q "^$c " "$work/looks.txt" || fail "$c" "not looked at"
done

# ---- The recording watched in the window as fast as it goes: it plays to its
# end without a difference, the end stays on the screen until a key, and the
# player's own table is untouched.
cp "$game/DERRIX.HSC" "$work/table-before"
(cd "$game" && XDG_CONFIG_HOME=$work/config DERRIX_TRACE_PRESENT=1 SDL_AUDIODRIVER=dummy \
    exec "$build/derrix" --replay "$work/game.dxr" >watch.out 2>derrix.err) &
pid=$!
win=$(timeout 15 xdotool search --sync --onlyvisible --name '^DERRIX$' | head -n 1)
end_machine=$(awk '/ end / { printf "%.6f", $1 / 1e6 }' "$work/game.dxr")
watched=no
if [[ -n $win ]]; then
    measure_window >/dev/null
    xdotool key --window "$win" 0
    if machine_at_least "$end_machine" 60 && look replay-end 10; then
        close_with Escape && watched=yes
    fi
fi
wait "$pid" 2>/dev/null
status=$?
pid=
if [[ $watched == yes ]] && ((status == 0)) && ! grep -q 'did not play as recorded' "$game/derrix.err" &&
    cmp -s "$work/table-before" "$game/DERRIX.HSC" && (($(find "$game/replays" -name '*.dxr' | wc -l) == 1)); then
    pass replay-watched "derrix --replay played the recording to its end (${end_machine} s) as recorded, held it until a key, and left the player's table and replays alone"
else
    fail replay-watched "derrix --replay: watched to the end: $watched, status $status; $(grep -v '^derrix: present ' "$game/derrix.err" | head -3)"
fi

# ---- The same replay left early with Esc: the window closes at once, status 0, no complaint.
(cd "$game" && XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy \
    exec "$build/derrix" --replay "$work/game.dxr" >watch.out 2>derrix.err) &
pid=$!
win=$(timeout 15 xdotool search --sync --onlyvisible --name '^DERRIX$' | head -n 1)
left=no
if [[ -n $win ]]; then
    sleep 2
    close_with Escape && left=yes
fi
wait "$pid" 2>/dev/null
status=$?
pid=
if [[ $left == yes ]] && ((status == 0)) && ! grep -q 'did not play as recorded' "$game/derrix.err"; then
    pass replay-left "Esc closed the replay at once, with status 0 and nothing said"
else
    fail replay-left "Esc during the replay: closed: $left, status $status; $(head -3 "$game/derrix.err")"
fi

# ---- The automatic player in the window: it plays until a key, and its game
# is recorded and replays as it went.
(cd "$game" && XDG_CONFIG_HOME=$work/config DERRIX_TRACE_PRESENT=1 SDL_AUDIODRIVER=dummy \
    exec "$build/derrix" --autoplay >demo.out 2>derrix.err) &
pid=$!
win=$(timeout 15 xdotool search --sync --onlyvisible --name '^DERRIX$' | head -n 1)
demo=no
if [[ -n $win ]] && machine_at_least 20 60; then
    close_with space && demo=yes
fi
wait "$pid" 2>/dev/null
status=$?
pid=
newest=$(find "$game/replays" -name '*.dxr' -newer "$work/game.dxr" | head -n 1)
if [[ $demo == yes ]] && ((status == 0)) && [[ -n $newest ]] && grep -q ' click ' "$newest" &&
    (cd "$sim" && "$build/derrix-sim" --replay "$newest" --verify >"$sim/demo.out" 2>&1); then
    pass demo "derrix --autoplay played until a key and its recording replays as it went: $(cat "$sim/demo.out")"
else
    fail demo "derrix --autoplay: ended by the key: $demo, status $status, recording: ${newest:-none} $(cat "$sim/demo.out" 2>/dev/null)"
fi

finish
