// A player restores a backup on a new phone: the settings store and the shop file that one CPU
// writes must read back the same on every other. tests/scenarios/saves/<cpu>/ holds the files
// each CPU's build wrote; every build writes its own and reads them all. With
// POSELING_SAVES_EXCHANGE set, the files written here also go to <that folder>/<cpu>/ and the
// folders found there are read as well (scripts/cross-test.sh uses it to refresh the fixtures).

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/storage/UserDefault.h"
#include "game/shop/ShopDataModel.h"
#include "sp/SPUserDefault.h"
#include "sp/TempDataFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreFile = "UserDefault.store";
constexpr const char* kShopFile = "z63y12x87";

const char* thisCpu() {
#if defined(__aarch64__)
    return "arm64";
#elif defined(__arm__)
    return "armhf";
#elif defined(__i386__)
    return "i386";
#elif defined(__x86_64__)
    return "x86_64";
#else
    return "other";
#endif
}

// Values at the edges where CPUs part: the int range, a float's decimal text, every ASCII
// letter through the cipher, and bytes above 0x7F (signed on x86, unsigned on ARM) in the
// engine store's checksum.
constexpr int kCoins = INT_MAX - 7;
constexpr int kDebt = INT_MIN + 3;
constexpr float kRatio = 0.1f;
const std::string kAscii =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
const std::string kHighBytes = "Jos\xC3\xA9 \xFF\x80\x01";
const std::vector<GAME_OBJECT_TYPE> kOwned = {GOT_CAMERA_CHARACTER_1, GOT_PIZZA_BOY, GOT_CAMERA_CHARACTER_4};

void writeSaves() {
    auto store = SPUserDefault::getInstance();
    store->setIntegerForKey("coins", kCoins);
    store->setIntegerForKey("checkpointscore", kDebt);
    store->setIntegerForKey("selchar", GOT_CAMERA_CHARACTER_4);
    store->setFloatForKey("ratio", kRatio);
    store->setBoolForKey("tutorialcompleted", true);
    store->setStringForKey("letters", kAscii);
    auto* clear = engine::UserDefault::getInstance();
    clear->setBoolForKey("gamemusic", false);
    clear->setIntegerForKey("gamesoundEffects", -1);
    clear->setFloatForKey("volume", 0.7f);
    clear->setStringForKey("name", kHighBytes);
    auto shop = engine::make<ShopDataModel>(kShopFile);
    for (GAME_OBJECT_TYPE type : kOwned) shop->purchase(type);
    shop->set_as_not_new(GOT_PIZZA_BOY);
    ASSERT_TRUE(clear->flush());
}

void expectSaves(const std::string& from) {
    auto store = SPUserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("coins", 0), kCoins) << from;
    EXPECT_EQ(store->getIntegerForKey("checkpointscore", 0), kDebt) << from;
    EXPECT_EQ(store->getIntegerForKey("selchar", 0), GOT_CAMERA_CHARACTER_4) << from;
    EXPECT_EQ(store->getFloatForKey("ratio", 0.f), kRatio) << from;
    EXPECT_TRUE(store->getBoolForKey("tutorialcompleted", false)) << from;
    EXPECT_EQ(store->getStringForKey("letters", ""), kAscii) << from;
    auto* clear = engine::UserDefault::getInstance();
    EXPECT_FALSE(clear->getBoolForKey("gamemusic", true)) << from;
    EXPECT_EQ(clear->getIntegerForKey("gamesoundEffects", 0), -1) << from;
    EXPECT_EQ(clear->getFloatForKey("volume", 0.f), 0.7f) << from;
    EXPECT_EQ(clear->getStringForKey("name", ""), kHighBytes) << from;
    auto shop = engine::make<ShopDataModel>(kShopFile);
    EXPECT_EQ(shop->get_items(), kOwned) << from;
    EXPECT_TRUE(shop->is_not_new(GOT_PIZZA_BOY)) << from;
    EXPECT_FALSE(shop->is_not_new(GOT_CAMERA_CHARACTER_1)) << from;
}

// Every folder of saves that some CPU wrote: the kept fixtures and, when given, the exchange.
std::vector<fs::path> writtenFolders() {
    std::vector<fs::path> folders;
    std::vector<fs::path> roots = {fs::path(POSELING_SOURCE_DIR) / "tests/scenarios/saves"};
    if (const char* exchange = std::getenv("POSELING_SAVES_EXCHANGE")) roots.emplace_back(exchange);
    for (const fs::path& root : roots) {
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(root, missing)) {
            const fs::path path = fs::canonical(entry.path());
            if (fs::exists(path / kStoreFile) &&
                std::find(folders.begin(), folders.end(), path) == folders.end())
                folders.push_back(path);
        }
    }
    return folders;
}

TEST(SavesAcrossCpus, TheFilesWrittenHereAreByteForByteThoseOfEveryOtherCpu) {
    TempDataFolder folder;
    writeSaves();
    TempDataFolder::restartStores();
    const std::string store = TempDataFolder::read(folder.file(kStoreFile));
    const std::string shop = TempDataFolder::read(folder.file(kShopFile));
    ASSERT_FALSE(store.empty());
    ASSERT_FALSE(shop.empty());

    if (const char* exchange = std::getenv("POSELING_SAVES_EXCHANGE")) {
        const fs::path mine = fs::path(exchange) / thisCpu();
        fs::create_directories(mine);
        fs::copy_file(folder.file(kStoreFile), mine / kStoreFile, fs::copy_options::overwrite_existing);
        fs::copy_file(folder.file(kShopFile), mine / kShopFile, fs::copy_options::overwrite_existing);
    }
    const std::vector<fs::path> folders = writtenFolders();
    for (const char* cpu : {"x86_64", "i386", "arm64", "armhf"}) {
        const fs::path kept = fs::path(POSELING_SOURCE_DIR) / "tests/scenarios/saves" / cpu;
        EXPECT_TRUE(fs::exists(kept / kStoreFile) && fs::exists(kept / kShopFile))
            << "no saves kept from " << cpu;
    }
    for (const fs::path& other : folders) {
        EXPECT_EQ(TempDataFolder::read(other / kStoreFile), store) << other;
        EXPECT_EQ(TempDataFolder::read(other / kShopFile), shop) << other;
    }
}

TEST(SavesAcrossCpus, TheFilesEveryCpuWroteReadBackTheSameHere) {
    for (const fs::path& other : writtenFolders()) {
        TempDataFolder folder;
        fs::copy_file(other / kStoreFile, folder.file(kStoreFile));
        fs::copy_file(other / kShopFile, folder.file(kShopFile));
        expectSaves(other.string());
    }
}

}  // namespace
