// Reading derrix-sim's scripts into actions on the headless host's clock.
#include "host/headless/script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "host/headless/png.h"
#include "host/headless/sim_options.h"
#include "services/input.h"
#include "services/frame.h"

namespace derrix {

namespace {

// A whole number 0..255 made of exactly the text's characters.
bool byteNumber(const std::string& text, int& value) {
    // Turns a script into timed actions on the headless host. A running virtual time starts at
    // `start` and moves on with each wait, and each key, click, rclick, move or shot goes to at()
    // at the current time, so commands between two waits share one instant and keep their order. A
    // bad line throws ScriptError with its number and text. The actions themselves run later, as
    // the host's clock reaches them.
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Refuses empty text, "12x" (parsing stops before the end), and "-1" or "256" (outside the
    // byte range).
    return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= 0 && value <= 255;
}

}  // namespace

std::uint64_t scheduleScript(HeadlessHost& host, const std::string& text, std::uint64_t start) {
    std::istringstream lines(text);
    std::string line;
    std::uint64_t t = start;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Drops the carriage return of a CRLF line end, so such scripts read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string command;
        // Skips blank lines; any first word that starts with '#' makes the whole line a comment.
        if (!(words >> command) || command[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            throw ScriptError("script line " + std::to_string(number) + ": " + why + ": " + line);
        };
        // Nothing may follow a command's arguments.
        auto end = [&] {
            std::string extra;
            if (words >> extra) fail("nothing may follow " + command + "'s arguments");
        };
        if (command == "wait") {
            std::string seconds;
            words >> seconds;
            const auto micros = secondsText(seconds, false);
            if (!micros) fail("wait needs seconds from 0 to a year");
            end();
            // Waits add up: wait 1.5 then wait 2 put later commands at start plus 3500000
            // microseconds. The next check is on the running total, so many small waits are
            // refused once together they pass a year.
            t += *micros;
            if (static_cast<double>(t) > longestRunSeconds * 1e6) fail("the waits add up to more than a year");
        } else if (command == "key") {
            std::string arg;
            if (!(words >> arg)) fail("key needs a character or ASCII,SCAN");
            end();
            int ascii = 0, scan = 0;
            const std::size_t comma = arg.find(',');
            // One character gives its own code and its keyboard scan code; anything longer must be
            // two numbers 0..255 split by a comma, such as 13,28.
            if (arg.size() == 1) {
                ascii = static_cast<unsigned char>(arg[0]);
                scan = scanCodeFor(arg[0]);
            } else if (comma == std::string::npos || !byteNumber(arg.substr(0, comma), ascii) ||
                       !byteNumber(arg.substr(comma + 1), scan)) {
                fail("key needs a character or ASCII,SCAN");
            }
            host.at(t, [ascii, scan](Machine& m) { pressKey(m, ascii, scan); });
        } else if (command == "click" || command == "rclick" || command == "move") {
            int x = 0, y = 0;
            if (!(words >> x >> y)) fail(command + " needs X Y");
            end();
            // 0 for click, 1 for rclick, and -1 for move, whose action then only moves the
            // pointer.
            const int button = command == "click" ? 0 : command == "rclick" ? 1 : -1;
            host.at(t, [x, y, button](Machine& m) {
                moveMouse(m, x, y);
                if (button >= 0) pressButton(m, button);
            });
        } else if (command == "shot") {
            std::string file;
            int page = -1;
            if (!(words >> file)) fail("shot needs a file name");
            std::string pageText;
            if (words >> pageText) {
                if (pageText != "0" && pageText != "1") fail("shot's page is 0 or 1");
                page = pageText[0] - '0';
            }
            end();
            // Taken from the folder the program started in, which need not be the one it plays in.
            file = std::filesystem::absolute(file).string();
            host.at(t, [file, page](Machine& m) {
                Frame frame{};
                if (page < 0) {
                    renderFrame(m, frame, false);
                } else {
                    renderPage(m, page == 0 ? 0 : 30000, frame);
                }
                // A failed write throws when the action runs, inside the game's run, not while the
                // script is read.
                if (!writePng(file, frame)) throw ScriptError("cannot write " + file);
            });
        } else {
            fail("unknown command");
        }
    }
    return t;
}

}  // namespace derrix
