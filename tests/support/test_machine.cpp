// Test support: temporary folders, the pictures, and reading text back off a page.
#include "support/test_machine.h"

#include <fstream>
#include <random>
#include <sstream>

#include "services/text_writer.h"
#include "services/video.h"

namespace derrix::test {

// The current folder is recorded before the switch. The new folder is named from two random
// numbers, and the test then works in it, so relative file names land inside it.
TempDir::TempDir() : previous_(std::filesystem::current_path()) {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("derrix-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

// The error_code overloads keep the destructor from throwing. The old folder is restored first, so
// the folder being removed is no longer the current one.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

// DERRIX_ASSETS is the source folder of the pictures; copies replace any earlier files of the same
// names.
void copyPictures() {
    for (const char* name : {"DERRIX.OV1", "DERRIX.OV2"}) {
        std::filesystem::copy_file(std::filesystem::path(DERRIX_ASSETS) / name, name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
}

// Reads the whole file as binary; a file that cannot be opened yields an empty string.
std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string textAt(const Machine& m, std::uint16_t page, int row, int column, int length, int fg) {
    return readTextCells(m, page, row, column, length, fg);
}

}  // namespace derrix::test
