#pragma once
// The letter cipher of the protected store and of enciphered file models.
// A text becomes two capital letters per byte ('K'..'Z' for the high nibble, 'A'..'P' for the
// low one) after padding with zeros to a multiple of 8 bytes and enciphering only the first
// 8 bytes with one TEA block. Stored data depends on every detail here and on the build's key.

#include <cstdint>
#include <string>
#include <string_view>

// One TEA block (32 cycles) on v[0], v[1] in place, with the key words k[0..3].
void tea_encrypt(uint32_t* v, const uint32_t* k);
void tea_decrypt(uint32_t* v, const uint32_t* k);

// One TEA block on the first 8 bytes of `bytes`, read and written as two big-endian words.
// The buffer must hold at least 8 bytes.
void encrypt(uint8_t* bytes, const uint32_t* k);
void decrypt(uint8_t* bytes, const uint32_t* k);

class SPEncryption {
  public:
    SPEncryption() = delete;

    // Empty in, empty out; otherwise 16 letters per started 8 bytes.
    static std::string encryptString(std::string_view text);
    // The text up to its first zero byte; empty when the letters cannot hold a block (fewer
    // than 16) or the text holds a byte of 0x80 or more. A last unpaired letter is ignored.
    static std::string decryptString(const std::string& letters);
    // What decryptString(encryptString(text)) gives, without the cipher and its two texts: the
    // text up to its first zero byte, or empty when that holds a byte of 0x80 or more.
    static std::string readableText(std::string_view text);
};
