// Reading and writing derrix.ini.
#include "host/common/settings_file.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace derrix {
namespace {

std::string_view trimmed(std::string_view s) {
    // Strips spaces, tabs and carriage returns, so files with CRLF line ends read the same. For
    // example, "  on\r" gives "on", and an all-blank line gives an empty view.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // Lowers ASCII letters only and leaves other bytes as they are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::optional<bool> switchValue(std::string_view value) {
    const std::string v = lowered(value);
    // Compared after lowering, so "ON" and "Yes" count. Any other word gives nullopt, and the
    // setting keeps its value.
    if (v == "on" || v == "yes" || v == "true" || v == "1") return true;
    if (v == "off" || v == "no" || v == "false" || v == "0") return false;
    return std::nullopt;
}

// A whole number of 1 to 5 digits.
std::optional<int> smallNumber(std::string_view s) {
    // At most five digits keeps the largest value, 99999, well inside int. A sign, a blank or an
    // empty string is refused.
    if (s.empty() || s.size() > 5) return std::nullopt;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// "WIDTHxHEIGHT" within the window's limits.
bool windowValue(std::string_view value, int& width, int& height) {
    // Lowered so that "1024X768" reads too, and blanks around each number are allowed. For
    // example, "1024 x 768" gives 1024 and 768, while "640x479" fails the minimum height. On
    // failure, width and height are left unchanged.
    const std::string v = lowered(value);
    const auto x = v.find('x');
    if (x == std::string::npos) return false;
    const auto w = smallNumber(trimmed(std::string_view(v).substr(0, x)));
    const auto h = smallNumber(trimmed(std::string_view(v).substr(x + 1)));
    if (!w || !h || *w < minWindowWidth || *h < minWindowHeight || *w > maxWindowSide || *h > maxWindowSide) {
        return false;
    }
    width = *w;
    height = *h;
    return true;
}

// Applies one key and value; an empty string when it was understood, else what is wrong.
std::string applyLine(Settings& s, const std::string& key, std::string_view value) {
    // The window takes two numbers, so it is handled apart from the on/off keys below.
    if (key == "window") {
        if (!windowValue(value, s.windowWidth, s.windowHeight)) {
            return "window takes WIDTHxHEIGHT, at least 640x480";
        }
        return {};
    }
    bool* target = key == "sound"             ? &s.sound
                   : key == "fullscreen"      ? &s.fullScreen
                   : key == "integer-scaling" ? &s.integerScaling
                                              : nullptr;
    if (target == nullptr) return "unknown setting \"" + key + "\"";
    const auto on = switchValue(value);
    if (!on) return key + " takes on or off";
    *target = *on;
    return {};
}

}  // namespace

// Settings not named in the text keep their defaults, and a key given twice takes its later value.
// The key is trimmed and lowered; the value is only trimmed.
SettingsRead parseSettings(std::string_view text) {
    SettingsRead read;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // With no newline left, end is npos: the substr above takes the rest of the text and the
        // loop ends. A trailing newline therefore adds no empty line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before the skip below, so skipped lines still count and the numbers in problems
        // match the file.
        ++number;
        const std::string_view line = trimmed(raw);
        // Lines starting with '[' are skipped along with comments, so section headers do no harm.
        if (line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '[') continue;
        const auto eq = line.find('=');
        std::string problem;
        if (eq == std::string_view::npos) {
            problem = "not key=value";
        } else {
            problem = applyLine(read.settings, lowered(trimmed(line.substr(0, eq))), trimmed(line.substr(eq + 1)));
        }
        if (!problem.empty()) read.problems.push_back("line " + std::to_string(number) + ": " + problem);
    }
    return read;
}

std::string formatSettings(const Settings& s) {
    std::ostringstream out;
    out << "# DERRIX settings, kept by the game between runs. Blank lines and lines\n"
           "# starting with # are skipped; a line the game cannot read is ignored.\n"
           "\n"
           "# on or off; the S key switches it during a game\n"
        << "sound=" << (s.sound ? "on" : "off") << "\n"
        << "# on or off; F11 or Alt+Enter switches it\n"
        << "fullscreen=" << (s.fullScreen ? "on" : "off") << "\n";
    // The 0 by 0 default is left out; parseSettings would refuse it as below the minimum size.
    if (s.windowWidth > 0 && s.windowHeight > 0) {
        out << "# the window's size when not full screen, WIDTHxHEIGHT\n"
            << "window=" << s.windowWidth << 'x' << s.windowHeight << "\n";
    }
    out << "# on: every pixel of the game the same whole number of screen pixels\n"
        << "integer-scaling=" << (s.integerScaling ? "on" : "off") << "\n";
    return out.str();
}

std::filesystem::path settingsPath(const char* xdgConfigHome, const char* home) {
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        // For example, "/cfg" gives /cfg/derrix/derrix.ini.
        return std::filesystem::path(xdgConfigHome) / "derrix" / "derrix.ini";
    }
    if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".config" / "derrix" / "derrix.ini";
    // Empty: loadSettings then gives the defaults, and saveSettings gives a reason.
    return {};
}

SettingsRead loadSettings(const std::filesystem::path& file) {
    std::error_code ec;
    // If exists fails with an error, the file is treated as missing and the defaults come back.
    if (file.empty() || !std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SettingsRead read;
        read.problems.push_back("cannot be read");
        return read;
    }
    std::string text;
    // A settings file is a few hundred bytes; more is not a settings file.
    constexpr std::size_t limit = 64 * 1024;
    char buffer[4096];
    // The last, partial read sets the fail state but still has bytes, which gcount shows, so they
    // are appended. The loop stops when a read gives nothing.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after each 4096-byte chunk, so at most one chunk past the limit is ever held.
        if (text.size() > limit) {
            SettingsRead read;
            read.problems.push_back("larger than 64 KiB, not read");
            return read;
        }
    }
    return parseSettings(text);
}

bool saveSettings(const std::filesystem::path& file, const Settings& settings, std::string& error) {
    if (file.empty()) {
        error = "neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    std::error_code ec;
    // A folder that already exists is not an error.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    std::filesystem::path temporary = file;
    // Writing goes to "derrix.ini.new" first, so a failed write leaves the old file whole.
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << formatSettings(settings);
        // Flushed before the state is checked, so a failure while writing the buffered text shows
        // up in the check.
        out.flush();
        if (!out) {
            error = "cannot write " + temporary.string();
            out.close();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    // The rename replaces any existing file with the complete new one.
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        error = ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

std::string problemsLine(const std::filesystem::path& file, const std::vector<std::string>& problems) {
    if (problems.empty()) return {};
    std::string line = file.string() + ": ";
    if (problems.size() == 1) return line + problems.front() + "; ignored";
    return line + std::to_string(problems.size()) + " lines ignored (" + problems.front() + ", ...)";
}

}  // namespace derrix
