// The desktop program's command line: options that override the settings
// file for one run, the help text with the game's keys, and the version.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/settings_file.h"

namespace derrix {

constexpr int maxScale = 8;

struct DesktopOptions {
    bool help = false;
    bool version = false;
    std::optional<bool> fullScreen;
    std::optional<bool> sound;
    std::optional<bool> integerScaling;
    std::optional<int> scale;  // the window is scale times 640 by 480
    std::string replay;        // --replay FILE: watch this replay instead of playing
    bool autoplay = false;     // --autoplay: watch the automatic player until a key
};

// The options, or the error that names what was wrong.
struct OptionsParse {
    DesktopOptions options;
    std::string error;
};
OptionsParse parseDesktopOptions(const std::vector<std::string>& args);

// The settings for this run: the file's, with the command line's on top.
Settings settingsForRun(Settings fromFile, const DesktopOptions& options);

// What --help prints: the options, the files and the game's keys.
std::string desktopHelp();
// What --version prints.
std::string desktopVersion();

}  // namespace derrix
