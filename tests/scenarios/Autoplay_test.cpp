// The bot playing the whole game through a player's input.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/autoplay/Autoplayer.h"
#include "engine/runtime/Director.h"
#include "game/hub/Game.h"
#include "game/shop/ShopManager.h"
#include "harness/GameHarness.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace {

using autoplay::Autoplayer;

// The bot has 60 * 90 = 5400 frames to finish three runs and to have seen both the shop and the
// menu. The other screens are checked only afterwards, so a missing one is named in the failure.
TEST(AutoplayScenario, PlaysSeveralRunsAndGoesThroughTheMenuGameOverAndShop) {
    testing_support::GameHarness game;
    ASSERT_TRUE(game.boot());
    // Enough for one character, so the bot has a reason to open the shop.
    Game::addCoins(250);
    std::vector<long> touchFrames;
    // The hook refers to locals of this test, so it is taken off straight after the stepping,
    // before the ASSERT that could leave the test early.
    engine::Director::getInstance()->getEventDispatcher().onTouchInput =
        [&](engine::EventDispatcher::TouchInput phase, int, const engine::Vec2&) {
            if (phase == engine::EventDispatcher::TouchInput::Began)
                touchFrames.push_back(game.runner().frame());
        };

    Autoplayer bot(game.runner().host(), {.lateness = 3, .runLimit = 240, .seed = 4});
    const auto owned = [] {
        return ShopManager::getInstance()
            ->get_items_purchased(static_cast<GAME_OBJECT_TYPES_CATEGORY>(0), 0)
            .size();
    };
    const int ownedBefore = owned();
    // The bot is advanced inside the condition itself: it gets its turn each time stepUntil asks
    // whether to stop, and the report is read right after that turn.
    const bool done = game.stepUntil(
        [&] {
            bot.update(game.runner().frame());
            const auto& screens = bot.report().screens();
            return bot.report().runs().size() >= 3 && screens.count("shop") && screens.count("menu");
        },
        60 * 90);
    engine::Director::getInstance()->getEventDispatcher().onTouchInput = nullptr;
    ASSERT_TRUE(done) << bot.report().json();

    const auto& screens = bot.report().screens();
    for (const char* screen : {"menu", "playing", "game_over", "shop", "tutorial"})
        EXPECT_TRUE(screens.count(screen)) << screen << " in " << bot.report().json();
    EXPECT_EQ(bot.report().errandCount("purchase"), 1);
    EXPECT_EQ(owned(), ownedBefore + 1) << "the purchase went through the shop's own tap";
    EXPECT_LT(Game::getCoins(), 250);
    // Touches that begin at frames 100 and 108 pass, 100 and 107 do not. The loop starts at the
    // second touch, as the first has nothing before it.
    for (size_t i = 1; i < touchFrames.size(); ++i)
        EXPECT_GE(touchFrames[i] - touchFrames[i - 1], 8) << "touches " << i - 1 << " and " << i;
}

using testing_support::readFile;

using testing_support::runGame;

// The dump without the member the bot adds, as text.
std::string withoutAutoplay(const std::string& dump) {
    // Both dumps go through the same parse and write, even the one without the member, so
    // differences in spacing cannot make equal states look different. Text that cannot be parsed
    // comes back with a prefix and so shows up in the failure message.
    rapidjson::Document d;
    d.Parse(dump.c_str());
    if (d.HasParseError() || !d.IsObject()) return "unreadable: " + dump;
    d.RemoveMember("autoplay");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    d.Accept(w);
    return buffer.GetString();
}

// The first process plays with the bot and records; the second is given the recording and a dump
// path, with no seed, clock or bot option. What the game needs to reach the same state therefore
// has to come from the recording.
TEST(AutoplayScenario, TheExecutableReportsAtExitAndAReplayOfItsInputReachesTheSameState) {
    testing_support::TempDir dir;
    const std::string rec = dir.path() + "rec";
    ASSERT_EQ(runGame("--headless --frames 2400 --seed 5 --clock 1767225600 --autoplay-lateness 3 "
                      "--autoplay-run-limit 300 --data-dir '" +
                          dir.path() + "data' --record '" + rec + "' --dump-state '" + dir.path() + "a.json'",
                      dir.path() + "log.txt"),
              0)
        << readFile(dir.path() + "log.txt");
    const std::string log = readFile(dir.path() + "log.txt");
    EXPECT_NE(log.find("autoplay: runs "), std::string::npos) << log;
    EXPECT_NE(log.find("autoplay: coins collected "), std::string::npos) << log;
    EXPECT_NE(log.find("autoplay: screens visited ["), std::string::npos) << log;

    const std::string recorded = readFile(dir.path() + "a.json");
    rapidjson::Document d;
    d.Parse(recorded.c_str());
    ASSERT_TRUE(d.IsObject() && d.HasMember("autoplay")) << recorded;
    EXPECT_GE(d["autoplay"]["runs"].GetInt(), 2);
    // One score for each run, so a run that is counted but left without a score fails here.
    EXPECT_EQ(static_cast<int>(d["autoplay"]["scores"].Size()), d["autoplay"]["runs"].GetInt());

    // Only input reached the game: replaying the recorded input alone, without the bot, ends
    // in the same state.
    ASSERT_EQ(
        runGame("--replay '" + rec + "' --dump-state '" + dir.path() + "b.json'", dir.path() + "rep.txt"), 0)
        << readFile(dir.path() + "rep.txt");
    EXPECT_EQ(withoutAutoplay(recorded), withoutAutoplay(readFile(dir.path() + "b.json")));
}

}  // namespace
