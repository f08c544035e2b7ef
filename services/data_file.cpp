// The game's data files read item by item, the way BASIC's INPUT # reads them,
// and replaced whole without ever being lost.
#include "services/data_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace derrix {

namespace fs = std::filesystem;

namespace {

constexpr int endOfFileMark = 26;  // Ctrl-Z: the end of a DOS text file

// The message for a failed system call, in the words the player knows.
std::string systemMessage(int error) {
    if (error == ENOENT) return "File not found";
    if (error == EACCES || error == EPERM) return "Permission denied";
    return std::strerror(error);
}

[[noreturn]] void fail(const std::string& fileName, const std::string& message) {
    throw DataFileError(fileName + ": " + message);
}

// Opens a regular file for reading, or throws. The open never waits: a pipe or
// a device in the file's place is refused as it is.
std::FILE* openRegular(const std::string& path, const std::string& fileName) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fail(fileName, systemMessage(errno));
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool folder = S_ISDIR(status.st_mode);
        ::close(fd);
        fail(fileName, folder ? "is a folder, not a file" : "is not a plain file");
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        fail(fileName, systemMessage(errno));
    }
    return file;
}

// A data file read one byte at a time, the way the game's INPUT # reads it:
// memory stays bounded whatever the file holds, since a line may not grow past
// longestDataLine characters before the items wanted have been read.
class ItemReader {
public:
    ItemReader(const std::string& path, const std::string& fileName)
        : fileName_(fileName), file_(openRegular(path, fileName)) {
        skipByteOrderMark();
    }
    ~ItemReader() { std::fclose(file_); }
    ItemReader(const ItemReader&) = delete;
    ItemReader& operator=(const ItemReader&) = delete;

    // One item: blanks and line ends before it are skipped; a text item ends at
    // a comma or a line end (CR, LF or CR LF), a number item also at a blank.
    // Blanks around the item are dropped. Nothing left to read is the error
    // "Input past end of file". Quotation marks are ordinary characters here:
    // the game never writes them.
    std::string item(ItemKind kind) {
        for (int c = peek(); c == ' ' || c == '\t' || c == '\r' || c == '\n'; c = peek()) take();
        if (peek() == EOF) fail(fileName_, "Input past end of file");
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
    // A byte order mark left by a text editor is not part of the first item.
    void skipByteOrderMark() {
        const int first = std::fgetc(file_);
        if (first == 0xEF) {
            const int second = std::fgetc(file_);
            const int third = second == 0xBB ? std::fgetc(file_) : EOF;
            if (second == 0xBB && third == 0xBF) return;
        }
        // Anything else: read the file from its start again.
        if (std::fseek(file_, 0, SEEK_SET) != 0) fail(fileName_, systemMessage(errno));
        std::clearerr(file_);
    }

    // The next byte without taking it; EOF at the file's end or its Ctrl-Z.
    // Every other control character is a character: the text writer draws them.
    int peek() {
        if (next_ != noByte) return next_;
        errno = 0;
        const int c = std::fgetc(file_);
        if (c == EOF && std::ferror(file_)) fail(fileName_, systemMessage(errno));
        next_ = c == endOfFileMark ? EOF : c;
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
            fail(fileName_, "Line buffer overflow");
        }
    }

    static constexpr int noByte = -2;
    std::string fileName_;
    std::FILE* file_;
    int next_ = noByte;
    int lineLength_ = 0;
};

std::vector<std::string> readItems(const std::string& path, const std::string& fileName, int count,
                                   ItemKind kind) {
    ItemReader reader(path, fileName);
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) items.push_back(reader.item(kind));
    return items;
}

// Where the file really is: a link is followed to its target, however many
// links lead there.
fs::path realTarget(const std::string& fileName) {
    fs::path path = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        const fs::path target = fs::read_symlink(path, error);
        if (error) fail(fileName, error.message());
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    fail(fileName, "too many links");
}

// The whole file's bytes, read back after writing.
std::string readBack(const std::string& path, const std::string& fileName) {
    std::FILE* file = openRegular(path, fileName);
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

// The permission bits a new file gets: everyone's read and write, less the
// umask's group and other bits. The owner always keeps read and write: a table
// the game cannot read back is no table (the browser's file system reports a
// umask of 777).
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~(mask & 077);
}

// Writes the contents to a fresh file under a unique name in the folder, with
// the given permission bits, on the disk before it returns; gives its name.
std::string writeTemporary(const fs::path& target, const std::string& fileName,
                           const std::string& contents, mode_t mode) {
    std::string name = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
    // mkstemp creates the name exclusively: a link or file already there is never written through.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) fail(fileName, "cannot write in its folder: " + systemMessage(errno));
    int error = 0;
    if (::fchmod(fd, mode) != 0) error = errno;
    for (std::size_t done = 0; error == 0 && done < contents.size();) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    // On the disk before it takes the old file's place, so a power cut cannot
    // leave an empty table behind.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(name.c_str());
        fail(fileName, "cannot be written: " + systemMessage(error));
    }
    return name;
}

}  // namespace

std::vector<std::string> readDataItems(const std::string& fileName, int count, ItemKind kind) {
    return readItems(fileName, fileName, count, kind);
}

void replaceDataFile(const std::string& fileName, const std::vector<std::string>& items, int perLine,
                     ItemKind kind) {
    std::string contents;
    std::vector<std::string> expected;
    const auto lineLength = static_cast<std::size_t>(perLine);
    for (std::size_t at = 0; at < items.size(); at += lineLength) {
        std::string line;
        for (std::size_t k = at; k < at + lineLength && k < items.size(); ++k) {
            line += (k == at ? "" : ",") + items[k];
            std::string bare = items[k];
            bare.erase(0, bare.find_first_not_of(" \t"));
            bare.erase(bare.find_last_not_of(" \t") + 1);
            expected.push_back(bare);
        }
        // Nothing the reader would refuse is ever written.
        if (line.size() > static_cast<std::size_t>(longestDataLine)) fail(fileName, "Line buffer overflow");
        contents += line + "\r\n";
    }
    const fs::path target = realTarget(fileName);
    mode_t mode = 0;
    struct stat status{};
    if (::stat(target.c_str(), &status) != 0) {
        mode = newFileMode();
    } else {
        if (!S_ISREG(status.st_mode)) {
            fail(fileName, S_ISDIR(status.st_mode) ? "is a folder, not a file" : "is not a plain file");
        }
        if ((status.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
            fail(fileName, "is read-only, so it is not changed");
        }
        mode = status.st_mode & 07777;
    }
    const std::string temporary = writeTemporary(target, fileName, contents, mode);
    try {
        const int count = static_cast<int>(expected.size());
        if (readBack(temporary, fileName) != contents || readItems(temporary, fileName, count, kind) != expected) {
            fail(fileName, "would not read back as written, so it is not changed");
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(fileName, "cannot be replaced: " + systemMessage(error));
    }
}

DataFileLock::DataFileLock(const std::string& fileName) {
    fs::path folder = realTarget(fileName).parent_path();
    if (folder.empty()) folder = ".";
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

DataFileLock::~DataFileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

}  // namespace derrix
