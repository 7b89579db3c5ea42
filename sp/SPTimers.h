#pragma once
// Named timers kept as start times in the protected store, under the timer's own name: 0 is
// not running, anything else the start in seconds. A world-synchronised timer measures
// against the world clock, any other against the device clock. Main thread only.

#include <memory>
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
    int getTime(const std::string& name) const;
    int getWorldTime() const;

    void start(const std::string& name);
    void stop(const std::string& name);
    int getTimeStart(const std::string& name) const;
    bool timerExist(const std::string& name) const;

    // 0 for a timer that is not running; negative once `duration` has passed.
    int getTimeLeft(const std::string& name, int duration) const;
    std::string getTimeLeft(const std::string& name, int duration, time_format format) const;
    // Negative seconds give negative fields; a value outside time_format gives "".
    static std::string getTimeString(long seconds, int format);

  private:
    std::vector<std::string> worldTimers_;

    inline static std::shared_ptr<SPTimers> instance_;
};
