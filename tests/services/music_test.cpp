// Tests of the music macro language: note pitches, note lengths and articulation,
// every command and its limits, state carried between strings, and junk input.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "services/speaker.h"

namespace derrix {
namespace {

// Only the pitches are kept, so the tests can compare note sequences as plain lists; 0 marks a
// rest.
std::vector<int> frequencies(const std::vector<MusicNote>& notes) {
    std::vector<int> out;
    for (const auto& n : notes) out.push_back(n.frequency);
    return out;
}

// Notes are semitones from C, 0 to 11. A doubles per octave (110, 220, 880 at octave 3, 1760 at
// octave 4), and values that fall exactly on a half round up.
TEST(NoteFrequency, TableShiftedAndRoundedPerOctave) {
    struct Case { int octave, note, hz; };
    const Case cases[] = {
        {0, 0, 65},    {0, 2, 73},    {0, 4, 82},    {0, 5, 87},   {0, 7, 98},
        {0, 9, 110},   {0, 11, 123},  {1, 0, 131},   {1, 2, 147},  {1, 4, 165},
        {1, 5, 175},   {1, 7, 196},   {1, 9, 220},   {1, 11, 247}, {2, 0, 262},
        {3, 9, 880},   {4, 9, 1760},  {6, 0, 4186},  {6, 1, 4435}, {6, 11, 7902},
        // exact halves round up
        {5, 1, 2218},  {5, 2, 2350},  {4, 4, 1319},
        // sharps and flats of the octave 0 table
        {0, 1, 69},    {0, 3, 78},    {0, 6, 93},    {0, 8, 104},  {0, 10, 117},
    };
    for (const auto& c : cases)
        EXPECT_EQ(noteFrequency(c.octave, c.note), c.hz) << "octave " << c.octave << " note " << c.note;
}

// Semitone 12 is C of the next octave and -1 is B of the previous one. Past octave 0's C or octave
// 6's B, and for octaves outside 0 to 6, the pitch clamps to 65 or 7902.
TEST(NoteFrequency, SemitonesCarryIntoNeighbourOctavesAndClampAtTheEnds) {
    EXPECT_EQ(noteFrequency(3, 12), 1047);  // C of octave 4
    EXPECT_EQ(noteFrequency(4, -1), 988);   // B of octave 3
    EXPECT_EQ(noteFrequency(0, -1), 65);    // below C of octave 0
    EXPECT_EQ(noteFrequency(6, 12), 7902);  // above B of octave 6
    EXPECT_EQ(noteFrequency(-5, 3), 65);
    EXPECT_EQ(noteFrequency(40, 3), 7902);
}

// The rows fit a total of 96000 / (tempo * length) steps with a default tempo of 120 and L4. L4
// gives 200, and the sound lasts 7/8 of the total, truncated: L8 gives 100 and 87. Each dot
// multiplies by 3/2, so L4C... is 200 * 27/8 = 675, sounding 590.
TEST(ParseMusic, NoteLengthsAndNormalArticulation) {
    struct Case { const char* text; int total, sounding; };
    const Case cases[] = {
        {"L4C", 200, 175},  {"L1C", 800, 700},  {"L8C", 100, 87},   {"L25C", 32, 28},
        {"L32C", 25, 21},   {"L35C", 22, 19},   {"L40C", 20, 17},   {"L64C", 12, 10},
        {"T60L4C", 400, 350}, {"T255L64C", 5, 4}, {"T32L1C", 3000, 2625},
        // dots multiply by 3/2 each, on L's length and on a note's own length
        {"L8C.", 150, 131}, {"L8C..", 225, 196}, {"C8.", 150, 131}, {"L4C...", 675, 590},
    };
    for (const auto& c : cases) {
        MusicState state;
        auto notes = parseMusic(state, c.text);
        ASSERT_EQ(notes.size(), 1u) << c.text;
        EXPECT_EQ(notes[0].totalSteps, c.total) << c.text;
        EXPECT_EQ(notes[0].soundSteps, c.sounding) << c.text;
    }
}

// ML sounds for the whole length (100), MS for 3/4 (75) and MN for 7/8 again (87). At T255L64 the
// total is 5, so MS gives 3. Blanks between commands are skipped.
TEST(ParseMusic, ArticulationCommands) {
    struct Case { const char* text; int sounding; };
    const Case cases[] = {
        {"L8MLC", 100}, {"L8MSC", 75}, {"L8MSMNC", 87}, {"L8ML MN C", 87},
        {"T255L64MSC", 3},
    };
    for (const auto& c : cases) {
        MusicState state;
        auto notes = parseMusic(state, c.text);
        ASSERT_EQ(notes.size(), 1u) << c.text;
        EXPECT_EQ(notes[0].soundSteps, c.sounding) << c.text;
    }
}

// At the default tempo L32 gives 96000 / (120 * 32) = 25 steps, sounding 21. MB leaves background
// set and O0 and L32 stay in the state.
TEST(ParseMusic, CrossingTuneGivesEightNotesOfOctaveZero) {
    MusicState state;
    auto notes = parseMusic(state, "MBO0L32CABCDEFG");
    EXPECT_EQ(frequencies(notes), (std::vector<int>{65, 110, 123, 65, 73, 82, 87, 98}));
    for (const auto& n : notes) {
        EXPECT_EQ(n.totalSteps, 25);
        EXPECT_EQ(n.soundSteps, 21);
    }
    EXPECT_TRUE(state.background);
    EXPECT_EQ(state.octave, 0);
    EXPECT_EQ(state.length, 32);
}

// C8 lasts 100, but the next bare C falls back to L4's 200.
TEST(ParseMusic, NoteOwnLengthDoesNotChangeL) {
    MusicState state;
    auto notes = parseMusic(state, "C8C");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].totalSteps, 100);
    EXPECT_EQ(notes[1].totalSteps, 200);
    EXPECT_EQ(state.length, 4);
}

TEST(ParseMusic, HighScoreTuneEndsOnALongOctaveOneC) {
    MusicState state;
    auto notes = parseMusic(state, "MBL20O0CDEFGO0ABO1L3C");
    ASSERT_EQ(notes.size(), 8u);
    EXPECT_EQ(notes.back().frequency, 131);
    // L3 at tempo 120 gives 96000 / 360 = 266.67, truncated to 266; L20 gives 40.
    EXPECT_EQ(notes.back().totalSteps, 266);
    EXPECT_EQ(notes.front().totalSteps, 40);
}

// C#, C+ and D- are one pitch. Sharps and flats clamp at the ends of octaves 0 and 6 but otherwise
// cross octaves; > and < stop at 6 and 0, so eight >'s from O0 reach only octave 6's C, 4186.
TEST(ParseMusic, SharpsFlatsAndOctaveSteps) {
    struct Case { const char* text; std::vector<int> hz; };
    const std::vector<Case> cases = {
        {"O0C#C+D-", {69, 69, 69}},
        {"O0C-", {65}},                // nothing below C of octave 0
        {"O6B#B+", {7902, 7902}},      // nothing above B of octave 6
        {"O4B#", {2093}},              // into the next octave
        {"O1C-", {123}},               // B of octave 0
        {"O3>C<C", {1047, 523}},
        {"O0<C", {65}},
        {"O6>B", {7902}},
        {"O0>>>>>>>>C", {4186}},
    };
    for (const auto& c : cases) {
        MusicState state;
        EXPECT_EQ(frequencies(parseMusic(state, c.text)), c.hz) << c.text;
    }
}

TEST(ParseMusic, NoteNumbersAndRests) {
    MusicState state;
    // N counts semitones from 1 at octave 0's C: N13 is octave 1's C (131) and N84 is octave 6's
    // B. N0 is a rest. P4 lasts 200 whatever L is, a dot on P or N0 gives 150 at L8, and rests
    // sound for 0 steps.
    auto notes = parseMusic(state, "L8N1N84N13N0P4P8.N0.");
    ASSERT_EQ(notes.size(), 7u);
    EXPECT_EQ(frequencies(notes), (std::vector<int>{65, 7902, 131, 0, 0, 0, 0}));
    EXPECT_EQ(notes[0].totalSteps, 100);
    EXPECT_EQ(notes[3].totalSteps, 100);  // N0 rests for the current length
    EXPECT_EQ(notes[4].totalSteps, 200);
    EXPECT_EQ(notes[5].totalSteps, 150);
    EXPECT_EQ(notes[6].totalSteps, 150);
    for (std::size_t i = 3; i < notes.size(); ++i) EXPECT_EQ(notes[i].soundSteps, 0);
    EXPECT_EQ(state.octave, 4);  // N leaves the octave alone
}

// A bad number, or a letter that is not a command, must be dropped without touching the state.
// "<>X" goes down and back up to octave 2, and the X is skipped.
TEST(ParseMusic, OutOfRangeOrMissingNumbersIgnoreTheCommand) {
    const char* bad[] = {
        "O7", "O", "O99999999999999999999", "L0", "L65", "L", "T31", "T256", "T",
        "MQ", "M", "<>X", "!?;=,",
    };
    for (const char* text : bad) {
        MusicState state;
        state.octave = 2;
        state.length = 8;
        state.tempo = 150;
        // The appended C at the preset octave 2 must come out as 262, proving the octave was not
        // changed.
        auto notes = parseMusic(state, std::string(text) + "C");
        ASSERT_EQ(notes.size(), 1u) << text;
        EXPECT_EQ(notes[0].frequency, 262) << text;
        EXPECT_EQ(state.length, 8) << text;
        EXPECT_EQ(state.tempo, 150) << text;
        EXPECT_FALSE(state.background) << text;
    }
    // Commands that would make a sound make none when their number is bad.
    for (const char* text : {"P0", "P65", "P", "N85", "N", "C0", "C65", "D#99."}) {
        MusicState state;
        // P0, P65, N85, C0, C65 and the length 99 are out of range, and a missing number counts as
        // bad too.
        EXPECT_TRUE(parseMusic(state, text).empty()) << text;
    }
}

TEST(ParseMusic, LowerCaseAndBlanksReadLikeTheCompactForm) {
    MusicState a, b;
    // Case does not matter, and blanks may sit anywhere, even between a note and its sharp, length
    // or dot.
    auto compact = parseMusic(a, "MBO0L32T200MSC#8.DP16N13");
    auto loose = parseMusic(b, "m b o 0 l 32 t 200 m s c # 8 . d p 16 n 13");
    ASSERT_EQ(compact.size(), 4u);
    ASSERT_EQ(loose.size(), compact.size());
    for (std::size_t i = 0; i < compact.size(); ++i) {
        EXPECT_EQ(loose[i].frequency, compact[i].frequency) << i;
        EXPECT_EQ(loose[i].totalSteps, compact[i].totalSteps) << i;
        EXPECT_EQ(loose[i].soundSteps, compact[i].soundSteps) << i;
    }
    EXPECT_EQ(b.octave, a.octave);
    EXPECT_EQ(b.tempo, 200);
    EXPECT_EQ(b.articulation, a.articulation);
    EXPECT_TRUE(b.background);
}

TEST(ParseMusic, StateCarriesFromOneStringToTheNext) {
    MusicState state;
    EXPECT_TRUE(parseMusic(state, "O2L16T200MSMB").empty());
    auto notes = parseMusic(state, "C");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].frequency, 262);
    // MS then gives 30 * 3/4 = 22.5, truncated to 22.
    EXPECT_EQ(notes[0].totalSteps, 30);  // 96000 / (200 * 16)
    EXPECT_EQ(notes[0].soundSteps, 22);
    EXPECT_TRUE(state.background);
    parseMusic(state, "MF");
    EXPECT_FALSE(state.background);
}

TEST(ParseMusic, AnyBytesGiveSaneNotesAndState) {
    // The fixed seed makes every run use the same strings. About 37 in 41 picks come from the
    // alphabet and the rest are any byte, and one state is carried through all 2000 rounds so that
    // bad state would build up.
    std::mt19937 rng(1991);
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 40), len(0, 60);
    const std::string alphabet = "ABCDEFGMNOPLT<>#+-.0123456789 bfnlsmx";
    MusicState state;
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        int n = len(rng);
        for (int i = 0; i < n; ++i) {
            int p = pick(rng);
            text += p < static_cast<int>(alphabet.size()) ? alphabet[static_cast<std::size_t>(p)]
                                                          : static_cast<char>(byte(rng));
        }
        for (const auto& note : parseMusic(state, text)) {
            ASSERT_GT(note.totalSteps, 0) << text;
            // A sounded note needs at least one step of sound; a rest may have none.
            ASSERT_GE(note.soundSteps, note.frequency > 0 ? 1 : 0) << text;
            ASSERT_LE(note.soundSteps, note.totalSteps) << text;
            if (note.frequency != 0) {
                ASSERT_GE(note.frequency, 65) << text;
                ASSERT_LE(note.frequency, 7902) << text;
            }
        }
        // The bounds match the ranges that the bad-number test refuses outside: octave 0 to 6, L 1
        // to 64 and T 32 to 255.
        ASSERT_GE(state.octave, 0);
        ASSERT_LE(state.octave, 6);
        ASSERT_GE(state.length, 1);
        ASSERT_LE(state.length, 64);
        ASSERT_GE(state.tempo, 32);
        ASSERT_LE(state.tempo, 255);
    }
}

}  // namespace
}  // namespace derrix
