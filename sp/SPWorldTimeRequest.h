#pragma once
// One world-time request: an empty POST to an endpoint, whose completed response of any
// status gives the time in its Date header. Destroying the request first cancels the HTTP
// request, so a late response reaches nothing. Main thread only.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/net/HttpRequest.h"
#include "sp/SPWorldTimeSource.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class SPWorldTimeDelegate;

class SPWorldTimeRequest : public engine::Ref {
  public:
    // The endpoints built in (CMake cache variables), HTTPS with certificate checks.
    static const char* const kDefaultFirstUrl;
    static const char* const kDefaultSecondUrl;
    // Seconds a request may take, connecting included, before it counts as not received.
    static constexpr double kTimeoutSeconds = 10.0;

    SPWorldTimeRequest(std::shared_ptr<SPWorldTimeSource> source, std::string firstUrl,
                       std::string secondUrl);
    ~SPWorldTimeRequest() override;

    virtual std::string getParams() const { return {}; }
    // Index 1 gives the second endpoint, any other the first.
    virtual std::string getUrl(int index) const;
    virtual int getRequestType() const { return static_cast<int>(engine::HttpRequest::Type::POST); }
    virtual SPWorldTimeDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(SPWorldTimeDelegate* delegate) { delegate_ = delegate; }
    virtual bool getDidGetResponse() const { return didGetResponse_; }
    virtual void setDidGetResponse(bool didGetResponse) { didGetResponse_ = didGetResponse; }

    void setTimeout(double seconds) { timeout_ = seconds; }
    // Sends to getUrl(1) when `useSecondUrl`, else getUrl(0).
    void performDataRequest(bool useSecondUrl = false);
    void didReceiveData(engine::HttpClient* client, const engine::HttpResponse& response);

    int64_t getTime() const { return time_; }
    const std::tm& getCalendarTime() const { return calendar_; }
    // The address the request went to; empty before performDataRequest.
    const std::string& getSentUrl() const { return sentUrl_; }

  private:
    std::shared_ptr<SPWorldTimeSource> source_;
    std::string urls_[2];
    std::string sentUrl_;
    engine::RefPtr<engine::HttpRequest> httpRequest_;
    SPWorldTimeDelegate* delegate_ = nullptr;  // not owned; outlives the request
    double timeout_ = kTimeoutSeconds;
    bool didGetResponse_ = false;
    int64_t time_ = 0;
    std::tm calendar_{};
};
