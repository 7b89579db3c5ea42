#include "sp/SPEncryption.h"

#include <algorithm>
#include <cstring>

namespace {

// The build's key (see sp/CMakeLists.txt); the same for every install built with it.
constexpr uint32_t _key[4] = {POSELING_CIPHER_KEY};

constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr uint32_t kDecipherStart = 0xC6EF3720u;  // 32 * kDelta mod 2^32
constexpr int kCycles = 32;
constexpr size_t kBlockBytes = 8;

uint32_t readBigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void writeBigEndian(uint32_t word, uint8_t* p) {
    p[0] = static_cast<uint8_t>(word >> 24);
    p[1] = static_cast<uint8_t>(word >> 16);
    p[2] = static_cast<uint8_t>(word >> 8);
    p[3] = static_cast<uint8_t>(word);
}

}  // namespace

void tea_encrypt(uint32_t* v, const uint32_t* k) {
    uint32_t v0 = v[0], v1 = v[1], sum = 0;
    for (int i = 0; i < kCycles; ++i) {
        sum += kDelta;
        v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
        v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
    }
    v[0] = v0;
    v[1] = v1;
}

void tea_decrypt(uint32_t* v, const uint32_t* k) {
    uint32_t v0 = v[0], v1 = v[1], sum = kDecipherStart;
    for (int i = 0; i < kCycles; ++i) {
        v1 -= ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
        v0 -= ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
        sum -= kDelta;
    }
    v[0] = v0;
    v[1] = v1;
}

void encrypt(uint8_t* bytes, const uint32_t* k) {
    uint32_t v[2] = {readBigEndian(bytes), readBigEndian(bytes + 4)};
    tea_encrypt(v, k);
    writeBigEndian(v[0], bytes);
    writeBigEndian(v[1], bytes + 4);
}

void decrypt(uint8_t* bytes, const uint32_t* k) {
    uint32_t v[2] = {readBigEndian(bytes), readBigEndian(bytes + 4)};
    tea_decrypt(v, k);
    writeBigEndian(v[0], bytes);
    writeBigEndian(v[1], bytes + 4);
}

// One allocation, the result: the stores encipher every key and value they touch. Only the
// first block is enciphered; the bytes after it go into the letters as they are.
std::string SPEncryption::encryptString(std::string_view text) {
    if (text.empty()) return {};
    const size_t padded = (text.size() + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
    uint8_t block[kBlockBytes] = {};
    std::memcpy(block, text.data(), std::min(text.size(), kBlockBytes));
    encrypt(block, _key);

    std::string letters(2 * padded, '\0');
    char* out = letters.data();
    auto put = [&out](uint8_t byte) {
        *out++ = static_cast<char>('K' + (byte >> 4));
        *out++ = static_cast<char>('A' + (byte & 15));
    };
    // The block, then the rest of the text, then its padding: no test per byte of which it is.
    for (const uint8_t byte : block) put(byte);
    for (const char c : text.substr(std::min(text.size(), kBlockBytes))) put(static_cast<uint8_t>(c));
    for (size_t i = std::max(text.size(), kBlockBytes); i < padded; ++i) put(0);
    return letters;
}

std::string SPEncryption::decryptString(const std::string& letters) {
    const size_t count = letters.size() / 2;
    // Also covers the empty text. The store never writes a text this short.
    if (count < kBlockBytes) return {};

    std::string text(count, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(text.data());
    for (size_t i = 0; i < count; ++i) {
        // Letters outside the two ranges are not rejected: they fold into a byte like any other.
        const int high = static_cast<unsigned char>(letters[2 * i]) - 'K';
        const int low = static_cast<unsigned char>(letters[2 * i + 1]) - 'A';
        bytes[i] = static_cast<uint8_t>(((high * 16) | low) & 0xFF);
    }
    decrypt(bytes, _key);

    // The text ends at its first zero; a byte past ASCII before it means the letters were no
    // enciphered text.
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] >= 0x80) return {};
        if (bytes[i] == 0) {
            text.resize(i);
            break;
        }
    }
    return text;
}

std::string SPEncryption::readableText(std::string_view text) {
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? std::string(text) : std::string();
}
