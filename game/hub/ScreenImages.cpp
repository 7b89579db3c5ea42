/*
 * Builds the image lists from fixed tables, plus character pictures looked up from the shop and
 * the checkpoints on each call. A list from hub() or officeCharacters() therefore fits only the
 * moment it was made, and goes stale when a character is selected or unlocked. Both ask
 * CheckPoints for the next character to earn and must agree on it: the first adds that character,
 * the second leaves it out.
 */
#include "game/hub/ScreenImages.h"

#include "game/progress/CheckPoints.h"
#include "game/shop/ShopManager.h"
#include "game/world/Shop.h"

namespace {
constexpr const char* kHubImages[] = {
    "universal/logo.png",
    "universal/tap.png",
    "universal/ring.png",
    "gameplay/pattern.png",
    "gameplay/shadow.png",
    "gameplay_elements/circle.png",
    "gameplay_elements/circle_fire.png",
    "gameplay_elements/camera_field_1.png",
    "gameplay_elements/cubicle_wall.png",
    "buttons/leaderboards.png",
    "buttons/free_gift_timer.png",
    "buttons/free_gift_active.png",
    "buttons/free_gift_connecting1.png",
    "buttons/free_gift_connecting2.png",
    "buttons/free_gift_connecting3.png",
    "buttons/customize.png",
    "buttons/question_button.png",
    "buttons/restart.png",
    "buttons/video+35_full.png",
    "buttons/facebook.png",
    "buttons/twitter.png",
    "buttons/share.png",
    "buttons/pause_button.png",
    "unlockbar/item_slot.png",
    "unlockbar/mystery_man.png",
    "unlockbar/new_poseling.png",
    "unlockbar/beams.png",
    "unlockbar/rounded_line_beginning.png",
    "coins/x_sign.png",
    "coins/coin.png",
    "coins/coin_blur.png",
    "universal/crash_sign.png",
    "universal/game_over_spotlight.png",
    "pause/paused.png",
    "pause/resume.png",
    "pause/sound_on.png",
    "pause/sound_off.png",
};

// Shown once, before the first run: the splash, the loading cover and the tutorial.
constexpr const char* kStartImages[] = {
    "splash_morrowby/splash_morrowby_title.png",
    "splash_morrowby/splash_quilby_title.png",
    "loading/fake_loading_bg.png",
    "loading/loading2.png",
    "tutorial/popup_2_all.png",
    "tutorial/close.png",
};

// Only the fixed part of the shop; shop() adds the characters' pictures.
constexpr const char* kShopImages[] = {
    "shop/background.png",
    "shop/scroll_line.png",
    "shop/not_selected_bottle.png",
    "shop/selected_bottle.png",
    "shop/locked_bottle.png",
    "social_ball_unlock/Facebook_button.png",
    "social_ball_unlock/twitter_button.png",
    "buttons/back_button.png",
};

// The share button is in the hub's table as well. Each list is complete by itself, so lists joined
// together can hold the same path twice.
constexpr const char* kGiftImages[] = {
    "gift/popup.png",
    "gift/vU_zazo.png",
    "gift/x.png",
    "gift/viewers_icon.png",
    "gift/beams_background.png",
    "gift/get_rich.png",
    "gift/my_video.png",
    "gift/bar1.png",
    "gift/bar2.png",
    "gift/ffwd_button.png",
    "gift/background.png",
    "buttons/share.png",
};

// Taking the array by reference lets the compiler deduce N, so a table can grow without a count to
// update; a plain pointer would lose the length.
template <size_t N>
std::vector<std::string> list(const char* const (&images)[N]) {
    return std::vector<std::string>(std::begin(images), std::end(images));
}
}  // namespace

std::vector<std::string> ScreenImages::hub() {
    std::vector<std::string> images = list(kHubImages);
    auto shop = ShopManager::getInstance();
    images.push_back(Shop::getItemImgPath(shop->get_item_selected(GOTC_CAMERA_CHARACTERS), GOF_B));
    // The game over's unlock bar shows the next character to earn.
    GAME_OBJECT_TYPE next{};
    // Once every character is owned this is false, `next` holds no real choice and nothing is
    // added.
    if (CheckPoints::next_unlockable(next))
        for (GAME_OBJECT_FRAME frame : {GOF_B, GOF_C}) images.push_back(Shop::getItemImgPath(next, frame));
    return images;
}

std::vector<std::string> ScreenImages::officeCharacters() {
    GAME_OBJECT_TYPE next{};
    const bool earning = CheckPoints::next_unlockable(next);
    std::vector<std::string> images;
    for (GAME_OBJECT_TYPE type : Shop::getItems(GOTC_OFFICE_CHARACTERS, -1)) {
        // `earning` has to be tested first: when nothing is left to earn, `next` keeps its zero
        // value, which must not be taken for a character to skip. With three office characters,
        // one of them next, the result is 2 x 4 = 8 paths.
        if (earning && type == next) continue;
        for (GAME_OBJECT_FRAME frame : {GOF_A, GOF_B, GOF_C, GOF_D})
            images.push_back(Shop::getItemImgPath(type, frame));
    }
    return images;
}

std::vector<std::string> ScreenImages::start() {
    return list(kStartImages);
}

// One picture per character, the same GOF_B frame that hub() lists for the selected one, so that
// path appears in both lists.
std::vector<std::string> ScreenImages::shop() {
    std::vector<std::string> images = list(kShopImages);
    for (GAME_OBJECT_TYPE type : Shop::getItems(GOTC_CAMERA_CHARACTERS, -1))
        images.push_back(Shop::getItemImgPath(type, GOF_B));
    return images;
}

std::vector<std::string> ScreenImages::gift() {
    return list(kGiftImages);
}
