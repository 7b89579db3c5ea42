/*
 * Checks the conversions between UTF-8 and UTF-16 with tables of texts and their expected code
 * units. Well-formed text must survive both directions unchanged; malformed input becomes U+FFFD
 * while the text around it is kept.
 */
#include "platform/jni/JniStrings.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

TEST(JniStrings, WellFormedTextsRoundTripThroughUtf16) {
    const Utf8Case cases[] = {
        {"ascii", "abc", u"abc"},
        {"two bytes", "\xC3\xBC", u"\u00FC"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"outside the basic plane", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"highest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(platform::utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(JniStrings, MalformedUtf8BecomesReplacementCharactersAndTheRestSurvives) {
    // A broken sequence gives one U+FFFD, not one per byte: F4 90 80 80 yields a single mark. The
    // z behind it shows that decoding resumes at the right place.
    const Utf8Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at the end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated before ascii", "\xE2\x82z", u"\uFFFDz"},
        {"overlong slash", "\xC0\xAFz", u"\uFFFDz"},
        {"encoded surrogate", "\xED\xA0\x80z", u"\uFFFDz"},
        {"above the last code point", "\xF4\x90\x80\x80z", u"\uFFFDz"},
        {"invalid lead", "\xFFz", u"\uFFFDz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(JniStrings, UnpairedSurrogatesFromJavaBecomeReplacementCharacters) {
    // D83D needs a low surrogate after it but meets b. EF BF BD is U+FFFD in UTF-8; the expected
    // literal is split because b would otherwise extend the hex escape.
    EXPECT_EQ(platform::utf16ToUtf8(std::u16string(u"a") + char16_t(0xD83D) + u"b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(platform::utf16ToUtf8(std::u16string(1, char16_t(0xDE00))), "\xEF\xBF\xBD");
}

}  // namespace
