// The quiet file existence test.
#include "services/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace derrix {

bool fileExists(const std::string& name) {
    // The name ends at its first zero byte and is at most 79 characters long.
    std::string cut = name.substr(0, name.find('\0'));
    if (cut.size() > 79) cut.resize(79);
    if (cut.empty()) return false;
    struct stat status{};
    if (::stat(cut.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    // Opened without waiting, in case the name was swapped for a pipe meanwhile.
    const int fd = ::open(cut.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace derrix
