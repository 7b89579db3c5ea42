/*
 * Puts a fill over a track sprite and runs it from 0 to 100 percent on request; start() needs an
 * init() that succeeded, as it uses the fill unchecked.
 */
#include "game/progress/VideoBar.h"

#include "engine/actions/ProgressActions.h"
#include "engine/scene/ProgressTimer.h"

engine::RefPtr<VideoBar> VideoBar::create() {
    return engine::makeInitialized<VideoBar>();
}

VideoBar::VideoBar() = default;
VideoBar::~VideoBar() = default;

bool VideoBar::init() {
    if (!engine::Sprite::init()) return false;
    setTexture("gift/bar1.png");
    auto fill = engine::ProgressTimer::create(engine::Sprite::create("gift/bar2.png"));
    if (!fill) return false;
    fill->setMidpoint({0.f, 0.5f});
    fill->setBarChangeRate({1.f, 0.f});
    fill->setPercentage(0.f);
    fill->setAnchorPoint({0.5f, 0.5f});
    fill->setPosition(0.5f * getContentSize().width, 0.5f * getContentSize().height);
    addChild(fill, 1);
    fill_ = fill;
    return true;
}

void VideoBar::start() {
    // A restart would otherwise leave the earlier action running, with both setting the
    // percentage.
    fill_->stopAllActions();
    fill_->runAction(engine::ProgressFromTo::create(kFillSeconds, 0.f, 100.f));
}
