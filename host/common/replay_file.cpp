// Writing and reading replay files, line by line, each under its CRC-32.
#include "host/common/replay_file.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <sstream>

#include "host/common/checksums.h"
#include "services/machine.h"

namespace derrix {

namespace {

constexpr std::size_t longestLine = longestReplayLine;
constexpr std::int64_t microsPerDay = 86400LL * 1000000;

// A record with its check sum and line end.
std::string sealed(const std::string& content) {
    // " *", eight hex digits, the newline and the terminator fit in 16 bytes.
    char crc[16];
    // The check sum covers only the content, and the reader insists on exactly ten characters from
    // the blank before the star to the end.
    std::snprintf(crc, sizeof crc, " *%08x\n", crc32(content));
    return content + crc;
}

// Only printable ASCII above the blank, without '%', is written as it is, so an escaped text holds
// no blank and every '%' starts an escape.
bool plainByte(unsigned char c) { return c > ' ' && c < 127 && c != '%'; }

std::string escaped(const std::string& bytes) {
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (plainByte(c)) {
            out += ch;
        } else {
            char hex[4];
            // Each other byte becomes %XX in upper-case hex, e.g. a blank becomes %20 and '%'
            // becomes %25.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Accepts only the upper-case digits that escaped() writes; any other character gives -1, which
// the table reader rejects.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the lines of one file, keeping count for the messages.
class LineReader {
public:
    explicit LineReader(std::istream& in) : in_(in) {}

    // The next record with its check sum verified; false at the end of the file.
    bool next(std::string& content) {
        std::string line;
        if (!readLine(line)) return false;
        // Counted before any check so that every message names the failing line.
        ++number_;
        // Checked before the line end because readLine stops storing after longestLine + 1 bytes,
        // so an overlong line is reported as such.
        if (line.size() > longestLine) fail("longer than any replay line");
        if (!ended_) fail("cut short (no line end)");
        // Drops a carriage return so files with CR LF line ends still read; the check sum never
        // covers it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t star = line.rfind(" *");
        // The last " *" must be followed by exactly eight characters, the digits of the check sum.
        if (star == std::string::npos || line.size() - star != 10) fail("cut short or damaged (no check sum)");
        std::uint32_t stored = 0;
        const char* digits = line.data() + star + 2;
        // from_chars accepts hex digits in either case, and all eight characters must be consumed.
        const auto [end, ec] = std::from_chars(digits, digits + 8, stored, 16);
        if (ec != std::errc{} || end != digits + 8) fail("damaged (its check sum is not 8 hex digits)");
        content = line.substr(0, star);
        if (crc32(content) != stored) fail("damaged (its check sum does not match)");
        return true;
    }

    // Before the first line is read number_ is 0, so callers report an empty file themselves.
    [[noreturn]] void fail(const std::string& why) const {
        throw ReplayError("line " + std::to_string(number_) + ": " + why);
    }
    int number() const { return number_; }

private:
    // One line without its line end, and whether it had one; at most longestLine + 1 bytes are kept.
    bool readLine(std::string& line) {
        // Consumes the whole line even when it is too long, so the next call starts at the next
        // line; only a stream with no byte left gives false.
        ended_ = false;
        int c = 0;
        bool any = false;
        while ((c = in_.get()) != std::char_traits<char>::eof()) {
            any = true;
            if (c == '\n') {
                ended_ = true;
                break;
            }
            // Keeping one byte past longestLine is enough for next() to tell that the line was too
            // long.
            if (line.size() <= longestLine) line += static_cast<char>(c);
        }
        return any;
    }

    std::istream& in_;
    int number_ = 0;
    bool ended_ = false;
};

// The words of a record, split at single blanks.
std::vector<std::string> words(const std::string& content) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = content.find(' ', start);
        // When no blank is left, blank - start covers the rest, so the result always holds at
        // least one word; two blanks in a row yield an empty word.
        out.push_back(content.substr(start, blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    return out;
}

// A whole decimal number in lo..hi: digits with an optional minus sign, nothing else.
template <typename T>
bool number(const std::string& text, T lo, T hi, T& out) {
    // An empty text fails here, before from_chars sees it.
    if (text.empty() || text[0] == '+') return false;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed ("12x" fails) and lie in lo..hi; out is only written on
    // success.
    if (ec != std::errc{} || end != text.data() + text.size() || value < lo || value > hi) return false;
    out = value;
    return true;
}

bool hexDigest(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool versionText(const std::string& text) {
    if (text.empty() || text.size() > 40) return false;
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                        c == '-' || c == '_' || c == '+';
        if (!ok) return false;
    }
    return true;
}

// A speed is "none", "unreadable" or a whole number in the 16-bit signed range.
bool speedText(const std::string& text) {
    int value = 0;
    return text == "none" || text == "unreadable" || number(text, -32768, 32767, value);
}

bool parseDate(const std::string& text, Date& date) {
    // The layout is fixed: ten characters with dashes at 4 and 7, e.g. 2000-01-31.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    return number(text.substr(0, 4), 0, 9999, date.year) && number(text.substr(5, 2), 1, 12, date.month) &&
           number(text.substr(8, 2), 1, 31, date.day);
}

bool parseTimeOfDay(const std::string& text, std::int64_t& micros) {
    // The layout is HH:MM:SS.UUUUUU, fifteen characters; 12:34:56.000007 becomes 45296 seconds and
    // 7 microseconds, 45296000007.
    if (text.size() != 15 || text[2] != ':' || text[5] != ':' || text[8] != '.') return false;
    int h = 0, m = 0, s = 0, u = 0;
    if (!number(text.substr(0, 2), 0, 23, h) || !number(text.substr(3, 2), 0, 59, m) ||
        !number(text.substr(6, 2), 0, 59, s) || !number(text.substr(9, 6), 0, 999999, u)) {
        return false;
    }
    // The 60LL makes the sum 64-bit before it is multiplied by a million.
    micros = ((h * 60LL + m) * 60 + s) * 1000000 + u;
    return true;
}

// The value of "name=value", or nothing when the word is not that field.
std::optional<std::string> field(const std::string& word, const char* name) {
    const std::string prefix = std::string(name) + "=";
    // A word shorter than the prefix compares unequal, so it is simply not the field.
    if (word.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return word.substr(prefix.size());
}

ReplayHeader readHeader(LineReader& lines) {
    std::string content;
    // Reported here because the reader's line count is still 0 for an empty file.
    if (!lines.next(content)) throw ReplayError("line 1: the file is empty, not a DERRIX replay");
    const std::vector<std::string> w = words(content);
    // words() always yields at least one word, so w[0] exists.
    if (w[0] != "DXR") lines.fail("not a DERRIX replay (it does not begin with DXR)");
    int format = 0;
    if (w.size() < 2 || !number(w[1], 0, std::numeric_limits<int>::max(), format)) {
        lines.fail("not a DERRIX replay (no format version after DXR)");
    }
    if (format != replayFormatVersion) {
        lines.fail("replay format version " + w[1] + " is not known (this program reads version " +
                   std::to_string(replayFormatVersion) + ")");
    }
    static const char* names[] = {"version", "ov1", "ov2", "seed", "date", "time", "speed"};
    // DXR and the format number take two words, the seven named fields seven more, and the
    // optional sound field makes ten.
    if (w.size() != 9 && w.size() != 10) {
        lines.fail("the header needs the fields version, ov1, ov2, seed, date, time and speed (and may end in sound)");
    }
    std::string values[7];
    for (int i = 0; i < 7; ++i) {
        // The fields must stand in exactly this order from the third word on.
        const auto value = field(w[static_cast<std::size_t>(i) + 2], names[i]);
        if (!value) lines.fail(std::string("the header's field ") + names[i] + " is missing or out of place");
        values[i] = *value;
    }
    ReplayHeader h;
    h.version = values[0];
    h.ov1Sha256 = values[1];
    h.ov2Sha256 = values[2];
    h.speed = values[6];
    if (!versionText(h.version)) lines.fail("the program version is not a version");
    if (!hexDigest(h.ov1Sha256) || !hexDigest(h.ov2Sha256)) lines.fail("a picture's SHA-256 is not 64 hex digits");
    // The seed may be any 64-bit unsigned value.
    if (!number(values[3], std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), h.seed)) {
        lines.fail("the seed is not a whole number");
    }
    if (!parseDate(values[4], h.date)) lines.fail("the date is not YYYY-MM-DD");
    if (!parseTimeOfDay(values[5], h.timeOfDayMicros)) lines.fail("the time is not HH:MM:SS.UUUUUU");
    if (!speedText(h.speed)) lines.fail("the speed is not a number, none or unreadable");
    // With nine words the header's soundOff is left as it is.
    if (w.size() == 10) {
        const auto sound = field(w[9], "sound");
        if (!sound || (*sound != "on" && *sound != "off")) lines.fail("the header's last field is not sound=on or sound=off");
        // Reached only when the field is on or off, so dereferencing sound is valid here.
        h.soundOff = *sound == "off";
    }

    if (!lines.next(content)) throw ReplayError("line 2: missing (the starting high score table)");
    // A missing table is written as "table none" and leaves h.table unset.
    if (content == "table none") return h;
    if (content.compare(0, 7, "table =") != 0) lines.fail("not the starting high score table");
    std::string table;
    for (std::size_t i = 7; i < content.size(); ++i) {
        const auto c = static_cast<unsigned char>(content[i]);
        if (c == '%') {
            // An escape needs two more characters, and lo is only read when hi was a digit; "%20"
            // gives 32, while "%2" or "%4G" fails.
            const int hi = i + 2 < content.size() ? hexDigit(content[i + 1]) : -1;
            const int lo = hi >= 0 ? hexDigit(content[i + 2]) : -1;
            if (lo < 0) lines.fail("the table holds a broken %XX escape");
            table += static_cast<char>(hi * 16 + lo);
            // Skips the two digits; the loop's own increment passes the last one.
            i += 2;
        } else if (plainByte(c)) {
            table += static_cast<char>(c);
        } else {
            lines.fail("the table holds a byte that should have been escaped");
        }
    }
    h.table = table;
    return h;
}

}  // namespace

std::string timeOfDayText(std::int64_t micros) {
    // Brings any value into one day: -1 becomes 86399999999, printed as 23:59:59.999999, and one
    // day and 5 microseconds gives 00:00:00.000005.
    micros = ((micros % microsPerDay) + microsPerDay) % microsPerDay;
    const std::int64_t seconds = micros / 1000000;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%06lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                  static_cast<long long>(micros % 1000000));
    return text;
}

std::string headerLines(const ReplayHeader& h) {
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", h.date.year, h.date.month, h.date.day);
    const std::string first = "DXR " + std::to_string(replayFormatVersion) + " version=" + h.version +
                              " ov1=" + h.ov1Sha256 + " ov2=" + h.ov2Sha256 + " seed=" + std::to_string(h.seed) +
                              " date=" + date + " time=" + timeOfDayText(h.timeOfDayMicros) + " speed=" + h.speed +
                              (h.soundOff ? " sound=off" : "");
    // The table is escaped so that its line holds no blanks or control bytes, and readHeader
    // reverses the escaping.
    return sealed(first) + sealed(h.table ? "table =" + escaped(*h.table) : "table none");
}

std::string eventLine(const ReplayEvent& e) {
    const std::string t = std::to_string(e.micros);
    switch (e.kind) {
        case ReplayEvent::Kind::key:
            return sealed(t + " key " + std::to_string(e.a) + "," + std::to_string(e.b));
        case ReplayEvent::Kind::click:
            return sealed(t + " click " + std::to_string(e.a) + " " + std::to_string(e.b) + " " +
                          std::to_string(e.button));
        case ReplayEvent::Kind::move:
            // A move leaves the switch and is written by the return after it, so the function
            // always returns a line.
            break;
    }
    return sealed(t + " move " + std::to_string(e.a) + " " + std::to_string(e.b));
}

std::string gameLine(const GameResult& g) {
    return sealed(std::to_string(g.micros) + " over " + std::to_string(g.score) + " " + std::to_string(g.level) +
                  " " + std::to_string(g.row));
}

std::string endLine(const ReplayEnd& e) {
    return sealed(std::to_string(e.last.micros) + " end " + (e.exited ? "exit " : "limit ") +
                  std::to_string(e.last.score) + " " + std::to_string(e.last.level) + " " +
                  std::to_string(e.last.row));
}

std::string replayText(const Replay& r) {
    std::string text = headerLines(r.header);
    std::size_t g = 0;
    for (const ReplayEvent& e : r.events) {
        // Writes each game result whose time comes before the event's; a result at the same time
        // as an event follows it, since the reader only needs times that never decrease.
        for (; g < r.games.size() && r.games[g].micros < e.micros; ++g) text += gameLine(r.games[g]);
        text += eventLine(e);
    }
    for (; g < r.games.size(); ++g) text += gameLine(r.games[g]);
    // The end line comes last, where readReplay requires it.
    if (r.end) text += endLine(*r.end);
    return text;
}

Replay readReplay(std::istream& in) {
    LineReader lines(in);
    Replay r;
    r.header = readHeader(lines);
    std::string content;
    // Times must never decrease from one line to the next, starting from 0.
    std::uint64_t last = 0;
    while (lines.next(content)) {
        // The end line must be the file's last record.
        if (r.end) lines.fail("a line after the end line");
        const std::vector<std::string> w = words(content);
        std::uint64_t t = 0;
        // The machine time is capped at half the 64-bit range.
        if (w.size() < 2 || !number(w[0], std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max() / 2, t)) {
            lines.fail("not a replay line (no machine time)");
        }
        if (t < last) {
            lines.fail("time goes backwards (" + std::to_string(t) + " after " + std::to_string(last) + ")");
        }
        last = t;
        const std::string& kind = w[1];
        ReplayEvent e;
        e.micros = t;
        GameResult g;
        g.micros = t;
        const int big = std::numeric_limits<int>::max();
        // Reads SCORE LEVEL ROW from word `at` on into g, with the row 0 to 10; it is only called
        // after the word count shows all three words are there.
        auto result = [&](std::size_t at) {
            return number(w[at], std::numeric_limits<long long>::min() / 2, std::numeric_limits<long long>::max() / 2,
                          g.score) &&
                   number(w[at + 1], 0, big, g.level) && number(w[at + 2], 0, 10, g.row);
        };
        // Each kind needs an exact number of words; any other count falls through to the last
        // branch.
        if (kind == "key" && w.size() == 3) {
            // Splits at the first comma: "5,7" gives a 5 and b 7, and both must lie in 0 to 255.
            const std::size_t comma = w[2].find(',');
            e.kind = ReplayEvent::Kind::key;
            if (comma == std::string::npos || !number(w[2].substr(0, comma), 0, 255, e.a) ||
                !number(w[2].substr(comma + 1), 0, 255, e.b)) {
                lines.fail("a key needs ASCII,SCAN, each 0 to 255");
            }
            r.events.push_back(e);
        } else if (kind == "click" && w.size() == 5) {
            e.kind = ReplayEvent::Kind::click;
            if (!number(w[2], 0, screenWidth - 1, e.a) || !number(w[3], 0, screenHeight - 1, e.b) ||
                !number(w[4], 0, 1, e.button)) {
                lines.fail("a click needs X 0 to 639, Y 0 to 349 and button 0 or 1");
            }
            r.events.push_back(e);
        } else if (kind == "move" && w.size() == 4) {
            e.kind = ReplayEvent::Kind::move;
            // A move takes any int from -INT_MAX to INT_MAX, off the screen included.
            if (!number(w[2], -big, big, e.a) || !number(w[3], -big, big, e.b)) lines.fail("a move needs X Y");
            r.events.push_back(e);
        } else if (kind == "over" && w.size() == 5) {
            if (!result(2)) lines.fail("a game's end needs SCORE LEVEL ROW (row 0 to 10)");
            r.games.push_back(g);
        } else if (kind == "end" && w.size() == 6 && (w[2] == "exit" || w[2] == "limit")) {
            if (!result(3)) lines.fail("the end needs exit or limit, SCORE LEVEL ROW (row 0 to 10)");
            // exited is true for exit and false for limit; g holds the final score, level and row.
            r.end = ReplayEnd{w[2] == "exit", g};
        } else {
            lines.fail("not a replay line: " + content.substr(0, 60));
        }
    }
    return r;
}

}  // namespace derrix
