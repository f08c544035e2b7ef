// The PCX picture loader: decodes the game's subset of the format straight into
// the page at drawOffset.
#pragma once

#include <string>

#include "services/machine.h"

namespace derrix {

// Decodes the PCX file into the page at drawOffset with its top-left pixel at
// (x, y). result: 0 when decoding began, -1 when the file cannot be opened, -2
// when its first byte is not 10; unchanged when not even the header can be read.
// Writes never leave video memory: a picture that runs past the end stops there.
void loadPicture(Machine& m, const std::string& fileName, int x, int y, int& result);

// The same decoder over bytes already in memory (the file's whole contents).
void decodePicture(Machine& m, const std::string& bytes, int x, int y, int& result);

}  // namespace derrix
