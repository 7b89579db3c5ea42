/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, and puts JNI calls around both
 * directions. Text for Java is decoded strictly, with bad sequences replaced, before the JVM sees
 * it. Text from Java is copied out and its buffer released before it is encoded as UTF-8.
 */
#include "platform/jni/JniStrings.h"

namespace platform {
namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Writes the one to four bytes of `c` at `out`; returns the end of what it wrote.
char* putUtf8(char* out, char32_t c) {
    // The caller must leave room for four bytes and pass no surrogate. Example: U+20AC takes the
    // three-byte branch and gives E2 82 AC.
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Above U+FFFF the remaining 20 bits are split in two halves of ten. U+1F600 leaves
        // 0xF600, which gives D83D and DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}
}  // namespace

std::u16string utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // A byte never yields more than one unit (four bytes give two), so this room is enough.
    out.reserve(utf8.size());
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes follow. -1 covers a stray continuation byte and F8 to
        // FF, which start no sequence.
        int extra = byte < 0x80           ? 0
                    : (byte >> 5) == 0x6  ? 1
                    : (byte >> 4) == 0xE  ? 2
                    : (byte >> 3) == 0x1E ? 3
                                          : -1;
        if (extra < 0) {
            out += static_cast<char16_t>(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three following bytes.
        char32_t c = extra == 0 ? byte : byte & (0x3F >> extra);
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra); ++j) {
            if (i + j >= n) break;
            auto next = static_cast<unsigned char>(utf8[i + j]);
            // Stopping at the first byte that does not continue the sequence leaves it to be read
            // afresh: E2 82 41 gives one U+FFFD and then "A".
            if ((next & 0xC0) != 0x80) break;
            c = (c << 6) | (next & 0x3F);
        }
        // The smallest value allowed for each length, which rejects overlong spellings: C0 80
        // decodes to 0, below 0x80.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        bool complete = j == static_cast<size_t>(extra) + 1;
        if (!complete || c < kSmallest[extra] || c > 0x10FFFF || isSurrogate(c)) {
            out += static_cast<char16_t>(kReplacement);
            i += j;
            continue;
        }
        appendUtf16(out, c);
        i += j;
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& utf16) {
    // A unit gives at most three bytes (a pair of them four), so the text is sized once and
    // written in place.
    std::string out(3 * utf16.size(), '\0');
    char* end = out.data();
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // A high surrogate counts only with a low one right after it: D83D DE00 joins to U+1F600
        // and uses up both units. A lone half, also at the end of the text, becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (isSurrogate(c)) {
            c = kReplacement;
        }
        end = putUtf8(end, c);
    }
    out.resize(static_cast<size_t>(end - out.data()));
    // A long text of mostly ASCII does not keep three times its room.
    if (out.capacity() > 4096 && out.capacity() > 2 * out.size()) out.shrink_to_fit();
    return out;
}

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    std::u16string units = utf8ToUtf16(utf8);
    // The length is passed along, so a NUL inside the text does not cut it short.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    if (!text) return {};
    // The length is counted in UTF-16 units, not characters, and is needed because the buffer need
    // not end in a NUL.
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return {};
    std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return utf16ToUtf8(units);
}

}  // namespace platform
