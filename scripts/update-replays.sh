#!/usr/bin/env bash
# Plays every replay script with derrix-sim and stores its trace, sound log and
# high score file as the expected output. Read the diff before committing it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sim=${DERRIX_SIM:-$root/build/derrix-sim}
[[ -x $sim ]] || { cmake -S "$root" -B "$root/build" >/dev/null && cmake --build "$root/build" -j"$(nproc)" --target derrix-sim; }
for script in "$root"/tests/host/replays/*.script; do
  name=${script%.script}
  work=$(mktemp -d)
  cp "$root/assets/DERRIX.OV1" "$root/assets/DERRIX.OV2" "$work/"
  read -r -a options < "$name.options"
  (cd "$work" && "$sim" --script "$script" "${options[@]}" --trace trace.txt --sound-log sound.txt)
  cp "$work/trace.txt" "$name.trace"
  cp "$work/sound.txt" "$name.sound"
  if [[ -f $work/DERRIX.HSC ]]; then cp "$work/DERRIX.HSC" "$name.hsc"; else rm -f "$name.hsc"; fi
  rm -rf "$work"
  echo "updated $(basename "$name")"
done
