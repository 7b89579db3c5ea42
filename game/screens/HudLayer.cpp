/*
 * Shows the state of a run from start to crash and animates coins into a counter that is made
 * elsewhere. init hides the labels and the pause button by opacity; animateGameStart swaps the
 * logo for the pause button, animated setScore calls reveal the score, and animateGameOver adds
 * the crash sign and the best score. Tests for a hidden score look at opacity, not visibility.
 * newBest_ carries the last result to game over, so it must be set before then. The coin balance
 * is only read here.
 */
#include "game/screens/HudLayer.h"

#include <algorithm>
#include "sp/SPLayout.h"

#include <string>

#include "app/SoundDirector.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/hub/Game.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "sp/SPButton.h"
#include "sp/SPFont.h"

namespace {

constexpr int kLabelZOrder = 1;
constexpr int kLogoZOrder = 2;
constexpr int kFlyingCoinZOrder = 9999;
// With more coins than this in one flight only every third one clinks.
constexpr int kQuietFlightAbove = 9;

}  // namespace

engine::RefPtr<HudLayer> HudLayer::create() {
    return engine::makeInitialized<HudLayer>();
}

HudLayer::HudLayer() = default;
HudLayer::~HudLayer() = default;

bool HudLayer::init() {
    if (!GameLayer::init()) return false;
    // The base init turns the block on, so this has to follow it; otherwise the HUD would swallow
    // touches meant for the layers under it.
    setTouchBlock(false);

    const float w = getContentSize().width;
    const float h = getContentSize().height;
    const float cw = getContainer()->getContentSize().width;

    // The text is a placeholder that setScore replaces at the end of init; the best label keeps
    // its own until animateGameOver.
    auto score = engine::Label::createWithTTF("100", kLabelFont, 0.15f * h);
    score->setPosition(0.5f * w, 0.85f * h);
    score->setColor(engine::Color3B::black());
    addChild(score, kLabelZOrder);
    scoreLabel_ = score;

    auto best = engine::Label::createWithTTF("120", kLabelFont, 0.1f * h);
    best->setPosition(0.5f * w, 0.75f * h);
    best->setColor({255, 249, 89});
    addChild(best, kLabelZOrder);
    bestLabel_ = best;

    scoreLabel_->setOpacity(0);
    bestLabel_->setOpacity(0);

    auto logo = engine::Sprite::create("universal/logo.png");
    logo->setScale(fitScale(0.925f * cw, logo->getContentSize().width));
    logo->setPosition(0.5f * w, 0.8f * h);
    addChild(logo, kLogoZOrder);
    logo_ = logo;

    auto pause = SPButton::createWithImage("buttons/pause_button.png");
    if (!pause) return false;
    const float pauseWidth = pause->getContentSize().width;
    pause->setScale(fitScale(0.04f * cw, pauseWidth));
    pause->setPosition(0.05f * w + 0.5f * pauseWidth, 0.955f * h);
    pause->setTouchAreaScale(3.f);
    pause->setActive(false);
    pause->getContentSprite()->setOpacity(0);
    addChild(pause);
    pauseButton_ = pause;

    setScore(0, false, false);
    return true;
}

void HudLayer::setScore(int score, bool animate, bool newBest) {
    newBest_ = newBest;
    const std::string text = std::to_string(score);
    // Without animation only the text changes and a hidden label stays hidden, so init can set 0
    // without showing it.
    if (!animate) {
        scoreLabel_->setString(text);
        return;
    }
    if (newBest) scoreLabel_->setColor(engine::Color3B::black());
    // Based on the unscaled content height, so repeated calls do not compound the scale. In a
    // frame 1920 high the label is fitted to 345.6.
    const float s =
        fitScale(0.18f * getContainer()->getContentSize().height, scoreLabel_->getContentSize().height);
    engine::Label* label = scoreLabel_;
    // The text changes after 0.1 s, at the bottom of the squash, so the label still holds the old
    // string when this returns. The lambda copies text because the local string is gone by then.
    scoreLabel_->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.1f, 0.9f * s),
        engine::CallFunc::create([label, text] {
            label->setString(text);
            if (label->getOpacity() == 0) label->setOpacity(255);
        }),
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.35f, s), 0.75f),
    }));
}

void HudLayer::refresh_coins(float delay) {
    // The balance is read when the delay ends, not now. The inner call passes 0, so it updates the
    // counter instead of scheduling again.
    if (delay > 0.f) {
        runAction(engine::Sequence::create({
            engine::DelayTime::create(delay),
            engine::CallFunc::create([this] { refresh_coins(0.f); }),
        }));
        return;
    }
    if (!coinsCounter_) return;
    // With 120 coins owned and 25 still to show, the counter reads 95. The clamp stops it going
    // below zero when more are held back than are owned.
    coinsCounter_->setCoins(std::max(0, Game::getCoins() - coinsStillToShow_), false, false);
    const float w = getContentSize().width;
    // Measured after setCoins, as the number may change the width. With w 1000 and a counter 200
    // wide, the centre goes to 850 and the right edge to 950.
    const float counterWidth = coinsCounter_->getContentSize().width;
    coinsCounter_->setPosition(w - 0.05f * w - 0.5f * counterWidth, 0.955f * getContentSize().height);
}

void HudLayer::animateGameStart() {
    logo_->runAction(engine::FadeTo::create(0.3f, 0));
    pauseButton_->setActive(true);
    pauseButton_->getContentSprite()->runAction(engine::FadeTo::create(0.3f, 255));
    // It reappears with the first point.
    scoreLabel_->setOpacity(0);
}

void HudLayer::animateGameOver(const engine::Vec2& position) {
    const float cw = getContainer()->getContentSize().width;

    auto sign = engine::Sprite::create("universal/crash_sign.png");
    sign->setPosition(position);
    const float restScale = fitScale(0.2f * cw, sign->getContentSize().width);
    sign->setScale(0.f);
    sign->setRotation(-60.f);
    addChild(sign);
    sign->runAction(engine::Spawn::create({
        engine::EaseElasticOut::create(engine::RotateTo::create(0.35f, 0.f), 0.45f),
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.35f, restScale), 0.45f),
    }));
    crashSign_ = sign;

    // A new best shows in the score label itself (the play layer colours it).
    if (!newBest_) {
        bestLabel_->setVisible(true);
        bestLabel_->setString(std::to_string(Game::getScore(DISCIPLINE_MAIN)));
        bestLabel_->setOpacity(0);
        bestLabel_->runAction(engine::FadeTo::create(0.25f, 255));
    }

    pauseButton_->getContentSprite()->runAction(engine::FadeTo::create(0.5f, 0));
    pauseButton_->setActive(false);

    // No point scored: the label was never shown, and "0" should be.
    if (scoreLabel_->getOpacity() == 0) scoreLabel_->setOpacity(255);
}

// A dark sheet has a hole cut by the inverted stencil, and a ring image is centred on that hole.
// Sheet and ring share one opacity, stencil and ring one duration and easing; change them in pairs
// or they will no longer match.
void HudLayer::show_spotlight(const engine::Vec2& position) {
    const float cw = getContainer()->getContentSize().width;
    const float h = getContentSize().height;
    const float r = 0.5f * cw;

    auto sheet = engine::Sprite::create();
    sheet->setTextureRect(engine::Rect(0.f, 0.f, getBoundingBox().size.width, h));
    sheet->setColor(engine::Color3B::black());
    sheet->setOpacity(180);
    sheet->setPosition(0.5f * getContentSize().width, 0.5f * h);

    auto stencil = engine::Sprite::create();
    stencil->setTextureRect(engine::Rect(0.f, 0.f, r, r));
    stencil->setPosition(position);

    auto clip = engine::ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(1.f);
    clip->addChild(sheet);
    addChild(clip);
    spotlightClip_ = clip;

    auto ring = engine::Sprite::create("universal/game_over_spotlight.png");
    ring->setPosition(position);
    ring->setOpacity(180);
    addChild(ring);
    spotlightRing_ = ring;

    // The hole springs shut from three times its size onto the crash point.
    const float ringWidth = ring->getContentSize().width;
    ring->setScale(fitScale(1.5f * cw, ringWidth));
    ring->runAction(
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, fitScale(r, ringWidth)), 2.2f));
    // The stencil is already r wide, so its resting scale is 1, while the ring's depends on its
    // image. With cw 1080, both shrink from 1620 to 540.
    stencil->setScale(fitScale(1.5f * cw, r));
    stencil->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, 1.f), 2.2f));
}

void HudLayer::flyCoins(const engine::Vec2& from, int count, bool immediate, engine::Node* object,
                        engine::Node* parent, float scale) {
    flyCoinsOnCurves(kFlyCoinsCurves, from, count, immediate, object, parent, scale);
}

void HudLayer::flyCoins_2(const engine::Vec2& from, int count, bool immediate, engine::Sprite* object,
                          engine::Node* parent, float scale) {
    flyCoinsOnCurves(kFlyCoins2Curves, from, count, immediate, object, parent, scale);
}

void HudLayer::flyCoinsOnCurves(std::span<const CoinCurveRow> curves, const engine::Vec2& from, int count,
                                bool immediate, engine::Node* object, engine::Node* parent, float scale) {
    if (count <= 0) return;
    if (!coinsCounter_) {
        engine::log("HudLayer: no coin counter to fly coins to");
        return;
    }
    const engine::Size box = getBoundingBox().size;
    const float width = getContentSize().width;
    const engine::Size reference =
        object ? object->getBoundingBox().size : engine::Size(box.width / 15.f, box.width / 15.f);
    // Kept alive by the landing callbacks: a counter removed mid-flight must not dangle.
    engine::RefPtr<CoinsAmmountSprite> counter = coinsCounter_;

    for (int i = 0; i < count; ++i) {
        engine::RefPtr<engine::Node> coin = object;
        if (!coin) coin = engine::Sprite::create("coins/coin.png");
        // A node already in the tree keeps its parent. The start point and the flight are in that
        // parent's space.
        if (!coin->getParent()) (parent ? parent : this)->addChild(coin, kFlyingCoinZOrder);
        engine::Node* space = coin->getParent();

        coin->setPosition(from);
        coin->setScale(scale != 0.f ? scale : fitScale(reference.width, coin->getBoundingBox().size.width));

        CoinFlightPath path = CoinFlightPath::draw(curves, box, width, immediate);

        engine::Sprite* icon = counter->getCoinSprite();
        // Icon and coin may have different parents, so the target goes through world space. It is
        // fixed at launch: moving the counter later does not redirect coins in flight.
        engine::Vec2 target = icon->getParent()->convertToWorldSpace(icon->getPosition());
        target.x -= 0.5f * icon->getBoundingBox().size.width;
        target = space->convertToNodeSpace(target);

        if (!immediate) {
            coin->setVisible(false);
            // Runs beside the flight, not before it, so the coin is hidden for the first 0.15 s of
            // its path.
            coin->runAction(
                engine::Sequence::create({engine::DelayTime::create(0.15f), engine::Show::create()}));
        }

        // Nine coins all clink; of ten, only coins 0, 3, 6 and 9 do.
        const bool clinks = count <= kQuietFlightAbove || i % 3 == 0;
        engine::BezierConfig curve{path.control1, path.control2, target};
        // The coin starts slowly and speeds up towards the counter. RemoveSelf comes last, so the
        // counter reacts before the coin leaves the tree; a node passed as object is removed too.
        coin->runAction(engine::Sequence::create({
            engine::EaseIn::create(engine::BezierTo::create(path.duration, curve), 1.5f),
            engine::CallFunc::create([counter, clinks] {
                counter->animateCoinsCollect();
                if (clinks) SoundDirector::playSound(SND_COIN_COLLECT_ONE);
            }),
            engine::RemoveSelf::create(),
        }));
    }
}
