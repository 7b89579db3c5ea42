#pragma once
// CRC-32 (IEEE 802.3, the zlib one): detects every burst error up to 32 bits, which is what a
// store file needs to notice a torn or damaged write.

#include <cstdint>
#include <string_view>

namespace engine {

// `previous` lets a checksum run over several pieces: crc32(b, crc32(a)) == crc32(a + b).
uint32_t crc32(std::string_view bytes, uint32_t previous = 0);

}  // namespace engine
