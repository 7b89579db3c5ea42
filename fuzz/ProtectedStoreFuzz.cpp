// The protected store's getters over a damaged store: every key the game keeps holds a piece
// of the input (one per line, an optional leading S, B, I or F choosing the stored type) and is
// read as each type. A getter must give a value that a second read gives again.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/storage/UserDefaultFormat.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MemoryFileSystem.h"
#include "sp/SPEncryption.h"
#include "sp/SPUserDefault.h"

namespace {

using engine::UserDefaultFormat;

constexpr const char* kKeys[] = {
    "coins",
    "score_0",
    "Ses",
    "tutorialcompleted",
    "gplayconnected",
    "MEGA_LEVELS",
    "TUTORIAL_LEVELS",
    "checkpointscore",
    "checkpointindex",
    "poselingsunlockcount",
    "checkpointscoreoverall",
    "gifts_count",
    "gift_key_worldtime",
    "selchar",
    "fb_ball_clicked",
    "twitter_ball_clicked",
    "world_timer_left_app",
    "local_timer_left_app",
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
constexpr size_t kLongestValue = 96;

UserDefaultFormat::Stored storedOf(const std::string& piece) {
    using Type = UserDefaultFormat::Type;
    if (!piece.empty()) {
        switch (piece[0]) {
            case 'S':
            case 'B':
            case 'I':
            case 'F':
                return {static_cast<Type>(piece[0]), piece.substr(1)};
            default:
                break;
        }
    }
    return {Type::String, piece};
}

// The protected store keeps no values of its own (only its keys' letters), so a restart of the
// engine store below it is a restart of both.
void restart() {
    engine::UserDefault::destroyInstance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFileSystem& files = fuzz::memoryScratchFolder();
    const std::string& folder = fuzz::scratchFolder();

    UserDefaultFormat::Entries entries;
    const auto pieces = fuzz::split(fuzz::asText(data, size), '\n');
    // The game's values are a few characters; longer ones only cost cipher blocks (the cipher
    // has a target of its own).
    static const std::vector<std::string> cipherKeys = [] {
        std::vector<std::string> letters;
        for (const char* key : kKeys) letters.push_back(SPEncryption::encryptString(key));
        return letters;
    }();
    for (size_t i = 0; i < pieces.size() && i < kKeyCount; ++i) {
        entries[cipherKeys[i]] = storedOf(pieces[i].substr(0, kLongestValue));
    }
    restart();
    files.clear();
    files.put(folder + "UserDefault.store", UserDefaultFormat::encode(entries));

    auto store = SPUserDefault::getInstance();
    // The keys the input filled and one it did not: every absent key reads alike.
    const size_t keysRead = std::min(kKeyCount, pieces.size() + 1);
    for (size_t i = 0; i < keysRead; ++i) {
        const char* key = kKeys[i];
        // One type per key, so each read meets the damaged text and not a written-back default.
        switch (i % 4) {
            case 0: {
                const int first = store->getIntegerForKey(key, 3);
                FUZZ_CHECK(store->getIntegerForKey(key, 3) == first);
                break;
            }
            case 1: {
                const bool first = store->getBoolForKey(key, true);
                FUZZ_CHECK(store->getBoolForKey(key, true) == first);
                break;
            }
            case 2: {
                const float first = store->getFloatForKey(key, 0.25f);
                const float second = store->getFloatForKey(key, 0.25f);
                FUZZ_CHECK(first == second || (std::isnan(first) && std::isnan(second)));
                break;
            }
            default: {
                const std::string first = store->getStringForKey(key, "none");
                FUZZ_CHECK(store->getStringForKey(key, "none") == first);
                break;
            }
        }
    }
    restart();
    // Everything the input made is freed within it, so the leak check sees a real leak only.
    files.clear();
    return 0;
}
