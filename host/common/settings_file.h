// The player's settings kept between runs in
// ${XDG_CONFIG_HOME:-~/.config}/derrix/derrix.ini, a small key=value file:
//
//   # DERRIX settings
//   sound=on              on or off (the S key switches it during a game)
//   fullscreen=off        on or off (F11 or Alt+Enter switches it)
//   window=1024x768       the window's size when not full screen
//   integer-scaling=off   on: every pixel of the game the same whole number of screen pixels
//
// Read leniently: blank lines and lines starting with # or ; are skipped,
// blanks around keys and values do not matter, and a line with an unknown key
// or a value that cannot be read is ignored and reported. Written whole,
// through a temporary file and a rename.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace derrix {

constexpr int minWindowWidth = 640;
constexpr int minWindowHeight = 480;
constexpr int maxWindowSide = 16384;

struct Settings {
    bool sound = true;
    bool fullScreen = false;
    int windowWidth = 0;  // 0 by 0: the default size for the display
    int windowHeight = 0;
    bool integerScaling = false;
    friend bool operator==(const Settings&, const Settings&) = default;
};

// Settings read from a file's text, and what could not be read ("line 3: ...").
struct SettingsRead {
    Settings settings;
    std::vector<std::string> problems;
};

SettingsRead parseSettings(std::string_view text);
// The file's text for the settings, with a comment on each key.
std::string formatSettings(const Settings& settings);

// The settings file's place from $XDG_CONFIG_HOME or $HOME (either may be null
// or empty); empty when there is neither.
std::filesystem::path settingsPath(const char* xdgConfigHome, const char* home);
// Reads the file; a missing file gives the defaults and no problem.
SettingsRead loadSettings(const std::filesystem::path& file);
// Writes the file, making its folder; false with a reason when it cannot.
bool saveSettings(const std::filesystem::path& file, const Settings& settings, std::string& error);
// One line that tells the player what was ignored in a settings file.
std::string problemsLine(const std::filesystem::path& file, const std::vector<std::string>& problems);

}  // namespace derrix
