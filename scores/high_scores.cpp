// The high score file DERRIX.HSC: reading and writing the game's data files
// item by item, and the framed table of the ten best games on page 1.
#include "scores/high_scores.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define DERRIX_HAVE_FSYNC 1
#endif

#include "scores/ewindc.h"
#include "scores/quit.h"
#include "scores/score_entry.h"
#include "scores/strip.h"
#include "services/files.h"
#include "services/input.h"
#include "services/speaker.h"
#include "services/text_writer.h"
#include "services/timing.h"
#include "services/video.h"

namespace derrix {

namespace {

constexpr int endOfFileMark = 26;  // Ctrl-Z: the end of a DOS text file
const char* const defaultRecord = "---,0,0,----------\r\n";

// The message for a failed open or read, in the words the player knows.
std::string systemMessage(int error) {
    if (error == ENOENT) return "File not found";
    return std::strerror(error);
}

// A data file read one byte at a time, the way the game's INPUT # reads it:
// memory stays bounded whatever the file holds, since a line may not grow past
// longestDataLine characters before the items wanted have been read.
class ItemReader {
public:
    ItemReader(Machine& m, const std::string& fileName) : m_(m) {
        errno = 0;
        file_ = std::fopen(fileName.c_str(), "rb");
        if (file_ == nullptr) fileFailure(m_, systemMessage(errno));
        skipByteOrderMark();
    }
    ~ItemReader() {
        if (file_ != nullptr) std::fclose(file_);
    }
    ItemReader(const ItemReader&) = delete;
    ItemReader& operator=(const ItemReader&) = delete;

    // One item: blanks and line ends before it are skipped; a text item ends at
    // a comma or a line end (CR, LF or CR LF), a number item also at a blank.
    // Blanks around the item are dropped. Nothing left to read is the error
    // "Input past end of file". Quotation marks are ordinary characters here:
    // the game never writes them.
    std::string item(ItemKind kind) {
        for (int c = peek(); c == ' ' || c == '\t' || c == '\r' || c == '\n'; c = peek()) take();
        if (peek() == EOF) fail("Input past end of file");
        std::string text;
        for (int c = peek(); c != EOF; c = peek()) {
            take();
            if (c == ',') break;
            if (c == '\n') break;
            if (c == '\r') {
                if (peek() == '\n') take();
                break;
            }
            if (kind == ItemKind::number && (c == ' ' || c == '\t')) break;
            text += static_cast<char>(c);
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
        return text;
    }

private:
    [[noreturn]] void fail(const std::string& message) {
        std::fclose(file_);
        file_ = nullptr;
        fileFailure(m_, message);
    }

    // A byte order mark left by a text editor is not part of the first item.
    void skipByteOrderMark() {
        const int first = std::fgetc(file_);
        if (first == 0xEF) {
            const int second = std::fgetc(file_);
            const int third = second == 0xBB ? std::fgetc(file_) : EOF;
            if (second == 0xBB && third == 0xBF) return;
        }
        // Anything else: read the file from its start again.
        if (std::fseek(file_, 0, SEEK_SET) != 0) fail(systemMessage(errno));
        std::clearerr(file_);
    }

    // The next byte without taking it; EOF at the file's end or its Ctrl-Z.
    // A control character other than tab, CR and LF means the file is not text.
    int peek() {
        if (next_ != noByte) return next_;
        errno = 0;
        const int c = std::fgetc(file_);
        if (c == EOF) {
            if (std::ferror(file_)) fail(systemMessage(errno));
            next_ = EOF;
        } else if (c == endOfFileMark) {
            next_ = EOF;
        } else if (c < 32 && c != '\t' && c != '\r' && c != '\n') {
            fail("Bad file format");
        } else {
            next_ = c;
        }
        return next_;
    }

    // Takes the byte peek() gave, counting the length of the line it is on.
    void take() {
        const int c = peek();
        if (c == EOF) return;
        next_ = noByte;
        if (c == '\r' || c == '\n') {
            lineLength_ = 0;
        } else if (++lineLength_ > longestDataLine) {
            fail("Line buffer overflow");
        }
    }

    static constexpr int noByte = -2;
    Machine& m_;
    std::FILE* file_ = nullptr;
    int next_ = noByte;
    int lineLength_ = 0;
};

}  // namespace

std::vector<std::string> readDataItems(Machine& m, const std::string& fileName, int count,
                                       ItemKind kind) {
    ItemReader reader(m, fileName);
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) items.push_back(reader.item(kind));
    return items;
}

void replaceDataFile(Machine& m, const std::string& fileName, const std::string& contents) {
    const std::string temporary = fileName + ".tmp";
    errno = 0;
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) fileFailure(m, "Cannot write " + fileName + ": " + std::strerror(errno));
    int error = 0;
    if (std::fwrite(contents.data(), 1, contents.size(), file) != contents.size() ||
        std::fflush(file) != 0) {
        error = errno;
    }
#ifdef DERRIX_HAVE_FSYNC
    // On the disk before it takes the old file's place, so a power cut cannot
    // leave an empty table behind.
    if (error == 0 && fsync(fileno(file)) != 0) error = errno;
#endif
    if (std::fclose(file) != 0 && error == 0) error = errno;
    if (error != 0) {
        std::remove(temporary.c_str());
        fileFailure(m, "Cannot write " + fileName + ": " + std::strerror(error));
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, fileName, renameError);
    if (renameError) {
        std::remove(temporary.c_str());
        fileFailure(m, "Cannot write " + fileName + ": " + renameError.message());
    }
}

void createHighScoreFile(Machine& m) {
    std::string contents;
    for (int e = 1; e <= 10; ++e) contents += defaultRecord;
    replaceDataFile(m, highScoreFile, contents);
}

HighScoreTable readHighScoreFile(Machine& m) {
    const std::vector<std::string> items = readDataItems(m, highScoreFile, 40, ItemKind::text);
    HighScoreTable table;
    for (int e = 1; e <= 10; ++e) {
        const std::size_t at = static_cast<std::size_t>(4 * (e - 1));
        table.name[e] = items[at];
        table.score[e] = items[at + 1];
        table.level[e] = items[at + 2];
        table.date[e] = items[at + 3];
        // Every shown name takes three columns, so the scores line up.
        if (table.name[e].size() == 1) {
            table.name[e] += "  ";
        } else if (table.name[e].size() == 2) {
            table.name[e] += " ";
        }
    }
    return table;
}

HighScoreTable drawScoreTable(Machine& m) {
    int style = 2;
    int growDelay = 0;
    int shadow = 0;
    std::string title;
    EWINDC(m, 4, 13, 17, 65, style, 15, 3, growDelay, shadow, 0, 0, 0, title);
    drawTextCell(m, "DERRIX HIGH SCORES", 4, 30, 4, 3);
    drawTextCell(m, "NAME   SCORE    LEVEL    DATE", 5, 25, 1, 3);

    HighScoreTable table = readHighScoreFile(m);
    for (int e = 1; e <= 10; ++e) {
        const std::string line = stripped(numberText(e)) + ":  " + table.name[e] + "   " + table.score[e];
        // Row 10 starts a column further left so that the colons line up.
        drawTextCell(m, line, e + 6, e == 10 ? 20 : 21, 15, 3);
        drawTextCell(m, table.level[e], e + 6, 42, 15, 3);
        drawTextCell(m, table.date[e], e + 6, 48, 15, 3);
    }
    return table;
}

void showHighScores(Machine& m, GameState& s) {
    const std::string saved = clockText(m);
    mouseHide(m);
    // Only a table that is not there at all is made afresh. One that is there
    // but cannot be opened (no read permission, a link to a drive that is not
    // mounted) is not replaced by empty records: reading it ends the program
    // with its error instead, and the player's table survives.
    std::error_code statusError;
    const auto entry = std::filesystem::symlink_status(highScoreFile, statusError);
    if (fileExists(highScoreFile) == 0 && entry.type() == std::filesystem::file_type::not_found) {
        createHighScoreFile(m);
    }
    if (s.soundOff == 0) tone(m, 200, 0.1);

    // Keys and clicks made before the table opened must not close it.
    flushKeyboard(m);
    pollInput(m, 1, s.keyAscii, s.keyScan, s.leftPresses, s.rightPresses);

    setDrawOffset(m, static_cast<std::uint16_t>(s.PageOffset[1]));
    delayTicks(m, 3);
    HighScoreTable table = drawScoreTable(m);
    setDisplayOffset(m, static_cast<std::uint16_t>(s.PageOffset[1]));
    mouseShow(m);

    if (s.fromGameOver == 1) enterHighScore(m, s, table);

    drawTextCell(m, " PRESS ANY KEY or CLICK MOUSE ", 23, 24, 15, 1);
    flushKeyboard(m);
    do {
        pollInput(m, 1, s.keyAscii, s.keyScan, s.leftPresses, s.rightPresses);
    } while (s.keyAscii == 0 && s.keyScan == 0 && s.leftPresses == 0 && s.rightPresses == 0);
    // The left button's presses are drained, so that a click that closed the
    // table does not reach the round loop as a click on the board.
    do {
        pollInput(m, 1, s.keyAscii, s.keyScan, s.leftPresses, s.rightPresses);
    } while (s.leftPresses != 0);
    drawTextCell(m, std::string(30, ' '), 23, 24, 0, 0);

    setDisplayOffset(m, static_cast<std::uint16_t>(s.PageOffset[0]));
    setDrawOffset(m, static_cast<std::uint16_t>(s.PageOffset[0]));
    // The round loop's countdown must not lose the time the table was on view;
    // the game over has no countdown running.
    if (s.fromGameOver != 1) setClock(m, saved);
}

}  // namespace derrix
