// Texts crossing the host bridge: any bytes convert without a fault, what comes out is
// well-formed, and well-formed text survives the trip to UTF-16 and back unchanged.

#include "fuzz/FuzzSupport.h"
#include "platform/jni/JniStrings.h"

namespace {

bool wellFormedUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        unsigned cp = n == 1 ? c : n == 2 ? c & 0x1Fu : n == 3 ? c & 0x0Fu : c & 0x07u;
        for (size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(fuzz::asText(data, size));
    const std::string fromBytes = platform::utf16ToUtf8(platform::utf8ToUtf16(bytes));
    FUZZ_CHECK(wellFormedUtf8(fromBytes));
    if (wellFormedUtf8(bytes)) FUZZ_CHECK(fromBytes == bytes);

    // The same bytes read as UTF-16 units, as a Java string may hold them (lone surrogates too).
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const std::string fromUnits = platform::utf16ToUtf8(units);
    FUZZ_CHECK(wellFormedUtf8(fromUnits));
    FUZZ_CHECK(platform::utf16ToUtf8(platform::utf8ToUtf16(fromUnits)) == fromUnits);
    return 0;
}
