// The speed file DERRIX.SPD and the S key's sound switch.
#include "game/settings.h"

#include <cmath>
#include <string>

#include "services/data_file.h"
#include "game/quit.h"
#include "services/program_exit.h"
#include "services/files.h"
#include "services/speaker.h"
#include "services/text_writer.h"
#include "services/timing.h"

namespace derrix {

namespace {

constexpr const char* speedAdvice = "Mend DERRIX.SPD (its first item is the speed, a whole number) or remove it.";

// The speed an item gives, as BASIC reads a number into a whole-number
// variable: a sign, digits and a fraction, rounded to the nearest whole number
// (halves to the even one); whatever follows the number is ignored, and an
// item that does not begin with one gives 0. A value outside -32768..32767 is
// the error "Overflow".
int speedValue(Machine& m, const std::string& item) {
    std::size_t i = 0;
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) negative = item[i++] == '-';
    double value = 0;
    for (; i < item.size() && item[i] >= '0' && item[i] <= '9'; ++i) {
        if (value < 1e6) value = value * 10 + (item[i] - '0');  // beyond that it is out of range anyway
    }
    if (i < item.size() && item[i] == '.') {
        double scale = 0.1;
        for (++i; i < item.size() && item[i] >= '0' && item[i] <= '9'; ++i, scale /= 10) {
            value += (item[i] - '0') * scale;
        }
    }
    value = std::nearbyint(negative ? -value : value);
    if (value < -32768 || value > 32767) fileFailure(m, std::string(speedFile) + ": Overflow", speedAdvice);
    return static_cast<int>(value);
}

}  // namespace

void readSpeedFile(Machine& m, GameState& s) {
    if (fileExists(speedFile)) {
        std::string item;
        try {
            item = readDataItems(speedFile, 1, ItemKind::number).front();
        } catch (const DataFileError& error) {
            fileFailure(m, error.what(), speedAdvice);
        }
        s.speed = speedValue(m, item);
    } else {
        s.speed = 1;
    }
}

void toggleSound(Machine& m, GameState& s) {
    const std::string saved = clockText(m);
    if (!s.soundOff) {
        s.soundOff = true;
        drawTextCell(m, "OFF", 16, 77, 14, 0);
        delaySeconds(m, 1);
        drawTextCell(m, "   ", 16, 77, 0, 0);
    } else {
        // The confirmation tone comes after the switch, so it is heard.
        if (s.soundOff) {
            s.soundOff = false;
            tone(m, 300, 0.2);
        }
        drawTextCell(m, "ON", 16, 77, 14, 0);
        delaySeconds(m, 1);
        drawTextCell(m, "  ", 16, 77, 0, 0);
    }
    // The second on view is taken out of the countdown.
    setClock(m, saved);
}

}  // namespace derrix
