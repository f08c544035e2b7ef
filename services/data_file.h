// The game's data files (the high score table, the speed file): read item by
// item as BASIC's INPUT # reads them, and replaced whole without being lost.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace derrix {

// A data file that cannot be read or written as the game expects. The message
// starts with the file's name, as in "DERRIX.HSC: Input past end of file".
struct DataFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How an item of a data file ends: a text item at a comma or a line end, a
// number item also at a blank.
enum class ItemKind { text, number };
// The longest line a data file may have: the reader refuses a longer one and
// the writer never writes one.
constexpr int longestDataLine = 255;

// Reads the first `count` items of a data file, blanks around each dropped.
// Only a regular file is opened (a folder, pipe or device is refused without
// waiting on it). Control characters are characters like any other. Throws
// DataFileError when the file cannot be read as expected: not there, too few
// items, a line over longestDataLine characters.
std::vector<std::string> readDataItems(const std::string& fileName, int count, ItemKind kind);

// Replaces a data file with these items, `perLine` to a line, separated by
// commas, each line ended by CR LF. The lines go to a temporary file created
// under a unique name beside the file (beside its target when the file is a
// link), are read back and checked (the same items as written, blanks around
// them aside), get the old file's permission bits and then take its place. A
// read-only file is never replaced. Throws DataFileError, with the old file
// untouched, when anything fails, a line would be too long for the reader, or
// an item would not read back as itself.
void replaceDataFile(const std::string& fileName, const std::vector<std::string>& items, int perLine,
                     ItemKind kind);

// Holds the data file's folder locked while it lives, so that two copies of the
// game reading, merging and rewriting the same file take turns. Where the
// system has no locks it does nothing.
class DataFileLock {
public:
    explicit DataFileLock(const std::string& fileName);
    ~DataFileLock();
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace derrix
