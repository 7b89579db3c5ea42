#pragma once
// The checkpoint bookkeeping over the protected settings store: every run's score counts
// towards the current target; reaching it unlocks the next office character and starts the
// next, higher target from 0. Main thread only.

#include <memory>

#include "game/progress/CheckPointsData.h"
#include "game/world/GameObjectType.h"

class CheckPoints {
  public:
    static constexpr const char* kScoreKey = "checkpointscore";
    static constexpr const char* kIndexKey = "checkpointindex";
    static constexpr const char* kUnlockCountKey = "poselingsunlockcount";
    static constexpr const char* kOverallKey = "checkpointscoreoverall";

    // The checkpoint score never goes below 0.
    static void add_checkpoint_score(int score);
    static int get_checkpoint_index();
    static int get_unlocked_poselings_count();
    // 25, 75, 150, 200, 250, 300, 400, 500 for indices 0 to 7, then 500.
    static int get_target(int index);
    // Score, target, index and next index from the store.
    static std::unique_ptr<CheckPointsData> getCheckPointsData();

    // The first character of the unlock order not owned yet; false when all are owned.
    static bool next_unlockable(GAME_OBJECT_TYPE& item);

    // What a game over's step did: the record to show (none when the step did not run) and
    // whether the character was unlocked.
    struct StepResult {
        std::unique_ptr<CheckPointsData> data;
        bool reached = false;
    };
    // Counts a run's score and unlocks `item` when the target is reached (the record keeps
    // the score from before the reset, so the bar fills to 100 %). Sessions up to 4 log the
    // new unlock count.
    static StepResult run_step(int score, GAME_OBJECT_TYPE item);
};
