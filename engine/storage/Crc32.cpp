/*
 * Computes the checksum from tables built at compile time, folding eight bytes a step into a
 * 32-bit state and finishing the last zero to seven bytes one at a time.
 */
#include "engine/storage/Crc32.h"

#include <array>

namespace engine {
namespace {

using Table = std::array<std::array<uint32_t, 256>, 8>;

// Eight tables: eight bytes a step (slicing by eight), since every load and save of a store
// runs over its whole file.
constexpr Table makeTables() {
    Table t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Entry t[k][i] is byte i followed by k zero bytes, so the lookups for eight positions can
    // simply be XORed.
    for (size_t k = 1; k < t.size(); ++k) {
        for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    }
    return t;
}

constexpr Table kTables = makeTables();

// Assembled by shifts, so host byte order and alignment do not matter.
uint32_t littleEndian(const unsigned char* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace

uint32_t crc32(std::string_view bytes, uint32_t previous) {
    // Undoes the final inversion of the previous piece, so its state carries on.
    uint32_t c = previous ^ 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t left = bytes.size();
    for (; left >= 8; left -= 8, p += 8) {
        const uint32_t low = c ^ littleEndian(p);
        const uint32_t high = littleEndian(p + 4);
        c = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^ kTables[5][(low >> 16) & 0xFFu] ^
            kTables[4][low >> 24] ^ kTables[3][high & 0xFFu] ^ kTables[2][(high >> 8) & 0xFFu] ^
            kTables[1][(high >> 16) & 0xFFu] ^ kTables[0][high >> 24];
    }
    for (; left > 0; --left, ++p) c = kTables[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace engine
