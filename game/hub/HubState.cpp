/*
 * Writes the hub's part of the state dump as a run of JSON members, inside an object that the
 * caller has opened and will close. writeHubState calls the helpers one after another, and each
 * writes its own keys and closes whatever it opens. Menu, game over, pop-ups and share text are
 * read through the scene's getters, while the checkpoint, the ad counts and the director's
 * settings come from elsewhere and are reported without a scene too.
 */
#include "game/hub/HubState.h"

#include <utility>
#include <vector>

#include "engine/runtime/Director.h"
#include "game/hub/GameScene.h"
#include "game/progress/CheckPoints.h"
#include "game/progress/GiftButton.h"
#include "game/progress/GiftLayer.h"
#include "game/screens/GameOver.h"
#include "game/screens/MainMenu.h"
#include "platform/AdManager.h"
#include "sp/SPButton.h"

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

namespace {

// A missing menu still gets its key, with null as the value, so the set of members stays the same
// whether or not a scene exists.
void writeMenu(const MainMenu* menu, Writer& w) {
    w.Key("menu");
    if (!menu) {
        w.Null();
        return;
    }
    w.StartObject();
    w.Key("visible");
    w.Bool(menu->isVisible());
    w.Key("active");
    w.StartArray();
    const std::pair<const char*, const SPButton*> buttons[] = {
        {"leaderboards", menu->getLeaderboardsButton()},
        {"gift", menu->getGiftButton()},
        {"shop", menu->getShopButton()},
        {"help", menu->getHelpButton()},
    };
    // A button the menu does not have is skipped just like an inactive one. Names come out in
    // table order: with only gift and help active the array is ["gift","help"].
    for (const auto& [name, button] : buttons)
        if (button && button->isActive()) w.String(name);
    w.EndArray();
    w.Key("shop_pulse");
    w.Bool(menu->isShopPulsing());
    w.EndObject();
}

// The layer exists hidden during a run, so an object here does not mean the run has ended;
// "visible" tells that. Buttons are listed by visibility, where the menu's are listed by activity.
void writeGameOver(const GameOver* over, Writer& w) {
    w.Key("game_over");
    if (!over) {
        w.Null();
        return;
    }
    w.StartObject();
    w.Key("visible");
    w.Bool(over->isVisible());
    w.Key("buttons");
    w.StartArray();
    const std::pair<const char*, const SPButton*> buttons[] = {
        {"restart", over->getRestartButton()}, {"video", over->getVideoButton()},
        {"share", over->getShareButton()},     {"facebook", over->getFacebookButton()},
        {"twitter", over->getTwitterButton()},
    };
    for (const auto& [name, button] : buttons)
        if (button && button->isVisible()) w.String(name);
    w.EndArray();
    w.Key("unlock_bar");
    w.Bool(over->getUnlockBar() != nullptr);
    w.EndObject();
}

// Read from the store, so it shows the state after a step has been booked. With 20 points towards
// 25, a run of 10 reaches the target, and the dump then shows score 0, index 1, target 75.
void writeCheckpoint(Writer& w) {
    auto data = CheckPoints::getCheckPointsData();
    w.Key("checkpoint");
    w.StartObject();
    w.Key("score");
    w.Int(data->score);
    w.Key("index");
    w.Int(data->index);
    w.Key("target");
    w.Int(data->target);
    w.Key("unlock_count");
    w.Int(CheckPoints::get_unlocked_poselings_count());
    w.EndObject();
}

void writeAds(Writer& w) {
    auto ads = platform::AdManager::getInstance();
    w.Key("ads");
    w.StartObject();
    w.Key("since_full_screen");
    w.Int(ads->gameOverCount);
    w.Key("full_screen_shown");
    w.Int(ads->getInterstitialShowCount());
    w.EndObject();
}

void writePopups(const GameScene* hub, Writer& w) {
    w.Key("popups");
    w.StartArray();
    if (hub) {
        // The table order is the output order and follows the scene's z constants (gift 9,
        // tutorial 300, loading 500, pause 600, exit 1000), not the order of opening. A new pop-up
        // has to be entered at its z place. The loading cover has no getter and is found by its
        // tag.
        const std::pair<const char*, bool> popups[] = {
            {"gift", hub->getGiftLayer() != nullptr},
            {"shop", hub->getShopLayer() != nullptr},
            {"tutorial", hub->getTutorialLayer() != nullptr},
            {"loading", hub->getChildByTag(GameScene::kLoadingTag) != nullptr},
            {"pause", hub->getPauseLayer() != nullptr},
            {"exit", hub->getExitLayer() != nullptr},
        };
        for (const auto& [name, open] : popups)
            if (open) w.String(name);
    }
    w.EndArray();
}

void writeGiftPopup(const GameScene* hub, Writer& w) {
    w.Key("gift_popup");
    const GiftLayer* gift = hub ? hub->getGiftLayer() : nullptr;
    if (!gift) {
        w.Null();
        return;
    }
    w.StartObject();
    w.Key("state");
    w.Int(gift->getState());
    w.Key("views_shown");
    w.Int64(gift->getViewsShown());
    w.Key("coins_to_give");
    w.Int(gift->getCoinsToGive());
    w.EndObject();
}

void writeShare(const GameScene* hub, Writer& w) {
    engine::Director* director = engine::Director::getInstance();
    w.Key("time_scale");
    w.Double(director->getScheduler().getTimeScale());
    w.Key("touch_enabled");
    w.Bool(director->isTouchDispatchEnabled());
    w.Key("last_share");
    // An empty path means that this scene has shared nothing yet. The two members above are
    // written before this return because they do not depend on a share or a scene.
    if (!hub || hub->getLastSharePath().empty()) {
        w.Null();
        return;
    }
    w.StartObject();
    w.Key("path");
    w.String(hub->getLastSharePath().c_str());
    w.Key("text");
    w.String(hub->getLastShareText().c_str());
    w.EndObject();
}

}  // namespace

void writeHubState(const GameScene* hub, Writer& w) {
    writeMenu(hub ? hub->getMainMenu() : nullptr, w);
    writeGameOver(hub ? hub->getGameOver() : nullptr, w);
    writeCheckpoint(w);
    writeAds(w);
    writePopups(hub, w);
    writeGiftPopup(hub, w);
    writeShare(hub, w);
}
