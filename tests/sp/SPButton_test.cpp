/*
 * These tests check a button's hit area, callbacks, click sound and press animation by sending it
 * touches through the director's event dispatcher. The fixture rebuilds the shared engine
 * singletons around a fresh scene, and the touch helpers feed the dispatcher synchronously, so a
 * result can be read straight after a call. Callbacks append words to a log, which turns call
 * order into something a test can compare, while sounds are counted in the audio engine's state.
 * Time moves only when a test steps the main loop, so a sprite's scale right after a release is
 * its scale before any animation has advanced. Tables of cases drive the hit, refusal and effect
 * tests.
 */
#include "sp/SPButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "support/TempDir.h"

namespace {

using engine::Vec2;

// The singletons outlive a single test, so SetUp replaces or resets what these tests depend on.
// The file paths are not cleared in TearDown; the next SetUp overwrites them.
class SPButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setContentRoot(POSELING_TEST_CONTENT_DIR);
        engine::FileUtils::getInstance().setSearchPaths({"HDR"});
        engine::FileUtils::getInstance().setWritablePath(dir.path());
        // Dropped after the writable path is set, so that the next getInstance(), made by
        // setEffectsSwitch below, starts again with this test's own directory in place.
        engine::UserDefault::destroyInstance();
        engine::AudioEngine::setInstance(
            std::make_unique<engine::AudioEngine>(std::make_unique<engine::SilentAudioBackend>()));
        // Must be on for the tests that expect a click sound; with the switch off a click still
        // runs its callback but plays nothing.
        setEffectsSwitch(true);
        // The width matters to the default label test, where the font size of 90 is worked out for
        // a 1080-wide frame.
        director()->setFrameSize({1080.f, 1920.f});
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoopStep();
        parent = engine::Node::create();
        scene->addChild(parent);
    }
    // The node references are given up first. As fixture members they would otherwise last until
    // after TearDown, and so release their nodes when the director is already gone.
    void TearDown() override {
        parent = nullptr;
        scene = nullptr;
        engine::Director::destroyInstance();
        engine::AudioEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void setEffectsSwitch(bool on) {
        engine::UserDefault::getInstance()->setBoolForKey("gamesoundEffects", on);
    }
    // Id 0 is the default because the button answers only that finger in these tests; the refusal
    // cases pass id 1 to show the difference.
    static void began(Vec2 p, int id = 0) { director()->getEventDispatcher().dispatchTouchBegan(id, p); }
    static void moved(Vec2 p, int id = 0) { director()->getEventDispatcher().dispatchTouchMoved(id, p); }
    static void ended(Vec2 p, int id = 0) { director()->getEventDispatcher().dispatchTouchEnded(id, p); }
    static void cancelled(Vec2 p, int id = 0) {
        director()->getEventDispatcher().dispatchTouchCancelled(id, p);
    }
    // No loop step happens between press and release, so a spring started by the release is still
    // at its starting scale when this returns.
    static void tap(Vec2 p) {
        began(p);
        ended(p);
    }
    // Counts are kept per sound path, and a path that has not been played has no entry, which
    // reads as 0.
    static int clickSoundsPlayed(const std::string& path = "MP3/click.mp3") {
        auto counts = engine::AudioEngine::getInstance().state().effectPlayCounts;
        auto it = counts.find(path);
        return it == counts.end() ? 0 : it->second;
    }

    // A 100 x 40 button centred on (200, 300) in `parent`, recording its callbacks.
    SPButton* addButton() {
        // The caller gets a raw pointer. After this function returns it is the parent's child list
        // that keeps the button alive, so the pointer must not be used once the button has been
        // removed. With the default centre anchor and touch scale the area spans x 150..250 and y
        // 280..320.
        auto button = SPButton::createWithSize({100.f, 40.f});
        button->setPosition(200.f, 300.f);
        button->setTouchBeginCallback([this](SPButton*) { log.push_back("begin"); });
        button->setTouchInsideCallback([this](SPButton*) { log.push_back("inside"); });
        button->setTouchOutsideCallback([this](SPButton*) { log.push_back("outside"); });
        // "click" stands for the void callback only. Tests of the bool callback count its calls
        // separately, or clear this one first.
        button->setVoidTouchDownCallback([this] { log.push_back("click"); });
        parent->addChild(button);
        return button;
    }

    // Members are destroyed in reverse order, so being first keeps the directory in existence
    // until the other members are gone.
    testing_support::TempDir dir;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::Node> parent;
    // Empty at the start of a test, since googletest builds a new fixture object for each one.
    std::vector<std::string> log;
};

TEST_F(SPButtonTest, CreationDefaults) {
    auto button = SPButton::createWithImage("buttons/back_button.png");
    ASSERT_TRUE(button);
    engine::Sprite* content = button->getContentSprite();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getParent(), button.get());
    EXPECT_GT(content->getContentSize().width, 0.f);
    EXPECT_EQ(button->getContentSize(), content->getContentSize());
    // The button node itself is transparent and the picture is drawn by its child sprite, which is
    // why the two opacities differ.
    EXPECT_EQ(button->getOpacity(), 0);
    EXPECT_EQ(content->getOpacity(), 255);
    // Child positions are measured from the button's lower left corner, so half the size puts the
    // sprite in the middle.
    EXPECT_EQ(content->getPosition(),
              Vec2(button->getContentSize().width * 0.5f, button->getContentSize().height * 0.5f));
    EXPECT_TRUE(button->getActive());
    EXPECT_TRUE(button->isActive());
    EXPECT_FALSE(button->getUnactiveAfterTouch());
    EXPECT_EQ(button->getSelect_effect(), SE_ELASTIC);
    EXPECT_FLOAT_EQ(button->getPressFactor(), 0.925f);
    EXPECT_EQ(button->getClickSoundPath(), "MP3/click.mp3");
    EXPECT_FLOAT_EQ(button->getTouchAreaScaleX(), 1.f);
    EXPECT_FLOAT_EQ(button->getContentScaleY(), 1.f);
    // The cast picks the const getLabel(), which only reports. The non-const form would create a
    // label here and the check for null could not hold.
    EXPECT_EQ(static_cast<const SPButton&>(*button).getLabel(), nullptr);

    auto plain = SPButton::createWithSize({120.f, 60.f});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getContentSize(), engine::Size(120.f, 60.f));
    EXPECT_EQ(plain->getContentSprite()->getContentSize(), engine::Size(120.f, 60.f));
    EXPECT_EQ(plain->getContentSprite()->getPosition(), Vec2(60.f, 30.f));
    EXPECT_EQ(plain->getContentSprite()->getTexture(), nullptr);
}

TEST_F(SPButtonTest, TextButtonAndDefaultLabel) {
    auto text = SPButton::createWithTTF({200.f, 80.f}, "PLAY", "fonts/Odin Rounded - Bold.otf", 30.f);
    ASSERT_TRUE(text);
    // The content sprite is invisible in a text button but still carries the label as its child,
    // so its opacity must not hide the text.
    EXPECT_EQ(text->getContentSprite()->getOpacity(), 0);
    engine::Label* label = static_cast<const SPButton&>(*text).getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "PLAY");
    EXPECT_FLOAT_EQ(label->getFontSize(), 30.f);
    EXPECT_EQ(label->getParent(), text->getContentSprite());
    // The middle of the 200 x 80 button.
    EXPECT_EQ(label->getPosition(), Vec2(100.f, 40.f));
    EXPECT_EQ(text->getLabel(), label);  // the modifying form keeps an existing label

    auto plain = SPButton::createWithSize({100.f, 40.f});
    // The first non-const call makes the label and the second returns the same one, so repeated
    // calls do not stack labels on the button.
    engine::Label* made = plain->getLabel();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, plain->getLabel());
    EXPECT_EQ(made->getString(), "");
    EXPECT_EQ(made->getFontFile(), "fonts/HWYGNRRW.TTF");
    // Size class 3 on a 1080-wide frame: 40 x 2.25 at content scale 1.
    EXPECT_FLOAT_EQ(made->getFontSize(), 90.f);
    EXPECT_EQ(made->getParent(), plain->getContentSprite());
    EXPECT_EQ(made->getPosition(), Vec2(50.f, 20.f));
}

// A failed image load still yields a button, of zero size. The tap at its default position and the
// loop step after it have no result to compare; they only have to complete.
TEST_F(SPButtonTest, MissingImageGivesAnEmptyButtonNotACrash) {
    auto button = SPButton::createWithImage("buttons/no_such_button.png");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getContentSize(), engine::Size());
    parent->addChild(button);
    tap({0.f, 0.f});
    director()->mainLoopStep();
}

TEST_F(SPButtonTest, ContentScaleSetsTheContentSprite) {
    auto button = SPButton::createWithSize({100.f, 40.f});
    button->setContentScale(0.8f);
    EXPECT_FLOAT_EQ(button->getContentScale(), 0.8f);
    EXPECT_FLOAT_EQ(button->getContentSprite()->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(button->getContentSprite()->getScaleY(), 0.8f);
    button->setContentScaleY(0.5f);
    EXPECT_FLOAT_EQ(button->getContentSprite()->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(button->getContentSprite()->getScaleY(), 0.5f);
    button->setContentScaleX(1.2f);
    EXPECT_FLOAT_EQ(button->getContentSprite()->getScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(button->getContentScale(), 0.8f);
}

// The name becomes the suffix of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores. The point is in world coordinates, and touchScale multiplies
// the button's width and height.
struct HitCase {
    const char* name;
    Vec2 anchor;
    float touchScale;
    Vec2 point;
    bool inside;
};

class SPButtonHitTest : public SPButtonTest, public ::testing::WithParamInterface<HitCase> {};

// A 100 x 40 button at (200, 300) in an untransformed parent.
TEST_P(SPButtonHitTest, TouchArea) {
    const HitCase& c = GetParam();
    SPButton* button = addButton();
    // Changing the anchor leaves the position at (200, 300) and shifts the drawn rectangle. With
    // anchor (0, 0) it covers x 200..300 and y 300..340, and the touch area has to move with it.
    button->setAnchorPoint(c.anchor);
    button->setTouchAreaScale(c.touchScale);
    EXPECT_EQ(button->isTouchingButton(c.point), c.inside);
}

// The coordinates are whole or half units, which a float holds exactly, so a point on an edge can
// be tested without tolerance and a point half a unit further must fail.
INSTANTIATE_TEST_SUITE_P(Cases, SPButtonHitTest,
                         ::testing::Values(
                             // Touch area x2 about the centre: 100 left or right, 40 up or down; edges count.
                             HitCase{"x2_left_edge", {0.5f, 0.5f}, 2.f, {100.f, 300.f}, true},
                             HitCase{"x2_past_left", {0.5f, 0.5f}, 2.f, {99.5f, 300.f}, false},
                             HitCase{"x2_right_edge", {0.5f, 0.5f}, 2.f, {300.f, 300.f}, true},
                             HitCase{"x2_past_right", {0.5f, 0.5f}, 2.f, {300.5f, 300.f}, false},
                             HitCase{"x2_top_edge", {0.5f, 0.5f}, 2.f, {200.f, 340.f}, true},
                             HitCase{"x2_past_top", {0.5f, 0.5f}, 2.f, {200.f, 340.5f}, false},
                             HitCase{"x2_bottom_edge", {0.5f, 0.5f}, 2.f, {200.f, 260.f}, true},
                             HitCase{"x2_past_bottom", {0.5f, 0.5f}, 2.f, {200.f, 259.5f}, false},
                             HitCase{"x1_corner", {0.5f, 0.5f}, 1.f, {250.f, 320.f}, true},
                             HitCase{"x1_past_corner", {0.5f, 0.5f}, 1.f, {250.5f, 320.f}, false},
                             // Anchor (0, 0): the area is centred on position + (50, 20).
                             HitCase{"anchor00_far_corner", {0.f, 0.f}, 1.f, {300.f, 340.f}, true},
                             HitCase{"anchor00_position", {0.f, 0.f}, 1.f, {200.f, 300.f}, true},
                             HitCase{"anchor00_left_of_position", {0.f, 0.f}, 1.f, {199.5f, 300.f}, false},
                             HitCase{"anchor00_above", {0.f, 0.f}, 1.f, {250.f, 340.5f}, false},
                             // Anchor (1, 0.5): centred on position - (50, 0).
                             HitCase{"anchor1h_left_edge", {1.f, 0.5f}, 1.f, {100.f, 300.f}, true},
                             HitCase{"anchor1h_position", {1.f, 0.5f}, 1.f, {200.f, 320.f}, true},
                             HitCase{"anchor1h_right_of_position", {1.f, 0.5f}, 1.f, {200.5f, 300.f}, false},
                             HitCase{"anchor1h_past_left", {1.f, 0.5f}, 1.f, {99.5f, 300.f}, false},
                             // A larger area grows about the drawn image, whatever the anchor: anchor (0, 0),
                             // x2 spans x 150..350 and y 280..360.
                             HitCase{"anchor00_x2_left_edge", {0.f, 0.f}, 2.f, {150.f, 280.f}, true},
                             HitCase{"anchor00_x2_right_edge", {0.f, 0.f}, 2.f, {350.f, 360.f}, true},
                             HitCase{"anchor00_x2_past_right", {0.f, 0.f}, 2.f, {350.5f, 320.f}, false},
                             HitCase{"anchor00_x2_past_bottom", {0.f, 0.f}, 2.f, {250.f, 279.5f}, false}),
                         [](const ::testing::TestParamInfo<HitCase>& p) {
                             return std::string(p.param.name);
                         });

// A wide area cut to a limit: outside the limit the area does not answer, inside it the
// area is as wide as ever, and the limit never widens the area.
TEST_F(SPButtonTest, TouchAreaLimitCutsTheArea) {
    SPButton* button = addButton();  // 100 x 40 about (200, 300)
    button->setTouchAreaScale(4.f);  // x 0..400, y 220..380
    // The limit spans x 0..1000 and y 290..1290, so what is left of the area is x 0..400 and y
    // 290..380.
    button->setTouchAreaLimit(engine::Rect(0.f, 290.f, 1000.f, 1000.f));
    struct Case {
        Vec2 point;
        bool inside;
    };
    // (200, 290) lies on the limit's edge and counts. (5, 250) is in the area but below the limit,
    // while (200, 500) and (500, 300) are within the limit but outside the area.
    for (Case c : {Case{{200.f, 300.f}, true}, Case{{390.f, 375.f}, true}, Case{{200.f, 290.f}, true},
                   Case{{200.f, 289.5f}, false}, Case{{5.f, 250.f}, false}, Case{{200.f, 500.f}, false},
                   Case{{500.f, 300.f}, false}})
        EXPECT_EQ(button->isTouchingButton(c.point), c.inside) << c.point.x << "," << c.point.y;
    // Clearing the limit brings back the full area, so the point refused above is accepted again.
    button->setTouchAreaLimit(std::nullopt);
    EXPECT_TRUE(button->isTouchingButton({5.f, 250.f}));
}

TEST_F(SPButtonTest, HitTestFollowsTheButtonsOwnScaleAndItsParents) {
    SPButton* button = addButton();
    // Without a parent the hit test answers false, even at the button's own position.
    EXPECT_FALSE(SPButton::createWithSize({100.f, 40.f})->isTouchingButton({0.f, 0.f}));  // no parent

    button->setScale(0.5f);  // 50 x 20 about (200, 300)
    // The exact corner of the halved button: 200 + 25 and 300 + 10.
    EXPECT_TRUE(button->isTouchingButton({225.f, 310.f}));
    EXPECT_FALSE(button->isTouchingButton({226.f, 300.f}));
    button->setScale(1.f);

    // Parent at (100, 100) scaled by 2: the button is drawn 200 x 80 about (500, 700).
    parent->setPosition(100.f, 100.f);
    // The centre goes to 100 + 200 x 2 = 500 and 100 + 300 x 2 = 700. The half sizes double to 100
    // and 40, which puts the edges at x 600 and y 740, and the points below fall one unit to
    // either side.
    parent->setScale(2.f);
    EXPECT_TRUE(button->isTouchingButton({500.f, 700.f}));
    EXPECT_TRUE(button->isTouchingButton({599.f, 739.f}));
    EXPECT_FALSE(button->isTouchingButton({601.f, 700.f}));
    EXPECT_FALSE(button->isTouchingButton({500.f, 741.f}));

    // Turned a quarter: the button stands 40 wide and 100 tall about its drawn centre.
    parent->setScale(1.f);
    parent->setRotation(90.f);
    // The turn is about the parent's origin and carries the button away from its old place, so the
    // centre is worked out through the parent. The points stay a unit clear of the edges to allow
    // for rounding in the rotation.
    Vec2 centre = parent->convertToWorldSpace(button->getPosition());
    EXPECT_TRUE(button->isTouchingButton(centre + Vec2(19.f, 49.f)));
    EXPECT_FALSE(button->isTouchingButton(centre + Vec2(21.f, 0.f)));
    // An upright button reaches 50 to the side and would accept this point; the turned one reaches
    // only 20, so a test that ignored rotation would fail here.
    EXPECT_FALSE(button->isTouchingButton(centre + Vec2(45.f, 0.f)));
    EXPECT_TRUE(button->isTouchingButton(centre + Vec2(0.f, -49.f)));
}

TEST_F(SPButtonTest, TapInsideRunsBeginThenClickWithTheClickSound) {
    SPButton* button = addButton();
    // SE_SCALE puts the rest scale back at the moment of release. Under the default elastic effect
    // the sprite would still read 0.925 after ended().
    button->setSelect_effect(SE_SCALE);
    began({200.f, 300.f});
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
    EXPECT_FLOAT_EQ(button->getContentSprite()->getScaleX(), 0.925f);
    ended({200.f, 300.f});
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "click"}));
    EXPECT_FLOAT_EQ(button->getContentSprite()->getScaleX(), 1.f);
    ASSERT_EQ(clickSoundsPlayed(), 1);
    // The assertion above also guards this line, since back() needs at least one recorded effect.
    const engine::EffectPlayback effect = engine::AudioEngine::getInstance().state().effects.back();
    EXPECT_FALSE(effect.loop);
    EXPECT_FLOAT_EQ(effect.pitch, 1.f);
    EXPECT_FLOAT_EQ(effect.pan, 0.f);
    EXPECT_FLOAT_EQ(effect.gain, 1.f);
}

// The callbacks report where each move lands, not only a crossing of the edge, so two moves
// outside give two "outside" entries. The press scale follows too: 0.925 over the button, 1 off
// it. The press and the final release add no "inside" of their own.
TEST_F(SPButtonTest, MovesRunTheInsideAndOutsideCallbacksOnEveryMove) {
    SPButton* button = addButton();
    button->setSelect_effect(SE_SCALE);
    engine::Sprite* content = button->getContentSprite();
    began({200.f, 300.f});
    moved({210.f, 300.f});
    EXPECT_FLOAT_EQ(content->getScaleX(), 0.925f);
    moved({400.f, 300.f});
    EXPECT_FLOAT_EQ(content->getScaleX(), 1.f);
    moved({410.f, 300.f});
    moved({200.f, 310.f});
    EXPECT_FLOAT_EQ(content->getScaleX(), 0.925f);
    ended({205.f, 305.f});
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "inside", "outside", "outside", "inside", "click"}));
}

TEST_F(SPButtonTest, TouchThatEndsOutsideReleasesWithoutClick) {
    SPButton* button = addButton();
    button->setSelect_effect(SE_SCALE);
    began({200.f, 300.f});
    moved({400.f, 300.f});
    ended({400.f, 300.f});
    // The single "outside" comes from the move; ending out there adds no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "outside"}));
    EXPECT_FLOAT_EQ(button->getContentSprite()->getScaleX(), 1.f);
    EXPECT_EQ(clickSoundsPlayed(), 0);
}

// A cancel is handled like an end: with the finger still over the button it runs the click
// callback.
TEST_F(SPButtonTest, CancelledTouchOverTheButtonIsAClick) {
    addButton();
    began({200.f, 300.f});
    cancelled({201.f, 301.f});
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "click"}));
}

// prepare is a plain function pointer, so the lambdas in the table cannot capture anything and get
// what they need as arguments. It runs after the button is in the scene and before the touch.
struct RefusalCase {
    const char* name;
    void (*prepare)(SPButton* button, engine::Node* parent);
    Vec2 point;
    int touchId;
};

class SPButtonRefusalTest : public SPButtonTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SPButtonRefusalTest, RefusedTouchRunsNothing) {
    const RefusalCase& c = GetParam();
    SPButton* button = addButton();
    c.prepare(button, parent);
    began(c.point, c.touchId);
    ended(c.point, c.touchId);
    EXPECT_TRUE(log.empty());
    // The effect here is the default elastic one, which would leave an accepted press at 0.925
    // with no loop step run. A scale of 1 therefore shows that the press never began.
    EXPECT_FLOAT_EQ(button->getContentSprite()->getScaleX(), 1.f);
    EXPECT_EQ(clickSoundsPlayed(), 0);
}

// The second finger is refused by its id alone, as no other finger is down. The outside point is
// one unit past the right edge at x 250, and hiding the parent counts as much as hiding the
// button.
INSTANTIATE_TEST_SUITE_P(
    Cases, SPButtonRefusalTest,
    ::testing::Values(
        RefusalCase{"second_finger", [](SPButton*, engine::Node*) {}, {200.f, 300.f}, 1},
        RefusalCase{"inactive", [](SPButton* b, engine::Node*) { b->setActive(false); }, {200.f, 300.f}, 0},
        RefusalCase{"outside", [](SPButton*, engine::Node*) {}, {251.f, 300.f}, 0},
        RefusalCase{
            "button_hidden", [](SPButton* b, engine::Node*) { b->setVisible(false); }, {200.f, 300.f}, 0},
        RefusalCase{
            "parent_hidden", [](SPButton*, engine::Node* p) { p->setVisible(false); }, {200.f, 300.f}, 0}),
    [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

// The first finger misses the button and the second lands on it, so neither one may start a press:
// the free button does not adopt id 1.
TEST_F(SPButtonTest, SecondFingerIsIgnoredWhileTheFirstIsDownElsewhere) {
    addButton();
    began({900.f, 900.f}, 0);
    began({200.f, 300.f}, 1);
    ended({200.f, 300.f}, 1);
    ended({900.f, 900.f}, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(SPButtonTest, ClaimedTouchIsSwallowed) {
    addButton();
    bool behindSawIt = false;
    auto behind = engine::EventListenerTouchOneByOne::create();
    // The assignment returns true, so this listener claims whatever reaches it and records that it
    // did.
    behind->onTouchBegan = [&](engine::Touch*, engine::Event*) { return behindSawIt = true; };
    director()->getEventDispatcher().addEventListenerWithFixedPriority(behind, 1);
    tap({200.f, 300.f});
    EXPECT_FALSE(behindSawIt);
    // This tap misses the button and gets through, which proves that the listener was working when
    // it saw nothing before.
    tap({600.f, 600.f});
    EXPECT_TRUE(behindSawIt);
    // The listener refers to a local variable, so it has to go before the test body returns; the
    // dispatcher lives until TearDown.
    director()->getEventDispatcher().removeEventListener(behind);
}

TEST_F(SPButtonTest, OnlyTheClickCallbackRunsWhenBothAreSet) {
    SPButton* button = addButton();
    int boolCalls = 0;
    button->setBoolTouchDownCallback([&] {
        ++boolCalls;
        return true;
    });
    tap({200.f, 300.f});
    EXPECT_EQ(boolCalls, 0);
    EXPECT_EQ(log.back(), "click");
}

// Switching off after a touch belongs to the void callback's path. With only the bool callback
// set, the flag has no effect, so the second tap counts as well, and the third misses the button.
TEST_F(SPButtonTest, BoolCallbackAloneRunsSilentlyAndKeepsTheButtonActive) {
    SPButton* button = addButton();
    button->setVoidTouchDownCallback(nullptr);
    button->setUnactiveAfterTouch(true);
    int boolCalls = 0;
    button->setBoolTouchDownCallback([&] {
        ++boolCalls;
        return false;
    });
    tap({200.f, 300.f});
    tap({200.f, 300.f});
    tap({400.f, 300.f});
    EXPECT_EQ(boolCalls, 2);
    EXPECT_TRUE(button->getActive());
    EXPECT_EQ(clickSoundsPlayed(), 0);
}

TEST_F(SPButtonTest, UnactiveAfterTouchStopsAfterTheFirstClickUntilActivated) {
    SPButton* button = addButton();
    button->setUnactiveAfterTouch(true);
    tap({200.f, 300.f});
    EXPECT_FALSE(button->getActive());
    tap({200.f, 300.f});
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "click"}));
    button->setActive(true);
    tap({200.f, 300.f});
    // Two entries for each of the two accepted taps. The flag survives setActive(true), so the
    // second click switches the button off again.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_FALSE(button->isActive());
}

TEST_F(SPButtonTest, ClickSoundFollowsTheEffectsSwitchAndThePath) {
    SPButton* button = addButton();
    setEffectsSwitch(false);
    tap({200.f, 300.f});
    EXPECT_EQ(log.back(), "click");
    EXPECT_EQ(clickSoundsPlayed(), 0);

    setEffectsSwitch(true);
    button->setClickSoundPath("MP3/share_shutter.mp3");
    tap({200.f, 300.f});
    EXPECT_EQ(clickSoundsPlayed("MP3/share_shutter.mp3"), 1);
    // The new path replaces the default one, so the default sound keeps its count of 0.
    EXPECT_EQ(clickSoundsPlayed(), 0);

    button->setClickSoundPath("");
    tap({200.f, 300.f});
    // Three taps, each adding "begin" and "click". The only entry in the count map is still the
    // shutter sound's, so the last tap brought in no other path.
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(engine::AudioEngine::getInstance().state().effectPlayCounts.size(), 1u);
}

TEST_F(SPButtonTest, NoEffectSwitchIsReadAsOff) {
    addButton();
    // SetUp stored the switch as on. Dropping the instance and then emptying its directory leaves
    // no stored value for the button to find at the tap, and a missing value must not play the
    // sound.
    engine::UserDefault::destroyInstance();
    std::filesystem::remove_all(dir.fsPath());
    std::filesystem::create_directories(dir.fsPath());
    tap({200.f, 300.f});
    EXPECT_EQ(log.back(), "click");
    EXPECT_EQ(clickSoundsPlayed(), 0);
}

TEST_F(SPButtonTest, ClickHandlerMayRemoveTheButton) {
    SPButton* button = addButton();
    // Removing the children drops the parent's hold on the button while the button's own touch
    // handling is still running. The handler then uses its captured this once more, so the
    // callback object must also survive the removal.
    button->setVoidTouchDownCallback([this] {
        parent->removeAllChildren();
        log.push_back("removed");
    });
    tap({200.f, 300.f});
    EXPECT_EQ(log.back(), "removed");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    tap({200.f, 300.f});  // the destroyed button's listener is gone
    director()->mainLoopStep();
}

// Elastic-out with period 1 from `from` to `to` at t seconds into a 0.5 s action.
float elasticAt(float from, float to, float t) {
    float u = std::min(t / 0.5f, 1.f);
    // The formula alone would end at about 0.999 of the way, so the last point is set to the
    // target itself.
    float eased =
        u >= 1.f ? 1.f
                 : std::pow(2.f, -10.f * u) * std::sin((u - 0.25f) * 2.f * std::numbers::pi_v<float>) + 1.f;
    return from + (to - from) * eased;
}

// The effect is an int so that the table can also hold 7, a value for which the button leaves its
// sprite at the rest scale.
struct EffectCase {
    const char* name;
    int effect;
    // Content scale of the sprite while pressed, and right after release.
    float pressedX, pressedY, releasedX, releasedY;
};

class SPButtonEffectTest : public SPButtonTest, public ::testing::WithParamInterface<EffectCase> {};

// Rest content scale (1, 0.5): the press multiplies both axes by 0.925.
TEST_P(SPButtonEffectTest, PressAndRelease) {
    const EffectCase& c = GetParam();
    SPButton* button = addButton();
    button->setSelect_effect(static_cast<SELECT_EFFECT>(c.effect));
    button->setContentScaleX(1.f);
    button->setContentScaleY(0.5f);
    engine::Sprite* content = button->getContentSprite();
    began({200.f, 300.f});
    EXPECT_FLOAT_EQ(content->getScaleX(), c.pressedX);
    EXPECT_FLOAT_EQ(content->getScaleY(), c.pressedY);
    ended({200.f, 300.f});
    EXPECT_FLOAT_EQ(content->getScaleX(), c.releasedX);
    EXPECT_FLOAT_EQ(content->getScaleY(), c.releasedY);
    // Longer than the 30 frames in which the spring finishes, so the values below are final ones.
    for (int frame = 0; frame < 40; ++frame) director()->mainLoopStep();
    if (c.effect == SE_ELASTIC) {
        // One value for both axes: the spring settles on the x rest scale.
        EXPECT_FLOAT_EQ(content->getScaleX(), 1.f);
        EXPECT_FLOAT_EQ(content->getScaleY(), 1.f);
    } else {
        EXPECT_FLOAT_EQ(content->getScaleX(), c.releasedX);
        EXPECT_FLOAT_EQ(content->getScaleY(), c.releasedY);
    }
    // For the elastic case this shows that the finished spring has been taken off the sprite.
    EXPECT_EQ(content->getActionByTag(SPButton::kElasticActionTag), nullptr);
}

// The pressed y scale is 0.5 x 0.925 = 0.4625. The elastic row repeats its pressed values for the
// release because the spring has not yet been stepped.
INSTANTIATE_TEST_SUITE_P(
    Cases, SPButtonEffectTest,
    ::testing::Values(EffectCase{"scale", SE_SCALE, 0.925f, 0.4625f, 1.f, 0.5f},
                      EffectCase{"elastic", SE_ELASTIC, 0.925f, 0.4625f, 0.925f, 0.4625f},
                      EffectCase{"none", 7, 1.f, 0.5f, 1.f, 0.5f}),
    [](const ::testing::TestParamInfo<EffectCase>& p) { return std::string(p.param.name); });

TEST_F(SPButtonTest, ElasticReleaseSpringsBackOverHalfASecond) {
    SPButton* button = addButton();
    engine::Sprite* content = button->getContentSprite();
    began({200.f, 300.f});
    ended({200.f, 300.f});
    ASSERT_NE(content->getActionByTag(SPButton::kElasticActionTag), nullptr);
    float highest = 0.f;
    for (int frame = 1; frame <= 30; ++frame) {
        director()->mainLoopStep();
        float t = frame * engine::Director::kFrameTime;
        // The step comes first, so frame 1 is compared at one frame time, not at zero. The
        // tolerance covers rounding along the way; the end value is checked more tightly after the
        // loop.
        EXPECT_NEAR(content->getScaleX(), elasticAt(0.925f, 1.f, t), 1e-4f) << "frame " << frame;
        EXPECT_FLOAT_EQ(content->getScaleY(), content->getScaleX()) << "frame " << frame;
        highest = std::max(highest, content->getScaleX());
    }
    EXPECT_GT(highest, 1.f);  // a spring, not a plain scale
    EXPECT_FLOAT_EQ(content->getScaleX(), 1.f);
}

TEST_F(SPButtonTest, NewPressStopsTheSpringAtOnce) {
    SPButton* button = addButton();
    engine::Sprite* content = button->getContentSprite();
    began({200.f, 300.f});
    ended({200.f, 300.f});
    // Five of the spring's thirty frames leave it in mid-flight, with the sprite short of its rest
    // scale.
    for (int frame = 0; frame < 5; ++frame) director()->mainLoopStep();
    began({200.f, 300.f});
    EXPECT_EQ(content->getActionByTag(SPButton::kElasticActionTag), nullptr);
    // The press is taken from the rest scale and not from where the spring had got to, so quick
    // repeated taps do not shrink the sprite further.
    EXPECT_FLOAT_EQ(content->getScaleX(), 0.925f);
    // A spring still running would overwrite the pressed scale in this step.
    director()->mainLoopStep();
    EXPECT_FLOAT_EQ(content->getScaleX(), 0.925f);
    ended({200.f, 300.f});
}

}  // namespace
