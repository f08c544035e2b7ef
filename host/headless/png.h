// A small PNG writer for screenshots: 640 by 350 colour numbers in the EGA palette.
#pragma once

#include <string>

#include "services/frame.h"

namespace derrix {

// Encodes the frame as an indexed-colour PNG (stored, uncompressed deflate blocks).
std::string encodePng(const Frame& frame);
// Writes the frame to a file; false when the file cannot be written.
bool writePng(const std::string& path, const Frame& frame);

}  // namespace derrix
