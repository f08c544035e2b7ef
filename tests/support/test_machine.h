// A fresh headless machine and game state for each test, and small helpers to
// drive and read them.
#pragma once

#include <filesystem>
#include <string>

#include "game/state.h"
#include "host/headless/headless_host.h"
#include "services/machine.h"

namespace derrix::test {

// Seconds of virtual time as host micros.
constexpr std::uint64_t seconds(double s) { return static_cast<std::uint64_t>(s * 1e6); }

struct TestRig {
    HeadlessHost host;
    Machine m{host};
    GameState s;
};

// A temporary folder that the test works in; the previous folder comes back afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Copies the game's two pictures into the current folder.
void copyPictures();
// Writes a file in the current folder.
void writeFile(const std::string& name, const std::string& bytes);
std::string readFile(const std::string& name);
// The text drawn at graphics text cell (row, column) on a page, read back by glyph
// matching in the given foreground colour (space for a cell of background).
std::string textAt(const Machine& m, std::uint16_t page, int row, int column, int length, int fg);

}  // namespace derrix::test
