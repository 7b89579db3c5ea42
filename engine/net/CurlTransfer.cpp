/*
 * Runs one HTTP job at a time, blocking, on a curl handle that lives as long as the object.
 * perform() clears the old options, sets them afresh from the job and gives curl callbacks that
 * fill the response's own buffers and poll the stop flags. curl's result and the HTTP status then
 * decide between a failed transfer, a completed one with a failing status, and success.
 */
#include "engine/net/CurlTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

struct Sink {
    std::vector<char>* bytes = nullptr;
    // 0 means no limit.
    std::size_t limit = 0;
    bool overflowed = false;
};

size_t appendBytes(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Checked before copying, so the buffer never grows past the limit; a body of exactly `limit`
    // bytes still fits. Bytes that arrived earlier stay in the buffer.
    if (sink->limit && sink->bytes->size() + n > sink->limit) {
        sink->overflowed = true;
        return 0;  // makes curl stop with a write error
    }
    sink->bytes->insert(sink->bytes->end(), data, data + n);
    return n;
}

struct AbortCheck {
    const std::atomic<bool>* stopping;
    // May be null for a job without a cancel flag.
    const std::atomic<bool>* cancelled;
};

// curl calls this repeatedly during a transfer and gives up when it returns nonzero, which is how
// another thread can end a blocking perform().
int checkAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* check = static_cast<AbortCheck*>(user);
    const bool abort = check->stopping->load() || (check->cancelled && check->cancelled->load());
    return abort ? 1 : 0;
}

struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    bool append(const std::string& line) {
        // On failure curl returns null and leaves the old list intact, so `list` is replaced only
        // on success and the destructor still frees what was gathered.
        curl_slist* next = curl_slist_append(list, line.c_str());
        if (!next) return false;
        list = next;
        return true;
    }
};

}  // namespace

void CurlTransfer::initGlobal() {
    static std::once_flag once;
    // Threads arriving together wait here until the first has finished the set-up.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) log("http: curl global set-up failed");
    });
}

CurlTransfer::CurlTransfer() {
    initGlobal();
    handle_ = curl_easy_init();
    if (!handle_) log("http: cannot create a curl handle");
}

CurlTransfer::~CurlTransfer() {
    if (handle_) curl_easy_cleanup(static_cast<CURL*>(handle_));
}

HttpResponse CurlTransfer::perform(const HttpJob& job, const std::atomic<bool>& stopping) {
    HttpResponse response;
    auto* curl = static_cast<CURL*>(handle_);
    if (!curl) {
        response.setErrorText("no curl handle");
        return response;
    }
    // Drops the previous job's options but keeps open connections and the DNS cache, the gain from
    // reusing the handle.
    curl_easy_reset(curl);

    char errorBuffer[CURL_ERROR_SIZE] = {};
    Sink body{&response.mutableBody(), kMaxBodyBytes};
    Sink headers{&response.mutableHeaderBytes(), 0};  // curl itself bounds header sizes
    AbortCheck abort{&stopping, job.cancelled.get()};
    HeaderList headerList;
    for (const auto& line : job.headers) headerList.append(line);
    // Without this curl waits for a "100 Continue" on larger bodies, which many servers never send.
    headerList.append("Expect:");

    // curl takes a total timeout of 0 as no limit, so a value that truncates to 0, such as 0.0004
    // s, becomes 1 ms.
    const long timeoutMs = std::max(1L, static_cast<long>(job.timeoutSeconds * 1000.0));
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, job.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Stated rather than left to the defaults: an unchecked peer could feed us anything.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Signals cannot be used for timeouts off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendBytes);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
    // Without this curl leaves progress reporting off and never calls checkAbort.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abort);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.list);
    if (job.type == HttpRequest::Type::POST) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // An explicit size lets the body contain zero bytes. curl does not copy the data given to
        // CURLOPT_POSTFIELDS, so `job` must stay unchanged until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.data());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    // Read after failures too: a body that overflows following a 200 leaves status 200 with
    // completed() false.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.setStatusCode(status);
    // The handle keeps pointers to this frame's buffers and list; drop them before they go.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    if (result != CURLE_OK) {
        // The buffer holds more detail than the generic text but may be empty. For an overflow
        // curl knows only of a write error, so the next line substitutes the real reason.
        std::string text = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
        if (body.overflowed) text = "response body larger than " + std::to_string(kMaxBodyBytes) + " bytes";
        response.setErrorText(std::move(text));
        response.setSucceeded(false);
    } else if (status < 200 || status >= 400) {
        response.setCompleted(true);
        response.setErrorText("HTTP status " + std::to_string(status));
        response.setSucceeded(false);
    } else {
        // A 302 that was not followed ends here as a success; a 404 takes the branch above.
        response.setCompleted(true);
        response.setSucceeded(true);
    }
    return response;
}

}  // namespace engine
