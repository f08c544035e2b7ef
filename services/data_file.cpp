// The game's data files read item by item, the way BASIC's INPUT # reads them,
// and replaced whole without ever being lost.
#include "services/data_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define DERRIX_HAVE_FSYNC 1
#endif

#include "services/program_exit.h"

namespace derrix {

namespace {

constexpr int endOfFileMark = 26;  // Ctrl-Z: the end of a DOS text file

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

}  // namespace derrix
