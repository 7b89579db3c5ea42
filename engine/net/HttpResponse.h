#pragma once
// What came back for one request: the outcome, the status code, every header line exactly as
// received (so a caller can look for a header such as "Date:" itself) and the body.

#include <string>
#include <vector>

namespace engine {

class HttpRequest;

class HttpResponse {
  public:
    // True when the transfer completed and the status is below 400. Redirects are not
    // followed unless the request asks, so a 3xx answer counts as received.
    bool succeeded() const { return succeeded_; }
    // True when the transfer itself finished (a whole response came back), whatever the
    // status; false for a refused connection, a timeout, a TLS failure or garbage.
    bool completed() const { return completed_; }
    // 0 when no status line was read (refused connection, timeout, garbage).
    long statusCode() const { return statusCode_; }
    // All header bytes in arrival order, status lines and CRLFs included; with redirects
    // followed, the headers of every hop.
    const std::vector<char>& headerBytes() const { return headers_; }
    std::string headerText() const { return {headers_.begin(), headers_.end()}; }
    const std::vector<char>& body() const { return body_; }
    std::string bodyText() const { return {body_.begin(), body_.end()}; }
    // Why it failed; empty on success.
    const std::string& errorText() const { return error_; }
    // The request this answers; set on the main thread just before the callback runs.
    HttpRequest* request() const { return request_; }

    void setSucceeded(bool ok) { succeeded_ = ok; }
    void setCompleted(bool completed) { completed_ = completed; }
    void setStatusCode(long code) { statusCode_ = code; }
    void setErrorText(std::string text) { error_ = std::move(text); }
    void setRequest(HttpRequest* request) { request_ = request; }
    std::vector<char>& mutableHeaderBytes() { return headers_; }
    std::vector<char>& mutableBody() { return body_; }

  private:
    bool succeeded_ = false;
    bool completed_ = false;
    long statusCode_ = 0;
    std::vector<char> headers_;
    std::vector<char> body_;
    std::string error_;
    HttpRequest* request_ = nullptr;
};

}  // namespace engine
