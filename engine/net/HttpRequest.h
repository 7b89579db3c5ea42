#pragma once
// One HTTP request: method, URL, body, header lines, timeout and the completion callback.
// The client copies what it sends, so changing a request after `send` affects nothing but the
// callback. A request whose owner has gone must deliver nothing: the owner calls `cancel()`
// (or clears the callback) before it dies, or binds the callback to a weak owner.
// Main thread only.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/net/HttpResponse.h"

namespace engine {

class HttpClient;

class HttpRequest : public Ref {
  public:
    // The numbers are part of the contract: callers store them.
    enum class Type { GET = 0, POST = 1 };
    using ResponseCallback = std::function<void(HttpClient& client, const HttpResponse& response)>;

    static constexpr double kDefaultTimeoutSeconds = 30.0;

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }
    void setBody(std::string body) { body_ = std::move(body); }
    const std::string& getBody() const { return body_; }
    // Lines of the form "Name: value".
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    // Whole-transfer limit in seconds, connecting included; 0 or less means the default.
    void setTimeout(double seconds) { timeout_ = seconds; }
    double getTimeout() const { return timeout_ > 0.0 ? timeout_ : kDefaultTimeoutSeconds; }
    // Off by default; when on, only to http and https.
    void setFollowRedirects(bool follow) { followRedirects_ = follow; }
    bool getFollowRedirects() const { return followRedirects_; }

    // Runs on the main thread when the response (or the failure) arrives.
    void setResponseCallback(ResponseCallback callback) { callback_ = std::move(callback); }
    // Calls `callback(owner&, client, response)` only while `owner` is alive.
    template <class Owner, class Callback>
    void setResponseCallback(std::weak_ptr<Owner> owner, Callback callback) {
        callback_ = [owner = std::move(owner), callback = std::move(callback)](HttpClient& client,
                                                                               const HttpResponse& r) {
            if (auto alive = owner.lock()) callback(*alive, client, r);
        };
    }
    const ResponseCallback& getResponseCallback() const { return callback_; }

    // Drops the callback and asks the client to abort the transfer; nothing will be delivered.
    void cancel() {
        callback_ = nullptr;
        cancelled_->store(true);
    }
    bool isCancelled() const { return cancelled_->load(); }
    // Shared with the worker that sends the request, so it can stop early.
    std::shared_ptr<const std::atomic<bool>> cancelFlag() const { return cancelled_; }

  private:
    Type type_ = Type::GET;
    std::string url_;
    std::string body_;
    std::vector<std::string> headers_;
    double timeout_ = kDefaultTimeoutSeconds;
    bool followRedirects_ = false;
    ResponseCallback callback_;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace engine
