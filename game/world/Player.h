#pragma once
// The node the player steers: an invisible square carrier holding the selected camera-character
// skin (with the body that crashes and picks up) and, in front of it, the translucent camera
// field whose body films the office characters. The play loop moves and turns the carrier; the
// skin follows the shop selection through refresh_skin().

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "game/world/GameObject.h"

class Player : public GameObject {
  public:
    // A configured player sized from the play container (a square of 0.08 × its height); none
    // when the node fails to initialise.
    static engine::RefPtr<Player> createWithContainerSize(const engine::Size& containerSize);

    // Builds the skin, the camera field and their bodies; called once on creation.
    void configure() override;
    // Re-reads the selected skin and swaps texture, body and recording dot in place.
    void refresh_skin();

    // Hooks for the start and end of a run; nothing to do yet.
    void drive_hoverboard() {}
    void stop_hoverboard() {}
    // The run is over: the recording dot goes out (and stops costing a window a frame a step).
    void stop_recording();

    engine::Sprite* getSkin() const { return skin; }
    engine::Sprite* getCameraField() const { return cameraField; }
    // Present only while the first camera character is selected.
    engine::Sprite* getRecordingDot() const { return recordingDot; }

  private:
    // The selected camera character, or the first one when the stored selection is not a
    // camera character (a damaged save).
    static GAME_OBJECT_TYPE selectedSkin();
    void attachSkinBody(GAME_OBJECT_TYPE skinType);
    void fitSkin();
    void addRecordingDot();

    // Non-owning: the node tree holds these children.
    engine::Sprite* skin = nullptr;
    engine::Sprite* cameraField = nullptr;
    engine::Sprite* recordingDot = nullptr;
};
