// Screenshots: 640 by 350 colour numbers written as a PNG in the EGA palette.
#pragma once

#include <string>

#include "services/frame.h"

namespace derrix {

// Writes the frame to a file; false when the file cannot be written.
bool writePng(const std::string& path, const Frame& frame);

}  // namespace derrix
