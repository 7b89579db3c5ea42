#include "sp/SPWorldTime.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Clock.h"
#include "engine/runtime/Director.h"
#include "sp/SPDateHeader.h"
#include "sp/SPUserDefault.h"
#include "sp/SPWorldTimeRequest.h"

namespace {
constexpr const char* kTickKey = "world_time_tick";
constexpr const char* kSyncKey = "world_time_sync";

engine::Scheduler& scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

int64_t SPWorldTime::deviceSeconds() {
    // 2^62: far past any clock, and sums or differences of two such values cannot overflow.
    constexpr double kLimit = 4611686018427387904.0;
    const double now = std::floor(engine::Clock::shared().now());
    if (std::isnan(now)) return 0;
    return static_cast<int64_t>(std::clamp(now, -kLimit, kLimit));
}

std::shared_ptr<SPWorldTime> SPWorldTime::getInstance() {
    // The shared handle holds the object's one reference.
    if (!instance_)
        instance_ = std::shared_ptr<SPWorldTime>(new SPWorldTime(), [](SPWorldTime* p) { p->release(); });
    return instance_;
}

void SPWorldTime::destroyInstance() {
    instance_.reset();
}

SPWorldTime::SPWorldTime()
    : source_(SPWorldTimeSource::network()),
      firstUrl_(SPWorldTimeRequest::kDefaultFirstUrl),
      secondUrl_(SPWorldTimeRequest::kDefaultSecondUrl),
      requestTimeout_(SPWorldTimeRequest::kTimeoutSeconds) {}

SPWorldTime::~SPWorldTime() {
    if (auto* director = engine::Director::getInstanceIfAlive())
        director->getScheduler().unscheduleAllForTarget(this);
    // Each request cancels its HTTP request as it goes, so nothing reports to a dead clock.
    requests_.clear();
}

void SPWorldTime::setEndpoints(std::string first, std::string second) {
    firstUrl_ = std::move(first);
    secondUrl_ = std::move(second);
}

bool SPWorldTime::isTicking() const {
    auto* director = engine::Director::getInstanceIfAlive();
    return director && director->getScheduler().isScheduled(kTickKey, this);
}

bool SPWorldTime::isSyncScheduled() const {
    auto* director = engine::Director::getInstanceIfAlive();
    return director && director->getScheduler().isScheduled(kSyncKey, this);
}

void SPWorldTime::init() {
    auto store = SPUserDefault::getInstance();
    // Both were written as decimal text, by older builds in 32 bits: those read the same here.
    const int64_t leftLocal = store->getInteger64ForKey(kLocalLeftAppKey, 0);
    const int64_t leftWorld = store->getInteger64ForKey(kWorldLeftAppKey, 0);
    const int64_t now = deviceSeconds();
    // A stay in the background before the clock was ever read leaves a world time of 0: an
    // estimate built on it would be a few seconds after 1970 and pass for a known time. A world
    // time no Date header could give (a damaged value, or an older build's wrapped device time
    // past 2038) is no estimate either; the request below sets the clock.
    const bool worldKnown =
        leftWorld >= SPDateHeader::kEarliestSeconds && leftWorld <= SPDateHeader::kLatestSeconds;
    if (worldKnown && leftLocal > 0 && leftLocal < now &&
        now - leftLocal <= SPDateHeader::kLatestSeconds - leftWorld) {
        time_ = leftWorld + (now - leftLocal);
        startTicking();
    }
    sync(0);
}

void SPWorldTime::tick() {
    time_ += 1;
    timeLocal_ = deviceSeconds();
}

void SPWorldTime::startTicking() {
    if (isTicking()) return;
    scheduler().schedule([this](float) { tick(); }, this, 1.f, engine::Scheduler::kRepeatForever, 0.f, false,
                         kTickKey);
    // The clock draws nothing itself; what shows the time has its own refresh.
    scheduler().setQuiet(kTickKey, this);
}

void SPWorldTime::sync(float delay) {
    didSyncAfterBackground_ = false;
    if (isSyncScheduled()) {
        scheduler().unschedule(kSyncKey, this);
    } else if (delay > 0.f) {
        scheduler().schedule([this](float) { sync(0); }, this, 0.f, 0, delay, false, kSyncKey);
        return;
    }
    sendRequest();
}

void SPWorldTime::sendRequest() {
    isSyncing_ = true;
    isTryingToSync_ = true;
    auto request = engine::make<SPWorldTimeRequest>(source_, firstUrl_, secondUrl_);
    request->setDelegate(this);
    request->setTimeout(requestTimeout_);
    requests_.push_back(request);
    request->performDataRequest(urlRetryCount_ > kRetriesBeforeSecondUrl);
}

void SPWorldTime::forget(SPWorldTimeRequest* request) {
    std::erase_if(requests_,
                  [request](const engine::RefPtr<SPWorldTimeRequest>& r) { return r.get() == request; });
}

void SPWorldTime::didReceiveDataFrom(SPWorldTimeRequest* request, int64_t time) {
    lastRequestFailed_ = false;
    time_ = time;
    didSyncAfterBackground_ = true;
    isSyncing_ = false;
    isTryingToSync_ = false;
    startTicking();
    forget(request);
}

void SPWorldTime::didNotReceiveDataFrom(SPWorldTimeRequest* request) {
    lastRequestFailed_ = true;
    isSyncing_ = false;
    forget(request);
    sync(kRetrySeconds);
}

void SPWorldTime::didReceiveWrongDataFrom(SPWorldTimeRequest* request) {
    // An answer without a readable date still came over the network.
    lastRequestFailed_ = false;
    isSyncing_ = false;
    urlRetryCount_ += 1;
    forget(request);
    sync(kRetrySeconds);
}

void SPWorldTime::application_become_not_active() {
    auto store = SPUserDefault::getInstance();
    store->setInteger64ForKey(kWorldLeftAppKey, time_);
    store->setInteger64ForKey(kLocalLeftAppKey, deviceSeconds());
}

void SPWorldTime::application_become_active() {
    const int64_t elapsed = deviceSeconds() - timeLocal_;
    if (timeLocal_ > 0 && elapsed >= 1 && elapsed <= kLongestBridgedAbsence) {
        time_ += elapsed;
    } else {
        sync(0);
    }
}
