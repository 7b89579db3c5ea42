#include "engine/net/HttpClient.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/net/CurlTransfer.h"
#include "engine/runtime/MainThreadQueue.h"

namespace engine {
namespace {
std::unique_ptr<HttpClient>& instanceSlot() {
    // Built first so it is destroyed last: the shared client's workers post to it until joined.
    MainThreadQueue::shared();
    static std::unique_ptr<HttpClient> slot;
    return slot;
}
}  // namespace

HttpClient& HttpClient::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<HttpClient>();
    return *slot;
}

void HttpClient::destroyInstance() {
    instanceSlot().reset();
}

HttpClient::HttpClient(int workers) {
    // Before any worker exists: curl's global set-up is not thread-safe.
    CurlTransfer::initGlobal();
    // A client that is itself static must not outlive the queue its workers post to.
    MainThreadQueue::shared();
    deliveries_->client = this;
    workers = std::clamp(workers, 1, 8);
    for (int i = 0; i < workers; ++i) {
        workers_.emplace_back(workerLoop, queue_, std::weak_ptr<Deliveries>(deliveries_));
    }
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::shutdown() {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
        queue_->jobs.clear();
    }
    queue_->wake.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
    deliveries_->pending.clear();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    if (queue_->stopping) {
        log("http: client is shut down, dropping request to %s", request->getUrl().c_str());
        return;
    }
    HttpJob job;
    job.id = nextId_++;
    job.type = request->getRequestType();
    job.url = request->getUrl();
    job.body = request->getBody();
    job.headers = request->getHeaders();
    job.timeoutSeconds = request->getTimeout();
    job.followRedirects = request->getFollowRedirects();
    job.cancelled = request->cancelFlag();
    deliveries_->pending.emplace(job.id, RefPtr<HttpRequest>(request));
    {
        std::lock_guard lock(queue_->mutex);
        queue_->jobs.push_back(std::move(job));
    }
    queue_->wake.notify_one();
}

void HttpClient::workerLoop(std::shared_ptr<WorkQueue> queue, std::weak_ptr<Deliveries> deliveries) {
    CurlTransfer transfer;
    for (;;) {
        HttpJob job;
        {
            std::unique_lock lock(queue->mutex);
            queue->wake.wait(lock, [&] { return queue->stopping || !queue->jobs.empty(); });
            if (queue->stopping) return;
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        HttpResponse response = transfer.perform(job, queue->stopping);
        if (queue->stopping) return;
        // Posted even when cancelled, so the main thread can let go of the request.
        MainThreadQueue::shared().post([deliveries, id = job.id, response = std::move(response)]() mutable {
            deliver(deliveries, id, std::move(response));
        });
    }
}

void HttpClient::deliver(const std::weak_ptr<Deliveries>& deliveries, uint64_t id, HttpResponse response) {
    auto target = deliveries.lock();
    if (!target) return;
    auto it = target->pending.find(id);
    if (it == target->pending.end()) return;
    RefPtr<HttpRequest> request = std::move(it->second);
    target->pending.erase(it);
    if (request->isCancelled()) return;
    response.setRequest(request.get());
    // A copy, so the callback may replace or clear the request's callback while it runs.
    HttpRequest::ResponseCallback callback = request->getResponseCallback();
    if (callback) callback(*target->client, response);
}

}  // namespace engine
