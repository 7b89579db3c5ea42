#pragma once
// The quit / exit-to-menu confirmation: a dimmed screen with a dialog that springs up from
// below, a question and YES and NO buttons. It swallows every touch, so nothing under it can
// be touched. The hub sets the buttons' handlers.

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "game/screens/ExitType.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class SPButton;

class ExitLayer : public engine::Layer {
  public:
    static engine::RefPtr<ExitLayer> create();
    ExitLayer();
    ~ExitLayer() override;
    bool init() override;

    // Stores the type and sets the matching question; an unknown type leaves the title.
    void setType(exit_type type);
    exit_type getType() const { return type_; }

    // The parts, each made on first use.
    SPButton* getYesButton();
    SPButton* getNoButton();
    engine::Label* getTitleLabel();
    // The dialog.
    engine::Sprite* getPopupSprite();
    // The invisible portrait frame the dialog sits in.
    engine::Sprite* getFrame();

  private:
    engine::RefPtr<SPButton> makeButton(const char* text, float offsetInWidths);
    // Narrows the title, when it is wider, to the room the buttons leave between their margins.
    void fitTitle();

    exit_type type_ = EXIT_QUIT_GAME;
    engine::Sprite* popupSprite_ = nullptr;
    SPButton* yesButton_ = nullptr;
    SPButton* noButton_ = nullptr;
    engine::Label* titleLabel_ = nullptr;
    engine::Sprite* frame_ = nullptr;
};
