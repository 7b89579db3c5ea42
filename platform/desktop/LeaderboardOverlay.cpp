/*
 * Shows the best scores as a full-screen sheet over the running scene and takes touches and the
 * back key until it is closed. showOnRunningScene() replaces any open sheet, and create() prepares
 * the labels and listeners without registering them. onEnter() registers the listeners and holds
 * the sheet's siblings through sceneUnder_; onExit() undoes both. Lifting a finger or the back key
 * calls close(), which takes the sheet off the scene.
 */
#include "platform/desktop/LeaderboardOverlay.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "sp/SPFont.h"

namespace platform {

namespace {
constexpr engine::Color4B kSheet{0, 0, 0, 215};
// Ahead of the game's ordinary listeners, yet behind the guards of DesktopHostView, which use the
// lowest int: an open ad gets the input first.
constexpr int kListenerPriority = -1000;
}  // namespace

LeaderboardOverlay* LeaderboardOverlay::showOnRunningScene(const std::map<std::string, long>& boards) {
    auto* director = engine::Director::getInstanceIfAlive();
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene) return nullptr;
    // The old sheet leaves before the new one enters, so at most one is open under this name and
    // the new one does not hold the old as a sibling.
    if (engine::Node* open = scene->getChildByName(kName)) open->removeFromParent();
    auto overlay = create(boards);
    if (!overlay) return nullptr;
    scene->addChild(overlay, kZOrder, kName);
    return overlay;
}

engine::RefPtr<LeaderboardOverlay> LeaderboardOverlay::create(const std::map<std::string, long>& boards) {
    auto overlay = engine::make<LeaderboardOverlay>();
    return overlay->initWithBoards(boards) ? overlay : nullptr;
}

// The listeners' handlers capture a bare this, so they are removed here as well, for a sheet that
// goes without passing through onExit().
LeaderboardOverlay::~LeaderboardOverlay() {
    if (auto* director = engine::Director::getInstanceIfAlive()) {
        director->getEventDispatcher().removeEventListener(listener_);
        director->getEventDispatcher().removeEventListener(keys_);
    }
}

// Boards come in the map's name order, one to a line: {a: 5, b: 12} gives "a: 5" above "b: 12".
// The break goes before each line but the first, so none trails.
std::string LeaderboardOverlay::boardText(const std::map<std::string, long>& boards) {
    if (boards.empty()) return "No scores yet";
    std::string text;
    for (const auto& [name, best] : boards) {
        if (!text.empty()) text += "\n";
        text += name + ": " + std::to_string(best);
    }
    return text;
}

bool LeaderboardOverlay::initWithBoards(const std::map<std::string, long>& boards) {
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    if (!LayerColor::initWithColor(kSheet, size.width, size.height)) return false;

    // A hundredth of the height, so text scales with the window: at 1000 high the title is 50, the
    // scores 30 and the hint 25.
    const float unit = size.height * 0.01f;
    auto title = engine::Label::createWithTTF("LEADERBOARDS", kLabelFont, 5.f * unit);
    auto lines = engine::Label::createWithTTF(boardText(boards), kLabelFont, 3.f * unit,
                                              {0.9f * size.width, 0.f}, engine::TextHAlignment::Center);
    auto hint = engine::Label::createWithTTF("tap to close", kLabelFont, 2.5f * unit);
    // One missing label refuses the whole sheet, before any child is added or listener made;
    // create() then returns null.
    if (!title || !lines || !hint) return false;
    title->setPosition(0.5f * size.width, 0.7f * size.height);
    lines->setPosition(0.5f * size.width, 0.5f * size.height);
    hint->setPosition(0.5f * size.width, 0.25f * size.height);
    hint->setOpacity(180);
    for (engine::Label* label : {title.get(), lines.get(), hint.get()}) {
        label->setColor(engine::Color3B::white());
        addChild(label);
    }

    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // Closed when the finger lifts: a listener that leaves while claiming would not swallow.
    listener_->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener_->onTouchEnded = [this](engine::Touch*, engine::Event*) { close(); };

    // The back key closes the sheet when it is let go, as the game acts on it; neither half of
    // the press reaches the game.
    keys_ = engine::EventListenerKeyboard::create();
    // Only the back key is stopped here; other keys go on to the game while the sheet is open.
    keys_->onKeyPressed = [](engine::KeyCode key, engine::Event* event) {
        if (key == engine::KeyCode::Back) event->stopPropagation();
    };
    keys_->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        if (key != engine::KeyCode::Back) return;
        event->stopPropagation();
        close();
    };
    return true;
}

void LeaderboardOverlay::onEnter() {
    LayerColor::onEnter();
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The check keeps a sheet that enters again from being registered twice.
    if (!listener_->isRegistered())
        dispatcher.addEventListenerWithFixedPriority(listener_, kListenerPriority);
    if (!keys_->isRegistered()) dispatcher.addEventListenerWithFixedPriority(keys_, kListenerPriority);
    // Covers the siblings present at this moment; a node added to the scene later is not held.
    if (Node* parent = getParent())
        for (const auto& sibling : parent->getChildren())
            if (sibling.get() != this) sceneUnder_.hold(*sibling);
}

void LeaderboardOverlay::onExit() {
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher.removeEventListener(listener_);
    dispatcher.removeEventListener(keys_);
    sceneUnder_.release();
    LayerColor::onExit();
}

void LeaderboardOverlay::close() {
    // The handler that calls this runs on: the overlay must outlive its removal.
    engine::RefPtr<LeaderboardOverlay> self(this);
    // Listeners go first, so no further event can call close() again, even if the sheet is not
    // running and removal brings no onExit().
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher.removeEventListener(listener_);
    dispatcher.removeEventListener(keys_);
    removeFromParent();
}

}  // namespace platform
