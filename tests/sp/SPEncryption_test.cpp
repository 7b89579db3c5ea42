/*
 * Checks a block cipher on pairs of 32-bit words, its form on bytes, and the letter text built on
 * top of it. Encrypting pads a text with zero bytes to blocks of eight, enciphers the first block
 * only, and writes each byte as two letters. Decrypting goes back the same way, stops at the first
 * zero byte, and gives an empty text when it meets a byte of 0x80 or more before that. The last
 * test holds readableText to the result of that round trip.
 */
#include "sp/SPEncryption.h"

#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(Tea, MatchesThePublishedVectorForTheZeroKey) {
    // Standard TEA: key 0, plaintext 0 -> 41EA3A0A 94BAA940.
    const uint32_t key[4] = {0, 0, 0, 0};
    uint32_t v[2] = {0, 0};
    // Works in place on v. Comparing with a published result matters because a cipher with a
    // mistake in both directions would still undo itself.
    tea_encrypt(v, key);
    EXPECT_EQ(v[0], 0x41EA3A0Au);
    EXPECT_EQ(v[1], 0x94BAA940u);
    tea_decrypt(v, key);
    EXPECT_EQ(v[0], 0u);
    EXPECT_EQ(v[1], 0u);
}

TEST(Tea, DecryptInvertsEncryptForEveryKeyWordPlace) {
    struct Case {
        uint32_t key[4];
        uint32_t v[2];
    };
    // Four of the rows fill a different key word each, so a word that the two directions used
    // differently would show up.
    const Case cases[] = {
        {{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210}, {0x00000000, 0x00000000}},
        {{0xFFFFFFFF, 0, 0, 0}, {0x01234567, 0x89ABCDEF}},
        {{0, 0xFFFFFFFF, 0, 0}, {0xFFFFFFFF, 0xFFFFFFFF}},
        {{0, 0, 0xFFFFFFFF, 0}, {0x80000000, 0x00000001}},
        {{0, 0, 0, 0xFFFFFFFF}, {0xDEADBEEF, 0xCAFEBABE}},
    };
    for (const Case& c : cases) {
        uint32_t v[2] = {c.v[0], c.v[1]};
        tea_encrypt(v, c.key);
        // A function that did nothing would pass the round trip, so the block must first have
        // changed.
        EXPECT_FALSE(v[0] == c.v[0] && v[1] == c.v[1]);
        tea_decrypt(v, c.key);
        EXPECT_EQ(v[0], c.v[0]);
        EXPECT_EQ(v[1], c.v[1]);
    }
    // Each key word matters.
    const uint32_t zero[4] = {0, 0, 0, 0};
    for (int word = 0; word < 4; ++word) {
        uint32_t key[4] = {0, 0, 0, 0};
        // A single bit in one word is enough to change the result, which shows that the word takes
        // part in the cipher.
        key[word] = 1;
        uint32_t a[2] = {0, 0}, b[2] = {0, 0};
        tea_encrypt(a, key);
        tea_encrypt(b, zero);
        EXPECT_FALSE(a[0] == b[0] && a[1] == b[1]) << "key word " << word;
    }
}

TEST(Tea, ByteBlockIsTwoBigEndianWords) {
    const uint32_t zero[4] = {0, 0, 0, 0};
    // The ninth byte is a guard: it must come through both calls unchanged.
    uint8_t bytes[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0x5A};
    encrypt(bytes, zero);
    const uint8_t expected[9] = {0x41, 0xEA, 0x3A, 0x0A, 0x94, 0xBA, 0xA9, 0x40, 0x5A};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
    decrypt(bytes, zero);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[8], 0x5A) << "only the first 8 bytes are touched";

    const uint32_t key[4] = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};
    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint32_t words[2] = {0x01020304, 0x05060708};
    encrypt(block, key);
    tea_encrypt(words, key);
    for (int i = 0; i < 4; ++i) {
        // The first byte is the top one of its word: 0x01020304 stands for bytes 1, 2, 3, 4, so
        // the shifts run 24, 16, 8, 0.
        EXPECT_EQ(block[i], static_cast<uint8_t>(words[0] >> (24 - 8 * i)));
        EXPECT_EQ(block[4 + i], static_cast<uint8_t>(words[1] >> (24 - 8 * i)));
    }
}

// True when letters at even places are K to Z and those at odd places A to P. Each range has
// sixteen letters, one for each value of half a byte. An empty text passes.
bool isLetterText(const std::string& letters) {
    for (size_t i = 0; i < letters.size(); ++i) {
        const char c = letters[i];
        if (i % 2 == 0 ? (c < 'K' || c > 'Z') : (c < 'A' || c > 'P')) return false;
    }
    return true;
}

TEST(LetterText, EmptyTextIsEmptyBothWays) {
    EXPECT_EQ(SPEncryption::encryptString(""), "");
    EXPECT_EQ(SPEncryption::decryptString(""), "");
}

TEST(LetterText, LengthFollowsTheBlocksAndRoundTrips) {
    struct Case {
        std::string text;
        size_t letters;
    };
    // Each block of eight bytes takes sixteen letters. Eight bytes fill one block with no padding
    // block after it; nine need a second, hence 32.
    const Case cases[] = {
        {"a", 16},         {"1234567", 16},          {"12345678", 16},
        {"123456789", 32}, {"1234567890123456", 32}, {"12345678901234567", 48},
    };
    for (const Case& c : cases) {
        const std::string letters = SPEncryption::encryptString(c.text);
        EXPECT_EQ(letters.size(), c.letters) << c.text;
        EXPECT_TRUE(isLetterText(letters)) << letters;
        EXPECT_EQ(SPEncryption::decryptString(letters), c.text);
        EXPECT_EQ(SPEncryption::encryptString(c.text), letters) << "the cipher is deterministic";
    }
}

TEST(LetterText, BytesAfterTheFirstBlockBecomeTheirLetterPairs) {
    // Only the first block is enciphered, so a byte at position 8 shows as its own pair and the
    // zero padding as KA.
    struct Case {
        char byte;
        const char* pair;
    };
    // The upper half of the byte counts from K and the lower half from A. 0x4B splits into 4 and
    // 11, which gives O and L.
    const Case cases[] = {{'\x00', "KA"}, {'\x4B', "OL"}, {'\xFF', "ZP"}, {'\x80', "SA"}, {'\x0F', "KP"}};
    for (const Case& c : cases) {
        const std::string letters = SPEncryption::encryptString("12345678"s + c.byte);
        ASSERT_EQ(letters.size(), 32u);
        EXPECT_EQ(letters.substr(16, 2), c.pair);
        // The second block holds one text byte and seven zero bytes, so fourteen letters of
        // padding follow.
        EXPECT_EQ(letters.substr(18), "KAKAKAKAKAKAKA") << "zero padding";
    }
}

TEST(LetterText, KeysSharingTheirFirstBlockDifferExactlyWhereTheyDo) {
    const std::string a = "checkpointscore", b = "checkpointindex";
    ASSERT_EQ(a.substr(0, 8), b.substr(0, 8));
    const std::string la = SPEncryption::encryptString(a), lb = SPEncryption::encryptString(b);
    ASSERT_EQ(la.size(), 32u);
    ASSERT_EQ(lb.size(), 32u);
    EXPECT_EQ(la.substr(0, 16), lb.substr(0, 16));
    // Byte i is at letters 2i and 2i + 1. Bytes 8 and 9 are the shared n and t; from byte 10 on
    // the keys differ, where s (0x73) gives RD and i (0x69) gives QJ.
    for (size_t i = 8; i < a.size(); ++i) {
        EXPECT_EQ(la.substr(2 * i, 2) == lb.substr(2 * i, 2), a[i] == b[i]) << "byte " << i;
    }
    EXPECT_NE(la, lb);
}

TEST(LetterText, InvalidTextsDecipherToNothing) {
    struct Case {
        const char* what;
        std::string letters;
    };
    // One byte of 0x80 or more empties the whole result, even when the first block was fine.
    // Fifteen letters count as fourteen, which make seven bytes and no full block. A zero byte in
    // first place ends the text before it begins.
    const Case cases[] = {
        {"accented letter (byte 0xC3)", SPEncryption::encryptString("caf\xC3\xA9")},
        {"byte 0x80 in the second block", SPEncryption::encryptString("12345678\x80")},
        {"fifteen letters", SPEncryption::encryptString("abc").substr(0, 15)},
        {"fourteen letters", SPEncryption::encryptString("abc").substr(0, 14)},
        {"one letter", "K"},
        {"a text that deciphers to a zero byte first", SPEncryption::encryptString("\0abc"s)},
    };
    for (const Case& c : cases) EXPECT_EQ(SPEncryption::decryptString(c.letters), "") << c.what;
}

TEST(LetterText, ZeroByteEndsTheTextAndWhatFollowsIsNotChecked) {
    EXPECT_EQ(SPEncryption::decryptString(SPEncryption::encryptString("ab\0cd"s)), "ab");
    // The zero byte at position 8 comes before 0xC3, so the text ends there and the later bytes do
    // not spoil it, unlike in the test above.
    EXPECT_EQ(SPEncryption::decryptString(SPEncryption::encryptString("12345678\0\xC3\xA9"s)), "12345678");
}

TEST(LetterText, ALastUnpairedLetterIsIgnored) {
    for (const std::string text : {"1234567", "123456789"}) {
        const std::string letters = SPEncryption::encryptString(text);
        EXPECT_EQ(SPEncryption::decryptString(letters + "K"), text);
        // The extra letter makes the length odd and is dropped unread: z, which belongs to neither
        // range, does no more harm than K.
        EXPECT_EQ(SPEncryption::decryptString(letters + "z"), text);
    }
}

TEST(LetterText, ForeignCharactersNeverYieldHighOrZeroBytes) {
    // The fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> length(0, 70), byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        std::string garbage(static_cast<size_t>(length(random)), '\0');
        for (char& c : garbage) c = static_cast<char>(byte(random));
        const std::string text = SPEncryption::decryptString(garbage);
        for (char c : text) {
            const auto b = static_cast<unsigned char>(c);
            ASSERT_TRUE(b != 0 && b < 0x80);
        }
        // Two letters make one byte, so the result can be at most half as long as the input.
        ASSERT_LE(text.size(), garbage.size() / 2);
    }
}

}  // namespace

TEST(LetterText, ReadableTextIsTheRoundTripWithoutTheCipher) {
    // The s suffix keeps bytes after a zero; a plain literal would end there when turned into a
    // string. Expected results follow the rules above: 0x7F is the highest byte kept, a high byte
    // before the first zero empties the text, and one after it is ignored.
    const std::string cases[] = {
        "",
        "0",
        "-",
        "1234567",
        "12345678",
        "123456789012345678",
        "ab\0cd"s,
        "\0abc"s,
        "caf\xC3\xA9",
        "12345678\x80",
        "\x7F",
        "12345678\0\xC3\xA9"s,
        "\xFF\0"s,
        "a\0\0\0\0"s,
        "none",
        "0.250000",
        std::string(200, 'x'),
    };
    for (const std::string& text : cases) {
        // Compared with the actual round trip, not with written-out texts, so a change to either
        // side alone shows up here.
        EXPECT_EQ(SPEncryption::readableText(text),
                  SPEncryption::decryptString(SPEncryption::encryptString(text)))
            << testing::PrintToString(text);
    }
}
