// The game's data files (the high score table, the speed file): read item by
// item as BASIC's INPUT # reads them, and replaced whole without being lost.
#pragma once

#include <string>
#include <vector>

#include "services/machine.h"

namespace derrix {

// How an item of a data file ends: a text item at a comma or a line end, a
// number item also at a blank.
enum class ItemKind { text, number };
// The longest line a data file may have while its items are read.
constexpr int longestDataLine = 255;
// Reads the first `count` items of a data file, blanks around each dropped. A
// file that cannot be opened or read as expected (too few items, a line over
// longestDataLine characters, control characters) ends the program through
// fileFailure with the error's message.
std::vector<std::string> readDataItems(Machine& m, const std::string& fileName, int count,
                                       ItemKind kind);
// Replaces a data file with new contents without ever losing it: the contents
// go to a temporary file beside it, which then takes the file's place. A failed
// write ends the program through fileFailure and leaves the old file as it was.
void replaceDataFile(Machine& m, const std::string& fileName, const std::string& contents);

}  // namespace derrix
