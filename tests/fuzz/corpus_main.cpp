// Runs a fuzz entry over its seed corpus as an ordinary test: each file in the
// folders given is fed once to LLVMFuzzerTestOneInput, so the entry's checks
// run in every test run without libFuzzer. A broken check aborts with its
// message; an empty corpus is a failure too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    // Entries that work in a private folder turn the folder arguments into absolute paths here.
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path folder = argv[i];
        if (folder.empty() || argv[i][0] == '-') continue;
        if (!std::filesystem::is_directory(folder)) {
            std::fprintf(stderr, "not a corpus folder: %s\n", argv[i]);
            return 1;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no seed inputs found\n");
        return 1;
    }
    for (const auto& path : inputs) {
        std::printf("%s\n", path.filename().c_str());
        std::fflush(stdout);
        const std::string bytes = derrix::fuzz::readWholeFile(path.string());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu seed inputs passed\n", inputs.size());
    return 0;
}
