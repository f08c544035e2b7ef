#!/usr/bin/env bash
# The Debian package as a new player meets it, on a machine of your own (it
# installs and purges the package system-wide; run it as root):
#   1. installs the package with apt (its dependencies with it)
#   2. starts DERRIX from its menu entry (gtk-launch derrix) on a virtual X
#      display and plays a round without laying a piece: the oil scores a few
#      points in the source and the game is over; enters the initials NEW in
#      the high score table and answers N to the play-again question
#   3. starts it again from the menu entry: it plays in the same data folder and
#      H shows the table with NEW in it (compared with derrix-sim's picture of
#      that file), then Q and Y end it
#   4. purges the package: none of its files are left, the player's folder is
#
#   scripts/package-trial.sh PACKAGE.deb
#
# HOME and XDG_DATA_HOME point at a scratch folder. Exits non-zero when a step fails.
set -uo pipefail
export LC_ALL=C

deb=${1:?usage: package-trial.sh PACKAGE.deb}
[[ $deb == /* ]] || deb=$PWD/$deb
if [[ $(id -u) -ne 0 ]]; then
    echo "package-trial: run as root (it installs the package)" >&2
    exit 2
fi
if dpkg-query -W -f='${Status}' derrix 2>/dev/null | grep -q 'install ok installed'; then
    echo "package-trial: derrix is installed already; remove it first" >&2
    exit 2
fi
work=$(mktemp -d)
xpid=
installed=
# shellcheck disable=SC2317  # called by the trap
cleanup() {
    local pid
    for pid in $(pgrep -x derrix -U 0 2>/dev/null); do
        [[ $(readlink "/proc/$pid/cwd") == "$work"/* ]] && kill "$pid"
    done
    [[ -n $xpid ]] && kill "$xpid" 2>/dev/null
    [[ -n $installed ]] && DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq derrix >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
step() { echo "== $*"; }
die() {
    echo "package-trial: $*" >&2
    exit 1
}

export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
# A login's PATH on Debian (/etc/profile) holds /usr/games, where the package puts the game.
[[ :$PATH: == *:/usr/games:* ]] || export PATH=$PATH:/usr/games
chmod 700 "$XDG_RUNTIME_DIR"
data=$XDG_DATA_HOME/derrix

step "apt-get install $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; die "the install failed"; }
installed=1
dpkg -L derrix | sort >"$work/files"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xpid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# launch: starts DERRIX from its menu entry; sets win, pid and the picture's place in the window.
launch() {
    (cd "$HOME" && SDL_AUDIODRIVER=dummy gtk-launch derrix >"$work/launch.log" 2>&1) || die "gtk-launch: $(cat "$work/launch.log")"
    win=$(timeout 15 xdotool search --sync --onlyvisible --name '^DERRIX$' | head -n 1)
    [[ -n $win ]] || die "no window after gtk-launch derrix"
    pid=$(xdotool getwindowpid "$win")
    eval "$(xdotool getwindowgeometry --shell "$win")"
    read -r vx vy vw vh < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        if (w * 3 > h * 4) { vh = h; vw = int(h * 4 / 3) } else { vw = w; vh = int(w * 3 / 4) }
        print int((w - vw) / 2), int((h - vh) / 2), vw, vh }')
}
# click X Y: a click on the screen pixel (X, Y) of the 640 by 350 picture.
click() {
    xdotool mousemove --window "$win" $((vx + ($1 * 2 + 1) * vw / 1280)) $((vy + ($2 * 2 + 1) * vh / 700)) click 1
}
key() { xdotool key --window "$win" "$1"; }
# shot OUT.png: the window's picture mapped back to 640 by 350.
shot() {
    import -window "$win" "$work/raw.png" &&
        convert "$work/raw.png" -crop "${vw}x${vh}+${vx}+${vy}" +repage -sample '640x350!' "$1"
}
# A round, the table and the quit: the title takes about 25 s.
play_to_table() {
    sleep 27
    click 320 175
    sleep 5
    key h
    sleep 2
}
quit() {
    key x
    sleep 1
    key q
    sleep 1
    key y
    ended
}

# ended: waits until DERRIX has ended.
ended() {
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
    die "DERRIX did not end"
}

step "first start from the menu entry: a round to its game over, the initials NEW, no second game"
launch
[[ $(readlink "/proc/$pid/cwd") == "$data" ]] || die "it plays in $(readlink "/proc/$pid/cwd"), not in $data"
cmp -s "$data/DERRIX.OV2" /usr/share/derrix/DERRIX.OV2 || die "the pictures were not copied to $data"
sleep 27
click 320 175
# The countdown runs out and the oil stops in the source about 43 s after the click.
sleep 55
shot "$work/first-initials.png"
for k in n e w Return; do key "$k"; sleep 0.3; done
sleep 3
key n
ended
grep -q '^NEW, *[1-9][0-9]*,' "$data/DERRIX.HSC" || die "the table holds no NEW: $(head -n 2 "$data/DERRIX.HSC")"
echo "the table's first line: $(head -n 1 "$data/DERRIX.HSC")"
cp "$data/DERRIX.HSC" "$work/table"

step "second start: the same folder and the same table, then Q and Y"
launch
play_to_table
shot "$work/second-table.png"
quit
cmp -s "$data/DERRIX.HSC" "$work/table" || die "the table changed between the two runs"
mkdir -p "$work/sim"
cp /usr/share/derrix/DERRIX.OV1 /usr/share/derrix/DERRIX.OV2 "$data/DERRIX.HSC" "$work/sim/"
printf 'wait 27\nclick 320 175\nwait 5\nkey h\nwait 2\nshot table.png\n' >"$work/sim/table.txt"
(cd "$work/sim" && /usr/games/derrix-sim --script table.txt >/dev/null 2>&1) || die "derrix-sim failed"
differ=$(compare -metric AE -fuzz 20% "$work/second-table.png" "$work/sim/table.png" null: 2>&1)
((${differ%%.*} < 400)) || die "the table on the window differs from derrix-sim's in $differ pixels"
echo "the table shown on the second start equals derrix-sim's but for $differ pixels (the pointer)"
[[ -n ${DERRIX_TRIAL_SHOTS:-} ]] && cp "$work"/first-*.png "$work"/second-*.png "$DERRIX_TRIAL_SHOTS/"

step "apt-get purge derrix"
kill "$xpid"
xpid=
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq derrix >/dev/null 2>&1 || die "the purge failed"
installed=
left=$(while read -r f; do [[ $f == / || ! -e $f || -d $f ]] || echo "$f"; done <"$work/files")
[[ -z $left ]] || die "left behind: $left"
for d in /usr/share/derrix /usr/share/doc/derrix; do [[ ! -e $d ]] || die "left behind: $d"; done
[[ -f $data/DERRIX.HSC ]] || die "the purge took the player's folder"
echo "nothing left but the player's folder $data"
