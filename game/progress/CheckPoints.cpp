#include "game/progress/CheckPoints.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/shop/PurchaseJournal.h"
#include "game/shop/ShopManager.h"
#include "game/world/Shop.h"
#include "platform/Plugins.h"
#include "sp/SPUserDefault.h"

namespace {
constexpr std::array<int, 8> kTargets = {25, 75, 150, 200, 250, 300, 400, 500};
constexpr int kLastTarget = 500;
constexpr int kAnalyticsSessions = 4;

int readInt(const char* key) {
    return SPUserDefault::getInstance()->getIntegerForKey(key, 0);
}
void writeInt(const char* key, int value) {
    SPUserDefault::getInstance()->setIntegerForKey(key, value);
}
}  // namespace

int CheckPointsData::percent() const {
    if (target <= 0) return 0;
    return std::min(static_cast<int>(static_cast<int64_t>(score) * 100 / target), 100);
}

void CheckPoints::add_checkpoint_score(int score) {
    writeInt(kOverallKey, readInt(kOverallKey) + score);
    writeInt(kScoreKey, std::max(0, readInt(kScoreKey) + score));
}

int CheckPoints::get_checkpoint_index() {
    return readInt(kIndexKey);
}

int CheckPoints::get_unlocked_poselings_count() {
    return readInt(kUnlockCountKey);
}

int CheckPoints::get_target(int index) {
    if (index >= 0 && index < static_cast<int>(kTargets.size())) return kTargets[static_cast<size_t>(index)];
    // A damaged negative index reads as the first checkpoint rather than past the table.
    return index < 0 ? kTargets.front() : kLastTarget;
}

std::unique_ptr<CheckPointsData> CheckPoints::getCheckPointsData() {
    auto data = std::make_unique<CheckPointsData>();
    data->score = readInt(kScoreKey);
    data->index = readInt(kIndexKey);
    data->target = get_target(data->index);
    data->nextIndex = data->index + 1;
    return data;
}

bool CheckPoints::next_unlockable(GAME_OBJECT_TYPE& item) {
    auto shop = ShopManager::getInstance();
    for (GAME_OBJECT_TYPE candidate : Shop::getPoselingsUnlockableList()) {
        if (!shop->is_item_purchased(candidate)) {
            item = candidate;
            return true;
        }
    }
    return false;
}

CheckPoints::StepResult CheckPoints::run_step(int score, GAME_OBJECT_TYPE item) {
    add_checkpoint_score(score);
    StepResult result;
    result.data = getCheckPointsData();
    CheckPointsData& data = *result.data;
    data.lastRunScore = score;
    result.reached = data.score >= data.target;
    if (!result.reached) return result;

    data.reached = 1;
    const int unlocked = readInt(kUnlockCountKey) + 1;
    {
        // The checkpoint passed and the character it unlocks land in one store write: a crash
        // before the shop file holds the character leaves it noted, and the next launch records it.
        engine::UserDefault::Batch together(*engine::UserDefault::getInstance());
        writeInt(kIndexKey, std::max(data.index + 1, 0));
        writeInt(kScoreKey, 0);
        writeInt(kUnlockCountKey, unlocked);
        PurchaseJournal::add(item);
    }
    // The shop file after the store, so a crash cannot leave the character without the checkpoint
    // passed either (a failed flush is retried by the store; the character is free all the same).
    (void)engine::UserDefault::getInstance()->flush();
    ShopManager::getInstance()->recordNotedItems();
    const int session = Game::getSession();
    if (session <= kAnalyticsSessions)
        platform::Plugins::analytics().logEvent("SESSION_" + std::to_string(session), "POSELING_COUNT",
                                                std::to_string(unlocked), 0);
    return result;
}
