#!/usr/bin/env bash
# Checks DERRIX as an installed program and as a Debian package:
#   install      cmake --install into a scratch prefix with DESTDIR lays out exactly the expected files
#   sim          the installed derrix-sim plays a scripted round from an empty folder, its pictures
#                copied from the installed data folder into a scratch player's folder
#   window       the installed derrix, started from / on a virtual X display, shows the splash
#                (compared with derrix-sim's) and carries the icon
#   desktop      desktop-file-validate passes on the installed menu entry
#   appstream    appstreamcli validate --no-net passes on the installed metadata
#   man          man -l renders both manual pages
#   package      cpack -G DEB makes a package of section games that depends on SDL2
#   contents     dpkg-deb -c lists exactly the expected files
#   lintian      lintian reports no errors on the package
# With --system (as root, on a machine of your own) it also runs
# scripts/package-trial.sh: installs the package, starts DERRIX from its menu
# entry with gtk-launch, plays, quits, starts it again and finds the table,
# then purges the package and checks that only the player's folder is left.
#
#   scripts/install-check.sh [--system]
#
# HOME and XDG_DATA_HOME point at scratch folders throughout, so your own data
# folder is never touched. Ends with "N passed, M failed".
# Environment:
#   DERRIX_BUILD      build folder (default build-install; configured Release without tests)
#   DERRIX_CHECK_KEEP=1 keep the scratch folder (the staged install, the package, screenshots)
set -uo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
    exit 2
fi
system=
[[ ${1:-} == --system ]] && system=1

build=${DERRIX_BUILD:-$repo/build-install}
[[ $build == /* ]] || build=$repo/$build
work=$(mktemp -d)
xpid=
gpid=
# shellcheck disable=SC2317  # called by the trap
cleanup() {
    [[ -n $gpid ]] && kill "$gpid" 2>/dev/null && wait "$gpid" 2>/dev/null
    [[ -n $xpid ]] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
    if [[ -n ${DERRIX_CHECK_KEEP:-} ]]; then echo "scratch folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# shellcheck source=scripts/lib/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/checks.sh"

if ! bash "$repo/scripts/install-deps.sh" --window --install; then
    fail setup "the packages the checks need could not be installed"
    finish
fi
echo "== build ($build)"
if ! log=$( { [[ -f $build/CMakeCache.txt ]] ||
              cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDERRIX_TESTS=OFF; } 2>&1 &&
            cmake --build "$build" -j2 2>&1 ); then
    echo "$log"
    fail build "the build failed"
    finish
fi

# The files an install holds, below its prefix; PROGRAMS is bin or games.
expected_files() {
    local programs=$1 size
    printf '%s\n' "$programs/derrix" "$programs/derrix-sim" share/derrix/DERRIX.OV1 share/derrix/DERRIX.OV2 \
        share/applications/derrix.desktop share/doc/derrix/README.md share/doc/derrix/copyright \
        share/doc/derrix/changelog.Debian.gz share/man/man6/derrix.6.gz share/man/man6/derrix-sim.6.gz
    for size in 16 32 48 64 128 256; do echo "share/icons/hicolor/${size}x$size/apps/derrix.png"; done
    echo "share/metainfo/$(sed -n 's/^DERRIX_APP_ID:STRING=//p' "$build/CMakeCache.txt").metainfo.xml"
}

# Scratch home folders: the player's data folder must never be the real one.
player=$work/player
mkdir -p "$player/home" "$player/empty"
export HOME=$player/home
export XDG_DATA_HOME=$player/data
export XDG_CONFIG_HOME=$player/config
export XDG_CACHE_HOME=$player/cache

# ---- install: a scratch prefix under DESTDIR.
prefix=/opt/derrix-check
dest=$work/dest
root=$dest$prefix
echo "== cmake --install --prefix $prefix with DESTDIR"
if DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    diff <(expected_files bin | sort) <(cd "$root" && find . -type f | sed 's|^\./||' | sort) >"$work/install.diff"
    if [[ ! -s $work/install.diff ]] && [[ -z $(find "$dest" -mindepth 1 -maxdepth 1 ! -name opt) ]]; then
        pass install "exactly the $(expected_files bin | wc -l) expected files under DESTDIR$prefix"
    else
        fail install "the installed files differ from the expected ones (< expected, > installed):"
        cat "$work/install.diff"
    fi
else
    cat "$work/install.log"
    fail install "cmake --install failed"
fi

# ---- sim: the installed derrix-sim from an empty folder, finding its pictures through the installed data folder.
data=$XDG_DATA_HOME/derrix
printf 'wait 12\nclick 300 200\nwait 40\nkey h\nwait 1\nshot table.png\n' >"$work/round.txt"
if (cd "$player/empty" && "$root/bin/derrix-sim" --script "$work/round.txt" --seed 7 --trace "$work/round.trace" \
        >"$work/sim.out" 2>&1) &&
   grep -q ' roundLoop ' "$work/round.trace" && cmp -s "$data/DERRIX.OV1" "$root/share/derrix/DERRIX.OV1" &&
   cmp -s "$data/DERRIX.OV2" "$root/share/derrix/DERRIX.OV2" && [[ -f $data/DERRIX.HSC ]] &&
   [[ -f $player/empty/table.png ]] && [[ -z $(find "$player/empty" -name 'DERRIX.*') ]]; then
    pass sim "a scripted round from an empty folder; the pictures copied from the installed data folder to $data"
else
    cat "$work/sim.out"
    fail sim "the installed derrix-sim did not play a round from an empty folder ($(tr '\n' ' ' <"$work/round.trace"))"
fi
rm -rf "$data"

# ---- window: the installed derrix on a virtual display, started from /.
palette=$work/palette.png
convert xc:'#000000' xc:'#0000AA' xc:'#00AA00' xc:'#00AAAA' xc:'#AA0000' xc:'#AA00AA' \
    xc:'#AA5500' xc:'#AAAAAA' xc:'#555555' xc:'#5555FF' xc:'#55FF55' xc:'#55FFFF' \
    xc:'#FF5555' xc:'#FF55FF' xc:'#FFFF55' xc:'#FFFFFF' +append "$palette"
xvfb_up=1
start_xvfb "$work" >/dev/null || xvfb_up=0

# window_shows PID EXPECTED.ppm SECONDS: polls the window of derrix with that
# process until its picture, mapped back to 640x350 EGA colours, equals the
# expected one. Leaves the last look in $work/window.png.
window_shows() {
    local pid=$1 expected=$2 end=$((SECONDS + $3)) win="" geometry vx vy vw vh
    while ((SECONDS <= end)); do
        kill -0 "$pid" 2>/dev/null || return 1
        [[ -n $win ]] || win=$(xdotool search --onlyvisible --pid "$pid" --name '^DERRIX$' 2>/dev/null | head -n 1)
        if [[ -n $win ]] && import -window "$win" "$work/window-raw.png" 2>/dev/null; then
            geometry=$(identify -format '%w %h' "$work/window-raw.png")
            read -r vx vy vw vh < <(awk -v w="${geometry% *}" -v h="${geometry#* }" 'BEGIN {
                if (w * 3 > h * 4) { vh = h; vw = int(h * 4 / 3) } else { vw = w; vh = int(w * 3 / 4) }
                print int((w - vw) / 2), int((h - vh) / 2), vw, vh }')
            convert "$work/window-raw.png" -crop "${vw}x${vh}+${vx}+${vy}" +repage -sample '640x350!' +dither \
                -remap "$palette" -depth 8 "$work/window.png"
            convert "$work/window.png" -depth 8 "ppm:$work/window.ppm"
            if cmp -s "$work/window.ppm" "$expected"; then
                echo "$win"
                return 0
            fi
        fi
        sleep 0.1
    done
    return 1
}

printf 'wait 0.5\nshot splash.png\n' >"$work/splash.txt"
mkdir -p "$work/sim-splash"
cp "$repo/assets/DERRIX.OV1" "$repo/assets/DERRIX.OV2" "$work/sim-splash/"
(cd "$work/sim-splash" && "$build/derrix-sim" --script "$work/splash.txt" >/dev/null 2>&1) &&
    convert "$work/sim-splash/splash.png" +dither -remap "$palette" -depth 8 "ppm:$work/splash.ppm"
if ((!xvfb_up)); then
    fail window "Xvfb did not start: $(cat "$work/xvfb.log")"
elif [[ ! -f $work/splash.ppm ]]; then
    fail window "derrix-sim made no splash picture to compare with"
else
    (cd / && SDL_AUDIODRIVER=dummy exec "$root/bin/derrix" >"$work/derrix.out" 2>"$work/derrix.err") &
    gpid=$!
    if win=$(window_shows "$gpid" "$work/splash.ppm" 15); then
        icon=$(xprop -id "$win" -notype 32c _NET_WM_ICON 2>/dev/null | head -c 200)
        if [[ $icon == *"_NET_WM_ICON = 64, 64, "* ]]; then
            pass window "the installed derrix started from / shows the splash and carries the 64x64 icon"
        else
            fail window "the window shows the splash but carries no 64x64 icon (${icon:-none})"
        fi
    else
        fail window "the installed derrix started from / never showed the splash: $(cat "$work/derrix.err")"
    fi
    cp "$work/window-raw.png" "$work/window-splash.png" 2>/dev/null
    kill "$gpid" 2>/dev/null
    wait "$gpid" 2>/dev/null
    gpid=
    rm -rf "$data"
fi

# ---- desktop, appstream and man on the installed files.
if out=$(desktop-file-validate "$root/share/applications/derrix.desktop" 2>&1) && [[ -z $out ]]; then
    pass desktop "desktop-file-validate finds nothing to say"
else
    fail desktop "desktop-file-validate: $out"
fi
metainfo=$(find "$root/share/metainfo" -name '*.metainfo.xml' | head -n 1)
if out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
    pass appstream "appstreamcli validate --no-net passes"
else
    fail appstream "appstreamcli validate --no-net: $out"
fi
man_ok=1
for page in derrix derrix-sim; do
    if ! out=$(MANWIDTH=80 man -l "$root/share/man/man6/$page.6.gz" 2>&1) || ! grep -q '^NAME' <<<"$out" ||
       ! grep -q "^SYNOPSIS" <<<"$out"; then
        man_ok=
        fail man "man -l $page.6.gz: $out"
    fi
    if warnings=$(MANWIDTH=80 man --warnings -l "$root/share/man/man6/$page.6.gz" 2>&1 >/dev/null) && [[ -n $warnings ]]; then
        man_ok=
        fail man "groff warns on $page.6: $warnings"
    fi
done
[[ -n $man_ok ]] && pass man "man -l renders derrix(6) and derrix-sim(6) without warnings"

# ---- package: cpack, its contents and lintian.
deb=
echo "== cpack -G DEB"
if (cd "$build" && rm -f derrix_*.deb && cpack -G DEB >"$work/cpack.log" 2>&1); then
    deb=$(ls "$build"/derrix_*.deb)
    fields=$(dpkg-deb -f "$deb" Section Depends)
    if grep -q '^Section: games$' <<<"$fields" && grep -q 'libsdl2-2.0-0' <<<"$fields"; then
        pass package "$(basename "$deb"): $(tr '\n' ';' <<<"$fields")"
    else
        fail package "wrong fields: $fields"
    fi
else
    cat "$work/cpack.log"
    fail package "cpack -G DEB failed"
fi
if [[ -n $deb ]]; then
    diff <(expected_files games | sed 's|^|usr/|' | sort) \
        <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort) >"$work/contents.diff"
    if [[ ! -s $work/contents.diff ]]; then
        pass contents "dpkg-deb -c lists exactly the $(expected_files games | wc -l) expected files"
    else
        fail contents "the package's files differ from the expected ones (< expected, > packaged):"
        cat "$work/contents.diff"
    fi
    lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1
    code=$?
    if ((code == 0)) && ! grep -q '^E:' "$work/lintian.log"; then
        pass lintian "no errors ($(grep -c '^W:' "$work/lintian.log") warnings)"
    else
        fail lintian "$(grep -E '^[EW]:' "$work/lintian.log" | head -20)"
    fi
    grep -E '^[WI]:' "$work/lintian.log" | sed 's/^/     /'
fi

# ---- --system: the package as a new player meets it.
if [[ -n $system && -n $deb ]]; then
    if bash "$repo/scripts/package-trial.sh" "$deb"; then
        pass system "installed; from the menu entry a game over with the initials NEW, then the table again; purged without leftovers"
    else
        fail system "the trial of the installed package failed"
    fi
fi
finish
