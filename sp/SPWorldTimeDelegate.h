#pragma once
// What a world-time request reports once it is over. Exactly one report per request.

#include <cstdint>

class SPWorldTimeRequest;

class SPWorldTimeDelegate {
  public:
    virtual ~SPWorldTimeDelegate() = default;
    // A completed response whose Date header read as `time` (UTC seconds since the epoch).
    virtual void didReceiveDataFrom(SPWorldTimeRequest*, int64_t /*time*/) {}
    // No response at all: no connection, timeout, TLS failure.
    virtual void didNotReceiveDataFrom(SPWorldTimeRequest*) {}
    // A response without a readable Date header.
    virtual void didReceiveWrongDataFrom(SPWorldTimeRequest*) {}
};
