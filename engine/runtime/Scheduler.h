#pragma once
// Runs per-frame updates and timed callbacks in a fixed order: updates by priority (lower
// first) then by registration, then timers by registration. Entries may be added or removed
// from inside a callback; additions run from the next frame.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
  public:
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    using Callback = std::function<void(float)>;

    // Multiplies every dt handed to updates, timers and actions (the gift pop-up uses 4).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // `target` receives update(dt) every frame.
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);

    // A keyed callback on `target` (a target may be any pointer used as an owner key).
    // Scheduling an existing key again updates its interval, repeat and delay.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    // Marks a scheduled callback that changes nothing drawn (a model's clock, a retry): its
    // runs do not count in getRunCount(), so they never cost a redrawn frame.
    void setQuiet(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // One frame; dt is the unscaled frame time in seconds.
    void update(float dt);
    // Updates and callbacks run so far; a frame that ran none changed nothing through here.
    uint64_t getRunCount() const { return runCount_; }

  private:
    struct UpdateEntry {
        Node* target;
        int priority;
        uint64_t order;
        bool paused;
        bool dead;
    };
    struct TimerEntry {
        Callback callback;
        const void* target;
        std::string key;
        float interval;
        unsigned repeat;  // extra runs after the first
        float delay;
        float elapsed;
        unsigned timesRun;
        bool paused;
        bool dead;
        bool fresh;  // added during this frame's update; runs from the next frame
        bool quiet = false;
    };

    TimerEntry* findTimer(const std::string& key, const void* target);
    const TimerEntry* findTimer(const std::string& key, const void* target) const;
    void runTimer(size_t index, float dt);
    void compact();

    std::vector<UpdateEntry> updates_;
    std::vector<TimerEntry> timers_;
    std::vector<const void*> pausedTargets_;  // targets paused before they scheduled anything
    uint64_t nextOrder_ = 0;
    uint64_t runCount_ = 0;
    float timeScale_ = 1.f;
    bool updating_ = false;
};

}  // namespace engine
