// The letter-text decipher of the protected store, and its promise that a text it can carry
// comes back unchanged.

#include "fuzz/FuzzSupport.h"
#include "sp/SPEncryption.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::asText(data, size));
    const std::string plain = SPEncryption::decryptString(text);
    FUZZ_CHECK(plain.find('\0') == std::string::npos);
    for (unsigned char c : plain) FUZZ_CHECK(c < 0x80);

    // Seven-bit texts without a zero byte are what the store writes.
    bool carried = true;
    for (unsigned char c : text) carried = carried && c != 0 && c < 0x80;
    if (carried) {
        const std::string letters = SPEncryption::encryptString(text);
        FUZZ_CHECK(letters.size() % 16 == 0);
        FUZZ_CHECK(SPEncryption::decryptString(letters) == text);
    }
    return 0;
}
