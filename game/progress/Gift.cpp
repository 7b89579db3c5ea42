/*
 * Derives the gift's state from a stored count and a named timer, and keeps nothing in memory. The
 * count picks both the wait and the reward table, so raising it in set_receive_gift moves the
 * whole schedule on; a reward meant for the current gift has to be drawn before that call.
 */
#include "game/progress/Gift.h"

#include <array>

#include "engine/base/Random.h"
#include "sp/SPTimers.h"
#include "sp/SPUserDefault.h"

namespace {
constexpr std::array kFirstRewards{200, 210, 215, 220, 230};
constexpr std::array kLaterRewards{75, 85, 90, 95, 100, 105, 110, 115, 120, 125};
}  // namespace

int Gift::get_gifts_collected_count() {
    return SPUserDefault::getInstance()->getIntegerForKey(kCountKey, 0);
}

int Gift::get_waiting_time(int collected) {
    switch (collected) {
        case 0:
            return 300;
        case 1:
            return 1800;
        case 2:
            return 7200;
        default:
            return 28800;
    }
}

int64_t Gift::get_time_left() {
    return SPTimers::getInstance()->getTimeLeft(kTimerKey, get_waiting_time(get_gifts_collected_count()));
}

bool Gift::is_gift_ready() {
    // A never-started timer reads 0 and so counts as ready here; GiftButton::computeState handles
    // that case itself.
    return get_time_left() <= 0;
}

std::string Gift::get_time_left_str() {
    const int64_t left = get_time_left();
    if (left < 0) return {};
    return SPTimers::getTimeString(left, left >= 3600 ? TF_HH_MM_SS : TF_MM_SS);
}

void Gift::set_receive_gift() {
    SPTimers::getInstance()->start(kTimerKey);
    auto store = SPUserDefault::getInstance();
    store->setIntegerForKey(kCountKey, get_gifts_collected_count() + 1);
}

int Gift::get_gift_reward() {
    if (get_gifts_collected_count() == 0)
        return kFirstRewards[static_cast<size_t>(
            engine::randomInt(0, static_cast<int>(kFirstRewards.size()) - 1))];
    return kLaterRewards[static_cast<size_t>(
        engine::randomInt(0, static_cast<int>(kLaterRewards.size()) - 1))];
}
