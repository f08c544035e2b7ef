// The quiet file existence test: never asks the user anything.
#pragma once

#include <string>

namespace derrix {

// True when the name is a regular file that can be opened for reading. A
// folder, a pipe or a device is no file here, and it is never opened, so the
// test cannot block.
bool fileExists(const std::string& name);

}  // namespace derrix
