// The system clock: the tick counter derived from the host's monotonic micros,
// delays that count its changes, and the game's time of day, which setClock
// adjusts by an offset kept inside the program (the computer's clock is never set).
#include "services/timing.h"

#include <cstdio>

namespace derrix {

std::uint64_t tickCount(Machine& m) { return tickAt(m.host.nowMicros()); }

void idleUntilMicros(Machine& m, std::uint64_t deadline) {
    while (m.host.nowMicros() < deadline) m.host.idleUntil(m, deadline);
}

void delayTicks(Machine& m, int n) {
    // Counts changes of the counter, so the first may come at once: n changes last n - 1 to n ticks.
    for (int changes = 0; changes < n; ++changes) {
        idleUntilMicros(m, tickStartMicros(tickCount(m) + 1));
    }
}

void delaySeconds(Machine& m, int n) { delayTicks(m, 18 * n); }

std::int64_t timeOfDayMicros(Machine& m) {
    std::int64_t t = (m.host.timeOfDayMicros() + m.clockOffsetMicros) % microsPerDay;
    if (t < 0) t += microsPerDay;
    return t;
}

std::string clockText(Machine& m) {
    const std::int64_t hundredths = timeOfDayMicros(m) / 10000;
    // Hundredths of 50 or more round up to the next second, carrying into minutes and hours.
    std::int64_t seconds = hundredths / 100 + (hundredths % 100 >= 50 ? 1 : 0);
    seconds %= 86400;
    const int fields[3] = {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                           static_cast<int>(seconds % 60)};
    std::string text = "00:00:00";
    for (int f = 0; f < 3; ++f) {
        text[static_cast<std::size_t>(3 * f)] = static_cast<char>('0' + fields[f] / 10);
        text[static_cast<std::size_t>(3 * f + 1)] = static_cast<char>('0' + fields[f] % 10);
    }
    return text;
}

void setClock(Machine& m, const std::string& time) {
    int h = 0, mi = 0, se = 0;
    if (std::sscanf(time.c_str(), "%d:%d:%d", &h, &mi, &se) != 3) return;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59) return;
    const std::int64_t wanted = (static_cast<std::int64_t>(h) * 3600 + mi * 60 + se) * 1000000;
    // Only the program's own time of day moves: the offset makes clockText continue from `time`.
    m.clockOffsetMicros = wanted - m.host.timeOfDayMicros();
}

std::string dateText(Machine& m) {
    const Date d = m.host.today();
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
    return text;
}

std::int64_t ticksSinceMidnight(Machine& m) {
    return timeOfDayMicros(m) * static_cast<std::int64_t>(tickNumerator) /
           static_cast<std::int64_t>(tickDenominatorMicros);
}

}  // namespace derrix
