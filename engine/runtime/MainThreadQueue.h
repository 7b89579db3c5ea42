#pragma once
// Work posted from other threads (HTTP completions, texture loads) to run on the main thread.
// The Director drains it once per frame, after the physics step.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    // The queue the Director drains.
    static MainThreadQueue& shared() {
        static MainThreadQueue instance;
        return instance;
    }

    void post(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }

    // Runs what was posted before the call; tasks posted while draining wait for the next one.
    // Returns how many ran.
    size_t drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
        }
        for (auto& task : batch) task();
        return batch.size();
    }

    bool empty() const {
        std::lock_guard lock(mutex_);
        return tasks_.empty();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
