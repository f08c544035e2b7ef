// Fuzz entry for the high score reader: the input becomes DERRIX.HSC in a
// private folder and is read as the table screen reads it. Either the program
// gives one of the reader's own messages with the file's name, or every item is
// bounded by the line limit and free of separators; the file is never changed
// by reading; a second read gives the same; and the game's writer either writes
// the table back so that it reads back to the same items or refuses it and
// leaves the file alone.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "game/high_scores.h"
#include "services/data_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using derrix::fuzz::require;


bool knownMessage(const std::string& text) {
    return text == "DERRIX.HSC: Input past end of file" || text == "DERRIX.HSC: Line buffer overflow";
}

// Runs the read; empty when the program ended, whose message must be one the reader gives.
template <typename Read>
auto attempt(Read read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const derrix::DataFileError& error) {
        require(knownMessage(error.what()), "a bad file's message is one the reader gives, with the file's name");
        return std::nullopt;
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// What every item read must look like, whatever the file held.
void checkItem(const std::string& item, derrix::ItemKind kind) {
    require(item.size() <= static_cast<std::size_t>(derrix::longestDataLine), "an item fits in a line");
    for (char c : item) {
        const auto u = static_cast<unsigned char>(c);
        require(c != ',' && c != '\r' && c != '\n', "an item holds no separator");
        require(u != 26, "an item holds no end-of-file mark");
        require(kind == derrix::ItemKind::text || !isBlank(c), "a number item holds no blank");
    }
    require(item.empty() || (!isBlank(item.front()) && !isBlank(item.back())), "an item has no blanks around it");
}

void checkName(const std::string& name) {
    // Padded to three columns when shorter; the padding is the only blank at its end.
    std::string bare = name;
    while (!bare.empty() && bare.back() == ' ') bare.pop_back();
    if (bare.size() == 1 || bare.size() == 2) {
        require(name.size() == 3, "a short name is padded to three columns");
        checkItem(bare, derrix::ItemKind::text);
    } else {
        checkItem(name, derrix::ItemKind::text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    derrix::fuzz::enterPrivateFolder("derrix-high-score-fuzz-", argc, argv);
    std::cerr.rdbuf(nullptr);  // the failure messages would drown the fuzzer's own output
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    derrix::fuzz::writeWholeFile(derrix::highScoreFile, bytes);

    const auto table = attempt([&] { return derrix::readHighScoreFile(); });
    require(derrix::fuzz::readWholeFile(derrix::highScoreFile) == bytes, "reading leaves the file unchanged");
    const auto again = attempt([&] { return derrix::readHighScoreFile(); });
    require(table.has_value() == again.has_value(), "a second read ends the same way");

    const auto texts = attempt([&] { return derrix::readDataItems(derrix::highScoreFile, 40, derrix::ItemKind::text); });
    require(texts.has_value() == table.has_value(), "the table is its forty text items");
    const auto numbers = attempt([&] { return derrix::readDataItems(derrix::highScoreFile, 40, derrix::ItemKind::number); });
    for (const auto* items : {&texts, &numbers}) {
        if (!items->has_value()) continue;
        require((*items)->size() == 40, "forty items are read");
        for (const std::string& item : **items) {
            checkItem(item, items == &numbers ? derrix::ItemKind::number : derrix::ItemKind::text);
        }
    }
    require(derrix::fuzz::readWholeFile(derrix::highScoreFile) == bytes, "reading items leaves the file unchanged");
    if (!table) return 0;

    for (int e = 1; e <= 10; ++e) {
        const auto at = static_cast<std::size_t>(4 * (e - 1));
        require(table->name[e] == again->name[e] && table->score[e] == again->score[e] &&
                    table->level[e] == again->level[e] && table->date[e] == again->date[e],
                "a second read gives the same table");
        checkName(table->name[e]);
        checkItem(table->score[e], derrix::ItemKind::text);
        checkItem(table->level[e], derrix::ItemKind::text);
        checkItem(table->date[e], derrix::ItemKind::text);
        require(table->score[e] == (*texts)[at + 1] && table->level[e] == (*texts)[at + 2] &&
                    table->date[e] == (*texts)[at + 3],
                "score, level and date are the items as read");
    }
    for (int e : {0, 11, 12}) {
        require(table->name[e].empty() && table->score[e].empty() && table->level[e].empty() &&
                    table->date[e].empty(),
                "rows outside 1..10 stay empty");
    }

    // The game's writer either replaces the table with these items, which then
    // read back the same, or refuses them and leaves the file as it was.
    std::vector<std::string> items;
    for (int e = 1; e <= 10; ++e) items.insert(items.end(), {table->name[e], table->score[e], table->level[e], table->date[e]});
    try {
        derrix::replaceDataFile(derrix::highScoreFile, items, 4, derrix::ItemKind::text);
    } catch (const derrix::DataFileError&) {
        require(derrix::fuzz::readWholeFile(derrix::highScoreFile) == bytes, "a refused rewrite leaves the file alone");
        return 0;
    }
    const auto reread = attempt([&] { return derrix::readHighScoreFile(); });
    require(reread.has_value(), "a rewritten table can be read");
    for (int e = 1; e <= 10; ++e) {
        require(reread->name[e] == table->name[e] && reread->score[e] == table->score[e] &&
                    reread->level[e] == table->level[e] && reread->date[e] == table->date[e],
                "a rewritten table reads back the same");
    }
    return 0;
}
