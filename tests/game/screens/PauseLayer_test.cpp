/*
 * Checks the pause pop-up from its staggered entrance to its removal, along with its hold on the
 * music and its sound button. Creating the layer pauses the music that the fixture has already
 * started. Closing goes through removeMe, which turns the buttons off, fades the whole tree,
 * resumes the music and then calls back; taking the layer out of the scene is left to that
 * callback.
 */
#include "game/screens/PauseLayer.h"

#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "game/screens/ScreensFixture.h"
#include "sp/SPButton.h"

namespace {

using engine::Vec2;

class PauseLayerTest : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Music has to be playing before the layer is created, or there would be nothing for it to
        // pause.
        SoundDirector::playBgMusic(SND_BG_GAME, true);
        layer = PauseLayer::create();
        ASSERT_TRUE(layer);
        scene->addChild(layer, 600);
    }
    void TearDown() override {
        layer = nullptr;
        ScreensFixture::TearDown();
    }
    static engine::MusicStatus music() { return engine::AudioEngine::getInstance().state().music.status; }
    // Tests compare texture pointers, which works because sprites made from the same file share
    // one texture.
    static engine::Texture* imageOf(const char* file) { return engine::Sprite::create(file)->getTexture(); }
    // The layer is not asked for its title directly, so it is found by elimination: a textured
    // sprite at z-order 1 that is neither button. Returns null when no child fits, which the
    // caller must check.
    engine::Node* titleImage() const {
        for (const auto& child : layer->getChildren())
            if (child.get() != layer->getResumeButton() && child.get() != layer->getSoundButton() &&
                child->getLocalZOrder() == 1 && dynamic_cast<engine::Sprite*>(child.get()) &&
                static_cast<engine::Sprite*>(child.get())->getTexture())
                return child;
        return nullptr;
    }

    engine::RefPtr<PauseLayer> layer;
};

TEST_F(PauseLayerTest, ShowingPausesTheMusic) {
    EXPECT_EQ(music(), engine::MusicStatus::Paused);
    EXPECT_TRUE(layer->getTouchBlock());
    EXPECT_EQ(layer->getBg()->getColor(), engine::Color3B::black());
    EXPECT_EQ(layer->getBg()->getOpacity(), 180);
}

TEST_F(PauseLayerTest, ElementsPopInOneAfterAnother) {
    const float W = 1080.f, H = 1920.f;
    const float CW = layer->getContainer()->getContentSize().width;
    engine::Node* title = titleImage();
    ASSERT_NE(title, nullptr);
    struct Element {
        engine::Node* node;
        float width;
        Vec2 position;
    } elements[] = {{title, 0.4f * CW, {0.5f * W, 0.65f * H}},
                    {layer->getResumeButton(), 0.45f * CW, {0.5f * W, 0.54f * H}},
                    {layer->getSoundButton(), 0.175f * CW, {0.5f * W, 0.4f * H}}};
    for (const auto& e : elements) {
        // No frame has run since the layer was added, so the elements are in place but still at
        // scale zero.
        EXPECT_FLOAT_EQ(e.node->getScale(), 0.f);
        EXPECT_EQ(e.node->getLocalZOrder(), 1);
        EXPECT_EQ(e.node->getPosition(), e.position);
    }
    steps(2);  // 0.033 s: only the title has started
    EXPECT_GT(title->getScale(), 0.f);
    EXPECT_FLOAT_EQ(layer->getResumeButton()->getScale(), 0.f);
    EXPECT_FLOAT_EQ(layer->getSoundButton()->getScale(), 0.f);
    steps(2);  // 0.067 s: the resume button follows 0.05 s later
    EXPECT_GT(layer->getResumeButton()->getScale(), 0.f);
    EXPECT_FLOAT_EQ(layer->getSoundButton()->getScale(), 0.f);
    // 44 frames in all, about 0.73 s, by which time the pop-ins have settled at their final
    // widths.
    steps(40);
    for (const auto& e : elements) EXPECT_NEAR(e.node->getBoundingBox().size.width, e.width, 1e-2f);
}

TEST_F(PauseLayerTest, SoundButtonTogglesTheSettingAndItsImage) {
    // Lets the button grow to full size before it is tapped.
    steps(40);
    SPButton* sound = layer->getSoundButton();
    EXPECT_EQ(sound->getContentSprite()->getTexture(), imageOf("pause/sound_on.png"));
    tap(sound->getPosition());
    // One tap switches sound and music off together.
    EXPECT_FALSE(SoundDirector::is_sound_enabled());
    EXPECT_FALSE(SoundDirector::is_music_enabled());
    EXPECT_EQ(sound->getContentSprite()->getTexture(), imageOf("pause/sound_off.png"));
    tap(sound->getPosition());
    EXPECT_TRUE(SoundDirector::is_sound_enabled());
    EXPECT_EQ(sound->getContentSprite()->getTexture(), imageOf("pause/sound_on.png"));
}

TEST_F(PauseLayerTest, OpensWithTheOffImageWhenSoundIsOff) {
    // The setting changes before the layer is created, since the opening image is chosen then;
    // this layer never joins the scene.
    SoundDirector::setSound(false);
    auto muted = PauseLayer::create();
    EXPECT_EQ(muted->getSoundButton()->getContentSprite()->getTexture(), imageOf("pause/sound_off.png"));
}

TEST_F(PauseLayerTest, RemoveMeFadesOutThenResumesTheMusicAndCallsBackOnce) {
    steps(40);
    int calls = 0;
    // Starts as Stopped so that a callback that never ran cannot look like resumed music.
    // Recording the status inside the callback shows that the music resumes before the call, not
    // after it.
    engine::MusicStatus musicAtCallback = engine::MusicStatus::Stopped;
    layer->removeMe([&] {
        ++calls;
        musicAtCallback = music();
    });
    // Checked before any step: the buttons go inactive at once, not at the end of the fade.
    EXPECT_FALSE(layer->getResumeButton()->getActive());
    EXPECT_FALSE(layer->getSoundButton()->getActive());
    steps(30);  // 0.5 s: the whole tree has faded out
    // A std::function because the lambda calls itself to reach every descendant.
    std::function<void(engine::Node*)> expectClear = [&](engine::Node* node) {
        EXPECT_EQ(node->getOpacity(), 0);
        for (const auto& child : node->getChildren()) expectClear(child);
    };
    expectClear(layer);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(music(), engine::MusicStatus::Paused);
    steps(2);  // 0.533 s
    EXPECT_EQ(calls, 0);
    steps(2);  // 0.567 s
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(musicAtCallback, engine::MusicStatus::Playing);
    // Two more seconds would reveal a second call.
    steps(120);
    EXPECT_EQ(calls, 1);
}

TEST_F(PauseLayerTest, ResumeHandlerMayRemoveThePopUp) {
    steps(40);
    bool resumed = false;
    // A plain pointer, so that the test keeps no reference once the member is cleared below.
    PauseLayer* shown = layer;
    layer->getResumeButton()->setVoidTouchDownCallback([&] {
        // The layer leaves the scene from within its own callback, so its last known owner lets go
        // while removeMe's sequence is still finishing.
        shown->removeMe([&] {
            shown->removeFromParent();
            resumed = true;
        });
    });
    layer = nullptr;  // the scene holds it now, as the hub does
    tap(shown->getResumeButton()->getPosition());
    tap(shown->getResumeButton()->getPosition());  // inert while fading
    steps(40);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(music(), engine::MusicStatus::Playing);
}

}  // namespace
