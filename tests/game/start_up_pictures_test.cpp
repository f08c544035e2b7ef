// The pictures checked at start-up: a picture that does not load, or a sprite
// sheet whose tiles do not carry the colours the rules read, ends the start-up
// with the failure message and one line naming the file, instead of leaving
// the game to search a board that holds nothing it can find.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/sheet_check.h"
#include "game/startup.h"
#include "services/pictures.h"
#include "services/program_exit.h"
#include "services/video.h"
#include "support/test_machine.h"

namespace derrix {
namespace {

using test::seconds;

// The real sheet loaded into page 0, for the colour cases to spoil.
struct LoadedSheet {
    // Each LoadedSheet owns its own rig, so every spoiled case below starts from a fresh copy of
    // the sheet, not one painted by an earlier case.
    test::TestRig rig;
    LoadedSheet() {
        enterGraphics(rig.m);
        int result = 1;
        // The load result is not checked here; TheGamesOwnSheetPasses is what shows that this load
        // leaves a sheet the check accepts.
        loadPicture(rig.m, std::string(DERRIX_ASSETS) + "/DERRIX.OV2", 0, 0, result);
    }
    // Paints the pixel (dx, dy) of the sheet cell (column, row).
    void paint(int column, int row, int dx, int dy, int colour) {
        // Sheet cells are 52 by 37 pixels, with the first at (19, 8). So cell (9, 1), pixel (0,
        // 15) lands at x = 19 + 52 * 8 = 435 and y = 8 + 15 = 23, and a box from a point to itself
        // paints just that pixel.
        fillBox(rig.m, 19 + 52 * (column - 1) + dx, 8 + 37 * (row - 1) + dy, 19 + 52 * (column - 1) + dx,
                8 + 37 * (row - 1) + dy, colour);
    }
};

TEST(SheetCheck, TheGamesOwnSheetPasses) {
    LoadedSheet sheet;
    // An untouched sheet must give the empty string; any text would mean the game's own pictures
    // fail the check.
    EXPECT_EQ(sheetProblem(sheet.rig.m), "");
}

TEST(SheetCheck, EveryBrokenKindOfSheetIsNamed) {
    // Each case spoils one thing in a fresh sheet and names the tile that the problem text has to
    // begin with.
    const struct {
        const char* what;
        std::function<void(LoadedSheet&)> spoil;
        const char* names;  // the tile the problem must name
    } cases[] = {
        {"all black", [](LoadedSheet& l) { fillBox(l.rig.m, 0, 0, 639, 349, 0); }, "emptyCell"},
        {"all in the channel colour", [](LoadedSheet& l) { fillBox(l.rig.m, 0, 0, 639, 349, 7); }, "emptyCell"},
        {"oil in the empty cell", [](LoadedSheet& l) { l.paint(1, 1, 4, 4, 0); }, "emptyCell"},
        {"a channel in the empty cell's middle", [](LoadedSheet& l) { l.paint(1, 1, 25, 19, 7); }, "emptyCell"},
        {"a fixed corner on the empty cell", [](LoadedSheet& l) { l.paint(1, 1, 0, 0, 1); }, "emptyCell"},
        {"a link value on the empty cell", [](LoadedSheet& l) { l.paint(1, 1, 0, 0, 13); }, "emptyCell"},
        {"a source without its fixed corner", [](LoadedSheet& l) { l.paint(4, 3, 0, 0, 8); }, "sourceUp"},
        {"an obstacle without its fixed corner", [](LoadedSheet& l) { l.paint(2, 3, 0, 0, 8); }, "obstacleTile"},
        {"the well's lower corner", [](LoadedSheet& l) { l.paint(1, 4, 0, 0, 8); }, "oilWell"},
        {"a closed opening", [](LoadedSheet& l) { l.paint(4, 1, 22, 0, 8); }, "pieceVertical"},
        {"a channel out of a closed side", [](LoadedSheet& l) { l.paint(5, 1, 22, 0, 7); }, "pieceHorizontal"},
        {"a link's opening", [](LoadedSheet& l) { l.paint(7, 7, 0, 15, 8); }, "linkB7"},
        {"a piece with no middle", [](LoadedSheet& l) { l.paint(2, 1, 25, 19, 8); }, "pieceCross"},
        {"a drop that is no oil", [](LoadedSheet& l) { fillBox(l.rig.m, 3, 2, 3, 2, 7); }, "oilDrop"},
        {"a valve that stops nothing", [](LoadedSheet& l) {
             // Painting the whole of row 15 across the cell in colour 7 gives a line from side to
             // side through the valve.
             for (int dx = 0; dx < 52; ++dx) l.paint(9, 1, dx, 15, 7);
         }, "pieceSpecial8"},
    };
    for (const auto& c : cases) {
        LoadedSheet sheet;
        c.spoil(sheet);
        const std::string problem = sheetProblem(sheet.rig.m);
        // rfind(name, 0) returns 0 only when the problem begins with the name, so an empty problem
        // or one naming another tile fails.
        EXPECT_EQ(problem.rfind(c.names, 0), 0u) << c.what << ": " << problem;
    }
}

// The program's end on a broken picture: its status and standard error.
class StartUpPictures : public ::testing::Test {
protected:
    // status stays -1 when startUp returns without throwing ProgramExit, which then fails the
    // check for status 1.
    struct Ending {
        int status = -1;
        std::string err;
        bool textScreen = false;
        std::string row12;  // the text screen's row 12 during the pause
    };
    Ending startUpNow() {
        test::TestRig rig;
        rig.host.setLimit(seconds(60));
        Ending ending;
        // At 3.5 seconds the text screen's row 12 is copied: 80 characters starting at 11 * 80 =
        // 880, because rows count from 1.
        rig.host.at(seconds(3.5), [&ending](Machine& m) {
            ending.row12.assign(m.video.textChars.begin() + 11 * 80, m.video.textChars.begin() + 12 * 80);
        });
        ::testing::internal::CaptureStderr();
        try {
            startUp(rig.m, rig.s);
        } catch (const ProgramExit& exit) {
            ending.status = exit.status;
        }
        ending.err = ::testing::internal::GetCapturedStderr();
        // The ending must leave the video out of graphics mode, so the message stands on the text
        // screen.
        ending.textScreen = !rig.m.video.graphics;
        return ending;
    }
    test::TempDir dir;
};

TEST_F(StartUpPictures, ABrokenPictureEndsTheStartUpNamingTheFile) {
    // copyPictures puts the real pictures in place first; the untouched sheet bytes are then kept,
    // so they can be written back before each case.
    const std::string sheet = [] {
        test::copyPictures();
        return test::readFile("DERRIX.OV2");
    }();
    const std::string splash = test::readFile("DERRIX.OV1");
    const struct {
        const char* what;
        const char* file;
        std::function<void()> spoil;
        const char* line;  // the start of the line naming the file
    } cases[] = {
        {"an empty sheet", "DERRIX.OV2", [] { test::writeFile("DERRIX.OV2", ""); }, "DERRIX.OV2: is empty or cut short"},
        {"a sheet cut in the header", "DERRIX.OV2", [&] { test::writeFile("DERRIX.OV2", sheet.substr(0, 60)); },
         "DERRIX.OV2: emptyCell"},
        {"a sheet cut in half", "DERRIX.OV2", [&] { test::writeFile("DERRIX.OV2", sheet.substr(0, sheet.size() / 2)); },
         "DERRIX.OV2: "},
        {"junk for a sheet", "DERRIX.OV2", [] { test::writeFile("DERRIX.OV2", std::string(5000, 'J')); },
         "DERRIX.OV2: is not a PCX picture"},
        {"a folder for a sheet", "DERRIX.OV2", [] {
             // A folder, a FIFO and a link to a device each stand where the sheet should be, and
             // all three are expected to be reported as missing.
             std::filesystem::remove("DERRIX.OV2");
             std::filesystem::create_directory("DERRIX.OV2");
         }, "DERRIX.OV2: missing"},
        {"a pipe for a sheet", "DERRIX.OV2", [] {
             std::filesystem::remove("DERRIX.OV2");
             ASSERT_EQ(mkfifo("DERRIX.OV2", 0600), 0);
         }, "DERRIX.OV2: missing"},
        {"a device for a sheet", "DERRIX.OV2", [] {
             std::filesystem::remove("DERRIX.OV2");
             // Read as a file, /dev/zero would yield zero bytes without end; the expected line is
             // the same missing one as for the folder and the pipe.
             std::filesystem::create_symlink("/dev/zero", "DERRIX.OV2");
         }, "DERRIX.OV2: missing"},
        {"an empty splash", "DERRIX.OV1", [] { test::writeFile("DERRIX.OV1", ""); }, "DERRIX.OV1: is empty or cut short"},
        {"junk for a splash", "DERRIX.OV1", [] { test::writeFile("DERRIX.OV1", "junk"); },
         "DERRIX.OV1: is not a PCX picture"},
    };
    // Both names are removed whatever they became in the last case (file, folder, FIFO or link),
    // then rewritten from the saved bytes, so each case spoils only its own file.
    for (const auto& c : cases) {
        std::filesystem::remove_all("DERRIX.OV1");
        std::filesystem::remove_all("DERRIX.OV2");
        test::writeFile("DERRIX.OV1", splash);
        test::writeFile("DERRIX.OV2", sheet);
        c.spoil();
        const Ending ending = startUpNow();
        EXPECT_EQ(ending.status, 1) << c.what;
        EXPECT_TRUE(ending.textScreen) << c.what;
        const std::string first = "THIS PROGRAM NEEDS A MOUSE AND DERRIX.OV1 AND OV2 FILES\n";
        EXPECT_EQ(ending.err.substr(0, first.size()), first) << c.what;
        // The line after the fixed message must begin with the case's text; for the sheet cut in
        // half only the file name and colon are fixed.
        EXPECT_EQ(ending.err.substr(first.size()).rfind(c.line, 0), 0u) << c.what << ": " << ending.err;
        // Exactly two newlines: one ends the fixed message and one ends the single line naming the
        // file.
        EXPECT_EQ(std::count(ending.err.begin(), ending.err.end(), '\n'), 2) << c.what;
        // A picture that is there but unusable is named on the screen too.
        const std::string line = ending.err.substr(first.size(), ending.err.size() - first.size() - 1);
        // A missing file leaves row 12 blank; any other failure shows the first 80 characters of
        // the file line there.
        if (line.find("missing") == std::string::npos) {
            EXPECT_EQ(ending.row12, line.substr(0, 80)) << c.what;
        } else {
            EXPECT_EQ(ending.row12, std::string(80, ' ')) << c.what;
        }
    }
}

}  // namespace
}  // namespace derrix
