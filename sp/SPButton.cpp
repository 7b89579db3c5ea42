/*
 * Turns touches on a sprite node into press effects, callbacks and clicks. The constructor hooks
 * up the listener, an init function then supplies the content sprite and the size, and from there
 * a touch runs through began, any moves, and ended. Press effects scale only the content sprite,
 * so the button's own bounding box, and with it the touch area, stays the same while pressed.
 * Handlers may remove the button or replace its callbacks, so the touch methods hold a reference
 * to the button and run copies of the callbacks.
 */
#include "sp/SPButton.h"

#include <algorithm>

#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/storage/UserDefault.h"
#include "sp/SPScreenClass.h"

const char* const SPButton::kDefaultClickSoundPath = "MP3/click.mp3";
const char* const SPButton::kDefaultLabelFont = "fonts/HWYGNRRW.TTF";

namespace {

// The player's effects switch, kept in the clear by the sound director; off when absent.
constexpr const char* kSoundEffectsKey = "gamesoundEffects";
constexpr float kElasticReleaseDuration = 0.5f;
constexpr float kElasticPeriod = 1.f;
constexpr float kDefaultLabelFontSize = 40.f;

// The shell's scaled font size (size x font scale of the size class / art scale), worked out
// from the engine's view, which the toolkit can see.
float scaledFontSize(float size) {
    engine::Director* director = engine::Director::getInstance();
    float fontScale = fontScaleForClass(screenSizeClass(director->getFrameSize()));
    float contentScale = director->getContentScaleFactor();
    // Size 40 with a font scale of 1.5 and an art scale of 2 gives 30. An art scale of zero or
    // less counts as 1, which avoids dividing by zero.
    return size * fontScale / (contentScale > 0.f ? contentScale : 1.f);
}

bool isShownWithAncestors(const engine::Node* node) {
    // Visibility is kept per node, so a button that is itself visible is still hidden when a
    // parent is; the walk goes up to the root.
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

}  // namespace

engine::RefPtr<SPButton> SPButton::createWithImage(const std::string& path) {
    auto button = engine::make<SPButton>();
    // When init fails the local reference is the last one, so the half-made button is destroyed on
    // return and its destructor removes the listener.
    return button->initWithImage(path) ? button : nullptr;
}

engine::RefPtr<SPButton> SPButton::createWithSize(const engine::Size& size) {
    auto button = engine::make<SPButton>();
    return button->initWithSize(size) ? button : nullptr;
}

engine::RefPtr<SPButton> SPButton::createWithTTF(const engine::Size& size, const std::string& text,
                                                 const std::string& fontFile, float fontSize) {
    auto button = engine::make<SPButton>();
    return button->initWithTTF(size, text, fontFile, fontSize) ? button : nullptr;
}

SPButton::SPButton() : clickSoundPath_(kDefaultClickSoundPath) {
    auto listener = engine::EventListenerTouchOneByOne::create();
    // A touch this button accepts does not go on to listeners behind it.
    listener->setSwallowTouches(true);
    // The lambdas hold a plain pointer to the button, which is why the destructor must remove the
    // listener. They call virtual handlers, so a subclass's override is the one that runs.
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                 this);
}

SPButton::~SPButton() {
    // The Director may be gone already at the end of a test or of the process.
    if (auto* director = engine::Director::getInstanceIfAlive())
        director->getEventDispatcher().removeEventListenersForTarget(this);
}

bool SPButton::initWithImage(const std::string& path) {
    if (!Sprite::init()) return false;
    auto content = engine::Sprite::create(path);
    if (!content) return false;
    // Must be set before setContentSize: the layout asks getContentSprite(), which would otherwise
    // make a second, empty sprite.
    contentSprite_ = content;
    addChild(content);
    setContentSize(content->getContentSize());
    setOpacity(0);
    return true;
}

bool SPButton::initWithSize(const engine::Size& size) {
    if (!Sprite::init()) return false;
    auto content = engine::Sprite::create();
    if (!content) return false;
    // Stored before the size is set, as in initWithImage, so that the layout finds this sprite.
    contentSprite_ = content;
    addChild(content);
    setContentSize(size);
    setOpacity(0);
    return true;
}

bool SPButton::initWithTTF(const engine::Size& size, const std::string& text, const std::string& fontFile,
                           float fontSize) {
    if (!initWithSize(size)) return false;
    contentSprite_->setOpacity(0);
    auto label = engine::Label::createWithTTF(text, fontFile, fontSize);
    if (!label) return false;
    // Read only after initWithSize has laid the content out. The label is placed in the content
    // sprite's space, so it shrinks and springs with it.
    const engine::Size& contentSize = contentSprite_->getContentSize();
    label->setPosition(contentSize.width * 0.5f, contentSize.height * 0.5f);
    contentSprite_->addChild(label);
    label_ = label;
    return true;
}

engine::Sprite* SPButton::getContentSprite() {
    // Layout and scale setters come through here too, so sizing or scaling a button without
    // content gives it an empty sprite.
    if (!contentSprite_) {
        auto content = engine::Sprite::create();
        content->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
        addChild(content);
        contentSprite_ = content;
    }
    return contentSprite_;
}

// A non-const button picks this overload and gets a label made on demand; through a const
// reference getLabel() only reports the one there is.
engine::Label* SPButton::getLabel() {
    if (!label_) {
        auto label =
            engine::Label::createWithTTF("", kDefaultLabelFont, scaledFontSize(kDefaultLabelFontSize));
        engine::Sprite* content = getContentSprite();
        label->setPosition(content->getContentSize().width * 0.5f, content->getContentSize().height * 0.5f);
        content->addChild(label);
        label_ = label;
    }
    return label_;
}

void SPButton::setContentSize(const engine::Size& size) {
    // Kept apart from the node's own size because the layout and getSize() read it from here.
    size_ = size;
    reloadContentSize();
}

void SPButton::reloadContentSize() {
    setTextureRect({0.f, 0.f, size_.width, size_.height});
    engine::Sprite* content = getContentSprite();
    content->setTextureRect(getTextureRect());
    // The centre in the button's own space, so a button scaled before it is resized still
    // shows its content in the middle.
    content->setPosition(size_.width * 0.5f, size_.height * 0.5f);
}

void SPButton::setTouchAreaScale(float scale) {
    touchAreaScaleX_ = scale;
    touchAreaScaleY_ = scale;
}

void SPButton::setContentScale(float scale) {
    // Only this setter changes contentScale_; the setters for one axis leave it at the last
    // uniform value.
    contentScale_ = scale;
    contentScaleX_ = scale;
    contentScaleY_ = scale;
    getContentSprite()->setScale(contentScaleX_, contentScaleY_);
}

void SPButton::setContentScaleX(float scaleX) {
    contentScaleX_ = scaleX;
    getContentSprite()->setScaleX(scaleX);
}

void SPButton::setContentScaleY(float scaleY) {
    contentScaleY_ = scaleY;
    getContentSprite()->setScaleY(scaleY);
}

// The test runs in the parent's space: the area is the button's bounding box grown about its
// centre by the touch area scale, so it lies where the button is drawn however the parents
// are scaled or turned.
bool SPButton::isTouchingButton(const engine::Vec2& worldPoint) const {
    engine::Node* parent = getParent();
    // Without a parent there is no space to test in, so a detached button is never hit.
    if (!parent) return false;
    engine::Vec2 p = parent->convertToNodeSpace(worldPoint);
    engine::Rect box = getBoundingBox();
    // A box from x = 50 to 150 with a scale of 1.5 gives a width of 150 about the centre 100, so
    // the area runs from 25 to 175. The limit is in the same space and can only shrink that area.
    float w = box.size.width * touchAreaScaleX_;
    float h = box.size.height * touchAreaScaleY_;
    engine::Rect area(box.getMidX() - w * 0.5f, box.getMidY() - h * 0.5f, w, h);
    return area.containsPoint(p) && (!touchAreaLimit_ || touchAreaLimit_->containsPoint(p));
}

void SPButton::didSelectEffect() {
    switch (selectEffect_) {
        case SE_ELASTIC:
            // A spring still running from the last release would go on writing its scale over the
            // pressed one.
            getContentSprite()->stopActionByTag(kElasticActionTag);
            [[fallthrough]];
        case SE_SCALE:
            // Worked out from the rest scale and not the current one, so repeated calls during
            // moves do not shrink the content further: a rest scale of 1 stays at 0.925.
            getContentSprite()->setScale(contentScaleX_ * pressFactor_, contentScaleY_ * pressFactor_);
            break;
        default:
            break;
    }
}

void SPButton::didUnSelectEffect() {
    engine::Sprite* content = getContentSprite();
    switch (selectEffect_) {
        case SE_SCALE:
            content->setScale(contentScaleX_, contentScaleY_);
            break;
        case SE_ELASTIC: {
            // Moves outside the button call this again and again; stopping the old spring keeps
            // just one running, started afresh each time.
            content->stopActionByTag(kElasticActionTag);
            // One value for both axes: the spring always settles on the x rest scale.
            auto spring = engine::EaseElasticOut::create(
                engine::ScaleTo::create(kElasticReleaseDuration, contentScaleX_), kElasticPeriod);
            // The tag is how both effects find the spring to stop it.
            spring->setTag(kElasticActionTag);
            content->runAction(spring);
            break;
        }
        default:
            break;
    }
}

bool SPButton::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Only the first finger works.
    if (touch->getId() > 0) return false;
    if (!active_) return false;
    if (!isTouchingButton(touch->getLocation())) return false;
    // The hit test knows nothing of visibility, so a button hidden by itself or by its screen is
    // turned away here.
    if (!isShownWithAncestors(this)) return false;
    engine::RefPtr<SPButton> keepAlive(this);
    didSelectEffect();
    if (touchBeginCallback_) {
        // The copy keeps the function alive if the handler sets a new callback on the button while
        // it runs.
        ButtonCallback callback = touchBeginCallback_;
        callback(this);
    }
    // Accepting the touch is what brings its later moves and its end to this button.
    return true;
}

void SPButton::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::RefPtr<SPButton> keepAlive(this);
    // Tested on each move, so the inside or outside callback repeats for as long as the finger
    // moves there, not just when it crosses the edge. Sliding back in presses the button again.
    if (isTouchingButton(touch->getLocation())) {
        didSelectEffect();
        if (touchInsideCallback_) {
            ButtonCallback callback = touchInsideCallback_;
            callback(this);
        }
    } else {
        didUnSelectEffect();
        if (touchOutsideCallback_) {
            ButtonCallback callback = touchOutsideCallback_;
            callback(this);
        }
    }
}

void SPButton::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // A click handler often removes the screen this button is on; the button must outlive it.
    engine::RefPtr<SPButton> keepAlive(this);
    // Comes before the tests and callbacks, so the content returns to rest even when the finger is
    // lifted outside or no click follows.
    didUnSelectEffect();
    bool inside = isTouchingButton(touch->getLocation());
    // With a click callback set, the bool callback is not reached, not even for a release outside.
    if (clickCallback_) {
        if (!inside) return;
        // Done before the callback, so a handler that activates the button again has the last
        // word.
        if (unactiveAfterTouch_) setActive(false);
        playClickSound();
        VoidCallback callback = clickCallback_;
        callback();
        return;
    }
    if (boolClickCallback_ && inside) {
        // This path runs the handler alone: it neither plays the sound nor deactivates the button.
        BoolCallback callback = boolClickCallback_;
        (void)callback();
    }
}

void SPButton::playClickSound() const {
    if (clickSoundPath_.empty()) return;
    // The switch is read at each click, so a change in the settings counts from the next click on.
    if (!engine::UserDefault::getInstance()->getBoolForKey(kSoundEffectsKey, false)) return;
    engine::AudioEngine::getInstance().playEffect(clickSoundPath_, false, 1.f, 0.f, 1.f);
}
