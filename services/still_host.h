// A host with nothing outside it: time stands still, no input ever arrives and
// nothing is shown or heard. For machines used off screen, such as reading a
// picture into video memory to cut blocks out of it.
#pragma once

#include "services/host.h"

namespace derrix {

class StillHost : public Host {
public:
    std::uint64_t nowMicros() override { return 0; }
    std::int64_t timeOfDayMicros() override { return 0; }
    Date today() override { return {}; }
    void idleUntil(Machine&, std::uint64_t) override {}
    void present(const Machine&) override {}
    void sound(const SoundEvent&) override {}
};

}  // namespace derrix
