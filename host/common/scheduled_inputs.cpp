// Running scheduled inputs when the machine's clock reaches them.
#include "host/common/scheduled_inputs.h"

namespace derrix {

std::optional<std::uint64_t> ScheduledInputs::next() const {
    if (actions_.empty()) return std::nullopt;
    // The multimap keeps its keys in order, so begin holds the earliest time.
    return actions_.begin()->first;
}

bool ScheduledInputs::runDue(Machine& machine, std::uint64_t now) {
    const std::uint64_t before = machine.keysAndPresses;
    while (!actions_.empty() && actions_.begin()->first <= now) {
        // Each action is moved out and erased before it runs. An action that schedules another one
        // that is already due is then picked up by this same loop.
        auto action = std::move(actions_.begin()->second);
        actions_.erase(actions_.begin());
        action(machine);
    }
    return machine.keysAndPresses != before;
}

}  // namespace derrix
