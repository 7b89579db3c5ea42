#pragma once
// Where world-time requests go: the network through the engine's HTTP client, the device
// clock (headless runs, answered next frame through the same response parsing), or nowhere
// (every request fails). The completion runs on the main thread, never inside send(), and
// never once the request has been cancelled.

#include <functional>
#include <memory>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {
class HttpClient;
}

class SPWorldTimeSource {
  public:
    // `client` is none when the answer did not come over the network.
    using Completion = std::function<void(engine::HttpClient* client, const engine::HttpResponse& response)>;

    virtual ~SPWorldTimeSource() = default;
    virtual void send(engine::HttpRequest* request, Completion completion) = 0;

    static std::shared_ptr<SPWorldTimeSource> network();
    static std::shared_ptr<SPWorldTimeSource> clock();
    static std::shared_ptr<SPWorldTimeSource> offline();
};
