/*
 * Works out the current screen by asking the hub scene which layers it holds, in an order where
 * whatever covers the others is asked first. Places for taps come from the same tree: a node's
 * centre is taken to the world and then to frame pixels, and refused if hidden or outside the
 * frame. Nothing is cached, so each answer describes the tree at the moment of the call and should
 * be asked for again once the screen changes.
 */
#include "app/autoplay/ScreenReader.h"

#include <functional>

#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "game/hub/GameScene.h"
#include "game/progress/GiftLayer.h"
#include "game/screens/GameOver.h"
#include "game/screens/MainMenu.h"
#include "game/shop/ShopLayer.h"
#include "game/shop/ShopLayerCell.h"
#include "game/world/Gameplay.h"
#include "platform/NativeHelper.h"
#include "platform/desktop/DesktopHost.h"
#include "sp/SPButton.h"

namespace autoplay {

namespace {

// A hidden ancestor hides the whole branch, so the walk goes up to the root. A null node would
// count as shown; the caller rules that out first.
bool shown(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

}  // namespace

const char* screenName(Screen screen) {
    switch (screen) {
        case Screen::Starting:
            return "starting";
        case Screen::Overlay:
            return "ad";
        case Screen::Exit:
            return "exit";
        case Screen::Tutorial:
            return "tutorial";
        case Screen::Menu:
            return "menu";
        case Screen::Playing:
            return "playing";
        case Screen::Paused:
            return "pause";
        case Screen::GameOver:
            return "game_over";
        case Screen::Shop:
            return "shop";
        case Screen::Gift:
            return "gift";
    }
    return "?";
}

// Looks at the running scene's direct children only, and gives null when none of them is the hub.
GameScene* ScreenReader::hub() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (auto* found = dynamic_cast<GameScene*>(child.get())) return found;
    return nullptr;
}

const Gameplay* ScreenReader::gameplay() {
    GameScene* scene = hub();
    return scene ? scene->getGameplay() : nullptr;
}

Screen ScreenReader::current() const {
    // On any other host the cast gives null and the overlay test is skipped.
    if (auto* host = dynamic_cast<const platform::DesktopHost*>(&platform::NativeHelper::host()))
        if (host->overlay() != platform::DesktopOverlay::None) return Screen::Overlay;
    GameScene* scene = hub();
    if (!scene || scene->getRestarting() || scene->getChildByTag(GameScene::kLoadingTag))
        return Screen::Starting;
    // Layers are asked before the play layer's own flags: a pause during a started run must read
    // as Paused, not Playing.
    if (scene->getExitLayer()) return Screen::Exit;
    if (scene->getTutorialLayer()) return Screen::Tutorial;
    if (scene->getPauseLayer()) return Screen::Paused;
    if (scene->getShopLayer()) return Screen::Shop;
    if (scene->getGiftLayer()) return Screen::Gift;
    const Gameplay* play = scene->getGameplay();
    if (!play) return Screen::Starting;
    // Asked before the started flag, so a run that is over reads as GameOver even if that flag is
    // still set.
    if (play->getOver()) return Screen::GameOver;
    if (play->getStarted()) return Screen::Playing;
    return Screen::Menu;
}

std::optional<engine::Vec2> ScreenReader::nodePlace(const engine::Node* node) {
    if (!node || !shown(node)) return std::nullopt;
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 world = node->convertToWorldSpace({0.5f * size.width, 0.5f * size.height});
    const engine::Vec2 pixel = engine::Director::getInstance()->convertToUI(world);
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    // A centre off the frame cannot be tapped, even though the node counts as visible; one exactly
    // on the edge is still accepted.
    if (pixel.x < 0.f || pixel.y < 0.f || pixel.x > frame.width || pixel.y > frame.height)
        return std::nullopt;
    return pixel;
}

std::optional<engine::Vec2> ScreenReader::buttonPlace(const engine::Node* button) {
    auto* sp = dynamic_cast<const SPButton*>(button);
    // A node that is no SPButton is refused in the same way as an inactive button, so other nodes
    // have to go through nodePlace.
    if (!sp || !sp->isActive()) return std::nullopt;
    return nodePlace(button);
}

std::optional<engine::Vec2> ScreenReader::buyableShopCell() {
    GameScene* scene = hub();
    ShopLayer* shop = scene ? scene->getShopLayer() : nullptr;
    if (!shop) return std::nullopt;
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    std::optional<engine::Vec2> found;
    // A named std::function lets the walk call itself. It goes depth first and stops at the first
    // fitting cell in child order.
    std::function<void(const engine::Node*)> visit = [&](const engine::Node* node) {
        if (found) return;
        if (auto* cell = dynamic_cast<const ShopLayerCell*>(node)) {
            // The bottle gives the place to tap, so a cell without one is passed over even if its
            // character is still to buy.
            if (!cell->isPurchased() && cell->getItem() && !cell->findSocialCircle() && cell->getBottle()) {
                auto place = nodePlace(cell->getBottle());
                // Clear of the title bar and the bottom edge, where the grid is cut off.
                if (place && place->y > frame.height * 0.2f && place->y < frame.height * 0.85f) found = place;
            }
            // Cells are not searched inside, whether or not they fitted.
            return;
        }
        for (const auto& child : node->getChildren()) visit(child.get());
    };
    visit(shop);
    return found;
}

}  // namespace autoplay
