// Reading derrix-sim's scripts into actions on the headless host's clock.
#include "host/headless/script.h"

#include <cmath>
#include <filesystem>
#include <sstream>

#include "host/headless/png.h"
#include "services/input.h"
#include "services/frame.h"

namespace derrix {

std::uint64_t scheduleScript(HeadlessHost& host, const std::string& text, std::uint64_t start) {
    std::istringstream lines(text);
    std::string line;
    std::uint64_t t = start;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string command;
        if (!(words >> command) || command[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            throw ScriptError("script line " + std::to_string(number) + ": " + why + ": " + line);
        };
        if (command == "wait") {
            double s = 0;
            if (!(words >> s) || !(s >= 0) || !std::isfinite(s)) fail("wait needs seconds");
            t += static_cast<std::uint64_t>(std::llround(s * 1e6));
        } else if (command == "key") {
            std::string arg;
            if (!(words >> arg)) fail("key needs a character or ASCII,SCAN");
            int ascii = 0, scan = 0;
            if (arg.size() == 1) {
                ascii = static_cast<unsigned char>(arg[0]);
                scan = scanCodeFor(arg[0]);
            } else if (std::sscanf(arg.c_str(), "%d,%d", &ascii, &scan) != 2 || ascii < 0 || ascii > 255 ||
                       scan < 0 || scan > 255) {
                fail("key needs a character or ASCII,SCAN");
            }
            host.at(t, [ascii, scan](Machine& m) { pressKey(m, ascii, scan); });
        } else if (command == "click" || command == "rclick" || command == "move") {
            int x = 0, y = 0;
            if (!(words >> x >> y)) fail(command + " needs X Y");
            const int button = command == "click" ? 0 : command == "rclick" ? 1 : -1;
            host.at(t, [x, y, button](Machine& m) {
                moveMouse(m, x, y);
                if (button >= 0) pressButton(m, button);
            });
        } else if (command == "shot") {
            std::string file;
            int page = -1;
            if (!(words >> file)) fail("shot needs a file name");
            if (words >> page && page != 0 && page != 1) fail("shot's page is 0 or 1");
            // Taken from the folder the program started in, which need not be the one it plays in.
            file = std::filesystem::absolute(file).string();
            host.at(t, [file, page](Machine& m) {
                Frame frame{};
                if (page < 0) {
                    renderFrame(m, frame, false);
                } else {
                    renderPage(m, page == 0 ? 0 : 30000, frame);
                }
                if (!writePng(file, frame)) throw ScriptError("cannot write " + file);
            });
        } else {
            fail("unknown command");
        }
    }
    return t;
}

}  // namespace derrix
