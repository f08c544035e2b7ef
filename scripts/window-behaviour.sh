#!/usr/bin/env bash
# Checks how the real window treats the player, on a virtual X display with a
# window manager (openbox) and without one (a bare X session, as in a kiosk).
# In each, derrix runs in a fresh folder with its own settings folder
# (XDG_CONFIG_HOME), is driven with xdotool, and is looked at through
# screenshots mapped back to 640x350 in EGA colours:
#   free pointer   during a round the real pointer leaves the window and stays out
#   held clicks    a click outside the queue slot picks up the piece (it lands on
#                  the slot's edge), and a click below the board lays it on the
#                  board's bottom row
#   pause          P stops the countdown: the same number after 5 s paused, and
#                  a key goes on (the countdown moves again)
#   focus          minimising (with a window manager) or losing the focus
#                  (without) pauses the same way
#   sound kept     S writes sound=off to derrix.ini, the speaker-off mark shows,
#                  and after a restart the mark is there from the start
#   full screen    F11 twice gives the same picture as before, in a window of
#                  the same size; the full screen letterboxes the same picture
#   resize         a resized window letterboxes the same picture, with black bars
#   quiet start    standard error holds nothing but derrix's own lines
# and once, on the first display: derrix --help lists the options and the keys,
# and a broken settings file starts the game with a one-line warning.
#
#   scripts/window-behaviour.sh [wm|bare]...   (default: both)
#
# Ends with "N passed, M failed" and exits non-zero when a check failed; failed
# checks leave their pictures in DERRIX_CHECK_OUT (default BUILD/window-behaviour).
# Environment: DERRIX_BUILD (build folder, default build-window), DERRIX_ASSETS.
set -uo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
    exit 2
fi
modes=("$@")
((${#modes[@]})) || modes=(wm bare)

build=${DERRIX_BUILD:-$repo/build-window}
[[ $build == /* ]] || build=$repo/$build
assets=${DERRIX_ASSETS:-$repo/assets}
[[ $assets == /* ]] || assets=$PWD/$assets
out=${DERRIX_CHECK_OUT:-$build/window-behaviour}
[[ $out == /* ]] || out=$PWD/$out

passed=0
failed=0
pass() { echo "PASS $1: $2"; passed=$((passed + 1)); }
fail() { echo "FAIL $1: $2"; failed=$((failed + 1)); }
finish() {
    echo "$passed passed, $failed failed"
    ((failed == 0))
    exit
}

for tool in Xvfb xdotool import convert compare openbox; do
    if ! command -v "$tool" >/dev/null; then
        echo "window-behaviour: $tool is missing (bash scripts/install-deps.sh --window)"
        fail setup "$tool is missing"
        finish
    fi
done
if ! log=$( { [[ -f $build/CMakeCache.txt ]] || cmake -S "$repo" -B "$build" -DDERRIX_TESTS=OFF; } 2>&1 &&
            cmake --build "$build" --target derrix -j2 2>&1 ); then
    echo "$log"
    fail setup "the build failed"
    finish
fi
rm -rf "$out"

work=$(mktemp -d)
pid=
xpid=
wmpid=
stop_game() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$pid" 2>/dev/null
    fi
    pid=
}
stop_display() {
    stop_game
    if [[ -n $wmpid ]]; then kill "$wmpid" 2>/dev/null; wait "$wmpid" 2>/dev/null; fi
    if [[ -n $xpid ]]; then kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; fi
    wmpid=
    xpid=
}
# shellcheck disable=SC2317  # called by the trap
cleanup() {
    stop_display
    if [[ -n ${DERRIX_CHECK_KEEP:-} ]]; then echo "scratch folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

quiet() { nice -n 10 "$@"; }
palette=$work/palette.png
convert xc:'#000000' xc:'#0000AA' xc:'#00AA00' xc:'#00AAAA' xc:'#AA0000' xc:'#AA00AA' \
    xc:'#AA5500' xc:'#AAAAAA' xc:'#555555' xc:'#5555FF' xc:'#55FF55' xc:'#55FFFF' \
    xc:'#FF5555' xc:'#FF55FF' xc:'#FFFF55' xc:'#FFFFFF' +append "$palette"

# The countdown digits, the pointer's arrow anywhere on the board or queue, and
# the speaker-off mark are left out where pictures of different moments are compared.
digits="rectangle 608,28 639,41"
mark="rectangle 616,333 637,347"

start_display() {  # MODE
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xpid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.05
    done
    if [[ ! -s $work/display ]]; then
        cat "$work/xvfb.log"
        return 1
    fi
    DISPLAY=:$(head -n 1 "$work/display")
    export DISPLAY
    rm -f "$work/display"
    if [[ $1 == wm ]]; then
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        wmpid=$!
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            sleep 0.05
        done
        echo "openbox did not start"
        return 1
    fi
}

# start_game FOLDER: derrix in FOLDER, its settings in FOLDER/config; sets pid and win.
start_game() {
    (cd "$1" && XDG_CONFIG_HOME=$1/config DERRIX_TRACE_PRESENT=1 exec "$build/derrix" >derrix.out 2>derrix.err) &
    pid=$!
    win=$(timeout 15 xdotool search --sync --onlyvisible --name '^DERRIX$' | head -n 1)
    [[ -n $win ]]
}

alive() { kill -0 "$pid" 2>/dev/null; }

# geometry: the window's size and its picture's letterbox (vx vy vw vh).
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    read -r vx vy vw vh < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        if (w * 3 > h * 4) { vh = h; vw = int(h * 4 / 3) } else { vw = w; vh = int(w * 3 / 4) }
        print int((w - vw) / 2), int((h - vh) / 2), vw, vh }')
}

# capture OUT.png ["DRAW;..."]: the letterbox mapped back to 640x350 in EGA colours, masked.
capture() {
    local raw=$work/raw.png
    local -a rects=() args=()
    [[ -n ${2:-} ]] && IFS=';' read -r -a rects <<<"$2"
    for r in "${rects[@]}"; do args+=(-draw "$r"); done
    geometry
    quiet import -window "$win" "$raw" 2>/dev/null || return 1
    quiet convert "$raw" -crop "${vw}x${vh}+${vx}+${vy}" +repage -sample '640x350!' +dither \
        -remap "$palette" -fill black -stroke none "${args[@]}" -depth 8 "png:$1"
}

# same A B [N]: the two pictures differ in at most N pixels (default none).
same() { (($(compare -metric AE "$1" "$2" null: 2>&1) <= ${3:-0})); }

# keep NAME FILE...: leaves pictures of a failed check in $out/MODE-NAME.
keep() {
    local dir=$out/$mode-$1
    shift
    mkdir -p "$dir"
    cp "$@" "$dir/" 2>/dev/null
    echo "  the pictures are in $dir"
}

# to_window SX SY: the window point over the middle of a screen pixel.
to_window() {
    geometry
    awk -v sx="$1" -v sy="$2" -v vx="$vx" -v vy="$vy" -v vw="$vw" -v vh="$vh" \
        'BEGIN { printf "%d %d\n", vx + (sx + 0.5) * vw / 640, vy + (sy + 0.5) * vh / 350 }'
}

# click_at SX SY: moves the real pointer over a screen pixel of the picture and clicks.
click_at() {
    local wx wy
    read -r wx wy < <(to_window "$1" "$2")
    xdotool mousemove --window "$win" "$wx" "$wy" click 1
}

# wait_static SECONDS OUT.png ["DRAW;..."]: until two looks 2.6 s apart agree:
# longer than any pause of the title, so the start banner waits.
wait_static() {
    local end=$((SECONDS + $1))
    capture "$work/prev.png" "${3:-}" || return 1
    while ((SECONDS <= end)); do
        alive || return 1
        sleep 2.6
        capture "$2" "${3:-}" || return 1
        same "$2" "$work/prev.png" && return 0
        cp "$2" "$work/prev.png"
    done
    return 1
}

# cell PNG COLUMN ROW OUT: the inside of a board cell.
cell() { quiet convert "$1" -crop "48x33+$((19 + 52 * ($2 - 1) + 2))+$((8 + 37 * ($3 - 1) + 2))" +repage "$4"; }
# region PNG "WxH+X+Y" OUT
region() { quiet convert "$1" -crop "$2" +repage "$3"; }

# focus_game: gives the window the keyboard (a window manager may not have yet).
focus_game() {
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" 2>/dev/null
    sleep 0.3
}

run_mode() {
    mode=$1
    local game=$work/$mode
    mkdir -p "$game/config"
    cp "$assets/DERRIX.OV1" "$assets/DERRIX.OV2" "$game/"
    if ! start_display "$mode"; then
        fail "$mode display" "the virtual display did not start"
        return
    fi
    if ! start_game "$game"; then
        fail "$mode start" "derrix opened no window: $(head -c 400 "$game/derrix.err")"
        stop_display
        return
    fi
    focus_game
    capture "$work/splash-sound-on.png"

    # The title ends with the board empty and the start banner waiting.
    if ! wait_static 60 "$work/title.png" "$digits"; then
        fail "$mode title" "the window never settled after the title"
        stop_display
        return
    fi
    local wx wy
    read -r wx wy < <(to_window 320 175)
    xdotool mousemove --window "$win" "$wx" "$wy" click 1
    sleep 4  # the round's opening
    capture "$work/round.png" "$digits"

    # Free pointer: out of the window, and it stays there.
    xdotool mousemove 3 3
    sleep 1
    eval "$(xdotool getmouselocation --shell)"
    if ((X == 3 && Y == 3)); then
        pass "$mode free pointer" "the real pointer left the window during the round and stayed at 3,3"
    else
        fail "$mode free pointer" "the real pointer was brought back to $X,$Y"
    fi

    # Held clicks: a click on the board picks up the piece in the queue slot
    # (held on the slot's edge); a click below the board lays it on row 8.
    cell "$work/title.png" 1 1 "$work/empty.png"
    local col=0 c
    for c in 2 3 4 5 6 7 8 9 10; do
        cell "$work/round.png" "$c" 8 "$work/cell.png"
        if same "$work/cell.png" "$work/empty.png"; then
            col=$c
            break
        fi
    done
    if ((col == 0)); then
        fail "$mode held clicks" "no empty cell on the board's bottom row to lay a piece on"
    else
        click_at 330 100
        sleep 0.8
        click_at $((19 + 52 * (col - 1) + 26)) 345
        sleep 1.5
        capture "$work/laid.png" "$digits"
        cell "$work/laid.png" "$col" 8 "$work/cell.png"
        if ! same "$work/cell.png" "$work/empty.png"; then
            pass "$mode held clicks" "a click on the board picked up the piece, one below the board laid it on cell $col,8"
        else
            fail "$mode held clicks" "cell $col,8 stayed empty"
            keep held-clicks "$work/round.png" "$work/laid.png"
        fi
    fi

    # Pause: P, 5 s, the same countdown; a key goes on and the countdown moves.
    focus_game
    xdotool key p
    sleep 0.6
    region "$work/round.png" "32x14+608+28" "$work/digits0.png"
    capture "$work/paused1.png"
    sleep 5
    capture "$work/paused2.png"
    region "$work/paused1.png" "32x14+608+28" "$work/digits1.png"
    region "$work/paused2.png" "32x14+608+28" "$work/digits2.png"
    if same "$work/digits1.png" "$work/digits2.png" && ! same "$work/paused1.png" "$work/laid.png"; then
        pass "$mode pause" "P paused: the countdown showed the same number after 5 s, under the paused notice"
    else
        fail "$mode pause" "the countdown moved while paused, or no notice showed"
        keep pause "$work/paused1.png" "$work/paused2.png"
    fi
    xdotool key x
    sleep 2.2
    capture "$work/going.png"
    region "$work/going.png" "32x14+608+28" "$work/digits3.png"
    if ! same "$work/digits3.png" "$work/digits2.png"; then
        pass "$mode resume" "a key went on: the countdown moved again"
    else
        fail "$mode resume" "the countdown stood still after a key"
        keep resume "$work/paused2.png" "$work/going.png"
    fi

    # Focus: minimise (with a window manager) or give the focus away (without).
    if [[ $mode == wm ]]; then
        xdotool windowminimize --sync "$win"
    else
        xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
    fi
    sleep 0.5
    focus_game
    [[ $mode == wm ]] && xdotool windowmap --sync "$win" 2>/dev/null
    sleep 0.8
    capture "$work/focus1.png"
    sleep 4
    capture "$work/focus2.png"
    region "$work/focus1.png" "32x14+608+28" "$work/digits4.png"
    region "$work/focus2.png" "32x14+608+28" "$work/digits5.png"
    local how="minimised"
    [[ $mode == bare ]] && how="without the focus"
    if same "$work/digits4.png" "$work/digits5.png" && same "$work/focus1.png" "$work/focus2.png"; then
        pass "$mode focus" "$how the game paused: the countdown stood still for 4 s"
    else
        fail "$mode focus" "$how the countdown ran on"
        keep focus "$work/focus1.png" "$work/focus2.png"
    fi
    click_at 600 300  # goes on, unseen by the game
    sleep 0.5

    # Sound kept: S, the file, the mark; then a restart.
    xdotool key s
    sleep 1.6
    capture "$work/muted.png"
    region "$work/muted.png" "22x15+616+333" "$work/mark-muted.png"
    region "$work/going.png" "22x15+616+333" "$work/mark-before.png"
    if grep -qx 'sound=off' "$game/config/derrix/derrix.ini" 2>/dev/null && ! same "$work/mark-muted.png" "$work/mark-before.png"; then
        pass "$mode sound switch" "S wrote sound=off to derrix.ini and the speaker-off mark showed"
    else
        fail "$mode sound switch" "no sound=off in derrix.ini, or no mark"
        keep sound-switch "$work/going.png" "$work/muted.png"
    fi
    stop_game
    start_game "$game" || { fail "$mode restart" "derrix opened no window again"; stop_display; return; }
    focus_game
    capture "$work/splash-sound-off.png"
    region "$work/splash-sound-on.png" "22x15+616+333" "$work/mark-on.png"
    region "$work/splash-sound-off.png" "22x15+616+333" "$work/mark-off.png"
    if ! same "$work/mark-on.png" "$work/mark-off.png" && same "$work/mark-off.png" "$work/mark-muted.png"; then
        pass "$mode sound kept" "after a restart the sound is still off: the mark shows from the start"
    else
        fail "$mode sound kept" "after a restart the mark was missing"
        keep sound-kept "$work/splash-sound-on.png" "$work/splash-sound-off.png"
    fi

    # Full screen twice, then a resize, each compared with the settled title.
    if ! wait_static 60 "$work/title2.png" "$digits;$mark"; then
        fail "$mode full screen" "the window never settled after the title"
        stop_display
        return
    fi
    geometry
    local before="${WIDTH}x${HEIGHT}"
    xdotool mousemove 3 3  # the arrow out of the way: the game's pointer is parked where it stands
    focus_game
    xdotool key F11
    sleep 1.5
    capture "$work/full.png" "$digits;$mark"
    geometry
    local full="${WIDTH}x${HEIGHT}"
    xdotool key F11
    sleep 1.5
    capture "$work/back.png" "$digits;$mark"
    geometry
    local after="${WIDTH}x${HEIGHT}"
    if [[ $full == 1280x1024 && $after == "$before" ]] && same "$work/full.png" "$work/title2.png" &&
        same "$work/back.png" "$work/title2.png"; then
        pass "$mode full screen" "F11 twice: full screen ($full) and back ($after) show the same picture"
    else
        fail "$mode full screen" "window $before, full screen $full, back $after, or the pictures differ"
        keep full-screen "$work/title2.png" "$work/full.png" "$work/back.png"
    fi
    xdotool windowsize --sync "$win" 1000 600 2>/dev/null || xdotool windowsize "$win" 1000 600
    sleep 1.5
    capture "$work/resized.png" "$digits;$mark"
    geometry
    quiet import -window "$win" "$work/resized-raw.png" 2>/dev/null
    local bars
    bars=$(quiet convert "$work/resized-raw.png" -fill black -draw "rectangle $vx,$vy $((vx + vw - 1)),$((vy + vh - 1))" \
        -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
    # At 1.25 window pixels a screen pixel the smooth scaling blends a few thin
    # details into their neighbours' colour: up to 20 pixels of 224000 may differ.
    if [[ ${WIDTH}x${HEIGHT} == 1000x600 && $vw == 800 && $bars == 0 ]] && same "$work/resized.png" "$work/title2.png" 20; then
        pass "$mode resize" "a 1000x600 window shows the same picture in an 800x600 letterbox with black bars"
    else
        fail "$mode resize" "window ${WIDTH}x${HEIGHT}, letterbox ${vw}x${vh}, bars $bars, or the picture differs"
        keep resize "$work/title2.png" "$work/resized.png" "$work/resized-raw.png"
    fi

    # Quiet start: nothing on standard error but derrix's own lines.
    local noise
    noise=$(grep -v '^derrix: ' "$game/derrix.err" | head -n 3)
    if [[ -z $noise ]]; then
        pass "$mode quiet start" "standard error holds only derrix's own lines"
    else
        fail "$mode quiet start" "standard error holds: $noise"
    fi
    stop_display
}

# Once: the help, and a broken settings file.
command_line() {
    local help
    help=$("$build/derrix" --help 2>&1)
    if [[ $help == *--fullscreen* && $help == *--mute* && $help == *"--scale N"* && $help == *"P or Pause"* &&
        $help == *F11* ]]; then
        pass "help" "derrix --help lists the options and the keys"
    else
        fail "help" "derrix --help lacks options or keys"
    fi
    local game=$work/broken
    mkdir -p "$game/config/derrix"
    cp "$assets/DERRIX.OV1" "$assets/DERRIX.OV2" "$game/"
    printf 'sound=off\nvolume=11\n\x01\x02 garbage\nwindow=12x\n' >"$game/config/derrix/derrix.ini"
    if ! start_display bare || ! start_game "$game"; then
        fail "broken settings" "derrix opened no window: $(head -c 400 "$game/derrix.err" 2>/dev/null)"
        stop_display
        return
    fi
    sleep 1
    local warnings
    warnings=$(grep -v '^derrix: present ' "$game/derrix.err" | grep -c 'derrix.ini')
    if ((warnings == 1)) && alive; then
        pass "broken settings" "the game started with one line about derrix.ini: $(grep 'derrix.ini' "$game/derrix.err")"
    else
        fail "broken settings" "$warnings lines about derrix.ini, or the game ended"
    fi
    stop_display
}
command_line

for m in "${modes[@]}"; do
    case $m in
        wm | bare) run_mode "$m" ;;
        *) fail "$m" "unknown mode (wm or bare)" ;;
    esac
done
finish
