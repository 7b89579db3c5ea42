// The shop as a player meets it: opened from the menu, scrolled by finger and wheel, a
// character bought with the 200 coins of a prepared save and ridden in the next run.

#include <sys/wait.h>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <SDL.h>

#include <memory>

#include "app/GameRunner.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "game/screens/GameOver.h"
#include "game/screens/MainMenu.h"
#include "game/shop/ShopLayer.h"
#include "game/shop/ShopLayerCell.h"
#include "game/shop/ShopManager.h"
#include "game/world/Gameplay.h"
#include "game/world/Player.h"
#include "game/world/Shop.h"
#include "harness/GameHarness.h"
#include "scenarios/ScenarioSteps.h"
#include "sp/SPButton.h"
#include "sp/SPCollectionView.h"
#include "support/RunGame.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

// A save with the tutorial seen and 200 coins, as a first launch leaves it.
void prepareSave(const std::string& data) {
    HarnessOptions o;
    o.dataDir = data;
    GameHarness first(o);
    ASSERT_TRUE(first.boot());
    ASSERT_NE(first.reachMenu(), nullptr);
    Game::addCoins(200 - Game::getCoins());
}

rapidjson::Document parse(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    return d;
}

bool skinShows(const Player& player, GAME_OBJECT_TYPE type) {
    const engine::Texture* texture = player.getSkin() ? player.getSkin()->getTexture() : nullptr;
    const std::string key = texture ? texture->getKey() : "";
    const std::string image = Shop::getItemImgPath(type, GOF_B);
    return key.size() >= image.size() && key.compare(key.size() - image.size(), image.size(), image) == 0;
}

engine::Vec2 pixelOf(const engine::Node& node) {
    return engine::Director::getInstance()->convertToUI(
        node.getParent()->convertToWorldSpace(node.getPosition()));
}

TEST(ShopScenarioTest, OpenScrollBuyAndRideTheCharacter) {
    testing_support::TempDir data;
    prepareSave(data.path());

    HarnessOptions o;
    o.dataDir = data.path();
    GameHarness game(o);
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    ASSERT_EQ(Game::getCoins(), 200);

    game.tapNode(*hub->getMainMenu()->getShopButton());
    game.stepFrames(4);
    ShopLayer* shop = hub->getShopLayer();
    ASSERT_NE(shop, nullptr);
    auto dump = parse(game.dumpState());
    EXPECT_TRUE(dump["shop"]["open"].GetBool());
    EXPECT_FALSE(dump["menu"]["shop_pulse"].GetBool());
    const float top = dump["shop"]["container_offset"][1].GetFloat();

    // A finger drags the grid up and lets go; then the wheel goes on down.
    SPCollectionView* grid = shop->getCollectionView();
    engine::Vec2 at = pixelOf(*grid);
    game.runner().host().injectTouchDown(0, at);
    for (int i = 0; i < 12; ++i) {
        at.y -= 40.f;
        game.runner().host().injectTouchMove(0, at);
        game.stepFrames(1);
    }
    game.stepFrames(6);
    game.runner().host().injectTouchUp(0, at);
    game.stepFrames(30);
    const float dragged = parse(game.dumpState())["shop"]["container_offset"][1].GetFloat();
    EXPECT_NEAR(dragged - top, 480.f, 1.f);
    game.runner().host().injectWheel(pixelOf(*grid), {0.f, -2.f});
    game.stepFrames(120);
    dump = parse(game.dumpState());
    EXPECT_GT(dump["shop"]["container_offset"][1].GetFloat(), dragged + 100.f);
    EXPECT_EQ(dump["shop"]["visible_cells"].Size(), 8u);

    // The first locked character well inside the window.
    ShopLayerCell* target = nullptr;
    const engine::Vec2 middle = pixelOf(*grid);
    for (SPCollectionViewCell* cell : grid->getCells()) {
        auto* c = static_cast<ShopLayerCell*>(cell);
        if (!c->isVisible() || c->isPurchased()) continue;
        if (std::abs(pixelOf(*c).y - middle.y) > 0.3f * grid->getContentSize().height) continue;
        target = c;
        break;
    }
    ASSERT_NE(target, nullptr);
    const GAME_OBJECT_TYPE bought = target->getItem()->getId();
    game.tapNode(*target);
    game.stepFrames(2);
    EXPECT_EQ(Game::getCoins(), 0);
    dump = parse(game.dumpState());
    EXPECT_EQ(dump["shop"]["selected"].GetInt(), bought);
    EXPECT_EQ(dump["selected_skin"].GetInt(), bought);
    bool owned = false;
    for (const auto& v : dump["shop"]["owned"].GetArray()) owned = owned || v.GetInt() == bought;
    EXPECT_TRUE(owned);
    EXPECT_EQ(engine::AudioEngine::getInstance().state().effectPlayCounts["MP3/shop_item_unlock.mp3"], 1);
    // The board is re-dressed at once, behind the shop.
    EXPECT_TRUE(skinShows(*hub->getGameplay()->getPlayer(), bought));

    // The back key closes the shop; the run rides the new character.
    game.keyBack();
    game.stepFrames(2);
    EXPECT_EQ(hub->getShopLayer(), nullptr);
    EXPECT_FALSE(parse(game.dumpState())["shop"]["open"].GetBool());
    ASSERT_TRUE(scenario::playUntilOver(game));
    EXPECT_TRUE(skinShows(*hub->getGameplay()->getPlayer(), bought));
    game.stepFrames(scenario::kGameOverEntered);
    game.tapNode(*hub->getGameOver()->getRestartButton());
    game.stepFrames(static_cast<long>(GameScene::kRestartFade * 60) + 3);
    GameScene* next = game.hub();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, hub);
    EXPECT_TRUE(skinShows(*next->getGameplay()->getPlayer(), bought)) << "the next run rides it too";
}

TEST(ShopScenarioTest, TheShopClosesOnItsBackButtonAndOnTheSelectedCharacter) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    hub->getGameplay()->setVisible(false);
    // With a character affordable the shop button pulses; opening the shop stops it.
    Game::addCoins(200);
    MainMenu* menu = hub->getMainMenu();
    menu->animate_shop_button();
    ASSERT_TRUE(menu->isShopPulsing());
    game.tapNode(*menu->getShopButton());
    game.stepFrames(2);
    ASSERT_NE(hub->getShopLayer(), nullptr);
    EXPECT_FALSE(menu->isShopPulsing());
    EXPECT_FALSE(parse(game.dumpState())["menu"]["shop_pulse"].GetBool());
    game.tapNode(*hub->getShopLayer()->getBackButton());
    game.stepFrames(2);
    EXPECT_EQ(hub->getShopLayer(), nullptr);
    EXPECT_TRUE(hub->getGameplay()->isVisible());

    game.tapNode(*hub->getMainMenu()->getShopButton());
    game.stepFrames(4);
    ShopLayer* shop = hub->getShopLayer();
    ASSERT_NE(shop, nullptr);
    // The selected first character, tapped low enough to miss the back button's wide area.
    ShopLayerCell* selected = shop->findCell(GOT_CAMERA_CHARACTER_1);
    engine::Vec2 p = pixelOf(*selected);
    game.tap(p.x, p.y + 0.3f * selected->getContentSize().height);
    game.stepFrames(2);
    EXPECT_EQ(hub->getShopLayer(), nullptr);
    // And the menu behind took none of those taps: no run started, nothing bought.
    EXPECT_FALSE(hub->getGameplay()->getStarted());
    EXPECT_EQ(Game::getCoins(), 200);
}

using testing_support::readFile;

// The executable with an input script on a prepared save: the shop from the menu, a drag, a
// purchase of the top-right character (1001), the wheel, back, and the run that rides it.
TEST(ShopScenarioTest, ScriptedHeadlessRun) {
    testing_support::TempDir dir;
    const std::string data = dir.path() + "data";
    prepareSave(data);
    const std::string out = dir.path();
    std::ofstream(out + "script.txt") << "# the menu is up by frame 250 (splash and loading cover)\n"
                                         "300 tap 810 1632\n"
                                         "330 down 540 1000\n"
                                         "331 move 540 1100\n"
                                         "332 move 540 1200\n"
                                         "340 up 540 1200\n"
                                         "420 tap 756 460\n"
                                         "430 wheel 540 1000 -4\n"
                                         "560 dump " +
                                             out +
                                             "shop.json\n"
                                             "561 screenshot " +
                                             out +
                                             "shop.png\n"
                                             "570 key back\n"
                                             "580 tap 540 1000\n"
                                             "640 dump " +
                                             out + "ride.json\n";
    std::string command = std::string("SDL_AUDIODRIVER=dummy '") + POSELING_EXECUTABLE +
                          "' --headless --frames 650 --data-dir '" + data + "' --script '" + out +
                          "script.txt' > '" + out + "log.txt' 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(out + "log.txt");

    auto shop = parse(readFile(out + "shop.json"));
    ASSERT_TRUE(shop.IsObject()) << readFile(out + "log.txt");
    EXPECT_TRUE(shop["shop"]["open"].GetBool());
    EXPECT_EQ(shop["shop"]["selected"].GetInt(), 1001);
    EXPECT_EQ(shop["coins"].GetInt(), 0);
    EXPECT_GT(shop["shop"]["visible_cells"][0].GetInt(), 1) << "the wheel scrolled past the first row";
    auto ride = parse(readFile(out + "ride.json"));
    ASSERT_TRUE(ride.IsObject());
    EXPECT_FALSE(ride["shop"]["open"].GetBool());
    EXPECT_EQ(ride["selected_skin"].GetInt(), 1001);
    EXPECT_STREQ(ride["run"].GetString(), "playing");
}

// A recorded shop session with the wheel replays to the same end.
TEST(ShopScenarioTest, ARecordedWheelReplaysToTheSameState) {
    testing_support::TempDir dir;
    const std::string data = dir.path() + "data";
    prepareSave(data);
    const std::string out = dir.path();
    std::ofstream(out + "script.txt") << "300 tap 810 1632\n340 wheel 540 1000 -3\n345 wheel 540 1000 0.5\n"
                                         "420 tap 756 1000\n";
    auto run = [&](const std::string& args, const std::string& log) {
        std::string command = std::string("SDL_AUDIODRIVER=dummy '") + POSELING_EXECUTABLE + "' " + args +
                              " > '" + out + log + "' 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string rec = out + "rec";
    ASSERT_EQ(run("--headless --frames 480 --seed 5 --clock 1767225600 --data-dir '" + data + "' --record '" +
                      rec + "' --script '" + out + "script.txt' --dump-state '" + out + "a.json'",
                  "rec.txt"),
              0)
        << readFile(out + "rec.txt");
    ASSERT_EQ(run("--replay '" + rec + "' --dump-state '" + out + "b.json'", "rep.txt"), 0)
        << readFile(out + "rep.txt");
    const std::string recorded = readFile(out + "a.json");
    EXPECT_NE(readFile(rec + "/input.txt").find("wheel 540 1000 -3"), std::string::npos)
        << readFile(rec + "/input.txt");
    auto a = parse(recorded);
    ASSERT_TRUE(a.IsObject());
    EXPECT_TRUE(a["shop"]["open"].GetBool());
    EXPECT_GT(a["shop"]["container_offset"][1].GetFloat(), 1000.f) << "the wheel scrolled";
    EXPECT_EQ(recorded, readFile(out + "b.json"));
}

}  // namespace

namespace {

// Pictures for people to look at (build/screenshots/): the shop on a phone and on a 4:3
// tablet, and the social pop-up over it.
TEST(ShopScenarioTest, Pictures) {
    struct Case {
        int width, height;
        unsigned shownAtOpening;  // cells on screen: two or three to a row
        bool popup;
    };
    for (Case c : {Case{1080, 1920, 8, true}, Case{768, 1024, 12, false}}) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        HarnessOptions o;
        o.width = c.width;
        o.height = c.height;
        GameHarness game(o);
        ASSERT_TRUE(game.boot());
        GameScene* hub = game.reachMenu();
        ASSERT_NE(hub, nullptr);
        game.tapNode(*hub->getMainMenu()->getShopButton());
        game.stepFrames(10);
        ASSERT_NE(hub->getShopLayer(), nullptr);
        EXPECT_EQ(parse(game.dumpState())["shop"]["visible_cells"].Size(), c.shownAtOpening);
        ASSERT_TRUE(game.runner().writeScreenshot(testing_support::screenshotPath("shop_" + size + ".png")));
        if (!c.popup) continue;
        ShopLayerCell* facebook = hub->getShopLayer()->findCell(GOT_FACEBOOK_CHARACTER);
        engine::Vec2 p = pixelOf(*facebook);
        game.tap(p.x, p.y + 0.3f * facebook->getContentSize().height);
        game.stepFrames(45);
        EXPECT_STREQ(parse(game.dumpState())["shop"]["social_popup"].GetString(), "facebook");
        ASSERT_TRUE(game.runner().writeScreenshot(testing_support::screenshotPath("shop_social_popup.png")));
    }
}

}  // namespace

namespace {

// In a window (SDL's dummy driver) the real SDL events: a mouse click opens the shop, the
// wheel scrolls it both ways (a "natural" flipped wheel the other way), a click buys.
class ShopWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunnerOptions o;
        o.dataDir = data.path();
        o.contentDir = POSELING_TEST_CONTENT_DIR;
        o.seed = 1;
        o.clock = 1767225600.0;
        o.worldTime = "clock";
        runner = std::make_unique<GameRunner>(o);
        std::string error;
        ASSERT_TRUE(runner->boot(error)) << error;
        ASSERT_FALSE(runner->host().isHeadless());
    }
    void TearDown() override { runner.reset(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) runner->host().runOneFrame();
    }
    // A design point in the window's coordinates.
    engine::Vec2 windowPoint(const engine::Node& node) const {
        engine::Vec2 frame = pixelOf(node);
        const engine::Size window = runner->host().getWindowSize();
        const engine::Size pixels = engine::Director::getInstance()->getFrameSize();
        return {frame.x * window.width / pixels.width, frame.y * window.height / pixels.height};
    }
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void click(const engine::Node& node) {
        engine::Vec2 at = windowPoint(node);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
            push(e);
            frames(1);
        }
    }
    void wheel(const engine::Node& node, float notches, bool flipped) {
        engine::Vec2 at = windowPoint(node);
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = static_cast<int>(at.x);
        e.wheel.mouseY = static_cast<int>(at.y);
        push(e);
    }

    testing_support::TempDir data;
    std::unique_ptr<GameRunner> runner;
};

TEST_F(ShopWindowTest, MouseAndWheelBuyAndSelect) {
    GameScene* hub = nullptr;
    for (int i = 0; i < 60 * 10 && !hub; ++i) {
        frames(1);
        auto* scene = engine::Director::getInstance()->getRunningScene();
        GameScene* found = nullptr;
        if (scene)
            for (const auto& child : scene->getChildren())
                if (auto* h = dynamic_cast<GameScene*>(child.get())) found = h;
        if (found && !found->getChildByTag(GameScene::kLoadingTag)) hub = found;
    }
    ASSERT_NE(hub, nullptr);
    runner->host().injectKeyBack();  // the first launch's tutorial
    frames(1);
    Game::addCoins(200);

    click(*hub->getMainMenu()->getShopButton());
    frames(3);
    ShopLayer* shop = hub->getShopLayer();
    ASSERT_NE(shop, nullptr);
    SPCollectionView* grid = shop->getCollectionView();
    const float top = grid->getContainer()->getPositionY();

    // A notch glides a fixed part of the screen's height.
    const float notch = SPScrollView::kWheelTravelPerNotch * grid->getScreenSize().height;
    wheel(*grid, -3.f, false);  // down: later rows come up
    frames(120);
    const float down = grid->getContainer()->getPositionY();
    EXPECT_NEAR(down - top, 3.f * notch, 0.1f * notch);
    wheel(*grid, -1.f, true);  // a flipped wheel: the same turn scrolls back up
    frames(120);
    EXPECT_NEAR(down - grid->getContainer()->getPositionY(), notch, 0.1f * notch);

    // A click on a locked character in the middle of the window buys and selects it.
    ShopLayerCell* target = nullptr;
    const float middle = pixelOf(*grid).y;
    for (SPCollectionViewCell* cell : grid->getCells()) {
        auto* c = static_cast<ShopLayerCell*>(cell);
        if (c->isVisible() && !c->isPurchased() &&
            std::abs(pixelOf(*c).y - middle) < 0.3f * grid->getContentSize().height) {
            target = c;
            break;
        }
    }
    ASSERT_NE(target, nullptr);
    click(*target);
    const GAME_OBJECT_TYPE bought = target->getItem()->getId();
    EXPECT_TRUE(ShopManager::getInstance()->is_item_purchased(bought));
    EXPECT_EQ(ShopManager::getInstance()->get_item_selected(GOTC_CAMERA_CHARACTERS), bought);
    EXPECT_EQ(Game::getCoins(), 0);
}

}  // namespace

namespace {

// Where a node's bounding-box rectangle is on the screen, in world points.
engine::Rect worldRect(const engine::Node& node) {
    const engine::Vec2 c = node.getParent()->convertToWorldSpace(node.getPosition());
    const engine::Size box = node.getBoundingBox().size;
    return {c.x - 0.5f * box.width, c.y - 0.5f * box.height, box.width, box.height};
}

// A fast flick down the grid, frame by frame: every cell reaching into the grid's window is
// shown on that frame, so no blank band opens at the leading edge. Pictures mid-flick and as
// the glide meets the bottom go to build/screenshots/.
TEST(ShopScenarioTest, AFlickShowsEveryRowItReaches) {
    for (engine::Size screen : {engine::Size(1080.f, 1920.f), engine::Size(768.f, 1024.f)}) {
        const std::string size = std::to_string(static_cast<int>(screen.width)) + "x" +
                                 std::to_string(static_cast<int>(screen.height));
        SCOPED_TRACE(size);
        HarnessOptions o;
        o.width = static_cast<int>(screen.width);
        o.height = static_cast<int>(screen.height);
        GameHarness game(o);
        ASSERT_TRUE(game.boot());
        GameScene* hub = game.reachMenu();
        ASSERT_NE(hub, nullptr);
        game.tapNode(*hub->getMainMenu()->getShopButton());
        game.stepFrames(10);
        ShopLayer* shop = hub->getShopLayer();
        ASSERT_NE(shop, nullptr);
        SPCollectionView* grid = shop->getCollectionView();
        const engine::Rect window = worldRect(*grid);
        const float cell = shop->getCellSize(grid).height;

        // Finger up a cell's height in quick moves and off: the grid glides on to the bottom.
        engine::Vec2 at = pixelOf(*grid);
        game.runner().host().injectTouchDown(0, at);
        for (int i = 0; i < 4; ++i) {
            at.y -= 0.25f * cell;
            game.runner().host().injectTouchMove(0, at);
            game.stepFrames(1);
        }
        game.runner().host().injectTouchUp(0, at);
        // Pictured on the frame after the glide first brings a row in, when the row shows well
        // above the bottom line, where a late visibility check would leave a blank band.
        std::set<int> inside;
        int enteredAt = -1;
        bool pictured = false, atBottom = false;
        for (int frame = 0; frame < 120; ++frame) {
            game.stepFrames(1);
            bool entered = false;
            for (SPCollectionViewCell* c : grid->getCells()) {
                if (!worldRect(*c).intersectsRect(window)) {
                    inside.erase(c->getItemIndex());
                    continue;
                }
                EXPECT_TRUE(c->isVisible()) << "frame " << frame << " item " << c->getItemIndex();
                entered = inside.insert(c->getItemIndex()).second || entered;
            }
            if (enteredAt < 0 && entered && frame > 0) enteredAt = frame;
            if (!pictured && enteredAt >= 0 && frame == enteredAt + 1) {
                pictured = true;
                ASSERT_TRUE(game.runner().writeScreenshot(
                    testing_support::screenshotPath("shop_flick_" + size + ".png")));
            }
            if (!atBottom && grid->getContainer()->getPositionY() > grid->getMaxBottom()) {
                atBottom = true;
                ASSERT_TRUE(game.runner().writeScreenshot(
                    testing_support::screenshotPath("shop_flick_bottom_" + size + ".png")));
            }
        }
        EXPECT_TRUE(pictured) << "rows came in during the glide";
        EXPECT_TRUE(atBottom) << "the flick reached the bottom end";
        EXPECT_EQ(grid->getContainer()->getPositionY(), grid->getMaxBottom()) << "and came to rest on it";
    }
}

// After scrolling, a tap on the top row's Facebook character, under the back button's wide
// area, opens its pop-up; the shop stays open. The back button still closes it from the bar.
TEST(ShopScenarioTest, TapsOnTheTopRowAfterScrollingReachTheGrid) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    game.tapNode(*hub->getMainMenu()->getShopButton());
    game.stepFrames(10);
    ShopLayer* shop = hub->getShopLayer();
    ASSERT_NE(shop, nullptr);
    SPCollectionView* grid = shop->getCollectionView();
    ShopLayerCell* facebook = shop->findCell(GOT_FACEBOOK_CHARACTER);

    // A slow drag brings the Facebook character's row to the top of the window.
    const float windowTop = pixelOf(*grid).y - 0.5f * grid->getContentSize().height;  // frame pixels
    engine::Vec2 at = pixelOf(*grid);
    const float rise = pixelOf(*facebook).y - 0.5f * facebook->getContentSize().height - windowTop;
    game.runner().host().injectTouchDown(0, at);
    const int moves = static_cast<int>(std::ceil(rise / 30.f));
    for (int i = 0; i < moves; ++i) {
        at.y -= rise / static_cast<float>(moves);
        game.runner().host().injectTouchMove(0, at);
        game.stepFrames(1);
    }
    game.stepFrames(6);
    game.runner().host().injectTouchUp(0, at);
    game.stepFrames(30);
    ASSERT_NEAR(pixelOf(*facebook).y - 0.5f * facebook->getContentSize().height, windowTop, 1.f);

    game.tap(pixelOf(*facebook).x, windowTop + 0.2f * facebook->getContentSize().height);
    game.stepFrames(45);
    ASSERT_EQ(hub->getShopLayer(), shop) << "the tap went to the back button";
    EXPECT_STREQ(parse(game.dumpState())["shop"]["social_popup"].GetString(), "facebook");
    ASSERT_TRUE(game.runner().writeScreenshot(testing_support::screenshotPath("shop_top_row_tap.png")));

    shop->didSelectSocialLayerClose();
    game.stepFrames(2);
    game.tapNode(*shop->getBackButton());
    game.stepFrames(2);
    EXPECT_EQ(hub->getShopLayer(), nullptr);
}

}  // namespace
