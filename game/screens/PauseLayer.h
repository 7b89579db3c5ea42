#pragma once
// The pause pop-up: a dark cover with the paused title, a resume button and the sound switch.
// Showing it pauses the music; removeMe fades it out and resumes the music 0.55 s later.
// The hub sets the resume button's handler.

#include <functional>

#include "engine/base/Ref.h"
#include "game/screens/GameLayer.h"

class SPButton;

class PauseLayer : public GameLayer {
  public:
    static constexpr float kFadeOutDuration = 0.5f;
    // After this the music is back and the `done` of removeMe runs.
    static constexpr float kRemoveDelay = 0.55f;

    static engine::RefPtr<PauseLayer> create();
    bool init() override;

    // Shows the image of the current sound setting.
    void refreshSound();
    // Turns the sound setting over, then refreshSound().
    void didSelectSoundButton();
    // Makes both buttons inert, fades the whole layer out and, after 0.55 s, resumes the music
    // and calls `done` (if set).
    void removeMe(std::function<void()> done);

    SPButton* getResumeButton() const { return resumeButton_; }
    SPButton* getSoundButton() const { return soundButton_; }

  private:
    SPButton* resumeButton_ = nullptr;
    SPButton* soundButton_ = nullptr;
};
