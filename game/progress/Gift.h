#pragma once
// The timed free gift's bookkeeping: how many gifts were collected, how long the next one
// waits on the world clock, and what it pays. The waits grow: 5 min, 30 min, 2 h, then 8 h.

#include <cstdint>
#include <string>

class Gift {
  public:
    static constexpr const char* kCountKey = "gifts_count";
    static constexpr const char* kTimerKey = "gift_key_worldtime";

    static int get_gifts_collected_count();
    // Seconds to wait for the gift after `collected` gifts.
    static int get_waiting_time(int collected);
    // Negative once the wait is over; 0 while the timer has never been started.
    static int64_t get_time_left();
    static bool is_gift_ready();
    // "" once overdue; hours shown from 3600 s left, minutes and seconds below.
    static std::string get_time_left_str();
    // Restarts the wait from now and counts the gift.
    static void set_receive_gift();
    // Drawn from the seeded random helper: 200 to 230 for the first gift, 75 to 125 later.
    static int get_gift_reward();
};
