// A cheap test of whether the monitor's picture changed since it was last
// shown: a copy of exactly what the picture is made of (the displayed page's
// four planes, or the text screen, and the pointer), compared byte by byte.
// The game redraws its countdown on every pass of its loop; this keeps such
// redraws of identical pixels from costing a render. No SDL here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "services/machine.h"

namespace derrix {

class ScreenWatch {
public:
    // Whether the machine's picture may differ from the one last recorded
    // (always true before the first record).
    bool changed(const Machine& m) const;
    // Remembers what the machine's monitor shows now.
    void record(const Machine& m);

private:
    struct Look {
        bool graphics = false;
        std::uint16_t displayOffset = 0;
        bool pointerShown = false;
        int pointerX = 0;
        int pointerY = 0;
        std::vector<std::uint8_t> bytes;  // the page's planes, or the text screen's cells
    };
    template <typename Visit>
    static void eachStretch(const Machine& m, Visit visit);

    bool recorded_ = false;
    Look last_;
};

}  // namespace derrix
