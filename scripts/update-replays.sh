#!/usr/bin/env bash
# Plays every replay script with derrix-sim and stores its trace, sound log and
# high score file as the expected output, and records the replay fuzz seeds
# again. Read the diff before committing it.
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

# The fuzz seeds of replay files carry the pictures' SHA-256: record them again.
corpus="$root/tests/fuzz/corpus/replay"
work=$(mktemp -d)
cp "$root/assets/DERRIX.OV1" "$root/assets/DERRIX.OV2" "$work/"
for name in high_score quit; do
  read -r -a options < "$root/tests/host/replays/$name.options"
  rm -f "$work/DERRIX.HSC"
  (cd "$work" && "$sim" --script "$root/tests/host/replays/$name.script" "${options[@]}" --record "$work/$name.dxr")
done
mv "$work/high_score.dxr" "$corpus/high_score_entry"
mv "$work/quit.dxr" "$corpus/quit"
rm -f "$work/DERRIX.HSC"
(cd "$work" && "$sim" --autoplay --seed 11 --max-seconds 40 --record "$corpus/autoplay_first_round" >/dev/null)
head -c $(($(stat -c %s "$corpus/autoplay_first_round") * 2 / 3)) "$corpus/autoplay_first_round" > "$corpus/cut_short"
printf 'ANN, 40000,7,01-02-1991\r\nBOB, 9000,3,02-03-1991\r\n' > "$work/DERRIX.HSC"
for _ in 1 2 3 4 5 6 7 8; do printf -- '---,0,0,----------\r\n' >> "$work/DERRIX.HSC"; done
printf 'wait 8\nclick 300 200\nwait 2\nkey h\nwait 3\nkey x\nwait 1\nkey q\nwait 1\nkey y\nwait 2\n' > "$work/quit.txt"
(cd "$work" && "$sim" --script quit.txt --seed 5 --time 23:59:50 --record "$corpus/table_midnight_quit")
rm -rf "$work"
echo "updated the replay fuzz seeds"
