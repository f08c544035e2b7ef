// The music macro language: note pitches and the parser that turns a tune string
// into notes and rests, carrying octave, length, tempo, articulation and mode
// from one string to the next. Safe on any bytes: bad commands are ignored.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "services/speaker.h"

namespace derrix {

namespace {

// Octave 6 pitches of C, C#, D, ... B in Hz; lower octaves halve them.
constexpr std::array<int, 12> topOctave{4186, 4435, 4699, 4978, 5274, 5588,
                                        5920, 6272, 6645, 7040, 7459, 7902};

constexpr int lowestOctave = 0;
constexpr int highestOctave = 6;
constexpr int shortestLength = 64;
constexpr int slowestTempo = 32;
constexpr int fastestTempo = 255;
constexpr int highestNoteNumber = 84;  // B of octave 6; N0 is a rest
// Steps in a whole note at tempo 1: 96000 / (tempo * n) steps for length n.
constexpr std::int64_t wholeNoteSteps = 96000;
// Dots beyond this many are read but ignored, so one note lasts minutes at most.
constexpr int maxDots = 8;
// Numbers are read to the end of their digits but stop growing here.
constexpr int numberCeiling = 1000000;

// Semitone of the letters A..G counted from C.
constexpr std::array<int, 7> letterSemitone{9, 11, 0, 2, 4, 5, 7};

// Walks the string one byte at a time.
struct Reader {
    std::string_view text;
    std::size_t pos = 0;

    bool done() const { return pos >= text.size(); }
    // The next byte raised to upper case, or 0 at the end.
    char peek() const {
        if (done()) return '\0';
        char c = text[pos];
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    char next() {
        char c = peek();
        ++pos;
        return c;
    }
    void skipBlanks() {
        while (!done() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    }
    // A decimal number after optional blanks; nothing when no digit follows.
    std::optional<int> number() {
        skipBlanks();
        if (done() || peek() < '0' || peek() > '9') return std::nullopt;
        int value = 0;
        while (!done() && peek() >= '0' && peek() <= '9') {
            int digit = next() - '0';
            value = std::min(numberCeiling, value * 10 + digit);
        }
        return value;
    }
    // Counts the dots that follow (blanks between them allowed).
    int dots() {
        int count = 0;
        for (;;) {
            skipBlanks();
            if (peek() != '.') return count;
            ++pos;
            ++count;
        }
    }
};

// Steps of a length-n note at the tempo, each dot adding half again.
int lengthSteps(int tempo, int length, int dots) {
    // Held in range even if the state was set from outside the parser.
    std::int64_t num = wholeNoteSteps;
    std::int64_t den = static_cast<std::int64_t>(std::clamp(tempo, slowestTempo, fastestTempo)) *
                       std::clamp(length, 1, shortestLength);
    for (int i = 0; i < std::min(dots, maxDots); ++i) {
        num *= 3;
        den *= 2;
    }
    return static_cast<int>(num / den);
}

// A sounding note: the articulation's share of the length, at least one step.
MusicNote makeNote(const MusicState& state, int frequency, int steps) {
    int sounding = std::max(1, steps * std::clamp(state.articulation, 1, 8) / 8);
    return MusicNote{frequency, std::min(sounding, steps), steps};
}

MusicNote makeRest(int steps) { return MusicNote{0, 0, steps}; }

bool validLength(int n) { return n >= 1 && n <= shortestLength; }

}  // namespace

// Pitch of note 0..11 in octave 0..6; a semitone outside the octave carries into
// the neighbouring one, and anything below C of octave 0 or above B of octave 6
// is held at that end of the range.
int noteFrequency(int octave, int note) {
    int semitone = std::clamp(octave * 12 + note, 0, (highestOctave + 1) * 12 - 1);
    int shift = highestOctave - semitone / 12;
    int value = topOctave[static_cast<std::size_t>(semitone % 12)];
    if (shift == 0) return value;
    return (value + (1 << (shift - 1))) >> shift;  // nearest hertz, a half rounds up
}

// Reads the string command by command; anything not understood is passed over.
std::vector<MusicNote> parseMusic(MusicState& state, std::string_view text) {
    std::vector<MusicNote> out;
    Reader r{text};
    while (!r.done()) {
        char c = r.next();
        switch (c) {
        case 'M': {
            r.skipBlanks();
            switch (r.peek()) {
            case 'B': state.background = true; break;
            case 'F': state.background = false; break;
            case 'N': state.articulation = 7; break;
            case 'L': state.articulation = 8; break;
            case 'S': state.articulation = 6; break;
            default: continue;  // a lone M: the next byte is read as a command
            }
            r.next();
            break;
        }
        case 'O':
            if (auto n = r.number(); n && *n >= lowestOctave && *n <= highestOctave) state.octave = *n;
            break;
        case 'L':
            if (auto n = r.number(); n && validLength(*n)) state.length = *n;
            break;
        case 'T':
            if (auto n = r.number(); n && *n >= slowestTempo && *n <= fastestTempo) state.tempo = *n;
            break;
        case 'P': {
            auto n = r.number();
            int dots = r.dots();
            if (n && validLength(*n)) out.push_back(makeRest(lengthSteps(state.tempo, *n, dots)));
            break;
        }
        case 'N': {
            auto n = r.number();
            int dots = r.dots();
            if (!n || *n > highestNoteNumber) break;
            int steps = lengthSteps(state.tempo, state.length, dots);
            if (*n == 0)
                out.push_back(makeRest(steps));
            else
                out.push_back(makeNote(state, noteFrequency(0, *n - 1), steps));
            break;
        }
        case '<': state.octave = std::max(lowestOctave, state.octave - 1); break;
        case '>': state.octave = std::min(highestOctave, state.octave + 1); break;
        case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': {
            int semitone = letterSemitone[static_cast<std::size_t>(c - 'A')];
            r.skipBlanks();
            char accidental = r.peek();
            if (accidental == '#' || accidental == '+') {
                ++semitone;
                r.next();
            } else if (accidental == '-') {
                --semitone;
                r.next();
            }
            auto n = r.number();
            int dots = r.dots();
            if (n && !validLength(*n)) break;  // a bad length drops the note
            int steps = lengthSteps(state.tempo, n ? *n : state.length, dots);
            out.push_back(makeNote(state, noteFrequency(state.octave, semitone), steps));
            break;
        }
        default: break;  // blanks and anything unknown
        }
    }
    return out;
}

}  // namespace derrix
