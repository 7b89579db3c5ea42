/*
 * Builds the pause pop-up, springs its three items in one after another and pauses the music as
 * the last part of init. The sound setting itself lives in SoundDirector; the button only mirrors
 * it, which is why each change is followed by refreshSound. Closing goes through removeMe, which
 * fades the layer and hands over to the caller's callback, since taking the layer out of the scene
 * is not done here.
 */
#include "game/screens/PauseLayer.h"
#include "sp/SPLayout.h"

#include <vector>

#include "app/SoundDirector.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"
#include "game/hub/Game.h"
#include "sp/SPButton.h"

namespace {
constexpr const char* kTitleImage = "pause/paused.png";
constexpr const char* kResumeImage = "pause/resume.png";
constexpr const char* kSoundOnImage = "pause/sound_on.png";
constexpr const char* kSoundOffImage = "pause/sound_off.png";
constexpr uint8_t kCoverOpacity = 180;
constexpr float kPopInDuration = 0.3f;
constexpr float kPopInStagger = 0.05f;
constexpr float kElasticPeriod = 1.f;

}  // namespace

engine::RefPtr<PauseLayer> PauseLayer::create() {
    return engine::makeInitialized<PauseLayer>();
}

bool PauseLayer::init() {
    if (!GameLayer::init()) return false;
    const engine::Size& size = getContentSize();
    float containerWidth = getContainer()->getContentSize().width;

    engine::Sprite* bg = getBg();
    bg->setColor(engine::Color3B::black());
    bg->setOpacity(kCoverOpacity);

    auto title = engine::Sprite::create(kTitleImage);
    auto resume = SPButton::createWithImage(kResumeImage);
    auto sound = SPButton::createWithImage(kSoundOnImage);
    if (!title || !resume || !sound) return false;

    title->setScale(fitScale(0.4f * containerWidth, title->getContentSize().width));
    title->setPosition(0.5f * size.width, 0.65f * size.height);
    addChild(title);

    resume->setScale(fitScale(0.45f * containerWidth, resume->getContentSize().width));
    resume->setPosition(0.5f * size.width, 0.54f * size.height);
    addChild(resume);
    resumeButton_ = resume;

    sound->setScale(fitScale(0.175f * containerWidth, sound->getContentSize().width));
    sound->setPosition(0.5f * size.width, 0.4f * size.height);
    sound->setVoidTouchDownCallback([this] { didSelectSoundButton(); });
    addChild(sound);
    soundButton_ = sound;

    float delay = 0.f;
    // Each item's fitted scale is remembered before it is set to zero, as it is the target of the
    // pop-in. The delays are 0, 0.05 and 0.1 s, so the last item settles at 0.4 s. An invisible
    // item stays at scale zero and takes no turn in the stagger.
    for (engine::Node* node : std::vector<engine::Node*>{title, resume, sound}) {
        node->setLocalZOrder(1);
        float scale = node->getScale();
        node->setScale(0.f);
        if (!node->isVisible()) continue;
        node->runAction(
            engine::Sequence::create({engine::DelayTime::create(delay),
                                      engine::EaseElasticOut::create(
                                          engine::ScaleTo::create(kPopInDuration, scale), kElasticPeriod)}));
        delay += kPopInStagger;
    }

    SoundDirector::pauseMusic();
    // The button was made with the sound-on image, which is wrong when the setting is off.
    refreshSound();
    return true;
}

void PauseLayer::refreshSound() {
    if (!soundButton_) return;
    soundButton_->getContentSprite()->setTexture(SoundDirector::is_sound_enabled() ? kSoundOnImage
                                                                                   : kSoundOffImage);
}

void PauseLayer::didSelectSoundButton() {
    // The setting is changed first because refreshSound reads it back to choose the image.
    SoundDirector::setSound(!SoundDirector::is_sound_enabled());
    refreshSound();
}

void PauseLayer::removeMe(std::function<void()> done) {
    // Made inert before the fade starts, so a second tap cannot act on a pop-up that is already
    // closing.
    if (resumeButton_) resumeButton_->setActive(false);
    if (soundButton_) soundButton_->setActive(false);
    auto fade = engine::FadeTo::create(kFadeOutDuration, 0);
    Game::runRecursiveAction(this, fade);
    // The wait is 0.05 s longer than the fade, so the callback finds the layer fully faded. The
    // music comes back through this layer's own action, so the layer should stay in place until
    // `done` runs.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kRemoveDelay), engine::CallFunc::create([done = std::move(done)] {
             SoundDirector::resumeMusic();
             if (done) done();
         })}));
}
