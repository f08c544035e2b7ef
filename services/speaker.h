// The PC speaker: tones and the beep, and tunes in the music macro language,
// queued in steps of 1/22 clock tick and played in the background or foreground.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/clock_units.h"
#include "services/machine.h"

namespace derrix {

// Micros of one queue step: 1/22 of a clock tick.
constexpr double stepMicros = 1000000.0 / ticksPerSecond / 22.0;

// One entry the music parser produces: a note (frequency > 0) or a rest.
struct MusicNote {
    int frequency = 0;  // 0 for a rest
    int soundSteps = 0; // steps the speaker sounds
    int totalSteps = 0; // steps until the next note may begin
};

// Frequency in Hz of note index 0..11 (C..B) in octave 0..6, rounded to whole hertz.
int noteFrequency(int octave, int note);
// Parses a music string, updating the music state (octave, length, tempo, mode...).
// Unknown characters are skipped; the result lists notes and rests in order.
std::vector<MusicNote> parseMusic(MusicState& state, std::string_view text);

// Queues a tone of frequency Hz lasting `ticks` clock ticks (fractions allowed).
void tone(Machine& m, int frequency, double ticks);
// Sounds the system beep and waits for it.
void beep(Machine& m);
// Queues the string's notes; waits for them to play out in foreground mode.
void playMusic(Machine& m, std::string_view text);

}  // namespace derrix
