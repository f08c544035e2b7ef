// Inputs waiting for a moment of machine time: a replay's, the automatic
// player's, or a test script's actions. Every host that plays them runs them
// the same way: in the order of their times (the order given for equal
// times), each in the first wait of the game that reaches its time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "services/machine.h"

namespace derrix {

class ScheduledInputs {
public:
    void at(std::uint64_t micros, std::function<void(Machine&)> action) { actions_.emplace(micros, std::move(action)); }
    // The time of the next action, if any.
    std::optional<std::uint64_t> next() const;
    bool empty() const { return actions_.empty(); }
    // Runs the actions due by `now`; true when one delivered a key or a button press.
    bool runDue(Machine& machine, std::uint64_t now);

private:
    std::multimap<std::uint64_t, std::function<void(Machine&)>> actions_;
};

}  // namespace derrix
