/*
 * Turns one stored number per name into a countdown: starting writes the current seconds, stopping
 * writes 0, and the time left is worked out afresh on each query, so nothing ticks in between. The
 * clock is picked by name from a list held in memory by the instance, while the starts live in
 * SPUserDefault. A name therefore has to be registered as world-synchronised again after
 * destroyInstance, and before its timer is started or read.
 */
#include "sp/SPTimers.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "engine/base/Log.h"
#include "sp/SPDateHeader.h"
#include "sp/SPUserDefault.h"
#include "sp/SPWorldTime.h"

std::shared_ptr<SPTimers> SPTimers::getInstance() {
    if (!instance_) instance_.reset(new SPTimers());
    return instance_;
}

void SPTimers::destroyInstance() {
    // Drops only this reference; a caller still holding the pointer keeps the old instance, while
    // the next getInstance makes one with empty lists.
    instance_.reset();
}

void SPTimers::set_timer_sync_world(const std::string& name) {
    worldTimers_.push_back(name);
}

bool SPTimers::is_timer_world(const std::string& name) const {
    return std::find(worldTimers_.begin(), worldTimers_.end(), name) != worldTimers_.end();
}

int64_t SPTimers::getTime(const std::string& name) const {
    if (!name.empty() && is_timer_world(name)) return getWorldTime();
    return SPWorldTime::deviceSeconds();
}

int64_t SPTimers::getWorldTime() const {
    return SPWorldTime::getInstance()->get_time();
}

void SPTimers::start(const std::string& name) {
    // The start must come from the same clock getTimeLeft later reads, so registering a name
    // between the two would subtract times of different clocks.
    SPUserDefault::getInstance()->setInteger64ForKey(name.c_str(), getTime(name));
}

void SPTimers::stop(const std::string& name) {
    SPUserDefault::getInstance()->setInteger64ForKey(name.c_str(), 0);
}

int64_t SPTimers::getTimeStart(const std::string& name) {
    const int64_t stored = SPUserDefault::getInstance()->getInteger64ForKey(name.c_str(), 0);
    if (stored == 0 || (stored >= SPDateHeader::kEarliestSeconds && stored <= SPDateHeader::kLatestSeconds))
        return stored;
    // Out of range: damaged, or an older build's device time past 2038 wrapped into a negative
    // int. Counting from it would make the wait endless or over at once; it starts again.
    const int64_t now = getTime(name);
    // With the clock itself out of range the stored value is left untouched, so a later call can
    // still repair it.
    if (now < SPDateHeader::kEarliestSeconds || now > SPDateHeader::kLatestSeconds) return 0;
    if (restartedTimers_.insert(name).second)
        engine::log("SPTimers: timer %s held %lld, no time; started again", name.c_str(),
                    static_cast<long long>(stored));
    SPUserDefault::getInstance()->setInteger64ForKey(name.c_str(), now);
    return now;
}

bool SPTimers::timerExist(const std::string& name) {
    // Goes through getTimeStart, so even this query may rewrite a damaged start.
    return getTimeStart(name) != 0;
}

int64_t SPTimers::getTimeLeft(const std::string& name, int duration) {
    const int64_t start = getTimeStart(name);
    if (start == 0) return 0;
    // Started 45 seconds ago with a duration of 60, this gives 15; after 70 seconds it gives -10.
    return int64_t{duration} + start - getTime(name);
}

std::string SPTimers::getTimeLeft(const std::string& name, int duration, time_format format) {
    return getTimeString(getTimeLeft(name, duration), format);
}

std::string SPTimers::getTimeString(int64_t x, int format) {
    // Minutes come from floor division but keep C's remainder sign, as do the seconds, so an
    // overdue timer shows negative fields rather than wrapping round.
    const int64_t minutes = (x / 60 - (x % 60 != 0 && x < 0)) % 60;
    const int64_t seconds = x % 60;
    // Three 64-bit fields of at most 20 characters, two colons and the terminator need 63 bytes.
    char text[96];
    switch (format) {
        case TF_HH_MM_SS:
            std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, x / 3600, minutes,
                          seconds);
            break;
        case TF_MM_SS:
            std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64, minutes, seconds);
            break;
        case TF_MM_SS_XX:
            std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, minutes, seconds,
                          (x - seconds - 60 * minutes) * 100);
            break;
        case TF_SS:
            std::snprintf(text, sizeof text, "%02" PRId64, seconds);
            break;
        default:
            return {};
    }
    return text;
}
