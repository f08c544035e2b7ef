// Two checksums for replay files: CRC-32, which finds a damaged line, and
// SHA-256, which names the exact pictures a game was played against.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace derrix {

// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320).
std::uint32_t crc32(std::string_view bytes);
// The SHA-256 digest of the bytes as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace derrix
