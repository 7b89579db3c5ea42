#pragma once
// The world clock: seconds taken from the Date header of an HTTP response, ticking once a
// second on the engine scheduler while the app runs, so a wait measured against it cannot be
// shortened by moving the device clock. Short trips to the background are bridged with the
// device clock; longer ones ask the network again. Failed and unreadable answers retry every
// 2 s without end; after 16 unreadable answers every request goes to the second endpoint.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "sp/SPWorldTimeDelegate.h"
#include "sp/SPWorldTimeSource.h"

class SPWorldTimeRequest;

class SPWorldTime : public engine::Ref, public SPWorldTimeDelegate {
  public:
    static constexpr const char* kWorldLeftAppKey = "world_timer_left_app";
    static constexpr const char* kLocalLeftAppKey = "local_timer_left_app";
    static constexpr float kRetrySeconds = 2.f;
    // Unreadable answers after which the second endpoint is used for good.
    static constexpr int kRetriesBeforeSecondUrl = 15;
    // Longest stay in the background bridged by the device clock, in seconds.
    static constexpr int64_t kLongestBridgedAbsence = 59;

    static std::shared_ptr<SPWorldTime> getInstance();
    // The device clock in whole seconds (rounded down), held within 2^62 either way so that sums
    // and differences of two readings never overflow.
    static int64_t deviceSeconds();
    // The instance if one exists; none never makes one.
    static std::shared_ptr<SPWorldTime> getInstanceIfAlive() { return instance_; }
    // Cancels what is scheduled or in flight and forgets the instance (restarts in tests).
    static void destroyInstance();

    ~SPWorldTime() override;

    // Seconds in 64 bits everywhere: a device clock and a Date header past 2038 are ordinary.
    virtual int64_t getTime() const { return time_; }
    virtual void setTime(int64_t time) { time_ = time; }
    virtual int64_t getTime_local() const { return timeLocal_; }
    virtual void setTime_local(int64_t timeLocal) { timeLocal_ = timeLocal; }
    virtual bool getIsSyncing() const { return isSyncing_; }
    virtual void setIsSyncing(bool isSyncing) { isSyncing_ = isSyncing; }
    virtual bool getIsTryingToSync() const { return isTryingToSync_; }
    virtual void setIsTryingToSync(bool isTryingToSync) { isTryingToSync_ = isTryingToSync; }
    virtual bool getDidSyncAfterBackground() const { return didSyncAfterBackground_; }
    virtual void setDidSyncAfterBackground(bool did) { didSyncAfterBackground_ = did; }
    virtual int getUrlRetryCount() const { return urlRetryCount_; }
    virtual void setUrlRetryCount(int count) { urlRetryCount_ = count; }

    void didReceiveDataFrom(SPWorldTimeRequest* request, int64_t time) override;
    void didNotReceiveDataFrom(SPWorldTimeRequest* request) override;
    void didReceiveWrongDataFrom(SPWorldTimeRequest* request) override;

    // Restores the estimate left at the last background and starts the first synchronisation.
    void init();
    // delay > 0: once after `delay` seconds (a second call while one waits sends at once);
    // otherwise a request now.
    void sync(float delay);
    int64_t get_time() const { return time_; }
    bool time_available() const { return time_ != 0; }

    void application_become_not_active();
    void application_become_active();

    // Where requests go and the two endpoints; set before init(). The network and the
    // built-in endpoints by default.
    void setSource(std::shared_ptr<SPWorldTimeSource> source) { source_ = std::move(source); }
    void setEndpoints(std::string first, std::string second);
    // Seconds before a request counts as not received.
    void setRequestTimeout(double seconds) { requestTimeout_ = seconds; }
    // Requests sent whose report has not arrived.
    std::size_t pendingRequestCount() const { return requests_.size(); }
    bool isTicking() const;
    bool isSyncScheduled() const;
    // The last request reported got no answer at all (no connection, a timeout); false again
    // once one completes, whatever its content. False before the first report.
    bool getLastRequestFailed() const { return lastRequestFailed_; }

  private:
    SPWorldTime();
    void tick();
    void startTicking();
    void sendRequest();
    // Drops the reported request; it stays alive until the report returns.
    void forget(SPWorldTimeRequest* request);

    int64_t time_ = 0;
    int64_t timeLocal_ = 0;
    bool isSyncing_ = false;
    bool isTryingToSync_ = false;
    bool didSyncAfterBackground_ = false;
    int urlRetryCount_ = 0;
    bool lastRequestFailed_ = false;

    std::shared_ptr<SPWorldTimeSource> source_;
    std::string firstUrl_;
    std::string secondUrl_;
    double requestTimeout_;
    std::vector<engine::RefPtr<SPWorldTimeRequest>> requests_;

    inline static std::shared_ptr<SPWorldTime> instance_;
};
