// The quiet file existence test: never asks the user anything.
#pragma once

#include <string>

namespace derrix {

// -1 when the file can be opened for reading, else 0.
int fileExists(const std::string& name);

}  // namespace derrix
