// The data folder: where the game plays, how the player's folder is made and
// given the installed pictures, and derrix-sim run from an empty folder by a
// relocated install.
#include "host/common/data_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "support/test_machine.h"

namespace derrix {
namespace {

namespace fs = std::filesystem;

// A scratch tree: a start folder, a home, and an installed data folder with both pictures.
struct Tree {
    // Members are initialised in declaration order, so dir exists before the three paths below are
    // built from it.
    test::TempDir dir;
    fs::path start = dir.path() / "start";
    fs::path home = dir.path() / "home";
    fs::path installed = dir.path() / "prefix" / "share" / "derrix";
    Tree() {
        fs::create_directories(start);
        fs::create_directories(home);
        fs::create_directories(installed);
        // The installed pictures hold short marker text, so a copy can be told from the original
        // by its content alone.
        put(installed / "DERRIX.OV1", "splash");
        put(installed / "DERRIX.OV2", "sheet");
    }
    static void put(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The start folder, no XDG data home, home and the installed folder; tests change single
    // fields of this for their own case.
    DataFolderPlaces places() const { return {start, std::nullopt, home.string(), installed}; }
};

// Both pictures in the start folder settle the choice at once: it is the only folder searched, and
// no player's folder is made under home.
TEST(DataFolder, AStartFolderWithBothPicturesIsTheGamesOwnWay) {
    Tree t;
    Tree::put(t.start / "DERRIX.OV1", "mine");
    Tree::put(t.start / "DERRIX.OV2", "mine");
    const DataFolderChoice c = chooseDataFolder(t.places());
    EXPECT_EQ(c.folder, t.start);
    EXPECT_TRUE(c.holdsPictures);
    EXPECT_EQ(c.searched, std::vector<fs::path>{t.start});
    EXPECT_FALSE(fs::exists(t.home / ".local")) << "the player's folder was made for nothing";
}

// With only one picture in the start folder, the search goes on to home/.local/share/derrix, which
// is made and filled from the installed folder.
TEST(DataFolder, OtherwiseThePlayersFolderIsMadeAndGivenTheInstalledPictures) {
    Tree t;
    Tree::put(t.start / "DERRIX.OV1", "only one");
    const DataFolderChoice c = chooseDataFolder(t.places());
    const fs::path user = t.home / ".local" / "share" / "derrix";
    EXPECT_EQ(c.folder, user);
    EXPECT_TRUE(c.holdsPictures);
    EXPECT_EQ(c.searched, (std::vector<fs::path>{t.start, user, t.installed}));
    EXPECT_TRUE(c.problems.empty());
    EXPECT_EQ(Tree::read(user / "DERRIX.OV1"), "splash");
    EXPECT_EQ(Tree::read(user / "DERRIX.OV2"), "sheet");
    // No file with the .tmp extension may be left in the player's folder after the pictures are
    // copied into it.
    for (const auto& entry : fs::directory_iterator(user)) {
        EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
    }
}

// An absolute XDG data home puts the player's folder at xdg/derrix. The older splash there is
// replaced with the installed one, while the other files keep their bytes.
TEST(DataFolder, StalePicturesAreReplacedAndThePlayersFilesKept) {
    Tree t;
    const fs::path user = t.dir.path() / "xdg" / "derrix";
    fs::create_directories(user);
    Tree::put(user / "DERRIX.OV1", "an older splash");
    Tree::put(user / "DERRIX.HSC", "the table");
    Tree::put(user / "DERRIX.SPD", "3");
    DataFolderPlaces p = t.places();
    p.xdgDataHome = (t.dir.path() / "xdg").string();
    const DataFolderChoice c = chooseDataFolder(p);
    EXPECT_EQ(c.folder, user);
    EXPECT_EQ(Tree::read(user / "DERRIX.OV1"), "splash");
    EXPECT_EQ(Tree::read(user / "DERRIX.HSC"), "the table");
    EXPECT_EQ(Tree::read(user / "DERRIX.SPD"), "3");
}

TEST(DataFolder, ThePlayersFolderFollowsTheBaseDirectoryRules) {
    struct Case {
        std::optional<std::string> xdg, home, want;
    };
    // When neither the XDG value nor home is usable (unset or relative), there is no player's
    // folder at all.
    const Case cases[] = {
        {"/data", "/home/p", "/data/derrix"},
        {std::nullopt, "/home/p", "/home/p/.local/share/derrix"},
        {"", "/home/p", "/home/p/.local/share/derrix"},          // empty: as if unset
        {"relative/data", "/home/p", "/home/p/.local/share/derrix"},  // relative: passed over
        {std::nullopt, std::nullopt, std::nullopt},
        {"relative", "also/relative", std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.xdg.value_or("(unset)") + " " + k.home.value_or("(unset)"));
        const std::optional<fs::path> got = userDataFolder(k.xdg, k.home);
        ASSERT_EQ(got.has_value(), k.want.has_value());
        if (got) {
            EXPECT_EQ(got->string(), *k.want);
        }
    }
    // The installed folder comes from the program's path: the parent of its folder, plus
    // share/derrix, so /usr/bin/derrix-sim gives /usr/share/derrix.
    EXPECT_EQ(installedDataFolder("/opt/games/bin/derrix"), fs::path("/opt/games/share/derrix"));
    EXPECT_EQ(installedDataFolder("/usr/bin/derrix-sim"), fs::path("/usr/share/derrix"));
}

// With no installed pictures the player's folder is still chosen and all three folders are
// searched, but it is left without pictures.
TEST(DataFolder, WithoutInstalledPicturesTheSearchIsReported) {
    Tree t;
    fs::remove_all(t.installed);
    const DataFolderChoice c = chooseDataFolder(t.places());
    EXPECT_FALSE(c.holdsPictures);
    EXPECT_EQ(c.folder, t.home / ".local" / "share" / "derrix");
    EXPECT_EQ(c.searched.size(), 3u);
    EXPECT_EQ(c.searched.back(), t.installed);
}

TEST(DataFolder, AFolderThatCannotBeMadeLeavesTheStartFolder) {
    Tree t;
    // A plain file named .local blocks making the player's folder, so the start folder is kept and
    // exactly one problem is reported.
    Tree::put(t.home / ".local", "a file where the folder should be");
    const DataFolderChoice c = chooseDataFolder(t.places());
    EXPECT_EQ(c.folder, t.start);
    EXPECT_FALSE(c.holdsPictures);
    ASSERT_EQ(c.problems.size(), 1u);
    EXPECT_NE(c.problems[0].find("cannot make"), std::string::npos) << c.problems[0];
}

// Started in the player's folder itself, that folder is searched once before the installed folder,
// and the installed pictures are copied into it.
TEST(DataFolder, StartedInThePlayersFolderWithoutPicturesItIsFilledInPlace) {
    Tree t;
    const fs::path user = t.home / ".local" / "share" / "derrix";
    fs::create_directories(user);
    DataFolderPlaces p = t.places();
    p.start = user;
    const DataFolderChoice c = chooseDataFolder(p);
    EXPECT_EQ(c.folder, user);
    EXPECT_TRUE(c.holdsPictures);
    EXPECT_EQ(c.searched, (std::vector<fs::path>{user, t.installed}));
}

// With no home, no player's folder exists: only the start and installed folders are searched, the
// start folder is kept without pictures, and one problem is reported.
TEST(DataFolder, NoHomeAtAllStillSearchesTheStartFolder) {
    Tree t;
    DataFolderPlaces p = t.places();
    p.home.reset();
    const DataFolderChoice c = chooseDataFolder(p);
    EXPECT_EQ(c.folder, t.start);
    EXPECT_FALSE(c.holdsPictures);
    EXPECT_EQ(c.searched, (std::vector<fs::path>{t.start, t.installed}));
    EXPECT_EQ(c.problems.size(), 1u);
}

// derrix-sim copied into <prefix>/bin beside <prefix>/share/derrix, started in an
// empty folder: it plays in the player's folder, and the files on its command
// line and in its script land in the start folder.
TEST(DataFolderProgram, ARelocatedSimulatorPlaysFromAnEmptyFolder) {
    Tree t;
    fs::create_directories(t.dir.path() / "prefix" / "bin");
    // In prefix/bin the copied simulator sits beside prefix/share/derrix, so its installed folder
    // is the tree's installed folder.
    const fs::path sim = t.dir.path() / "prefix" / "bin" / "derrix-sim";
    fs::copy_file(DERRIX_SIM, sim);
    // The real pictures overwrite the tree's marker files, so the simulator can actually load
    // them.
    fs::copy_file(fs::path(DERRIX_ASSETS) / "DERRIX.OV1", t.installed / "DERRIX.OV1",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(DERRIX_ASSETS) / "DERRIX.OV2", t.installed / "DERRIX.OV2",
                  fs::copy_options::overwrite_existing);
    // The script file and the screenshot named in it are given by relative names; the checks below
    // expect the screenshot in the start folder.
    Tree::put(t.start / "script.txt", "wait 12\nclick 300 200\nwait 3\nkey h\nwait 1\nshot table.png\n");
    // XDG_DATA_HOME is removed from the environment and HOME points at the tree, so the player's
    // folder falls to home/.local/share/derrix.
    const std::string command = "cd '" + t.start.string() + "' && env -u XDG_DATA_HOME HOME='" + t.home.string() +
                                "' '" + sim.string() +
                                "' --script script.txt --seed 7 --trace trace.txt > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    // system returns a wait status; WIFEXITED rules out an ending by signal before WEXITSTATUS is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << Tree::read(t.start / "err.txt");
    EXPECT_EQ(Tree::read(t.start / "err.txt"), "");
    const fs::path user = t.home / ".local" / "share" / "derrix";
    EXPECT_TRUE(holdsPictures(user));
    // The high-score table lands in the player's folder, while the trace and the screenshot land
    // in the start folder and no table is made there.
    EXPECT_TRUE(fs::exists(user / "DERRIX.HSC")) << "H made no table in the player's folder";
    EXPECT_NE(Tree::read(t.start / "trace.txt").find(" roundLoop "), std::string::npos);
    EXPECT_TRUE(fs::exists(t.start / "table.png"));
    EXPECT_FALSE(fs::exists(t.start / "DERRIX.HSC"));
}

}  // namespace
}  // namespace derrix
