#pragma once
// The player's "video" in the gift pop-up: an office of six depth layers, each carrying one of
// the player's office characters, that a virtual camera pans across while zooming in, the
// layers dropping out one by one. Moving the node moves each layer by its own ratio.
//
// The node has no content size: at its home position (the start point) every layer's centre
// sits on the node's position, so the film is centred on the start point.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/ParallaxNode.h"
#include "game/world/GameObjectType.h"

namespace engine {
class Sprite;
}  // namespace engine

class ParallaxBackground : public engine::ParallaxNode {
  public:
    static constexpr int kLayerCount = 6;
    // Tag of the film's action on the node.
    static constexpr int kVideoActionTag = 2211;
    // Three pans of 2.5 s each way.
    static constexpr float kVideoDuration = 15.f;

    // `size` is the film's frame; `startPoint` its home position in the parent's space.
    static engine::RefPtr<ParallaxBackground> createWithSize(const engine::Size& size,
                                                             const engine::Vec2& startPoint);
    ParallaxBackground();
    ~ParallaxBackground() override;

    bool initWithSize(const engine::Size& size, const engine::Vec2& startPoint);

    // Starts the film; nothing while it runs.
    void play_video();
    // Ends the film: layers back in place, node home, the dark overlay on, then onStop.
    void stop_video();
    // A new sprite of the office background with the front three characters, for the share card.
    engine::RefPtr<engine::Sprite> get_share_image() const;
    // Takes the next character (lastType) and gives its "d" image; girl 1 once none are left.
    std::string get_chars_name();
    static engine::Vec2 get_char_anchor(GAME_OBJECT_TYPE type);

    virtual const engine::Size& getSize() const { return size_; }
    virtual const engine::Vec2& getStartPoint() const { return startPoint_; }
    virtual const std::vector<GAME_OBJECT_TYPE>& getCharacters() const { return characters_; }
    virtual GAME_OBJECT_TYPE getLastType() const { return lastType_; }
    virtual int getLeftPans() const { return leftPans_; }
    virtual int getRightPans() const { return rightPans_; }
    // Run at the end of every stop_video (the gift video hooks its end here).
    virtual void setOnStop(std::function<void()> onStop) { onStop_ = std::move(onStop); }

    // Layer i and its character, i from 1 to 6.
    engine::Node* getLayer(int i) const { return layers_.at(static_cast<size_t>(i - 1)); }
    engine::Sprite* getCharacterSprite(int i) const {
        return characterSprites_.at(static_cast<size_t>(i - 1));
    }
    // The image each layer's character shows, layer 1 first.
    const std::array<std::string, kLayerCount>& getCharacterImages() const { return characterImages_; }
    // None before the first stop.
    engine::Sprite* getDarkOverlay() const { return darkOverlay_; }
    bool isPlaying() const;

  private:
    void leftPanStep();
    void rightPanStep();
    void resetScene();
    engine::Vec2 layerOffset(float ratio) const;

    engine::Size size_;
    engine::Vec2 startPoint_;
    std::vector<GAME_OBJECT_TYPE> characters_;
    GAME_OBJECT_TYPE lastType_ = GOT_GIRL_1;
    std::array<engine::Node*, kLayerCount> layers_{};
    std::array<engine::Sprite*, kLayerCount> characterSprites_{};
    std::array<std::string, kLayerCount> characterImages_;
    engine::Sprite* darkOverlay_ = nullptr;
    int leftPans_ = 0;
    int rightPans_ = 0;
    std::function<void()> onStop_;
};
