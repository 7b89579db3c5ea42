// What the texture cache holds as a player goes round the screens: every image a screen draws
// is on that screen's list (so it was decoded ahead, not in the frame that opened it), the
// shop's and the coins tube's images leave when nothing can open them and come back ahead of
// the next chance.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay/Autoplayer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "game/hub/GameScene.h"
#include "game/hub/ScreenImages.h"
#include "game/progress/GiftLayer.h"
#include "game/screens/MainMenu.h"
#include "game/shop/ShopLayer.h"
#include "game/shop/ShopManager.h"
#include "game/world/Shop.h"
#include "harness/GameHarness.h"
#include "sp/SPButton.h"

namespace {

using testing_support::GameHarness;

constexpr long kFramesPerSecond = 60;

// Resolves each name through FileUtils so the set can be compared with texture keys, which hold
// full paths. Several lists merge into one set, so an image named on two of them counts once.
std::set<std::string> fullPaths(const std::vector<std::vector<std::string>>& lists) {
    std::set<std::string> paths;
    for (const auto& list : lists)
        for (const std::string& image : list)
            paths.insert(engine::FileUtils::getInstance().fullPathForFilename(image));
    return paths;
}

// The image files the subtree's sprites draw (textures made in code have no key).
std::set<std::string> imagesDrawnBy(engine::Node& root) {
    // A set, because many sprites can share one texture. Sprites without a texture are passed
    // over, so a picture still being waited for is not reported here.
    std::set<std::string> images;
    root.walkDrawOrder([&](engine::Node* node) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
            if (sprite->getTexture() && !sprite->getTexture()->getKey().empty())
                images.insert(sprite->getTexture()->getKey());
    });
    return images;
}

// Stops at the first image that is not in the cache. An empty list passes.
bool allLoaded(const std::vector<std::string>& images) {
    for (const std::string& image : images)
        if (!engine::TextureCache::getInstance().isLoaded(image)) return false;
    return true;
}

// Not the opposite of allLoaded: with one image of three in the cache both return false, and with
// an empty list both return true.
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
    // Characters standing in the office are drawn under the hub but have a list of their own, so
    // an image passes when either set holds it.
    const std::set<std::string> placed = fullPaths({ScreenImages::officeCharacters()});
    for (const std::string& image : imagesDrawnBy(*hub))
        EXPECT_TRUE(hubList.count(image) || placed.count(image)) << image;
    EXPECT_TRUE(allLoaded(ScreenImages::shop())) << "the menu can open the shop at a tap";
    EXPECT_TRUE(noneLoaded(ScreenImages::start())) << "the splash and loading cover are gone";

    game.tapNode(*hub->getMainMenu()->getShopButton());
    game.stepFrames(2);
    ShopLayer* shop = hub->getShopLayer();
    ASSERT_NE(shop, nullptr);
    // The hub's list is accepted too, since the shop may draw images that the hub already keeps
    // loaded.
    const std::set<std::string> shopList = fullPaths({ScreenImages::shop(), ScreenImages::hub()});
    for (const std::string& image : imagesDrawnBy(*shop)) EXPECT_TRUE(shopList.count(image)) << image;

    game.keyBack();
    game.stepFrames(2);
    ASSERT_EQ(hub->getShopLayer(), nullptr);
    // Measured after the shop has closed but before the run starts, so the later drop comes from
    // starting the run and not from closing the layer.
    const size_t withShop = engine::TextureCache::getInstance().getBytes();
    game.tap(540, 1200);  // the run starts
    game.stepFrames(2);
    // What the run itself draws (the player's own character) stays.
    std::vector<std::string> shopOnly;
    // Images that are also on the hub's list are left out, because they remain in use during the
    // run. Both sides are compared as full paths, while the plain name is kept for noneLoaded.
    for (const std::string& image : ScreenImages::shop())
        if (!hubList.count(engine::FileUtils::getInstance().fullPathForFilename(image)))
            shopOnly.push_back(image);
    EXPECT_TRUE(noneLoaded(shopOnly)) << "no shop opens during a run";
    // At least 16 MiB must have been freed: from 100 MiB the cache has to fall below 84. The
    // margin is added on the left because subtracting it from an unsigned size could wrap around.
    EXPECT_LT(engine::TextureCache::getInstance().getBytes() + 16u * 1024 * 1024, withShop);
}

// Visits the node itself first, then its children depth first, hidden ones included; callers that
// care about visibility check it themselves.
void forEachSprite(engine::Node& node, const std::function<void(engine::Sprite&)>& fn) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(&node)) fn(*sprite);
    for (const auto& child : node.getChildren()) forEachSprite(*child, fn);
}

// Drawn on the frame: it and every node above it visible, and its rectangle inside the view.
bool onScreen(const engine::Sprite& sprite) {
    for (const engine::Node* node = &sprite; node; node = node->getParent())
        if (!node->isVisible()) return false;
    const engine::Size size = sprite.getContentSize();
    const engine::Size view = engine::Director::getInstance()->getWinSize();
    // The bounds start inside out so that the first corner replaces all four. Taking all four
    // corners keeps the box right for a rotated or flipped sprite, though the box can then reach
    // further than the picture.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const engine::Vec2 corner :
         {engine::Vec2(0.f, 0.f), engine::Vec2(size.width, 0.f), engine::Vec2(0.f, size.height),
          engine::Vec2(size.width, size.height)}) {
        const engine::Vec2 p = sprite.convertToWorldSpace(corner);
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
    // The comparisons are strict: a sprite whose right edge is exactly at 0 only touches the view
    // and does not count.
    return right > 0.f && left < view.width && top > 0.f && bottom < view.height;
}

TEST(ScreenImagesTest, OfficeCharactersDecodeAboveTheViewAndLeaveWithTheirPatterns) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    auto shop = ShopManager::getInstance();
    const std::vector<GAME_OBJECT_TYPE> everyone = Shop::getItems(GOTC_OFFICE_CHARACTERS, -1);
    for (GAME_OBJECT_TYPE type : everyone) shop->set_item_purchase(type);
    ASSERT_NE(game.reachMenu(), nullptr);

    autoplay::Autoplayer bot(game.runner().host(), {.lateness = 3, .runLimit = 60 * 25, .seed = 2});
    int shownBeforeDecoded = 0;
    size_t mostPeopleLoaded = 0;
    // The predicate both drives the bot and takes the measurements, so they cover the menus and
    // the runs alike. It ends after three reported runs or gives up after 7200 frames, two minutes
    // at 60 a second.
    const bool played = game.stepUntil(
        [&] {
            bot.update(game.runner().frame());
            if (GameScene* hub = game.hub())
                forEachSprite(*hub, [&](engine::Sprite& sprite) {
                    // Adds one for each sprite on each frame, so a single picture that is late by
                    // five frames counts five times.
                    shownBeforeDecoded += sprite.isTextureAwaited() && onScreen(sprite);
                });
            size_t loaded = 0;
            for (const std::string& image : ScreenImages::officeCharacters())
                loaded += engine::TextureCache::getInstance().isLoaded(image);
            // Keeps the peak, since a final count would miss characters piling up in the middle of
            // a run.
            mostPeopleLoaded = std::max(mostPeopleLoaded, loaded);
            return bot.report().runs().size() >= 3;
        },
        60 * 120);
    ASSERT_TRUE(played) << bot.report().json();
    EXPECT_EQ(shownBeforeDecoded, 0) << "a person showed before its picture was decoded";
    EXPECT_LT(mostPeopleLoaded, 2 * everyone.size()) << "only the people in play are in memory";

    // What stays loaded is what the scene's sprites still draw.
    std::set<std::string> held;
    forEachSprite(*game.runningScene(), [&](engine::Sprite& sprite) {
        if (sprite.getTexture()) held.insert(sprite.getTexture()->getKey());
    });
    for (const std::string& image : ScreenImages::officeCharacters()) {
        // Checked in one direction only: a loaded image must have a sprite using it, but an image
        // that is not loaded is fine.
        if (engine::TextureCache::getInstance().isLoaded(image)) {
            EXPECT_TRUE(held.count(engine::FileUtils::getInstance().fullPathForFilename(image))) << image;
        }
    }
}

TEST(ScreenImagesTest, TheCoinsTubeIsDecodedAheadWhenTheGiftIsDueAndReleasedWhenItCloses) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    ASSERT_NE(game.reachMenu(), nullptr);
    EXPECT_TRUE(noneLoaded({"gift/popup.png", "gift/beams_background.png"})) << "the first gift is not due";
    // 60 * 300 + 2 is 18002 frames, five minutes of play plus two frames for the change to take
    // effect.
    game.stepFrames(kFramesPerSecond * 300 + 2);
    EXPECT_TRUE(allLoaded(ScreenImages::gift())) << "the gift is due: a tap opens the coins tube";
    // 15% of the 1920 height is 288, so the tap lands at y = 1632.
    game.tap(540, 1920 - 0.15f * 1920);  // the gift button
    game.stepFrames(2);
    GiftLayer* tube = game.hub()->getGiftLayer();
    ASSERT_NE(tube, nullptr);
    const std::set<std::string> giftList = fullPaths({ScreenImages::gift(), ScreenImages::hub()});
    for (const std::string& image : imagesDrawnBy(*tube)) EXPECT_TRUE(giftList.count(image)) << image;
    EXPECT_TRUE(noneLoaded({"shop/background.png"})) << "the shop cannot open behind the coins tube";

    game.tapNode(*tube->getGetRichButton());
    // Reads the tube through a raw pointer on each check, so the layer has to stay open until its
    // close button is tapped below.
    ASSERT_TRUE(game.stepUntil([&] { return tube->getState() == GTS_DONE; }, kFramesPerSecond * 20));
    game.stepFrames(kFramesPerSecond * 2);
    game.tapNode(*tube->getCloseButton());
    game.stepFrames(2);
    ASSERT_EQ(game.hub()->getGiftLayer(), nullptr);
    EXPECT_TRUE(noneLoaded({"gift/popup.png", "gift/beams_background.png", "gift/get_rich.png"}));
    // The shop's background was absent while the tube was open, so this shows the images were
    // loaded again and not merely kept.
    EXPECT_TRUE(allLoaded(ScreenImages::shop())) << "the menu is back, and with it the shop";
}

}  // namespace
