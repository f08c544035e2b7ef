// The countdown of a round: the seconds since the round start, shown under
// "TIME", audible ticks in the last seconds, the warning tune, and the start of
// the oil. elapsedText subtracts two clock texts field by field, modulo a day.
#include "game/level_clock.h"

#include <cstdio>

#include "services/strings.h"
#include "services/speaker.h"
#include "services/text_writer.h"
#include "services/timing.h"

namespace derrix {

namespace {

// The value of a two-character field, read as the game reads numbers (0 without digits).
int fieldValue(const std::string& text, std::size_t at, std::size_t length) {
    // Digits, the clock's own texts, are read at once; anything else as any number is read.
    int value = 0;
    bool digits = true;
    for (std::size_t i = at; i < at + length && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') digits = false;
        value = 10 * value + (text[i] - '0');
    }
    return digits ? value : static_cast<int>(numberValue(text.substr(at, length)));
}

}  // namespace

std::string elapsedText(const std::string& startTime, const std::string& endTime) {
    std::string result(8, ' ');
    if (startTime.size() < 8 || endTime.size() < 8) {
        result.replace(0, 5, "ERROR");
        return result;
    }
    int seconds = fieldValue(endTime, 6, 2) - fieldValue(startTime, 6, 2);
    int minutes = fieldValue(endTime, 3, 2) - fieldValue(startTime, 3, 2);
    int hours = fieldValue(endTime, 0, 2) - fieldValue(startTime, 0, 2);
    if (seconds < 0) {
        seconds += 60;
        minutes -= 1;
    }
    if (minutes < 0) {
        minutes += 60;
        hours -= 1;
    }
    if (hours < 0) hours += 24;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours % 100, minutes % 100, seconds % 100);
    result.replace(0, 8, text, 8);
    return result;
}

void updateClock(Machine& m, GameState& s) {
    if (s.oilFlowing) return;
    const std::string elapsed = elapsedText(s.roundStartTime, clockText(m));
    // Only the seconds field counts: a countdown never lasts a minute.
    const int secs = fieldValue(elapsed, elapsed.size() - 2, 2);
    const int left = s.countdownSeconds - secs;
    const std::string text = trimmed(numberText(left));
    if (!s.clockLabelsDrawn) {
        drawTextAt(m, "OIL", 603, 2, 15, 0);
        drawTextCell(m, "TIME", 2, 76, 15, 0);
        s.clockLabelsDrawn = true;
    }
    drawTextCell(m, text + " ", 3, 77, 2, 0);
    if (secs >= s.countdownSeconds) s.oilFlowing = true;
    if (text == "1" && !s.warningPlayed) {
        s.warningPlayed = true;
        s.tickPhase = 2;
        if (!s.soundOff) playMusic(m, "MBO0L25CDDL35CDCDL40CDCDCDCDCL8C");
    }
    if (text == "6" && s.tickPhase == 0) {
        s.tickPhase = 1;
        s.tickReference = clockText(m);
    }
    if (s.tickPhase == 1) {
        const std::string d = elapsedText(s.tickReference, clockText(m));
        if (fieldValue(d, d.size() - 1, 1) > 0) {
            s.tickReference = clockText(m);
            if (!s.soundOff) tone(m, 100, 0.1);
        }
    }
}

}  // namespace derrix
