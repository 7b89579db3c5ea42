// The desktop host as a player and a script meet it: the banner from start-up, the
// promotion from the second launch, the video and interstitial overlays and the share.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "game/world/Gameplay.h"
#include "harness/GameHarness.h"
#include "platform/AdManager.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopHostView.h"
#include "platform/desktop/LeaderboardOverlay.h"
#include "scenarios/ScenarioSteps.h"
#include "support/TempDir.h"

namespace {

using platform::DesktopHost;
using platform::DesktopOverlay;
using testing_support::GameHarness;
using testing_support::HarnessOptions;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a comparison
// with expected text fails instead of throwing.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct HostLine {
    std::string kind;  // "name" for a host call, "callback" for a call back into the game
    std::string name;
    std::vector<std::string> args;
    uint64_t frame = 0;
};

// The log holds one JSON object a line, in the order the calls happened. A log that does not exist
// gives an empty list; a line that does not parse fails the test and is skipped, so the lines
// after it are still read.
std::vector<HostLine> readHostLog(const std::string& dataDir) {
    std::ifstream in(std::filesystem::path(dataDir) / DesktopHost::kLogFileName);
    std::vector<HostLine> lines;
    for (std::string text; std::getline(in, text);) {
        rapidjson::Document d;
        if (d.Parse(text.c_str()).HasParseError()) {
            ADD_FAILURE() << "not JSON: " << text;
            continue;
        }
        HostLine line;
        // The kind doubles as the key that holds the name: {"callback": "onShareDidFinish",
        // "args": ["true"], "frame": 9} becomes kind "callback", name "onShareDidFinish".
        // Arguments are read as strings, so numbers and booleans are compared as text, such as "0"
        // or "true".
        line.kind = d.HasMember("callback") ? "callback" : "name";
        line.name = d[line.kind.c_str()].GetString();
        for (const auto& a : d["args"].GetArray()) line.args.push_back(a.GetString());
        line.frame = d["frame"].GetUint64();
        lines.push_back(line);
    }
    return lines;
}

// Gives the first match in log order, or null. The pointer is good only while the list exists and
// is not changed.
const HostLine* find(const std::vector<HostLine>& lines, const std::string& kind, const std::string& name) {
    for (const auto& l : lines)
        if (l.kind == kind && l.name == name) return &l;
    return nullptr;
}

// The result points into the lines: a temporary list would leave it dangling.
const HostLine* find(std::vector<HostLine>&&, const std::string&, const std::string&) = delete;

// Keeps the order and any repeats but drops the callbacks, so a test can compare the whole
// sequence of host calls.
std::vector<std::string> callNames(const std::vector<HostLine>& lines) {
    std::vector<std::string> names;
    for (const auto& l : lines)
        if (l.kind == "name") names.push_back(l.name);
    return names;
}

// Runs poseling-dash headless with the script; the exit status.
int runScript(const std::string& dir, const std::string& script, const std::string& flags) {
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before the program starts. The directory is joined by plain concatenation here and
    // below, so it must end in a separator.
    std::ofstream(dir + "script.txt") << script;
    // The dummy audio driver lets the run do without a sound device, and the fixed seed and clock
    // make it repeatable. Paths are put in single quotes, but the flags go in as they are, so
    // callers quote their own paths. Output goes to log.txt, which the tests print when the status
    // is wrong.
    std::string command = std::string("SDL_AUDIODRIVER=dummy '") + POSELING_EXECUTABLE +
                          "' --headless --seed 3 --clock 1767225600 --data-dir '" + dir + "data' --script '" +
                          dir + "script.txt' " + flags + " > '" + dir + "log.txt' 2>&1";
    // system returns a wait status, not the exit code, so it has to be unpacked. Anything but a
    // normal exit becomes -1, which cannot pass for the expected 0.
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Folds the host's part of a dump into one string, such as "banner=1 overlay=none video=0", so a
// single comparison checks all three and shows them on failure. A dump without that part returns
// its whole text, which matches no expected value and shows up in the failure message.
std::string hostOfDump(const std::string& path) {
    rapidjson::Document d;
    std::string text = readFile(path);
    if (d.Parse(text.c_str()).HasParseError() || !d.HasMember("host")) return "no host in " + text;
    const auto& h = d["host"];
    std::string overlay = h["overlay"].IsNull() ? "none" : h["overlay"].GetString();
    return std::string("banner=") + (h["banner"].GetBool() ? "1" : "0") + " overlay=" + overlay +
           " video=" + (h["video_available"].GetBool() ? "1" : "0");
}

TEST(HostTest, TheBannerShowsAtEveryStartAndThePromotionLoadsFromTheSecondLaunch) {
    // Both launches share this directory, which is how the second one knows that it is not the
    // first. Each game is destroyed at the end of its pass, before the next one boots.
    testing_support::TempDir data;
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        // The log is cleared so that the list below holds this launch's calls alone; removing a
        // file that does not exist is no error.
        std::filesystem::remove(std::filesystem::path(data.path()) / DesktopHost::kLogFileName);
        HarnessOptions o;
        o.dataDir = data.path();
        GameHarness game(o);
        ASSERT_TRUE(game.boot());
        game.stepFrames(130);
        std::vector<std::string> expected = {"showAd"};
        // The promotion is expected before the banner call, and the comparison checks that order
        // too.
        if (launch == 2) expected.insert(expected.begin(), "morrowbyPromotionLoad");
        EXPECT_EQ(callNames(readHostLog(data.path())), expected);
        EXPECT_TRUE(game.runner().desktopHost().isBannerShown());
    }
}

// The dumps bracket the fetch: asked for at frame 125, the video is still unavailable at 184 and
// available at 186, so the fetch takes about 60 frames. Shown at 190, it is playing at 250 and
// gone by the end of the run at 520.
TEST(HostTest, AScriptedRunFetchesAndShowsAVideoThatCompletesAfterFiveSecondsWithStateZero) {
    testing_support::TempDir dir;
    const std::string d = dir.path();
    ASSERT_EQ(runScript(d,
                        "125 ad fetch-video\n"
                        "184 dump " +
                            d +
                            "before.json\n"
                            "186 dump " +
                            d +
                            "fetched.json\n"
                            "190 ad show-video\n"
                            "250 dump " +
                            d + "playing.json\n",
                        "--frames 520 --dump-state '" + d + "end.json'"),
              0)
        << readFile(d + "log.txt");
    EXPECT_EQ(hostOfDump(d + "before.json"), "banner=1 overlay=none video=0");
    EXPECT_EQ(hostOfDump(d + "fetched.json"), "banner=1 overlay=none video=1");
    // Showing uses up the fetched video, so none is available while it plays or afterwards.
    EXPECT_EQ(hostOfDump(d + "playing.json"), "banner=1 overlay=video video=0");
    EXPECT_EQ(hostOfDump(d + "end.json"), "banner=1 overlay=none video=0");

    auto lines = readHostLog(d + "data");
    const HostLine* shown = find(lines, "name", "showHeyzapVideoAdWithCallBack");
    const HostLine* report = find(lines, "callback", "heyzapVideoCompleted");
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->args, (std::vector<std::string>{DesktopHost::kVideoTag, "0"}));
    // Five seconds of 60 frames, and the report on the frame after the overlay closes.
    EXPECT_GE(report->frame - shown->frame, 300u);
    // 302 leaves a frame or so for the order in which the call, the close and the report are
    // logged.
    EXPECT_LE(report->frame - shown->frame, 302u);
}

// The show comes 175 frames after the fetch, well past the 60 or so that a filled fetch takes. The
// game still gets its report, so it is not left waiting, but with a state other than the "0" that
// stands for a completed video.
TEST(HostTest, WithoutFillTheVideoNeverBecomesAvailableAndAShowPaysNothing) {
    testing_support::TempDir dir;
    const std::string d = dir.path();
    ASSERT_EQ(runScript(d, "125 ad fetch-video\n300 ad show-video\n",
                        "--frames 320 --ads none --dump-state '" + d + "end.json'"),
              0)
        << readFile(d + "log.txt");
    EXPECT_EQ(hostOfDump(d + "end.json"), "banner=1 overlay=none video=0");
    auto lines = readHostLog(d + "data");
    const HostLine* report = find(lines, "callback", "heyzapVideoCompleted");
    ASSERT_NE(report, nullptr);
    EXPECT_NE(report->args.at(1), "0");
}

TEST(HostTest, AShareLeavesTheImageAndItsTextInSharesAndReportsTheEnd) {
    testing_support::TempDir dir;
    const std::string d = dir.path();
    // The share copies the file byte for byte, so any content will do and the copy can be compared
    // exactly.
    std::ofstream(d + "card.png", std::ios::binary) << "not really a PNG";
    // The script line gives the path first and takes the rest as the text, spaces and multi-byte
    // characters included.
    ASSERT_EQ(runScript(d, "130 share " + d + "card.png My best: 42 \xF0\x9F\x8E\xA5\n", "--frames 140"), 0)
        << readFile(d + "log.txt");
    std::filesystem::path shares = std::filesystem::path(d) / "data" / DesktopHost::kSharesFolder;
    EXPECT_EQ(readFile(shares / "card_1.png"), "not really a PNG");
    EXPECT_EQ(readFile(shares / "card_1.txt"), "My best: 42 \xF0\x9F\x8E\xA5");
    auto lines = readHostLog(d + "data");
    const HostLine* call = find(lines, "name", "showShareImageWithText");
    const HostLine* report = find(lines, "callback", "onShareDidFinish");
    ASSERT_NE(call, nullptr);
    // The host call carries the text first and the path second, the reverse of the script line.
    EXPECT_EQ(call->args, (std::vector<std::string>{"My best: 42 \xF0\x9F\x8E\xA5", d + "card.png"}));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->args, std::vector<std::string>{"true"});
}

// Boots a game and puts a counting listener in it, so a test can tell whether a touch got past the
// host's overlay. The count goes up only for touches that the overlay did not take first.
class HostOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(game.boot());
        game.stepFrames(130);
        behind = engine::EventListenerTouchOneByOne::create();
        behind->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++gameTouches;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(behind.get(),
                                                                                                -1);
    }
    void TearDown() override {
        // The listener's callback captures this fixture, so it is taken out before the members are
        // destroyed. The director is asked for only if it is alive, so that teardown does not
        // create a new one.
        if (auto* director = engine::Director::getInstanceIfAlive())
            director->getEventDispatcher().removeEventListener(behind.get());
    }
    DesktopHost& host() { return game.runner().desktopHost(); }
    // The open overlay's close mark, in frame pixels.
    engine::Vec2 closeMarkPixels() {
        engine::Node* mark = host().view().closeMark();
        if (!mark) return {};
        // The bounding box is in the parent's coordinates, so the parent converts its centre to
        // world space; convertToUI then turns that into the top-down coordinates that tap expects.
        // With no mark open the result is a default vector.
        engine::Rect box = mark->getBoundingBox();
        engine::Vec2 centre = mark->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
        return engine::Director::getInstance()->convertToUI(centre);
    }

    GameHarness game;
    engine::RefPtr<engine::EventListenerTouchOneByOne> behind;
    int gameTouches = 0;
};

TEST_F(HostOverlayTest, AnInterstitialClosesAfterThreeSeconds) {
    platform::AdManager::getInstance()->show_InterstitialAd();
    // One frame short of the limit it must still be open, and the next frame must close it, which
    // pins the length to the exact frame.
    game.stepFrames(DesktopHost::kInterstitialFrames - 1);
    EXPECT_EQ(host().overlay(), DesktopOverlay::Interstitial);
    game.stepFrames(1);
    EXPECT_EQ(host().overlay(), DesktopOverlay::None);
    game.tap(540, 960);
    EXPECT_EQ(gameTouches, 1) << "the game has its touches back";
}

TEST_F(HostOverlayTest, WhileAnOverlayIsOpenItTakesEveryTouchAndATapOnItsCloseMarkEndsIt) {
    // The plus turns each captureless lambda into a plain function pointer, giving both entries
    // the one type the list needs.
    for (auto show : {+[] { platform::AdManager::getInstance()->show_InterstitialAd(); },
                      +[] { platform::AdManager::getInstance()->fetch_VideoAd(platform::WVT_GAMEOVER); }}) {
        show();
        // The interstitial opens at once, but the second entry only starts a fetch. No overlay at
        // this point therefore means the video case, which has to wait out the fetch before it can
        // be shown.
        if (host().overlay() == DesktopOverlay::None) {  // the video: fetched, then shown
            game.stepFrames(DesktopHost::kVideoFetchFrames);
            platform::AdManager::getInstance()->show_VideoAd(platform::WVT_GAMEOVER);
        }
        game.stepFrames(1);
        ASSERT_NE(host().overlay(), DesktopOverlay::None);
        // The middle, a point near the bottom and one near the top left corner: the overlay must
        // cover the whole frame, not just its own picture.
        for (auto [x, y] : {std::pair{540.f, 960.f}, {540.f, 1850.f}, {60.f, 60.f}}) game.tap(x, y);
        game.stepFrames(10);
        EXPECT_NE(host().overlay(), DesktopOverlay::None) << "a tap beside the close mark leaves it open";
        EXPECT_EQ(gameTouches, 0);

        engine::Vec2 mark = closeMarkPixels();
        game.tap(mark.x, mark.y);
        // The overlay is gone as soon as the tap returns, with no frame stepped. The count is
        // checked two frames later, so a closing touch that slipped through to the game would
        // show.
        EXPECT_EQ(host().overlay(), DesktopOverlay::None);
        game.stepFrames(2);
        EXPECT_EQ(gameTouches, 0) << "the closing tap is the overlay's";
    }
}

// Looks among the running scene's children by name; null means that the sheet is closed.
engine::Node* leaderboardSheet() {
    return engine::Director::getInstance()->getRunningScene()->getChildByName(
        platform::LeaderboardOverlay::kName);
}

// What stands in front of the menu takes the back key as an activity in front of the game
// would: it closes, and the game under it hears neither half of the press.
TEST(HostTest, TheBackKeyClosesWhatStandsInFrontOfTheMenuAndTheGameHearsNothing) {
    // Plain function pointers, so the entries cannot capture a game; the one being tested is
    // handed to isOpen.
    struct Case {
        const char* what;
        void (*open)();
        bool (*isOpen)(GameHarness&);
    };
    const Case cases[] = {
        {"an interstitial", [] { platform::AdManager::getInstance()->show_InterstitialAd(); },
         [](GameHarness& g) { return g.runner().desktopHost().overlay() == DesktopOverlay::Interstitial; }},
        // The harness records the game services' calls; the desktop's would open this sheet.
        {"the leaderboard sheet",
         [] {
             platform::LeaderboardOverlay::showOnRunningScene({{"best", 12}});
         },
         [](GameHarness&) { return leaderboardSheet() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own game, because the last step leaves the quit pop-up open.
        GameHarness game;
        ASSERT_TRUE(game.boot());
        GameScene* hub = game.reachMenu();
        ASSERT_NE(hub, nullptr);
        c.open();
        game.stepFrames(5);
        ASSERT_TRUE(c.isOpen(game));
        game.keyBack();
        // Half a second gives the overlay time to go and a wrongly opened quit pop-up time to
        // appear.
        game.stepFrames(30);
        EXPECT_FALSE(c.isOpen(game));
        EXPECT_EQ(hub->getExitLayer(), nullptr) << "the quit pop-up opened under it";
        // Without this second press the test would also pass if the back key had stopped working
        // altogether.
        game.keyBack();
        game.stepFrames(1);
        EXPECT_NE(hub->getExitLayer(), nullptr) << "the next back key is the game's again";
    }
}

// A rewarded video closed with the back key ends as its X does: it reports the closed state,
// pays nothing, and the game over under it does not restart.
TEST(HostTest, TheBackKeyClosesARewardedVideoUnpaidAndTheGameOverStays) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    ASSERT_NE(game.reachMenu(), nullptr);
    ASSERT_TRUE(scenario::playUntilOver(game));
    GameScene* hub = game.hub();
    DesktopHost& host = game.runner().desktopHost();
    // The test asks for no fetch itself: the game has to have done so for a video to become
    // available within these 180 frames.
    ASSERT_TRUE(game.stepUntil([&] { return host.isVideoAvailable(); }, 60 * 3));
    game.stepFrames(scenario::kGameOverEntered);
    hub->did_select_gameover_video();
    game.stepFrames(30);
    ASSERT_EQ(host.overlay(), DesktopOverlay::Video);
    // Taken while the video is open, so a payment made on closing would show as a difference.
    const int coins = Game::getCoins();
    game.keyBack();
    EXPECT_EQ(host.overlay(), DesktopOverlay::None);
    // The report arrives after the overlay has closed, so two seconds are stepped for it, and for
    // any restart or payment it might set off, before checking.
    game.stepFrames(120);
    // A restart would put a new scene in place, so the same pointer shows that the game over
    // stayed.
    EXPECT_EQ(game.hub(), hub) << "the game restarted behind the video";
    EXPECT_EQ(Game::getCoins(), coins);
    const auto lines = readHostLog(game.dataDir());
    const HostLine* report = find(lines, "callback", "heyzapVideoCompleted");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->args, (std::vector<std::string>{DesktopHost::kVideoTag,
                                                      std::to_string(DesktopHost::kVideoClosedState)}));
}

// The banner is an ad view over the bottom of the game: a touch anywhere inside its strip is
// its own, none reaches the play layer; hidden, it takes nothing.
TEST(HostTest, TheBannerTakesEveryTouchInsideItsStrip) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(game.runner().desktopHost().isBannerShown());
    // The strip is the bottom 7.5 % of the 1920-pixel frame: 144 pixels.
    for (auto [x, y] : {std::pair{540.f, 1779.f}, {20.f, 1800.f}, {540.f, 1850.f}, {1060.f, 1919.f}}) {
        game.tap(x, y);
        game.stepFrames(2);
        EXPECT_FALSE(hub->getGameplay()->getStarted()) << x << "," << y;
    }
    platform::AdManager::getInstance()->hide_BannerAd();
    game.stepFrames(1);
    // This height was taken by the banner a moment ago. That the tap now starts a run shows that
    // the banner, not a dead play area, stopped the earlier ones.
    game.tap(540.f, 1800.f);
    game.stepFrames(2);
    EXPECT_TRUE(hub->getGameplay()->getStarted()) << "without the banner the play area reaches down";
}

}  // namespace
