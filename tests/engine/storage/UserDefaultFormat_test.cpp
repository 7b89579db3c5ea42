/*
 * Checks the byte format of the saved store: what encode() writes must come back equal from
 * decode(), and a file that was cut or altered must give no value at all. One sample with awkward
 * keys and values feeds both the round trip and the damage tests. Structural checks need a
 * matching checksum, so it is recomputed after a field is forged. The CRC-32 itself is tested
 * last, against known values.
 */
#include "engine/storage/UserDefaultFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/storage/Crc32.h"
#include "tests/engine/storage/StorageTestSupport.h"

using engine::UserDefaultFormat;
using Type = UserDefaultFormat::Type;

namespace {

UserDefaultFormat::Entries sample() {
    return {
        {"", {Type::String, ""}},
        {"bool", {Type::Boolean, "1"}},
        {"int", {Type::Integer, "-42"}},
        {"real", {Type::Real, "0.1"}},
        {storage_test::allBytes(), {Type::String, storage_test::allBytes()}},
        {std::string("a\0b", 3), {Type::String, std::string("\0\n\r", 3)}},
    };
}

// Replaces the checksum so that only the structure is wrong.
std::string withFreshChecksum(std::string file) {
    // The checksum is the last four bytes and covers everything before them. The file must hold at
    // least four bytes, or the subtraction wraps round.
    file.resize(file.size() - 4);
    const uint32_t crc = engine::crc32(file);
    // Lowest byte first: 0xCBF43926 would be appended as 26 39 F4 CB.
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((crc >> (8 * i)) & 0xFFu));
    return file;
}

TEST(UserDefaultFormat, EncodesAndDecodesEveryTypeAndByte) {
    const auto entries = sample();
    const std::string file = UserDefaultFormat::encode(entries);
    EXPECT_EQ(file.substr(0, UserDefaultFormat::kMagic.size()), UserDefaultFormat::kMagic);
    auto decoded = UserDefaultFormat::decode(file);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, entries);
}

TEST(UserDefaultFormat, AnEmptyStoreIsAValidFile) {
    auto decoded = UserDefaultFormat::decode(UserDefaultFormat::encode({}));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(decoded->empty());
}

TEST(UserDefaultFormat, EveryTruncationIsRejected) {
    const std::string file = UserDefaultFormat::encode(sample());
    for (size_t length = 0; length < file.size(); ++length) {
        EXPECT_FALSE(UserDefaultFormat::decode(file.substr(0, length)).has_value()) << length;
    }
}

TEST(UserDefaultFormat, EveryChangedByteIsRejected) {
    const std::string file = UserDefaultFormat::encode(sample());
    for (size_t i = 0; i < file.size(); ++i) {
        // No mask is zero, so the byte really changes: in its lowest bit, its highest bit, then
        // all eight.
        for (int mask : {0x01, 0x80, 0xFF}) {
            std::string damaged = file;
            damaged[i] = static_cast<char>(damaged[i] ^ mask);
            EXPECT_FALSE(UserDefaultFormat::decode(damaged).has_value()) << "byte " << i << " mask " << mask;
        }
    }
}

TEST(UserDefaultFormat, LengthsAndTypesAreCheckedEvenWithAMatchingChecksum) {
    const std::string good = UserDefaultFormat::encode({{"k", {Type::String, "v"}}});
    // A four-byte record count follows the magic, then the first record's type byte and its
    // four-byte key length, lowest byte first. Setting the top count byte to 7F thus turns 1 into
    // 0x7F000001.
    const size_t count = UserDefaultFormat::kMagic.size();
    const size_t type = count + 4;
    const size_t keyLength = type + 1;
    struct Case {
        const char* name;
        size_t offset;
        char byte;
    };
    const Case cases[] = {
        {"record count too high", count, 2},
        {"record count absurd", count + 3, '\x7f'},
        {"unknown type", type, 'Q'},
        {"key longer than the file", keyLength, '\x50'},
        {"key length in the top byte", keyLength + 3, '\x01'},
    };
    for (const auto& c : cases) {
        std::string forged = good;
        forged[c.offset] = c.byte;
        EXPECT_FALSE(UserDefaultFormat::decode(withFreshChecksum(forged)).has_value()) << c.name;
    }
    // The unforged file goes through the same helper and passes, so the rejections above come from
    // the changed byte.
    EXPECT_TRUE(UserDefaultFormat::decode(withFreshChecksum(good)).has_value());
}

TEST(Crc32, MatchesTheStandardCheckValue) {
    EXPECT_EQ(engine::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(engine::crc32(""), 0u);
    // The second argument carries the CRC of the text so far.
    EXPECT_EQ(engine::crc32("6789", engine::crc32("12345")), 0xCBF43926u);
    // Longer texts go eight bytes a step: whole steps, a tail, and pieces that split a step
    // (the values are zlib's).
    std::string text;
    for (int i = 0; i < 1000; ++i) text.push_back(static_cast<char>(32 + (i * 7) % 95));
    EXPECT_EQ(engine::crc32(text), 0x867FB14Bu);
    // 37 bytes are four whole steps and a tail of five.
    EXPECT_EQ(engine::crc32(std::string_view(text).substr(0, 37)), 0xBB3E28B9u);
    EXPECT_EQ(
        engine::crc32(std::string_view(text).substr(13), engine::crc32(std::string_view(text).substr(0, 13))),
        0x867FB14Bu);
}

}  // namespace
