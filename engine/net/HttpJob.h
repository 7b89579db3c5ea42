#pragma once
// What a worker needs to send one request: a copy taken on the main thread at `send`, so the
// worker never touches the reference-counted request.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

struct HttpJob {
    uint64_t id = 0;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::string url;
    std::string body;
    std::vector<std::string> headers;
    double timeoutSeconds = HttpRequest::kDefaultTimeoutSeconds;
    bool followRedirects = false;
    std::shared_ptr<const std::atomic<bool>> cancelled;
};

}  // namespace engine
