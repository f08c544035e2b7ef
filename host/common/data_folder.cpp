// The choice of the folder the game plays in, and the copying of the installed
// pictures into the player's own data folder.
#include "host/common/data_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

namespace derrix {
namespace {

namespace fs = std::filesystem;

constexpr const char* pictureNames[] = {"DERRIX.OV1", "DERRIX.OV2"};

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

// Puts the installed picture in the player's folder through a temporary file
// and a rename, so that a picture there is never half written. Nothing to do
// when the same bytes are there already.
void placePicture(const fs::path& from, const fs::path& to, std::vector<std::string>& problems) {
    const std::optional<std::string> bytes = readAll(from);
    if (!bytes) return;  // no installed picture: the game says what is missing
    if (readAll(to) == bytes) return;
    // A name of this process's own, so that two games starting at once never share a half-written file.
    const fs::path temporary = to.string() + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        out.close();
        if (!out) {
            problems.push_back("cannot write " + temporary.string());
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return;
        }
    }
    std::error_code error;
    fs::rename(temporary, to, error);
    if (error) {
        problems.push_back("cannot place " + to.string() + ": " + error.message());
        fs::remove(temporary, error);
    }
}

}  // namespace

bool holdsPictures(const fs::path& folder) {
    std::error_code error;
    for (const char* name : pictureNames) {
        if (!fs::is_regular_file(folder / name, error)) return false;
    }
    return true;
}

std::optional<fs::path> userDataFolder(const std::optional<std::string>& xdgDataHome,
                                       const std::optional<std::string>& home) {
    // A relative XDG_DATA_HOME is not valid and is passed over, as the base directory rules say.
    if (xdgDataHome && !xdgDataHome->empty() && fs::path(*xdgDataHome).is_absolute()) {
        return fs::path(*xdgDataHome) / "derrix";
    }
    if (home && !home->empty() && fs::path(*home).is_absolute()) return fs::path(*home) / ".local" / "share" / "derrix";
    return std::nullopt;
}

fs::path installedDataFolder(const fs::path& program) {
    return program.parent_path().parent_path() / "share" / "derrix";
}

DataFolderChoice chooseDataFolder(const DataFolderPlaces& places) {
    DataFolderChoice choice;
    choice.folder = places.start;
    choice.searched.push_back(places.start);
    if (holdsPictures(places.start)) {
        choice.holdsPictures = true;
        return choice;
    }
    const std::optional<fs::path> user = userDataFolder(places.xdgDataHome, places.home);
    if (!user) {
        choice.problems.push_back("neither XDG_DATA_HOME nor HOME names a folder to keep the game's files in");
        choice.searched.push_back(places.installed);
        return choice;
    }
    if (*user != places.start) choice.searched.push_back(*user);
    choice.searched.push_back(places.installed);
    std::error_code error;
    fs::create_directories(*user, error);
    if (error || !fs::is_directory(*user, error)) {
        choice.problems.push_back("cannot make " + user->string() + (error ? ": " + error.message() : ""));
        return choice;
    }
    // The installed pictures win over older copies, so that a new release's artwork shows.
    for (const char* name : pictureNames) placePicture(places.installed / name, *user / name, choice.problems);
    choice.folder = *user;
    choice.holdsPictures = holdsPictures(*user);
    return choice;
}

DataFolderChoice enterDataFolder(const char* programName, const char* argv0) {
    auto variable = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    std::error_code error;
    DataFolderPlaces places;
    places.start = fs::current_path(error);
    places.xdgDataHome = variable("XDG_DATA_HOME");
    places.home = variable("HOME");
    // The program's own file, so that an install moved to another prefix still finds its pictures.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error && argv0 != nullptr) program = fs::absolute(argv0, error);
    places.installed = installedDataFolder(program.lexically_normal());

    DataFolderChoice choice = chooseDataFolder(places);
    for (const std::string& problem : choice.problems) std::cerr << programName << ": " << problem << '\n';
    if (choice.folder != places.start && ::chdir(choice.folder.c_str()) != 0) {
        std::cerr << programName << ": cannot enter " << choice.folder.string() << '\n';
        choice.folder = places.start;
        choice.holdsPictures = false;
    }
    if (!choice.holdsPictures) {
        std::cerr << programName << ": DERRIX.OV1 and DERRIX.OV2 were looked for in";
        const char* separator = " ";
        for (const fs::path& folder : choice.searched) {
            std::cerr << separator << folder.string();
            separator = ", ";
        }
        std::cerr << '\n';
    }
    std::cerr.flush();
    return choice;
}

}  // namespace derrix
