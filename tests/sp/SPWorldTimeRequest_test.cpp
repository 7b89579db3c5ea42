#include "sp/SPWorldTimeRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "WorldTimeFixture.h"
#include "engine/net/LoopbackServer.h"
#include "sp/SPWorldTimeDelegate.h"

namespace {

using test::LoopbackServer;

enum class Report { None, Received, NotReceived, WrongData };

struct RecordingDelegate : SPWorldTimeDelegate {
    void didReceiveDataFrom(SPWorldTimeRequest*, int t) override {
        ++calls;
        report = Report::Received;
        time = t;
    }
    void didNotReceiveDataFrom(SPWorldTimeRequest*) override {
        ++calls;
        report = Report::NotReceived;
    }
    void didReceiveWrongDataFrom(SPWorldTimeRequest*) override {
        ++calls;
        report = Report::WrongData;
    }
    int calls = 0;
    Report report = Report::None;
    int time = 0;
};

std::string reply(const std::string& status, const std::string& headers) {
    return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

struct ServerCase {
    const char* name;
    std::string reply;
    LoopbackServer::Mode mode;
    Report report;
    int time;
    bool gotResponse;
};

class SPWorldTimeRequestTest : public WorldTimeFixture {
  protected:
    engine::RefPtr<SPWorldTimeRequest> makeRequest(const std::string& first, const std::string& second = "") {
        auto request = engine::make<SPWorldTimeRequest>(SPWorldTimeSource::network(), first, second);
        request->setDelegate(&delegate);
        request->setTimeout(0.5);
        return request;
    }
    RecordingDelegate delegate;
};

TEST_F(SPWorldTimeRequestTest, EachKindOfAnswerGivesItsReport) {
    using M = LoopbackServer::Mode;
    const ServerCase cases[] = {
        {"a good Date", reply("200 OK", "Date: Sun, 20 Dec 2026 22:48:17 GMT\r\n"), M::Reply,
         Report::Received, 1797806897, true},
        {"date in lower case", reply("200 OK", "date: Sun, 20 Dec 2026 22:48:17 GMT\r\n"), M::Reply,
         Report::Received, 1797806897, true},
        {"a refusal still carries the date",
         reply("405 Method Not Allowed", "Date: Mon, 21 Dec 2026 01:02:03 GMT\r\n"), M::Reply,
         Report::Received, 1797814923, true},
        {"a server error with a date",
         reply("500 Internal Server Error", "Date: Mon, 21 Dec 2026 01:02:03 GMT\r\n"), M::Reply,
         Report::Received, 1797814923, true},
        {"a server error without one", reply("500 Internal Server Error", ""), M::Reply, Report::WrongData, 0,
         true},
        {"no Date", reply("200 OK", "Server: test\r\n"), M::Reply, Report::WrongData, 0, true},
        {"Date only inside another name", reply("200 OK", "X-Date: Sun, 20 Dec 2026 22:48:17 GMT\r\n"),
         M::Reply, Report::WrongData, 0, true},
        {"a garbage Date", reply("200 OK", "Date: tomorrow at noon\r\n"), M::Reply, Report::WrongData, 0,
         true},
        {"day 32", reply("200 OK", "Date: Sun, 32 Dec 2026 22:48:17 GMT\r\n"), M::Reply, Report::WrongData, 0,
         true},
        {"a missing field", reply("200 OK", "Date: Sun, 20 Dec 22:48:17 GMT\r\n"), M::Reply,
         Report::WrongData, 0, true},
        {"a timeout", "", M::NeverAnswer, Report::NotReceived, 0, false},
        {"a closed connection", "", M::CloseWithoutReply, Report::NotReceived, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.reply, c.mode);
        delegate = {};
        auto request = makeRequest(server.url());
        request->performDataRequest();
        ASSERT_TRUE(waitFor([this] { return delegate.calls > 0; }));
        EXPECT_EQ(delegate.calls, 1);
        EXPECT_EQ(delegate.report, c.report);
        EXPECT_EQ(delegate.time, c.time);
        EXPECT_EQ(request->getDidGetResponse(), c.gotResponse);
        if (c.report == Report::Received) {
            EXPECT_EQ(request->getTime(), c.time);
        }
        const auto requests = server.requests();
        if (c.mode != M::CloseWithoutReply) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].rfind("POST / HTTP/1.1\r\n", 0), 0u) << requests[0];
        }
    }
}

TEST_F(SPWorldTimeRequestTest, ARefusedConnectionIsNotReceived) {
    auto request = makeRequest("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/");
    request->performDataRequest();
    ASSERT_TRUE(waitFor([this] { return delegate.calls > 0; }));
    EXPECT_EQ(delegate.report, Report::NotReceived);
    EXPECT_FALSE(request->getDidGetResponse());
}

TEST_F(SPWorldTimeRequestTest, TheIndexChoosesTheEndpoint) {
    LoopbackServer first(reply("200 OK", "Date: Sun, 20 Dec 2026 22:48:17 GMT\r\n"));
    LoopbackServer second(reply("200 OK", "Date: Mon, 21 Dec 2026 01:02:03 GMT\r\n"));
    auto request = makeRequest(first.url(), second.url());
    EXPECT_EQ(request->getUrl(0), first.url());
    EXPECT_EQ(request->getUrl(7), first.url());
    EXPECT_EQ(request->getUrl(1), second.url());
    request->performDataRequest(true);
    ASSERT_TRUE(waitFor([this] { return delegate.calls > 0; }));
    EXPECT_EQ(delegate.time, 1797814923);
    EXPECT_TRUE(first.requests().empty());
}

TEST_F(SPWorldTimeRequestTest, AnAnswerArrivingAfterTheRequestIsGoneReachesNothing) {
    LoopbackServer server(reply("200 OK", "Date: Sun, 20 Dec 2026 22:48:17 GMT\r\n"));
    {
        auto request = makeRequest(server.url());
        request->performDataRequest();
        // Let the answer come back and wait on the main-thread queue, undelivered: no draining.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server.requests().empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_FALSE(engine::MainThreadQueue::shared().empty()) << "the answer has not come back";
    }
    waitFor([] { return engine::HttpClient::getInstance().pendingCount() == 0; });
    EXPECT_EQ(delegate.calls, 0);
}

}  // namespace
