#include "sp/SPWorldTimeRequest.h"

#include "engine/net/HttpResponse.h"
#include "sp/SPDateHeader.h"
#include "sp/SPWorldTimeDelegate.h"

const char* const SPWorldTimeRequest::kDefaultFirstUrl = POSELING_WORLD_TIME_URL_1;
const char* const SPWorldTimeRequest::kDefaultSecondUrl = POSELING_WORLD_TIME_URL_2;

SPWorldTimeRequest::SPWorldTimeRequest(std::shared_ptr<SPWorldTimeSource> source, std::string firstUrl,
                                       std::string secondUrl)
    : source_(std::move(source)), urls_{std::move(firstUrl), std::move(secondUrl)} {}

SPWorldTimeRequest::~SPWorldTimeRequest() {
    // The completion holds this object raw: cancelling first makes a late answer reach nothing.
    if (httpRequest_) httpRequest_->cancel();
}

std::string SPWorldTimeRequest::getUrl(int index) const {
    return index == 1 ? urls_[1] : urls_[0];
}

void SPWorldTimeRequest::performDataRequest(bool useSecondUrl) {
    if (httpRequest_) httpRequest_->cancel();
    httpRequest_ = engine::make<engine::HttpRequest>();
    sentUrl_ = getUrl(useSecondUrl ? 1 : 0);
    httpRequest_->setUrl(sentUrl_);
    httpRequest_->setRequestType(static_cast<engine::HttpRequest::Type>(getRequestType()));
    httpRequest_->setBody(getParams());
    httpRequest_->setTimeout(timeout_);
    source_->send(httpRequest_, [this](engine::HttpClient* client, const engine::HttpResponse& response) {
        didReceiveData(client, response);
    });
}

void SPWorldTimeRequest::didReceiveData(engine::HttpClient*, const engine::HttpResponse& response) {
    // The delegate's report usually destroys this request.
    engine::RefPtr<SPWorldTimeRequest> self(this);
    // Any completed answer carries the server's date, a refusal (405, 403) included; only a
    // transfer that never finished counts as nothing received.
    if (!response.completed()) {
        if (delegate_) delegate_->didNotReceiveDataFrom(this);
        return;
    }
    didGetResponse_ = true;
    calendar_ = {};
    const std::optional<int64_t> time = SPDateHeader::readTime(response.headerText(), &calendar_);
    if (!time) {
        if (delegate_) delegate_->didReceiveWrongDataFrom(this);
        return;
    }
    time_ = *time;
    if (delegate_) delegate_->didReceiveDataFrom(this, time_);
}
