// Reading the desktop program's command line.
#include "host/common/desktop_options.h"

namespace derrix {
namespace {

// Accepts one to three decimal digits only, so a sign, a blank, an empty string or a number too
// long to fit is refused; "08" gives 8, and "009" gives 9, which the caller's range check then
// rejects.
bool wholeNumber(const std::string& s, int& value) {
    if (s.empty() || s.size() > 3) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

OptionsParse parseDesktopOptions(const std::vector<std::string>& args) {
    OptionsParse parse;
    DesktopOptions& o = parse.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Only arguments that start with "--" may carry "=value", so "-h=1" stays whole and is
        // reported as an unknown option.
        if (arg.rfind("--", 0) == 0) {
            // The split is at the first '=', so "--replay=a=b" names the file "a=b".
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        if (arg == "--scale") {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    parse.error = "--scale needs a number from 1 to " + std::to_string(maxScale);
                    return parse;
                }
                // The next argument is taken as the value whatever it looks like: "--replay
                // --mute" watches a file named "--mute", while "--scale --mute" fails the number
                // check.
                value = args[++i];
            }
            int n = 0;
            // For example, "--scale=3" sets scale 3, and settingsForRun then makes the window
            // minWindowWidth times 3 by minWindowHeight times 3.
            if (!wholeNumber(value, n) || n < 1 || n > maxScale) {
                parse.error = "--scale takes a number from 1 to " + std::to_string(maxScale) + ", not \"" + value + "\"";
                return parse;
            }
            o.scale = n;
            continue;
        }
        if (arg == "--replay") {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    parse.error = "--replay needs a replay file";
                    return parse;
                }
                value = args[++i];
            }
            // Both "--replay=" and an empty next argument end up here.
            if (value.empty()) {
                parse.error = "--replay needs a replay file";
                return parse;
            }
            o.replay = value;
            continue;
        }
        // Reached only by options other than --scale and --replay, so "--mute=1" fails, and so
        // does "--bogus=x", which is reported as taking no value rather than as unknown.
        if (inlineValue) {
            parse.error = "option " + arg + " takes no value";
            return parse;
        }
        // Later flags override earlier ones: "--window --fullscreen" ends full screen. Help and
        // version only set flags, so parsing goes on and a later bad argument still sets the
        // error.
        if (arg == "-h" || arg == "--help") {
            o.help = true;
        } else if (arg == "-v" || arg == "--version") {
            o.version = true;
        } else if (arg == "--fullscreen") {
            o.fullScreen = true;
        } else if (arg == "--window") {
            o.fullScreen = false;
        } else if (arg == "--mute") {
            o.sound = false;
        } else if (arg == "--sound") {
            o.sound = true;
        } else if (arg == "--integer-scaling") {
            o.integerScaling = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (!arg.empty() && arg[0] == '-') {
            parse.error = "unknown option " + arg;
            return parse;
        } else {
            parse.error = "unexpected argument \"" + arg + "\" (the game takes options only)";
            return parse;
        }
    }
    // Checked after all arguments, so the order of the two options does not matter. An earlier
    // return leaves the options parsed up to that point in parse.options beside the error.
    if (o.autoplay && !o.replay.empty()) parse.error = "--replay and --autoplay cannot go together";
    return parse;
}

// Starts from the settings file's values, taken by copy; an option left unset keeps the file's
// value. A scale replaces both window dimensions from the file.
Settings settingsForRun(Settings s, const DesktopOptions& o) {
    if (o.fullScreen) s.fullScreen = *o.fullScreen;
    if (o.sound) s.sound = *o.sound;
    if (o.integerScaling) s.integerScaling = *o.integerScaling;
    if (o.scale) {
        s.windowWidth = minWindowWidth * *o.scale;
        s.windowHeight = minWindowHeight * *o.scale;
    }
    return s;
}

// The "1 to 8" in this text is written out, not taken from maxScale, so the two must be changed
// together.
std::string desktopHelp() {
    return "usage: derrix [options]\n"
           "Plays DERRIX in a window. Reads DERRIX.OV1, DERRIX.OV2 and DERRIX.SPD and keeps\n"
           "DERRIX.HSC in the current directory when it holds the two pictures, else in\n"
           "${XDG_DATA_HOME:-~/.local/share}/derrix, given the installed pictures.\n"
           "\n"
           "Options (each overrides the settings file for this run):\n"
           "  --fullscreen       start full screen\n"
           "  --window           start in a window\n"
           "  --mute             start with the sound off\n"
           "  --sound            start with the sound on\n"
           "  --scale N          a window N times 640 by 480 (N from 1 to 8)\n"
           "  --integer-scaling  every pixel of the game the same whole number of screen pixels\n"
           "  --replay FILE      watch a recorded game (its tables kept apart from yours)\n"
           "  --autoplay         watch the automatic player play, until a key is pressed\n"
           "  -h, --help         show this help and leave\n"
           "  -v, --version      show the version and leave\n"
           "\n"
           "Keys:\n"
           "  mouse              click the piece in the queue, then a board cell to lay it\n"
           "  space              make the oil race (while the next piece waits in its slot)\n"
           "  H                  the high scores (during the countdown)\n"
           "  S                  switch the sound off and on (kept for the next run)\n"
           "  Q                  quit, after a question (during the countdown)\n"
           "  P or Pause         pause; a click or any key goes on\n"
           "  F11 or Alt+Enter   switch full screen\n"
           "  Ctrl+C             leave at once, as closing the window does\n"
           "The game also pauses when its window loses the focus or is minimised.\n"
           "\n"
           "Every game is recorded into the data folder's replays/ (the newest 50, and\n"
           "those whose score is in the high score table, are kept). Watching a replay:\n"
           "  space or P         pause and go on\n"
           "  right arrow or .   while paused, one tick (1/18 s) on\n"
           "  1 2 4 8, 0         normal speed, twice, four or eight times, as fast as it goes\n"
           "  Esc or Q           leave\n"
           "\n"
           "Settings are kept in ${XDG_CONFIG_HOME:-~/.config}/derrix/derrix.ini:\n"
           "sound, fullscreen, window (WIDTHxHEIGHT) and integer-scaling.\n";
}

// Ends in a newline, like desktopHelp, so the caller can print it as it is.
std::string desktopVersion() { return "DERRIX 5.0\n"; }

}  // namespace derrix
