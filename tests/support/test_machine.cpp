// Test support: temporary folders, the pictures, and reading text back off a page.
#include "support/test_machine.h"

#include <fstream>
#include <random>
#include <sstream>

#include "services/text_writer.h"
#include "services/video.h"

namespace derrix::test {

TempDir::TempDir() : previous_(std::filesystem::current_path()) {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("derrix-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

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

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string textAt(const Machine& m, std::uint16_t page, int row, int column, int length, int fg) {
    std::string text;
    for (int k = 0; k < length; ++k) {
        const int x0 = 8 * (column - 1 + k);
        const int y0 = 14 * (row - 1);
        char found = '?';
        for (int code = 32; code < 256 && found == '?'; ++code) {
            const std::uint8_t* glyph = glyph14(static_cast<unsigned char>(code));
            bool match = true;
            for (int r = 0; r < 14 && match; ++r) {
                for (int b = 0; b < 8 && match; ++b) {
                    const bool on = (glyph[r] >> (7 - b)) & 1;
                    const bool isFg = pagePixel(m, page, x0 + b, y0 + r) == fg;
                    match = on == isFg;
                }
            }
            if (match) found = static_cast<char>(code);
        }
        text += found;
    }
    return text;
}

}  // namespace derrix::test
