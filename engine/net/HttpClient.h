#pragma once
// Asynchronous HTTP over libcurl. `send` queues a request; a small pool of worker threads
// sends it, and the completion callback runs on the main thread through MainThreadQueue, so
// it may touch the scene freely. Shutting down (or destroying the client) aborts transfers in
// flight, joins the workers and delivers nothing more. `send` and the callbacks: main thread.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/net/HttpJob.h"
#include "engine/net/HttpRequest.h"

namespace engine {

class HttpClient {
  public:
    static constexpr int kDefaultWorkers = 2;

    // The shared client, created on first use.
    static HttpClient& getInstance();
    static void destroyInstance();

    explicit HttpClient(int workers = kDefaultWorkers);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client keeps the request alive until its completion has run (or been dropped).
    void send(HttpRequest* request);
    // Requests sent whose completion has not yet reached the main thread.
    std::size_t pendingCount() const { return deliveries_->pending.size(); }
    void shutdown();

  private:
    // Shared with the workers.
    struct WorkQueue {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<HttpJob> jobs;
        std::atomic<bool> stopping{false};
    };
    // Main thread only; completions posted to the queue hold it weakly, so one that arrives
    // after the client is gone finds nothing.
    struct Deliveries {
        HttpClient* client = nullptr;
        std::map<uint64_t, RefPtr<HttpRequest>> pending;
    };

    static void workerLoop(std::shared_ptr<WorkQueue> queue, std::weak_ptr<Deliveries> deliveries);
    static void deliver(const std::weak_ptr<Deliveries>& deliveries, uint64_t id, HttpResponse response);

    std::shared_ptr<WorkQueue> queue_ = std::make_shared<WorkQueue>();
    std::shared_ptr<Deliveries> deliveries_ = std::make_shared<Deliveries>();
    std::vector<std::thread> workers_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
