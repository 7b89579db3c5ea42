// The protected store's getters over a damaged store: every key the game keeps holds a piece
// of the input (one per line, an optional leading S, B, I or F choosing the stored type) and is
// read as each type. A getter must give a value that a second read gives again.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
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

// A piece of the input as a stored value: an optional leading S, B, I or F picks the type. The
// game's values are a few characters; longer ones only cost cipher blocks (the cipher has a
// target of its own).
void storeInto(std::string_view piece, UserDefaultFormat::Stored& stored) {
    using Type = UserDefaultFormat::Type;
    piece = piece.substr(0, kLongestValue);
    stored.type = Type::String;
    if (!piece.empty() && (piece[0] == 'S' || piece[0] == 'B' || piece[0] == 'I' || piece[0] == 'F')) {
        stored.type = static_cast<Type>(piece[0]);
        piece.remove_prefix(1);
    }
    stored.bytes.assign(piece);
}

const std::vector<std::string>& cipherKeys() {
    static const std::vector<std::string> letters = [] {
        std::vector<std::string> all;
        for (const char* key : kKeys) all.push_back(SPEncryption::encryptString(key));
        return all;
    }();
    return letters;
}

// One entry per key, made once: each input moves the ones it fills into the file's entries and
// back, so building the file allocates nothing (under the sanitizers every allocation is dear,
// and this target is about the reading).
std::vector<UserDefaultFormat::Entries::node_type>& spareEntries() {
    static std::vector<UserDefaultFormat::Entries::node_type> nodes = [] {
        std::vector<UserDefaultFormat::Entries::node_type> all;
        for (const std::string& key : cipherKeys()) {
            UserDefaultFormat::Entries one;
            one.emplace(key, UserDefaultFormat::Stored{});
            all.push_back(one.extract(one.begin()));
        }
        return all;
    }();
    return nodes;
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

    const std::string_view text = fuzz::asText(data, size);
    const size_t pieceCount = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    const size_t filled = std::min(pieceCount, kKeyCount);
    UserDefaultFormat::Entries entries;
    std::string_view rest = text;
    for (size_t i = 0; i < filled; ++i) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        storeInto(rest.substr(0, end), spareEntries()[i].mapped());
        entries.insert(std::move(spareEntries()[i]));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    restart();
    files.clear();
    files.put(folder + "UserDefault.store", UserDefaultFormat::encode(entries));
    for (size_t i = 0; i < filled; ++i) spareEntries()[i] = entries.extract(cipherKeys()[i]);

    auto store = SPUserDefault::getInstance();
    // The keys the input filled and one it did not: every absent key reads alike.
    const size_t keysRead = std::min(kKeyCount, pieceCount + 1);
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
