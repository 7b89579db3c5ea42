// The engine store's file format, then a store opened on the same bytes and every entry read
// through every getter (the conversions between stored types are where numbers go wrong).

#include <cmath>

#include "engine/storage/Crc32.h"
#include "engine/storage/UserDefault.h"
#include "engine/storage/UserDefaultFormat.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MemoryFileSystem.h"

namespace {

using engine::UserDefaultFormat;

void readEveryEntry(std::string_view file) {
    auto entries = UserDefaultFormat::decode(file);
    if (!entries) return;
    FUZZ_CHECK(UserDefaultFormat::decode(UserDefaultFormat::encode(*entries)) == *entries);

    fuzz::MemoryFileSystem& files = fuzz::memoryScratchFolder();
    const std::string path = fuzz::scratchFolder() + "store";
    files.clear();
    files.put(path, file);
    {
        engine::UserDefault store(path);
        for (const auto& [key, stored] : *entries) {
            FUZZ_CHECK(store.hasKey(key));
            (void)store.getBoolForKey(key, true);
            (void)store.getIntegerForKey(key, 7);
            const float f = store.getFloatForKey(key, 0.5f);
            (void)std::isnan(f);
            (void)store.getStringForKey(key, "default");
        }
    }
    // The store is closed (flushed); its file goes too, so the input frees what it made.
    files.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file = fuzz::asText(data, size);
    readEveryEntry(file);
    // The same bytes with a checksum that fits, so mutations reach the records behind it.
    if (file.size() >= 4) {
        std::string fixed(file.substr(0, file.size() - 4));
        const uint32_t crc = engine::crc32(fixed);
        for (int i = 0; i < 4; ++i) fixed.push_back(static_cast<char>((crc >> (8 * i)) & 0xFFu));
        readEveryEntry(fixed);
    }
    return 0;
}
