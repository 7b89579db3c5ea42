#pragma once
// The push button of every screen: a transparent sprite that only says where the button is,
// carrying a visible child (the content sprite). The touch area may be larger than the image;
// the content sprite shrinks while pressed and springs back on release; a click plays a sound
// and runs the click callback when the finger is lifted over the button. Main thread only.
//
// The click sound is played straight through the engine's audio, honouring the player's
// effects switch ("gamesoundEffects" in the engine's settings store, off when absent), so the
// toolkit needs nothing from the shell. Callers may replace the sound's path.

#include <functional>
#include <optional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "sp/SelectEffect.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Label;
class Touch;
}  // namespace engine

class SPButton : public engine::Sprite {
  public:
    using ButtonCallback = std::function<void(SPButton*)>;
    using VoidCallback = std::function<void()>;
    using BoolCallback = std::function<bool()>;

    // Tag of the elastic release action on the content sprite.
    static constexpr int kElasticActionTag = 10;
    static constexpr float kDefaultPressFactor = 0.925f;
    // The path of the click sound every button starts with.
    static const char* const kDefaultClickSoundPath;
    // The font of the label getLabel() makes when there is none.
    static const char* const kDefaultLabelFont;

    // Each returns none when the sprite's own initialisation fails.
    static engine::RefPtr<SPButton> createWithImage(const std::string& path);
    static engine::RefPtr<SPButton> createWithSize(const engine::Size& size);
    static engine::RefPtr<SPButton> createWithTTF(const engine::Size& size, const std::string& text,
                                                  const std::string& fontFile, float fontSize);

    // Registers the button's touch listener; subclasses call one of the init functions next.
    SPButton();
    ~SPButton() override;

    // The content sprite shows the image; the button takes the image's size.
    bool initWithImage(const std::string& path);
    // The content sprite is a plain rectangle of the button's size.
    bool initWithSize(const engine::Size& size);
    // As initWithSize, with an invisible rectangle and a label of the text on it.
    bool initWithTTF(const engine::Size& size, const std::string& text, const std::string& fontFile,
                     float fontSize);

    virtual bool getUnactiveAfterTouch() const { return unactiveAfterTouch_; }
    virtual void setUnactiveAfterTouch(bool unactiveAfterTouch) { unactiveAfterTouch_ = unactiveAfterTouch; }
    virtual SELECT_EFFECT getSelect_effect() const { return selectEffect_; }
    virtual void setSelect_effect(SELECT_EFFECT effect) { selectEffect_ = effect; }
    virtual bool getActive() const { return active_; }
    virtual void setActive(bool active) { active_ = active; }
    // The label, or none.
    virtual engine::Label* getLabel() const { return label_; }
    // Keeps `label` as the button's label (the caller adds it to the tree).
    virtual void setLabel(engine::Label* label) { label_ = label; }
    bool isActive() const { return active_; }

    // The content sprite, made empty when there is none yet.
    engine::Sprite* getContentSprite();
    // The label, made (empty text, default font, scaled size 40) on the content sprite when
    // there is none yet.
    engine::Label* getLabel();

    // Stores the size and lays the button out again (reloadContentSize).
    void setContentSize(const engine::Size& size) override;
    void reloadContentSize();
    const engine::Size& getSize() const { return size_; }

    // The touch area is the bounding box times these.
    void setTouchAreaScale(float scale);
    void setTouchAreaScaleX(float scaleX) { touchAreaScaleX_ = scaleX; }
    void setTouchAreaScaleY(float scaleY) { touchAreaScaleY_ = scaleY; }
    float getTouchAreaScaleX() const { return touchAreaScaleX_; }
    float getTouchAreaScaleY() const { return touchAreaScaleY_; }
    // Cuts the touch area to a rectangle in the parent's space (edges included), so a wide
    // area does not reach over the controls next to it; none: no cut.
    void setTouchAreaLimit(std::optional<engine::Rect> limit) { touchAreaLimit_ = limit; }
    const std::optional<engine::Rect>& getTouchAreaLimit() const { return touchAreaLimit_; }

    // The content sprite's scale at rest; setting applies it to the content sprite.
    void setContentScale(float scale);
    void setContentScaleX(float scaleX);
    void setContentScaleY(float scaleY);
    float getContentScale() const { return contentScale_; }
    float getContentScaleX() const { return contentScaleX_; }
    float getContentScaleY() const { return contentScaleY_; }

    // The content scale multiplier while pressed.
    void setPressFactor(float factor) { pressFactor_ = factor; }
    float getPressFactor() const { return pressFactor_; }

    // Played on a click; empty: no sound.
    void setClickSoundPath(const std::string& path) { clickSoundPath_ = path; }
    const std::string& getClickSoundPath() const { return clickSoundPath_; }

    // Each replaces the one before.
    void setTouchBeginCallback(ButtonCallback callback) { touchBeginCallback_ = std::move(callback); }
    void setTouchInsideCallback(ButtonCallback callback) { touchInsideCallback_ = std::move(callback); }
    void setTouchOutsideCallback(ButtonCallback callback) { touchOutsideCallback_ = std::move(callback); }
    // The click callback.
    void setVoidTouchDownCallback(VoidCallback callback) { clickCallback_ = std::move(callback); }
    // A click callback whose result is ignored; runs only when no click callback is set.
    void setBoolTouchDownCallback(BoolCallback callback) { boolClickCallback_ = std::move(callback); }

    // Whether a point in world coordinates lies in the touch area (edges included).
    bool isTouchingButton(const engine::Vec2& worldPoint) const;

    // The press and release effects of the select effect.
    void didSelectEffect();
    void didUnSelectEffect();

    // The touch listener's handlers; cancelled touches go to onTouchEnded.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);

  private:
    void playClickSound() const;

    engine::Sprite* contentSprite_ = nullptr;
    engine::Size size_;
    float touchAreaScaleX_ = 1.f;
    float touchAreaScaleY_ = 1.f;
    std::optional<engine::Rect> touchAreaLimit_;
    float contentScale_ = 1.f;
    float contentScaleX_ = 1.f;
    float contentScaleY_ = 1.f;
    ButtonCallback touchBeginCallback_;
    VoidCallback clickCallback_;
    BoolCallback boolClickCallback_;
    ButtonCallback touchOutsideCallback_;
    ButtonCallback touchInsideCallback_;
    float pressFactor_ = kDefaultPressFactor;
    std::string clickSoundPath_;
    bool unactiveAfterTouch_ = false;
    SELECT_EFFECT selectEffect_ = SE_ELASTIC;
    bool active_ = true;
    engine::Label* label_ = nullptr;
};
