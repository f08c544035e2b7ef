// Shared pieces of the fuzz entries: a host that only keeps time, a private
// working folder, and the check that stops a run on a broken invariant.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "services/host.h"
#include "services/machine.h"

namespace derrix::fuzz {

// Stops the run on a broken invariant so the fuzzer keeps the input.
inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

// A machine with no screen, no speaker and no input: waiting just moves its clock on.
class QuietHost : public Host {
public:
    std::uint64_t nowMicros() override { return now_; }
    std::int64_t timeOfDayMicros() override { return 12LL * 3600 * 1000000 + static_cast<std::int64_t>(now_); }
    Date today() override { return Date{}; }
    void idleUntil(Machine&, std::uint64_t deadline) override {
        if (deadline > now_) now_ = deadline;
    }
    void present(const Machine&) override {}
    void sound(const SoundEvent&) override {}

private:
    std::uint64_t now_ = 0;
};

// A fresh folder under the system's temporary folder (TMPDIR), made once and
// removed when the run ends.
inline const std::filesystem::path& privateFolder(const char* prefix) {
    static std::filesystem::path folder;
    if (!folder.empty()) return folder;
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return folder;
}

// For entries that work inside their private folder: called from
// LLVMFuzzerInitialize before the fuzzer reads its arguments, it turns the
// corpus folders and the file paths of the arguments into absolute ones, sends
// crash inputs to the folder the run began in unless told otherwise, and then
// makes the private folder the current one.
inline void enterPrivateFolder(const char* prefix, int* argc, char*** argv) {
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    const std::filesystem::path start = std::filesystem::current_path();
    const auto absolute = [&](const std::string& path) { return (start / path).string(); };
    bool artifactPrefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string a = (*argv)[i];
        if (i > 0 && !a.empty() && a[0] != '-') a = absolute(a);
        for (const std::string flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="}) {
            if (a.rfind(flag, 0) != 0) continue;
            artifactPrefix = artifactPrefix || flag != "-dict=";
            const std::string value = a.substr(flag.size());
            if (!value.empty() && value[0] != '/') a = flag + absolute(value);
        }
        arguments.push_back(a);
    }
    if (!artifactPrefix) arguments.push_back("-artifact_prefix=" + start.string() + "/");
    for (std::string& a : arguments) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();
    std::filesystem::current_path(privateFolder(prefix));
}

inline void writeWholeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out), "the input file could be written");
}

inline std::string readWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Row 1 of the text screen, trailing blanks dropped: where a failure's message goes.
inline std::string textRow1(const Machine& m) {
    std::string text(m.video.textChars.begin(), m.video.textChars.begin() + 80);
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

}  // namespace derrix::fuzz
