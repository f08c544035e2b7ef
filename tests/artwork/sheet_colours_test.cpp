// The colours the game's rules read, probed on the sprite sheet as the game
// loads it: channels exactly over the bands and walls around them, the values
// at the links' corners, fixed tiles, stops, the oil drop, the frame round the
// board and the black places the game writes its text in.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "loaded_pictures.h"
#include "tools/artwork/sheet_layout.h"

namespace {

namespace art = derrix::art;

int px(int x, int y) { return derrix::pixelColour(derrix::test::sheet(), x, y); }

// Whether a cell offset lies in the channel of a piece with these openings:
// the middle square, and each opening's arm of the band out to the edge.
bool inChannel(int openings, int dx, int dy) {
    const bool vertical = dx >= art::bandLeft && dx <= art::bandRight;
    const bool horizontal = dy >= art::bandTop && dy <= art::bandBottom;
    if (vertical && horizontal) return true;
    if (vertical && dy < art::bandTop) return (openings & art::openUp) != 0;
    if (vertical && dy > art::bandBottom) return (openings & art::openDown) != 0;
    if (horizontal && dx < art::bandLeft) return (openings & art::openLeft) != 0;
    if (horizontal && dx > art::bandRight) return (openings & art::openRight) != 0;
    return false;
}

bool inMiddle(int dx, int dy) {
    return dx >= art::bandLeft && dx <= art::bandRight && dy >= art::bandTop && dy <= art::bandBottom;
}

// Collects the pixels of one tile that break a rule, to report a few of them.
class TileCheck {
public:
    TileCheck(const art::SheetTile& t) : ox_(art::columnX(t.column)), oy_(art::rowY(t.row)) {}
    int at(int dx, int dy) const { return px(ox_ + dx, oy_ + dy); }
    void expect(bool ok, int dx, int dy, const char* rule) {
        if (ok) return;
        if (++failures_ <= 6) report_ << "\n  (" << dx << ", " << dy << ") colour " << at(dx, dy) << ": " << rule;
    }
    // Applies the rule to every pixel of the cell (or of a taller tile).
    template <typename Rule>
    void everyPixel(int height, Rule rule, const char* what) {
        for (int dy = 0; dy < height; ++dy)
            for (int dx = 0; dx < art::cellWidth; ++dx) expect(rule(dx, dy, at(dx, dy)), dx, dy, what);
    }
    void finish(const char* name) const {
        EXPECT_EQ(failures_, 0) << name << " breaks " << failures_ << " rule(s):" << report_.str();
    }

private:
    int ox_, oy_;
    int failures_ = 0;
    std::ostringstream report_;
};

const std::set<int> linkColours{4, 5, 6, 11, 13};

bool noRuleColour(int colour) {
    return colour != art::oilColour && colour != art::channelColour && colour != art::stopColour;
}

// The corner of a tile a player may cover must not read as fixed or as a link.
void expectPlainCorner(TileCheck& t) {
    t.expect(t.at(0, 0) != art::fixedColour && !linkColours.count(t.at(0, 0)), 0, 0, "corner reads fixed or link");
}

void checkPipe(TileCheck& t, const art::SheetTile& tile) {
    t.everyPixel(art::cellHeight, [&](int dx, int dy, int c) { return (c == art::channelColour) == inChannel(tile.openings, dx, dy); },
                 "channel colour exactly over the channel");
    t.everyPixel(art::cellHeight, [](int, int, int c) { return c != art::oilColour && c != art::stopColour; },
                 "no oil or stop colour in a pipe");
    if (tile.kind == art::TileKind::link)
        t.expect(t.at(0, 0) == tile.valueColour, 0, 0, "link corner shows its value");
    else
        expectPlainCorner(t);
}

// The one-way valve: oil from the left meets the hinge in oil colour at the top
// of the band and jumps the flap; oil from the right meets the flap's stop colour.
void checkCheckValve(TileCheck& t, const art::SheetTile& tile) {
    const int openings = art::openLeft | art::openRight;
    for (int dx = 0; dx < art::cellWidth; ++dx) {
        const int want = dx == art::bandLeft ? art::oilColour : dx > art::bandLeft && dx <= art::bandRight ? art::stopColour : art::channelColour;
        t.expect(t.at(dx, art::bandTop) == want, dx, art::bandTop, "probe row: channel, hinge, flap, channel");
    }
    t.everyPixel(art::cellHeight, [&](int dx, int dy, int c) {
        if (!inChannel(openings, dx, dy)) return noRuleColour(c);
        return dy == art::bandTop || c == art::channelColour || c == art::stopColour;
    }, "channel and flap inside the band only");
    for (int dy = art::bandTop; dy <= art::bandBottom; ++dy) {
        t.expect(t.at(0, dy) == art::channelColour, 0, dy, "left opening");
        t.expect(t.at(art::cellWidth - 1, dy) == art::channelColour, art::cellWidth - 1, dy, "right opening");
    }
    t.expect(t.at(art::centreX, art::centreY) == art::channelColour, art::centreX, art::centreY, "centre is channel");
    (void)tile;
    expectPlainCorner(t);
}

// The closed valve: the first pixel that is not channel on every probe line,
// coming in from each opening, is the stop colour; its middle is no channel.
void checkShutOffValve(TileCheck& t, const art::SheetTile&) {
    auto firstStop = [&](int x, int y, int stepX, int stepY, const char* from) {
        while (t.at(x, y) == art::channelColour) {
            x += stepX;
            y += stepY;
        }
        t.expect(t.at(x, y) == art::stopColour, x, y, from);
    };
    firstStop(0, art::bandTop, 1, 0, "oil from the left meets the stop colour");
    firstStop(art::cellWidth - 1, art::bandTop, -1, 0, "oil from the right meets the stop colour");
    firstStop(art::bandLeft, 0, 0, 1, "oil from above meets the stop colour");
    firstStop(art::bandLeft, art::cellHeight - 1, 0, -1, "oil from below meets the stop colour");
    t.everyPixel(art::cellHeight, [](int dx, int dy, int c) { return c != art::oilColour && (c != art::channelColour || inChannel(art::openAll, dx, dy)); },
                 "channel colour only in the bands, no oil");
    for (int i = 0; i < 6; ++i) {
        t.expect(t.at(art::bandLeft + i, 0) == art::channelColour, art::bandLeft + i, 0, "top opening");
        t.expect(t.at(art::bandLeft + i, art::cellHeight - 1) == art::channelColour, art::bandLeft + i, art::cellHeight - 1, "bottom opening");
        t.expect(t.at(0, art::bandTop + i) == art::channelColour, 0, art::bandTop + i, "left opening");
        t.expect(t.at(art::cellWidth - 1, art::bandTop + i) == art::channelColour, art::cellWidth - 1, art::bandTop + i, "right opening");
    }
    t.expect(t.at(art::centreX, art::centreY) != art::channelColour, art::centreX, art::centreY, "a dry valve is no dry piece");
    expectPlainCorner(t);
}

void checkSource(TileCheck& t, const art::SheetTile& tile) {
    t.expect(t.at(0, 0) == art::fixedColour, 0, 0, "fixed corner");
    t.everyPixel(art::cellHeight, [&](int dx, int dy, int c) {
        if (inMiddle(dx, dy)) return c == art::oilColour;
        if (inChannel(tile.openings, dx, dy)) return c == art::channelColour;
        return noRuleColour(c);
    }, "oil in the middle, channel out to the outlet, walls elsewhere");
}

// Tiles that show no way for the oil at all: no rule colour anywhere.
void checkSolid(TileCheck& t, const art::SheetTile& tile) {
    t.everyPixel(art::cellHeight, [](int, int, int c) { return noRuleColour(c); }, "no oil, channel or stop colour");
    if (tile.kind == art::TileKind::obstacle)
        t.expect(t.at(0, 0) == art::fixedColour, 0, 0, "fixed corner");
    else
        expectPlainCorner(t);
}

// The well: fixed at both cells' corners, no channel or oil, and an inlet in
// the stop colour along the bottom row of the band, where oil pushed up from
// the cell below must halt. Its other edges stop nothing.
void checkWell(TileCheck& t, const art::SheetTile&) {
    const int height = 2 * art::cellHeight;
    t.expect(t.at(0, 0) == art::fixedColour, 0, 0, "upper corner fixed");
    t.expect(t.at(0, art::cellHeight) == art::fixedColour, 0, art::cellHeight, "lower corner fixed");
    t.everyPixel(height, [&](int dx, int dy, int c) {
        if (c == art::oilColour || c == art::channelColour) return false;
        const bool edge = dx == 0 || dy == 0 || dx == art::cellWidth - 1 || dy == height - 1;
        const bool inlet = dy == height - 1 && dx >= art::bandLeft && dx <= art::bandRight;
        if (inlet) return c == art::stopColour;
        return !edge || c != art::stopColour;
    }, "inlet in stop colour, no channel or oil anywhere");
}

TEST(SheetColours, EveryTileCarriesTheColoursOfItsRules) {
    for (const art::SheetTile& tile : art::sheetTiles) {
        TileCheck t(tile);
        switch (tile.kind) {
        case art::TileKind::pipe:
        case art::TileKind::link: checkPipe(t, tile); break;
        case art::TileKind::checkValve: checkCheckValve(t, tile); break;
        case art::TileKind::shutOffValve: checkShutOffValve(t, tile); break;
        case art::TileKind::source: checkSource(t, tile); break;
        case art::TileKind::empty:
        case art::TileKind::obstacle:
        case art::TileKind::transition: checkSolid(t, tile); break;
        case art::TileKind::well: checkWell(t, tile); break;
        }
        t.finish(tile.name);
    }
}

// Only the link tiles and the fixed tiles may show a link colour or the fixed
// colour at their corner; a link's value follows how rarely it is laid.
TEST(SheetColours, LinkValuesRiseWithRarity) {
    std::map<std::string, int> worth;
    const std::map<int, int> points{{11, 50}, {6, 100}, {4, 200}, {13, 500}, {5, 1000}};
    for (const art::SheetTile& tile : art::sheetTiles)
        if (tile.kind == art::TileKind::link) worth[tile.name] = points.at(px(art::columnX(tile.column), art::rowY(tile.row)));
    ASSERT_EQ(worth.size(), 16u);
    EXPECT_GT(worth["linkA4"], worth["linkA8"]);   // 1 in 3 against 2 in 3
    EXPECT_GT(worth["linkB4"], worth["linkA8"]);   // 1 in 2, and linkA8 comes in both sets
    EXPECT_GT(worth["linkB5"], worth["linkA9"]);   // 1 in 3 against 2 in 3
    EXPECT_GE(worth["linkB6"], worth["linkA10"]);  // 1 in 2 each
    for (const char* second : {"linkB2", "linkB3", "linkB7"}) {
        const std::string first = std::string("linkA") + second[5];
        EXPECT_GT(worth[second], worth[first]) << second << " is rarer than " << first;
    }
}

TEST(SheetColours, OilDropIsAllOilColour) {
    for (int y = art::oilDropRect.y1; y <= art::oilDropRect.y2; ++y)
        for (int x = art::oilDropRect.x1; x <= art::oilDropRect.x2; ++x) EXPECT_EQ(px(x, y), art::oilColour) << x << ", " << y;
}

// The oil must never leave the board: next to its edge there is neither oil
// (it would jump out) nor channel colour (it would run out), and no channel
// colour where a turn probe 8 pixels away could find it.
TEST(SheetColours, NothingAroundTheBoardLetsTheOilOut) {
    const art::Rect b = art::boardRect;
    int bad = 0;
    auto check = [&](int x, int y, bool adjacent) {
        const int c = px(x, y);
        const bool ok = c != art::channelColour && (!adjacent || c != art::oilColour);
        if (!ok && ++bad <= 6) ADD_FAILURE() << "(" << x << ", " << y << ") colour " << c;
    };
    for (int y = b.y1 - 1; y <= b.y2 + 1; ++y)
        for (int d = 1; d <= 8; ++d) {
            check(b.x1 - d, y, d == 1);
            check(b.x2 + d, y, d == 1);
        }
    for (int x = b.x1 - 1; x <= b.x2 + 1; ++x)
        for (int d = 1; d <= 8; ++d) {
            check(x, b.y1 - d, d == 1);
            check(x, b.y2 + d, d == 1);
        }
    EXPECT_EQ(bad, 0);
}

// Where the game writes its labels, clock, score line and sound setting, the
// frame is plain black, as the text's own background.
TEST(SheetColours, TextPlacesAreBlack) {
    const art::Rect places[] = {{592, 0, 639, 78}, {592, 197, 639, 349}, {281, 308, 639, 349}};
    for (const art::Rect& r : places) {
        int bad = 0;
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x)
                if (px(x, y) != 0 && ++bad <= 3) ADD_FAILURE() << "(" << x << ", " << y << ") colour " << px(x, y);
        EXPECT_EQ(bad, 0);
    }
}

TEST(SheetColours, CrossingCounterSitsInACyanBox) {
    const art::Rect& box = art::counterBoxRect;
    for (int y = box.y1; y <= box.y2; ++y)
        for (int x = box.x1; x <= box.x2; ++x) ASSERT_EQ(px(x, y), 3) << x << ", " << y;
    // The two digits the game writes at (608, 174) fit inside it.
    EXPECT_LE(box.x1, 608);
    EXPECT_GE(box.x2, 608 + 16 - 1);
    EXPECT_LE(box.y1, 174);
    EXPECT_GE(box.y2, 174 + 14 - 1);
}

}  // namespace
