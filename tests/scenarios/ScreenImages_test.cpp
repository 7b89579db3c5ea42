// What the texture cache holds as a player goes round the screens: every image a screen draws
// is on that screen's list (so it was decoded ahead, not in the frame that opened it), the
// shop's and the coins tube's images leave when nothing can open them and come back ahead of
// the next chance.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "game/hub/GameScene.h"
#include "game/hub/ScreenImages.h"
#include "game/progress/GiftLayer.h"
#include "game/screens/MainMenu.h"
#include "game/shop/ShopLayer.h"
#include "harness/GameHarness.h"
#include "sp/SPButton.h"

namespace {

using testing_support::GameHarness;

constexpr long kFramesPerSecond = 60;

std::set<std::string> fullPaths(const std::vector<std::vector<std::string>>& lists) {
    std::set<std::string> paths;
    for (const auto& list : lists)
        for (const std::string& image : list)
            paths.insert(engine::FileUtils::getInstance().fullPathForFilename(image));
    return paths;
}

// The image files the subtree's sprites draw (textures made in code have no key).
std::set<std::string> imagesDrawnBy(engine::Node& root) {
    std::set<std::string> images;
    root.walkDrawOrder([&](engine::Node* node) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
            if (sprite->getTexture() && !sprite->getTexture()->getKey().empty())
                images.insert(sprite->getTexture()->getKey());
    });
    return images;
}

bool allLoaded(const std::vector<std::string>& images) {
    for (const std::string& image : images)
        if (!engine::TextureCache::getInstance().isLoaded(image)) return false;
    return true;
}

bool noneLoaded(const std::vector<std::string>& images) {
    for (const std::string& image : images)
        if (engine::TextureCache::getInstance().isLoaded(image)) return false;
    return true;
}

TEST(ScreenImagesTest, EveryImageTheMenuAndTheShopDrawIsOnTheirListsAndLeavesWithTheRun) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    const std::set<std::string> hubList = fullPaths({ScreenImages::hub()});
    for (const std::string& image : imagesDrawnBy(*hub)) EXPECT_TRUE(hubList.count(image)) << image;
    EXPECT_TRUE(allLoaded(ScreenImages::shop())) << "the menu can open the shop at a tap";
    EXPECT_TRUE(noneLoaded(ScreenImages::start())) << "the splash and loading cover are gone";

    game.tapNode(*hub->getMainMenu()->getShopButton());
    game.stepFrames(2);
    ShopLayer* shop = hub->getShopLayer();
    ASSERT_NE(shop, nullptr);
    const std::set<std::string> shopList = fullPaths({ScreenImages::shop(), ScreenImages::hub()});
    for (const std::string& image : imagesDrawnBy(*shop)) EXPECT_TRUE(shopList.count(image)) << image;

    game.keyBack();
    game.stepFrames(2);
    ASSERT_EQ(hub->getShopLayer(), nullptr);
    const size_t withShop = engine::TextureCache::getInstance().getBytes();
    game.tap(540, 1200);  // the run starts
    game.stepFrames(2);
    // What the run itself draws (the player's own character) stays.
    std::vector<std::string> shopOnly;
    for (const std::string& image : ScreenImages::shop())
        if (!hubList.count(engine::FileUtils::getInstance().fullPathForFilename(image)))
            shopOnly.push_back(image);
    EXPECT_TRUE(noneLoaded(shopOnly)) << "no shop opens during a run";
    EXPECT_LT(engine::TextureCache::getInstance().getBytes() + 16u * 1024 * 1024, withShop);
}

TEST(ScreenImagesTest, TheCoinsTubeIsDecodedAheadWhenTheGiftIsDueAndReleasedWhenItCloses) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    ASSERT_NE(game.reachMenu(), nullptr);
    EXPECT_TRUE(noneLoaded({"gift/popup.png", "gift/beams_background.png"})) << "the first gift is not due";
    game.stepFrames(kFramesPerSecond * 300 + 2);
    EXPECT_TRUE(allLoaded(ScreenImages::gift())) << "the gift is due: a tap opens the coins tube";
    game.tap(540, 1920 - 0.15f * 1920);  // the gift button
    game.stepFrames(2);
    GiftLayer* tube = game.hub()->getGiftLayer();
    ASSERT_NE(tube, nullptr);
    const std::set<std::string> giftList = fullPaths({ScreenImages::gift(), ScreenImages::hub()});
    for (const std::string& image : imagesDrawnBy(*tube)) EXPECT_TRUE(giftList.count(image)) << image;
    EXPECT_TRUE(noneLoaded({"shop/background.png"})) << "the shop cannot open behind the coins tube";

    game.tapNode(*tube->getGetRichButton());
    ASSERT_TRUE(game.stepUntil([&] { return tube->getState() == GTS_DONE; }, kFramesPerSecond * 20));
    game.stepFrames(kFramesPerSecond * 2);
    game.tapNode(*tube->getCloseButton());
    game.stepFrames(2);
    ASSERT_EQ(game.hub()->getGiftLayer(), nullptr);
    EXPECT_TRUE(noneLoaded({"gift/popup.png", "gift/beams_background.png", "gift/get_rich.png"}));
    EXPECT_TRUE(allLoaded(ScreenImages::shop())) << "the menu is back, and with it the shop";
}

}  // namespace
