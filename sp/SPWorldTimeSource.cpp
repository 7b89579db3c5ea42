/*
 * Three interchangeable ways to answer a world-time request, handed out by the factories at the
 * end. One passes the request to the HTTP client, one builds a successful response from the device
 * clock, and one builds a response that never completed. The last two answer after send() has
 * returned and look for a cancellation just before completing, because the completion given by
 * SPWorldTimeRequest holds that object raw.
 */
#include "sp/SPWorldTimeSource.h"

#include <string>

#include "engine/base/Clock.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/MainThreadQueue.h"
#include "sp/SPDateHeader.h"

namespace {

class NetworkSource : public SPWorldTimeSource {
  public:
    void send(engine::HttpRequest* request, Completion completion) override {
        request->setResponseCallback([completion = std::move(completion)](
                                         engine::HttpClient& client, const engine::HttpResponse& response) {
            completion(&client, response);
        });
        engine::HttpClient::getInstance().send(request);
    }
};

// Answers as a server would, from the device clock, on the next frame: the same Date header
// parsing runs as for a network answer, and a headless run stays reproducible.
class ClockSource : public SPWorldTimeSource {
  public:
    void send(engine::HttpRequest* request, Completion completion) override {
        // The scheduled callback outlives this call, so it keeps its own reference and can still
        // ask whether the request was cancelled after the sender dropped it.
        engine::RefPtr<engine::HttpRequest> held(request);
        // A running number gives each waiting answer its own key on this target:
        // world_time_answer_1, then world_time_answer_2.
        const std::string key = "world_time_answer_" + std::to_string(++sent_);
        engine::Director::getInstance()->getScheduler().schedule(
            [held, completion = std::move(completion)](float) {
                if (held->isCancelled()) return;
                engine::HttpResponse response;
                // The cast drops the fraction, so a clock at 1000.9 answers 1000.
                const auto now = static_cast<long long>(engine::Clock::shared().now());
                const std::string head =
                    "HTTP/1.1 200 OK\r\nDate: " + SPDateHeader::format(now) + "\r\nContent-Length: 0\r\n\r\n";
                response.mutableHeaderBytes().assign(head.begin(), head.end());
                response.setStatusCode(200);
                response.setCompleted(true);
                response.setSucceeded(true);
                response.setRequest(held.get());
                completion(nullptr, response);
            },
            this, 0.f, 0, 0.f, false, key);
    }
    // Answers still waiting are dropped without a report. The director is only looked up, not
    // created, in case it went first.
    ~ClockSource() override {
        if (auto* director = engine::Director::getInstanceIfAlive())
            director->getScheduler().unscheduleAllForTarget(this);
    }

  private:
    unsigned long sent_ = 0;
};

class OfflineSource : public SPWorldTimeSource {
  public:
    void send(engine::HttpRequest* request, Completion completion) override {
        engine::RefPtr<engine::HttpRequest> held(request);
        engine::MainThreadQueue::shared().post([held, completion = std::move(completion)] {
            if (held->isCancelled()) return;
            // Completion is not set, so SPWorldTimeRequest reports that nothing was received.
            engine::HttpResponse response;
            response.setErrorText("offline");
            response.setRequest(held.get());
            completion(nullptr, response);
        });
    }
};

}  // namespace

std::shared_ptr<SPWorldTimeSource> SPWorldTimeSource::network() {
    return std::make_shared<NetworkSource>();
}

std::shared_ptr<SPWorldTimeSource> SPWorldTimeSource::clock() {
    return std::make_shared<ClockSource>();
}

std::shared_ptr<SPWorldTimeSource> SPWorldTimeSource::offline() {
    return std::make_shared<OfflineSource>();
}
