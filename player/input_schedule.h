// What the automatic player needs of the host that runs the machine: the
// machine's time, a look at the screen whenever the machine waits, and inputs
// delivered at chosen moments. The headless host and the window provide it.
#pragma once

#include <cstdint>
#include <functional>

#include "services/machine.h"

namespace derrix {

class InputSchedule {
public:
    virtual ~InputSchedule() = default;
    // The machine's time in microseconds (the host's nowMicros).
    virtual std::uint64_t nowMicros() = 0;
    // Delivers the input (pressKey, pressButton, moveMouse) when the machine's time reaches micros.
    virtual void at(std::uint64_t micros, std::function<void(Machine&)> input) = 0;
    // Called whenever the machine waits or polls, before due inputs are delivered.
    virtual void setIdleHook(std::function<void(Machine&)> hook) = 0;
};

}  // namespace derrix
