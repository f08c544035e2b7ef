// Where the game keeps its files. It plays in the folder it is started in when
// that folder holds both pictures; otherwise in the player's own data folder,
// ${XDG_DATA_HOME:-~/.local/share}/derrix, which is made when missing and given
// the pictures from the installed data folder, <prefix>/share/derrix beside the
// program's <prefix>/bin.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace derrix {

// What the choice is made from: the start folder, the environment and where the program lies.
struct DataFolderPlaces {
    std::filesystem::path start;                // the folder the program was started in
    std::optional<std::string> xdgDataHome;     // $XDG_DATA_HOME, when set
    std::optional<std::string> home;            // $HOME, when set
    std::filesystem::path installed;            // the installed data folder (may be missing)
};

// The folder to play in and how it was found.
struct DataFolderChoice {
    std::filesystem::path folder;                  // the game's files are read and written here
    bool holdsPictures = false;                    // both pictures are in `folder`
    std::vector<std::filesystem::path> searched;   // the folders looked at for the pictures, in order
    std::vector<std::string> problems;             // what went wrong on the way (a folder not made, a copy failed)
};

// Whether a folder holds both DERRIX.OV1 and DERRIX.OV2.
bool holdsPictures(const std::filesystem::path& folder);
// The player's data folder: $XDG_DATA_HOME/derrix when that is an absolute path,
// else $HOME/.local/share/derrix; nothing when neither can be used.
std::optional<std::filesystem::path> userDataFolder(const std::optional<std::string>& xdgDataHome,
                                                    const std::optional<std::string>& home);
// The installed data folder of a program at <prefix>/bin/<name>: <prefix>/share/derrix.
std::filesystem::path installedDataFolder(const std::filesystem::path& program);
// Chooses the folder to play in, making the player's folder and copying the
// installed pictures into it when they are missing there or differ.
DataFolderChoice chooseDataFolder(const DataFolderPlaces& places);

// Chooses from this process's start folder, environment and program file, moves
// into the chosen folder and reports to standard error, prefixed by the program's
// name, any problem and, when the pictures were found nowhere, the folders searched.
// Returns the choice; the game itself then shows its message for missing pictures.
DataFolderChoice enterDataFolder(const char* programName, const char* argv0);

}  // namespace derrix
