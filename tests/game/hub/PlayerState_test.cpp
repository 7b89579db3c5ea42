/*
 * Checks that readPlayerState() gathers the record from Game and the skins from ShopManager into
 * one snapshot, and that writePlayerState() writes it as JSON members in a fixed order. Both
 * singletons are dropped around each test and the stores live in a temporary folder, so a test
 * sees the items granted at the first start plus what it adds.
 */
#include "game/hub/PlayerState.h"

#include <string>

#include <gtest/gtest.h>

#include "game/hub/Game.h"
#include "game/shop/ShopManager.h"
#include "sp/TempDataFolder.h"

namespace {

class PlayerStateTest : public ::testing::Test {
  protected:
    PlayerStateTest() {
        Game::destroyInstance();
        ShopManager::destroyInstance();
    }
    ~PlayerStateTest() override {
        Game::destroyInstance();
        ShopManager::destroyInstance();
    }

    // writePlayerState() writes members only, so the enclosing object is opened and closed here; a
    // caller can therefore place them inside a larger object.
    static std::string dump(const PlayerState& state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        writePlayerState(state, writer);
        writer.EndObject();
        return buffer.GetString();
    }

    TempDataFolder folder;
};

TEST_F(PlayerStateTest, AFirstStartDumpsTheGrantedItems) {
    EXPECT_EQ(dump(readPlayerState()), R"({"coins":0,"best":0,"sessions":0,"selected_skin":1000,)"
                                       R"("owned":[1000,2000,2001,2002,2007,2009,1010,1011]})");
}

TEST_F(PlayerStateTest, ReflectsTheRecordAndTheShop) {
    Game::addCoins(120);
    Game::setScore(42);
    Game::addSession(3);
    auto shop = ShopManager::getInstance();
    shop->set_item_purchase(GOT_CAMERA_CHARACTER_7);
    shop->set_item_selected(GOT_CAMERA_CHARACTER_7);

    const PlayerState state = readPlayerState();
    EXPECT_EQ(state.coins, 120);
    EXPECT_EQ(state.best, 42);
    EXPECT_EQ(state.sessions, 3);
    EXPECT_EQ(state.selectedSkin, GOT_CAMERA_CHARACTER_7);
    // back() on an empty vector is undefined, so the test stops here if nothing is owned. A new
    // purchase goes to the end: 1006 follows 1011, so the list isn't sorted by number.
    ASSERT_FALSE(state.owned.empty());
    EXPECT_EQ(state.owned.back(), GOT_CAMERA_CHARACTER_7);
    EXPECT_EQ(dump(state), R"({"coins":120,"best":42,"sessions":3,"selected_skin":1006,)"
                           R"("owned":[1000,2000,2001,2002,2007,2009,1010,1011,1006]})");
}

}  // namespace
