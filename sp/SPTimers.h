#pragma once
// Named timers kept as start times in the protected store, under the timer's own name: 0 is
// not running, anything else the start in seconds (decimal text, as older 32-bit builds wrote
// it too). A world-synchronised timer measures against the world clock, any other against the
// device clock. Seconds are 64 bits all through. A stored start that no clock could give
// (negative, or past the world clock's range) is damaged: the timer restarts from now, never
// wraps. Main thread only.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sp/SPTimeFormat.h"

class SPTimers {
  public:
    static std::shared_ptr<SPTimers> getInstance();
    static void destroyInstance();

    // Appends without checking for duplicates.
    void set_timer_sync_world(const std::string& name);
    bool is_timer_world(const std::string& name) const;

    // World seconds for a non-empty world-synchronised name, device seconds otherwise.
    int64_t getTime(const std::string& name) const;
    int64_t getWorldTime() const;

    void start(const std::string& name);
    void stop(const std::string& name);
    // A damaged start is replaced by now (once the time is known; 0 until then).
    int64_t getTimeStart(const std::string& name);
    bool timerExist(const std::string& name);

    // 0 for a timer that is not running; negative once `duration` has passed.
    int64_t getTimeLeft(const std::string& name, int duration);
    std::string getTimeLeft(const std::string& name, int duration, time_format format);
    // Negative seconds give negative fields; a value outside time_format gives "".
    static std::string getTimeString(int64_t seconds, int format);

  private:
    std::vector<std::string> worldTimers_;
    std::set<std::string> restartedTimers_;  // logged once each

    inline static std::shared_ptr<SPTimers> instance_;
};
