// The quiet file existence test.
#include "services/files.h"

#include <cstdio>

namespace derrix {

int fileExists(const std::string& name) {
    if (name.empty()) return 0;
    // The name ends at its first zero byte and is at most 79 characters long.
    std::string cut = name.substr(0, name.find('\0'));
    if (cut.size() > 79) cut.resize(79);
    if (cut.empty()) return 0;
    std::FILE* f = std::fopen(cut.c_str(), "rb");
    if (!f) return 0;
    std::fclose(f);
    return -1;
}

}  // namespace derrix
