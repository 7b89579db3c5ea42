#include "engine/runtime/Scheduler.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    for (auto& e : updates_) {
        if (e.target == target && !e.dead) {
            e.priority = priority;
            return;
        }
    }
    UpdateEntry entry{target, priority, nextOrder_++, paused, false};
    // Kept sorted by (priority, order) so a frame walks it in sequence.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), entry, [](const auto& a, const auto& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    if (updating_) {
        // Inserting would shift entries under the running loop; append and re-sort later.
        updates_.push_back(entry);
    } else {
        updates_.insert(pos, entry);
    }
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& e : updates_)
        if (e.target == target) e.dead = true;
    if (!updating_) compact();
}

Scheduler::TimerEntry* Scheduler::findTimer(const std::string& key, const void* target) {
    for (auto& t : timers_)
        if (!t.dead && t.target == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::TimerEntry* Scheduler::findTimer(const std::string& key, const void* target) const {
    return const_cast<Scheduler*>(this)->findTimer(key, target);
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (TimerEntry* existing = findTimer(key, target)) {
        existing->interval = interval;
        existing->repeat = repeat;
        existing->delay = delay;
        existing->callback = std::move(callback);
        return;
    }
    bool targetPaused =
        paused || std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
    timers_.push_back(TimerEntry{std::move(callback), target, key, interval, repeat, delay, 0.f, 0,
                                 targetPaused, false, updating_});
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (TimerEntry* t = findTimer(key, target)) t->dead = true;
    if (!updating_) compact();
}

void Scheduler::setQuiet(const std::string& key, const void* target) {
    if (TimerEntry* t = findTimer(key, target)) t->quiet = true;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& t : timers_)
        if (t.target == target) t.dead = true;
    for (auto& e : updates_)
        if (e.target == target) e.dead = true;
    std::erase(pausedTargets_, target);
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t.dead = true;
    for (auto& e : updates_) e.dead = true;
    pausedTargets_.clear();
    if (!updating_) compact();
}

void Scheduler::pauseTarget(const void* target) {
    for (auto& t : timers_)
        if (t.target == target) t.paused = true;
    for (auto& e : updates_)
        if (e.target == target) e.paused = true;
    if (std::find(pausedTargets_.begin(), pausedTargets_.end(), target) == pausedTargets_.end())
        pausedTargets_.push_back(target);
}

void Scheduler::resumeTarget(const void* target) {
    for (auto& t : timers_)
        if (t.target == target) t.paused = false;
    for (auto& e : updates_)
        if (e.target == target) e.paused = false;
    std::erase(pausedTargets_, target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::runTimer(size_t index, float dt) {
    timers_[index].elapsed += dt;
    // A timer whose interval is shorter than the frame (time scale 4) runs several times in
    // it; what is left over carries to the next frame so the runs keep their period.
    for (;;) {
        // Index access: callbacks may append timers and reallocate the vector.
        TimerEntry& t = timers_[index];
        if (t.dead || t.paused) return;
        // The first run waits for the delay (or the interval when there is no delay); later
        // runs wait for the interval. Frame times summed in float fall a hair short of round
        // figures, hence the tolerance.
        float due = t.timesRun == 0 && t.delay > 0.f ? t.delay : t.interval;
        if (t.elapsed < due - (1e-5f + due * 1e-4f)) return;
        // The callback receives the time since its previous run: the period, or the frame
        // time for every-frame callbacks.
        float passed = due > 0.f ? due : t.elapsed;
        t.elapsed = due > 0.f ? std::max(0.f, t.elapsed - due) : 0.f;
        ++t.timesRun;
        bool last = t.repeat != kRepeatForever && t.timesRun > t.repeat;
        if (last) t.dead = true;
        // Copy: the callback may reschedule or unschedule itself, replacing the stored function.
        Callback callback = t.callback;
        if (!t.quiet) ++runCount_;
        callback(passed);
        if (due <= 0.f) return;
    }
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;
    size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry e = updates_[i];
        if (e.dead || e.paused) continue;
        if (!e.target->reportsOwnChanges()) ++runCount_;
        e.target->update(dt);
    }
    size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        if (timers_[i].dead || timers_[i].paused || timers_[i].fresh) continue;
        runTimer(i, dt);
    }
    for (auto& t : timers_) t.fresh = false;
    updating_ = false;
    compact();
}

void Scheduler::compact() {
    std::erase_if(timers_, [](const TimerEntry& t) { return t.dead; });
    std::erase_if(updates_, [](const UpdateEntry& e) { return e.dead; });
    std::stable_sort(updates_.begin(), updates_.end(), [](const auto& a, const auto& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
}

}  // namespace engine
