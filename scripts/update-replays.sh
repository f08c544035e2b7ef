#!/usr/bin/env bash
# Plays every replay script with a freshly built derrix-sim and shows how its
# trace, sound log, high score file and screenshots differ from the stored ones.
# Only with --write are the stored files replaced; a replay that no longer writes
# a high score file then loses its stored one, which the replay test reads as
# "this replay writes no table". Exits 1 when something differs and was not written.
#   update-replays.sh [--write] [NAME...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
replays="$root/tests/host/replays"
build=${DERRIX_BUILD:-$root/build}
write=0
names=()
for a in "$@"; do
  case $a in
    --write) write=1 ;;
    -*) echo "usage: $0 [--write] [NAME...]" >&2; exit 2 ;;
    *) names+=("$a") ;;
  esac
done
if ((${#names[@]} == 0)); then
  for script in "$replays"/*.script; do names+=("$(basename "${script%.script}")"); done
fi

# Always rebuild, so that a stale program never blesses old behaviour.
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target derrix-sim >/dev/null
sim="$build/derrix-sim"

# Shows how a new output differs from the stored one; 0 when they are the same.
compare() {  # stored, new (either may be missing), what
  local stored=$1 new=$2 what=$3
  if [[ ! -e $stored && ! -e $new ]]; then return 0; fi
  if [[ ! -e $new ]]; then echo "--- $what: no longer written (stored: $(basename "$stored"))"; return 1; fi
  if [[ ! -e $stored ]]; then echo "--- $what: new, nothing stored as $(basename "$stored")"; return 1; fi
  case $what in
    *.png)
      same_pixels "$stored" "$new" && return 0
      echo "--- $what: the picture differs from $(basename "$stored")" ;;
    *)
      cmp -s "$stored" "$new" && return 0
      echo "--- $what"
      diff -u -a --label "stored $(basename "$stored")" --label new "$stored" "$new" | head -60 ;;
  esac
  return 1
}

# True when two screenshots hold the same header, palette and picture data once
# inflated (a change of compression alone is no change).
same_pixels() {  # a, b
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
def content(path):
    data, at, parts, idat = open(path, 'rb').read(), 8, [], b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IDAT':
            idat += body
        elif kind in (b'IHDR', b'PLTE'):
            parts.append(body)
        at += 12 + length
    return parts, zlib.decompress(idat)
sys.exit(0 if content(sys.argv[1]) == content(sys.argv[2]) else 1)
PY
}

changed=0
for name in "${names[@]}"; do
  base="$replays/$name"
  [[ -f $base.script ]] || { echo "no replay $name" >&2; exit 2; }
  work=$(mktemp -d)
  cp "$root/assets/DERRIX.OV1" "$root/assets/DERRIX.OV2" "$work/"
  read -r -a options < "$base.options"
  (cd "$work" && "$sim" --script "$base.script" "${options[@]}" --trace trace.txt --sound-log sound.txt)
  shots=$(awk '$1 == "shot" { print $2 }' "$base.script")
  # Stored name, new file: the trace, the sound log, the table and every screenshot.
  pairs=("$base.trace" "$work/trace.txt" "$base.sound" "$work/sound.txt" "$base.hsc" "$work/DERRIX.HSC")
  for shot in $shots; do pairs+=("$base.$shot" "$work/$shot"); done
  differs=0
  for ((k = 0; k < ${#pairs[@]}; k += 2)); do
    stored=${pairs[k]} new=${pairs[k + 1]}
    what="$name: $(basename "$new")"
    if ! compare "$stored" "$new" "$what"; then
      differs=1
      if ((write)); then
        if [[ -e $new ]]; then cp "$new" "$stored"; else rm -f "$stored"; fi
      fi
    fi
  done
  rm -rf "$work"
  if ((differs)); then
    changed=1
    if ((write)); then echo "== $name: stored anew"; else echo "== $name: differs (not written)"; fi
  else
    echo "== $name: unchanged"
  fi
done
if ((changed && !write)); then
  echo "Nothing was written. If every change above is meant, run again with --write and commit the result."
  exit 1
fi
