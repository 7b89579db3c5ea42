/*
 * Drives the shared world clock through syncing, retrying, ticking, going to the background and
 * restarting. A test picks a source or endpoints, calls init or sync, then either waits for a real
 * network report or steps frames, which move the device clock and the scheduler together. Source,
 * endpoints and timeout are set on the current instance, so they are given again after
 * destroyInstance and before the next init or sync. The settings store outlives that instance, and
 * this is how a restart is simulated.
 */
#include "sp/SPWorldTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WorldTimeFixture.h"
#include "engine/net/LoopbackServer.h"
#include "sp/SPDateHeader.h"
#include "sp/SPUserDefault.h"

namespace {

using test::LoopbackServer;

constexpr int kRetryFrames = 120;  // 2 s

std::string dateReply(const std::string& date) {
    return "HTTP/1.1 200 OK\r\nDate: " + date + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}
// A complete answer that lacks only the Date, so it counts as unreadable rather than as no answer.
// The two kinds of failure are treated differently: this one raises the url retry count.
const std::string kNoDateReply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// The real network source, counting what goes through it: a refused connection can be
// reported within the very frame that sent it, so the count is what shows a retry.
class CountingSource : public SPWorldTimeSource {
  public:
    // Counts before passing the request on, so the number is already right if the completion comes
    // back during the send.
    void send(engine::HttpRequest* request, Completion completion) override {
        ++sent;
        network_->send(request, std::move(completion));
    }
    int sent = 0;

  private:
    std::shared_ptr<SPWorldTimeSource> network_ = SPWorldTimeSource::network();
};

class SPWorldTimeTest : public WorldTimeFixture {
  protected:
    // Passing the same address twice keeps a test independent of which endpoint the clock picks.
    void useServers(const std::string& first, const std::string& second) {
        world()->setEndpoints(first, second);
        world()->setRequestTimeout(2.0);
    }
};

struct RetryCase {
    const char* name;
    bool refused;  // else a server without a Date header
    // The growth per failed answer, not a total: the expected count after attempt n is this times
    // n, so 0, 0, 0 for refused connections and 1, 2, 3 for answers without a Date.
    int retryCountAfterEachAnswer;
};

TEST_F(SPWorldTimeTest, FailedAnswersRetryEveryTwoSeconds) {
    for (const RetryCase c :
         {RetryCase{"refused connection", true, 0}, RetryCase{"no Date header", false, 1}}) {
        SCOPED_TRACE(c.name);
        // A new instance starts with no retries counted and no retry scheduled, so the second case
        // does not inherit the state of the first.
        SPWorldTime::destroyInstance();
        LoopbackServer server(kNoDateReply);
        const std::string url = c.refused
                                    ? "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/"
                                    : server.url();
        useServers(url, url);
        auto source = std::make_shared<CountingSource>();
        world()->setSource(source);
        world()->sync(0);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            EXPECT_EQ(source->sent, attempt);
            ASSERT_TRUE(waitForReport());
            EXPECT_FALSE(world()->getIsSyncing());
            EXPECT_FALSE(world()->getDidSyncAfterBackground());
            EXPECT_EQ(world()->getUrlRetryCount(), c.retryCountAfterEachAnswer * attempt);
            EXPECT_TRUE(world()->isSyncScheduled());
            // waitForReport lets real time pass but steps no frames, so the two seconds start at
            // the report. After 119 frames nothing may have been sent; the 120th sends the next
            // request.
            stepFrames(kRetryFrames - 1);
            EXPECT_EQ(source->sent, attempt) << "retried early, attempt " << attempt;
            stepFrames(1);
            EXPECT_EQ(source->sent, attempt + 1) << "no retry after 2 s, attempt " << attempt;
        }
        EXPECT_FALSE(world()->time_available());
        if (!c.refused) {
            // Four requests have been sent by now, but the fourth may still be on its way, so only
            // the three that were answered are certain to be recorded.
            EXPECT_GE(server.requests().size(), 3u);
        }
    }
}

// Each round takes in one unreadable answer and then steps two seconds to send the next request.
// The 16th answer brings the count to 16, so the request sent at the end of that round, the 17th,
// is the first to go to the second server.
TEST_F(SPWorldTimeTest, SixteenUnreadableAnswersMoveToTheSecondEndpointForGood) {
    LoopbackServer unreadable(kNoDateReply);
    LoopbackServer good(dateReply("Sun, 20 Dec 2026 22:48:17 GMT"));
    useServers(unreadable.url(), good.url());
    world()->sync(0);
    for (int answer = 1; answer <= 16; ++answer) {
        ASSERT_TRUE(waitForReport());
        ASSERT_FALSE(world()->time_available()) << "answer " << answer;
        stepFrames(kRetryFrames);
    }
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(unreadable.requests().size(), 16u);
    EXPECT_EQ(good.requests().size(), 1u);
    EXPECT_EQ(world()->get_time(), 1797806897);
    EXPECT_TRUE(world()->getDidSyncAfterBackground());
    EXPECT_EQ(world()->getUrlRetryCount(), 16);

    // The count never falls back: a later sync still goes to the second endpoint.
    world()->sync(0);
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(unreadable.requests().size(), 16u);
    EXPECT_EQ(good.requests().size(), 2u);
}

// The real server's date is far from the device clock's 1,700,000,000, so the two cannot be
// confused: the world time follows the header and adds one per 60 frames, giving 1797806902 after
// 300, while getTime_local follows the device.
TEST_F(SPWorldTimeTest, AGoodAnswerSetsTheTimeAndTheClockTicksEachSecond) {
    LoopbackServer server(dateReply("Sun, 20 Dec 2026 22:48:17 GMT"));
    useServers(server.url(), server.url());
    EXPECT_FALSE(world()->time_available());
    world()->init();
    EXPECT_TRUE(world()->getIsSyncing());
    EXPECT_FALSE(world()->getDidSyncAfterBackground());
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(world()->get_time(), 1797806897);
    EXPECT_TRUE(world()->getDidSyncAfterBackground());
    EXPECT_FALSE(world()->getIsSyncing());
    EXPECT_FALSE(world()->getIsTryingToSync());
    EXPECT_TRUE(world()->isTicking());
    stepFrames(60 * 5);
    EXPECT_EQ(world()->get_time(), 1797806897 + 5);
    EXPECT_EQ(world()->getTime_local(), static_cast<int>(clock.now()));
}

TEST_F(SPWorldTimeTest, TheClockSourceAnswersNextFrameThroughTheDateHeader) {
    world()->setSource(SPWorldTimeSource::clock());
    world()->init();
    EXPECT_TRUE(world()->getIsSyncing());
    // Draining without a frame shows that the answer is not just posted to the queue: it must wait
    // for the next frame, so callers see the syncing state first as they would with a network.
    engine::MainThreadQueue::shared().drain();
    EXPECT_FALSE(world()->time_available()) << "answered in the same frame";
    stepFrames(1);
    EXPECT_EQ(world()->get_time(), static_cast<int>(clock.now()));
    EXPECT_TRUE(world()->getDidSyncAfterBackground());
}

// The failure arrives by draining the queue, with no frame needed. The 600 frames then cover five
// retry periods, and since no request gets an answer, the url retry count stays 0 and the clock
// stays on its first endpoint.
TEST_F(SPWorldTimeTest, OfflineFailsEveryRequestAndKeepsRetrying) {
    world()->setSource(SPWorldTimeSource::offline());
    world()->init();
    engine::MainThreadQueue::shared().drain();
    EXPECT_FALSE(world()->getIsSyncing());
    EXPECT_TRUE(world()->isSyncScheduled());
    stepFrames(kRetryFrames * 5);
    EXPECT_FALSE(world()->time_available());
    EXPECT_EQ(world()->getUrlRetryCount(), 0);
    EXPECT_TRUE(world()->isSyncScheduled());
}

// What the desktop host reads as the network: a request that got no answer at all means
// offline until one gets an answer, readable or not.
TEST_F(SPWorldTimeTest, TheLastRequestFailedUntilOneGetsAnAnswer) {
    LoopbackServer unreadable(kNoDateReply);
    LoopbackServer good(dateReply("Sun, 20 Dec 2026 22:48:17 GMT"));
    const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/";
    EXPECT_FALSE(world()->getLastRequestFailed()) << "nothing known yet";
    // The refused address comes before each answering server, so both kinds of answer have to
    // clear a flag that was really set. No frames are stepped, so no scheduled retry can slip in
    // between the steps.
    const struct {
        std::string url;
        bool failed;
    } steps[] = {{refused, true}, {unreadable.url(), false}, {refused, true}, {good.url(), false}};
    for (const auto& step : steps) {
        useServers(step.url, step.url);
        world()->sync(0);
        ASSERT_TRUE(waitForReport()) << step.url;
        EXPECT_EQ(world()->getLastRequestFailed(), step.failed) << step.url;
    }
}

class SPWorldTimeBackgroundTest : public WorldTimeFixture {
  protected:
    // The source is set after the base SetUp, which destroys the instance. One frame brings the
    // clock source's answer, so each test starts from a synchronised clock.
    void SetUp() override {
        WorldTimeFixture::SetUp();
        world()->setSource(SPWorldTimeSource::clock());
        world()->init();
        stepFrames(1);
        ASSERT_TRUE(world()->getDidSyncAfterBackground());
        stepFrames(60 * 3);  // a few ticks, so the device time of the last tick is known
    }
    // Moves the device clock without stepping frames, as when the app is suspended: the world
    // clock does not tick meanwhile and has to make up the gap on return.
    void away(double seconds) {
        world()->application_become_not_active();
        clock.advance(seconds);
        world()->application_become_active();
    }
};

// No request is made: the 30 s by which the device clock moved are simply added, and the time goes
// on counting as synchronised.
TEST_F(SPWorldTimeBackgroundTest, AShortAbsenceIsBridgedByTheDeviceClock) {
    const int before = world()->get_time();
    away(30);
    EXPECT_EQ(world()->get_time(), before + 30);
    EXPECT_EQ(world()->pendingRequestCount(), 0u);
    EXPECT_TRUE(world()->getDidSyncAfterBackground());
}

// Checks both edges of the range. With 0 or 60 seconds the time is left as it was and one request
// goes out, so the clock counts as unsynchronised until the next frame answers it.
TEST_F(SPWorldTimeBackgroundTest, OnlyAbsencesOfOneTo59SecondsAreBridged) {
    const struct {
        int seconds;
        bool bridged;
    } cases[] = {{0, false}, {1, true}, {59, true}, {60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // As if the clock had just ticked.
        world()->setTime_local(static_cast<int>(clock.now()));
        const auto before = world()->get_time();
        away(c.seconds);
        if (c.bridged) {
            EXPECT_EQ(world()->get_time(), before + c.seconds);
            EXPECT_EQ(world()->pendingRequestCount(), 0u);
            EXPECT_TRUE(world()->getDidSyncAfterBackground());
        } else {
            EXPECT_EQ(world()->get_time(), before);
            EXPECT_EQ(world()->pendingRequestCount(), 1u);
            EXPECT_FALSE(world()->getDidSyncAfterBackground());
            stepFrames(1);
            EXPECT_TRUE(world()->getDidSyncAfterBackground());
        }
    }
}

TEST_F(SPWorldTimeBackgroundTest, ALongAbsenceAsksAgainAndIsUntrustedUntilTheAnswer) {
    for (double seconds : {60.0, 3600.0}) {
        SCOPED_TRACE(seconds);
        const int before = world()->get_time();
        away(seconds);
        EXPECT_EQ(world()->pendingRequestCount(), 1u);
        EXPECT_TRUE(world()->getIsSyncing());
        EXPECT_FALSE(world()->getDidSyncAfterBackground());
        EXPECT_EQ(world()->get_time(), before);
        stepFrames(1);
        EXPECT_TRUE(world()->getDidSyncAfterBackground());
        EXPECT_EQ(world()->get_time(), static_cast<int>(clock.now()));
        // Two more seconds of ticks, so the next round leaves from a running clock as the first
        // one did.
        stepFrames(60 * 2);
    }
}

TEST_F(SPWorldTimeBackgroundTest, GoingAwayStoresBothClocks) {
    world()->application_become_not_active();
    auto store = SPUserDefault::getInstance();
    // The default of 0 matches neither expected value, so a key that was not written fails the
    // check.
    EXPECT_EQ(store->getIntegerForKey(SPWorldTime::kWorldLeftAppKey, 0), world()->get_time());
    EXPECT_EQ(store->getIntegerForKey(SPWorldTime::kLocalLeftAppKey, 0), static_cast<int>(clock.now()));
}

// The stored device time lies 600 s back, so init gives 1,600,000,000 + 600 before any answer. The
// clock already ticks on this estimate but does not count as synchronised; one frame later the
// answer replaces it with the device's time, some 100,000,000 s ahead.
TEST_F(SPWorldTimeTest, ARestartStartsFromTheStoredTimeAndThenCorrectsIt) {
    const int storedWorld = 1'600'000'000;  // the world clock once differed from the device's
    auto store = SPUserDefault::getInstance();
    store->setIntegerForKey(SPWorldTime::kWorldLeftAppKey, storedWorld);
    store->setIntegerForKey(SPWorldTime::kLocalLeftAppKey, static_cast<int>(clock.now()) - 600);
    world()->setSource(SPWorldTimeSource::clock());
    world()->init();
    EXPECT_EQ(world()->get_time(), storedWorld + 600);
    EXPECT_TRUE(world()->isTicking());
    EXPECT_FALSE(world()->getDidSyncAfterBackground());
    stepFrames(1);
    EXPECT_EQ(world()->get_time(), static_cast<int>(clock.now()));
    EXPECT_TRUE(world()->getDidSyncAfterBackground());
}

// The clock still reads 0 when the app is left. If that 0 served as a stored time, the restart 600
// s later would show a world time of 600 instead of none.
TEST_F(SPWorldTimeTest, LeavingBeforeTheClockWasReadLeavesNoEstimate) {
    world()->setSource(SPWorldTimeSource::offline());
    world()->init();
    world()->application_become_not_active();
    SPWorldTime::destroyInstance();
    clock.advance(600);
    world()->setSource(SPWorldTimeSource::offline());
    world()->init();
    EXPECT_FALSE(world()->time_available()) << "the estimate reads " << world()->get_time();
    EXPECT_FALSE(world()->isTicking());
}

// A phone still in use past 19 January 2038 (2^31 s) and far beyond: the device clock's answer
// through the Date header sets the world clock, which ticks, is stored and is restored after a
// restart, all in 64 bits.
TEST_F(SPWorldTimeTest, TheWorldClockHoldsPast2038) {
    for (int64_t start :
         {int64_t{2'147'483'647}, int64_t{2'147'483'648}, int64_t{4'294'967'296}, int64_t{32'503'679'000}}) {
        SCOPED_TRACE(start);
        SPWorldTime::destroyInstance();
        clock.set(static_cast<double>(start));
        world()->setSource(SPWorldTimeSource::clock());
        world()->init();
        stepFrames(1);
        ASSERT_TRUE(world()->getDidSyncAfterBackground());
        EXPECT_EQ(world()->get_time(), start);
        stepFrames(60 * 5);
        EXPECT_EQ(world()->get_time(), start + 5);
        // The test's clock adds 1/60 s to a double this large: the last tick may see a second less.
        EXPECT_NEAR(static_cast<double>(world()->getTime_local()), static_cast<double>(start + 5), 1.0);
        world()->application_become_not_active();
        SPWorldTime::destroyInstance();
        clock.advance(600);
        // Offline, so the time read after the restart can come only from the stored values: 5 s of
        // ticks and 600 s away make start + 605.
        world()->setSource(SPWorldTimeSource::offline());
        world()->init();
        EXPECT_EQ(world()->get_time(), start + 605);
    }
}

// Older builds stored both keys as 32-bit decimal text; past 2038 their device time wrapped to a
// negative number (and the world time stayed 0). A value no clock could give is no estimate: the
// clock asks again and synchronises.
TEST_F(SPWorldTimeTest, StoredValuesOfOlderBuildsRead) {
    const struct {
        const char* world;
        const char* local;
        bool estimate;
    } cases[] = {
        {"1600000000", "1699999400", true},
        {"0", "-2147483648", false},
        {"1600000000", "-2147483648", false},
        {"-5", "1699999400", false},
        {"99999999999999999999", "1699999400", false},
        {"1600000000", "99999999999999999999", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.world) + " " + c.local);
        SPWorldTime::destroyInstance();
        auto store = SPUserDefault::getInstance();
        store->setStringForKey(SPWorldTime::kWorldLeftAppKey, c.world);
        store->setStringForKey(SPWorldTime::kLocalLeftAppKey, c.local);
        world()->setSource(SPWorldTimeSource::clock());
        world()->init();
        EXPECT_EQ(world()->time_available(), c.estimate) << world()->get_time();
        if (c.estimate) {
            EXPECT_EQ(world()->get_time(), 1'600'000'600);
        }
        stepFrames(1);
        EXPECT_EQ(world()->get_time(), static_cast<int64_t>(clock.now()));
    }
}

// The device clock was set back while the app was away, so the elapsed time comes out as -600 s
// and would put the world clock behind its stored value. Offline keeps an answer from hiding a
// wrong estimate.
TEST_F(SPWorldTimeTest, AStoredDeviceTimeInTheFutureIsNotTrusted) {
    auto store = SPUserDefault::getInstance();
    store->setIntegerForKey(SPWorldTime::kWorldLeftAppKey, 1'600'000'000);
    store->setIntegerForKey(SPWorldTime::kLocalLeftAppKey, static_cast<int>(clock.now()) + 600);
    world()->setSource(SPWorldTimeSource::offline());
    world()->init();
    EXPECT_FALSE(world()->time_available());
    EXPECT_FALSE(world()->isTicking());
}

}  // namespace
