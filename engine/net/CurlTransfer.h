#pragma once
// Sends jobs with one libcurl easy handle, reused so connections can be kept. Owned by a single
// worker thread. Only http and https are allowed, for the first URL and for any redirect.

#include <atomic>
#include <cstddef>

#include "engine/net/HttpJob.h"
#include "engine/net/HttpResponse.h"

namespace engine {

class CurlTransfer {
  public:
    // Bodies above this are cut off and reported as a failure, so a hostile server cannot
    // make us buffer without end.
    static constexpr std::size_t kMaxBodyBytes = 16u << 20;

    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Blocks until done, failed, timed out, cancelled or `stopping` turns true.
    HttpResponse perform(const HttpJob& job, const std::atomic<bool>& stopping);

    // curl's global set-up, once per process, before any thread uses curl.
    static void initGlobal();

  private:
    void* handle_ = nullptr;  // CURL*, kept out of the header
};

}  // namespace engine
