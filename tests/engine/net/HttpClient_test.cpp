/*
 * Tests HttpClient end to end against a small loopback server that gives canned replies or
 * misbehaves on purpose. A request goes to a worker thread, its completion is posted to
 * MainThreadQueue, and the callback runs when the test thread drains that queue. The tests
 * therefore have to keep draining while they wait, and pendingCount() reaching zero tells them
 * that the client is finished. They cover what is sent, how replies and failures are reported, and
 * the ways to silence a request: cancelling it, clearing its callback, losing its owner or
 * shutting the client down.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include "LoopbackServer.h"
#include "engine/net/CurlTransfer.h"
#include "engine/runtime/MainThreadQueue.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;

constexpr const char* kDateReply =
    "HTTP/1.1 200 OK\r\n"
    "Date: Sun, 20 Dec 2026 22:48:17 GMT\r\n"
    "Content-Type: text/plain\r\n"
    "Content-Length: 5\r\n"
    "Connection: close\r\n"
    "\r\n"
    "hello";

// Drains the main-thread queue as the Director would, until `done` or the deadline.
bool drainUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = 10s) {
    // A steady clock keeps the deadline right even if the system time is changed during the wait.
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        MainThreadQueue::shared().drain();
        if (done()) return true;
        std::this_thread::sleep_for(2ms);
    }
    // One last drain and check, so that a completion posted during the final sleep still counts.
    MainThreadQueue::shared().drain();
    return done();
}

// What a callback saw. The callback writes here through a plain pointer, so the object has to
// outlive any delivery.
struct Captured {
    // Counts deliveries, so a test can tell none, one and a repeated callback apart.
    int calls = 0;
    // Stays empty until a callback has run, so tests assert on calls before they dereference it.
    std::optional<HttpResponse> response;
    std::thread::id thread;
    HttpClient* client = nullptr;
};

// Builds a request whose callback records into `out`. The timeout is in seconds.
RefPtr<HttpRequest> makeRequest(const std::string& url, HttpRequest::Type type, Captured* out,
                                double timeout = 10.0) {
    auto request = make<HttpRequest>();
    request->setUrl(url);
    request->setRequestType(type);
    request->setTimeout(timeout);
    request->setResponseCallback([out](HttpClient& client, const HttpResponse& r) {
        ++out->calls;
        // Copied, because the callback gets just a reference and the tests read the response after
        // it has returned.
        out->response = r;
        out->thread = std::this_thread::get_id();
        out->client = &client;
    });
    return request;
}

class HttpClientTest : public ::testing::Test {
  protected:
    // The queue is shared by the whole process, so leftovers from an earlier test are run off
    // before this one starts.
    void SetUp() override { MainThreadQueue::shared().drain(); }
    void TearDown() override {
        // Shutdown comes before the drain: completions still queued then find the client closed
        // and call nobody, and the next test gets an empty queue.
        client.shutdown();
        MainThreadQueue::shared().drain();
    }

    // Sends and waits until the client has let go of every request.
    void sendAndSettle(HttpRequest* request) {
        client.send(request);
        // A fatal failure here returns from this helper but not from the test, which is one more
        // reason for callers to check the call count themselves.
        ASSERT_TRUE(drainUntil([this] { return client.pendingCount() == 0; }));
    }

    HttpClient client;
};

TEST_F(HttpClientTest, PostDeliversStatusBodyAndRawDateHeaderOnTheMainThread) {
    LoopbackServer server(kDateReply);
    Captured got;
    auto request = makeRequest(server.url("/"), HttpRequest::Type::POST, &got);
    sendAndSettle(request);

    ASSERT_EQ(got.calls, 1);
    const HttpResponse& r = *got.response;
    EXPECT_TRUE(r.succeeded()) << r.errorText();
    EXPECT_EQ(r.statusCode(), 200);
    EXPECT_EQ(r.bodyText(), "hello");
    EXPECT_TRUE(r.errorText().empty());
    const std::string headers = r.headerText();
    // rfind with position 0 can match at the start alone, so this tests for a prefix: the status
    // line is part of the header text.
    EXPECT_EQ(headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << headers;
    EXPECT_NE(headers.find("Date: Sun, 20 Dec 2026 22:48:17 GMT\r\n"), std::string::npos) << headers;
    // The test thread is the one that drains the queue, so equal ids show that the callback did
    // not run on a worker.
    EXPECT_EQ(got.thread, std::this_thread::get_id());
    EXPECT_EQ(got.client, &client);
    EXPECT_EQ(r.request(), request.get());
}

TEST_F(HttpClientTest, ResponseWithoutDateHeaderStillSucceeds) {
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    Captured got;
    sendAndSettle(makeRequest(server.url(), HttpRequest::Type::GET, &got));

    ASSERT_EQ(got.calls, 1);
    EXPECT_TRUE(got.response->succeeded()) << got.response->errorText();
    EXPECT_EQ(got.response->bodyText(), "ok");
    EXPECT_EQ(got.response->headerText().find("Date"), std::string::npos);
}

TEST_F(HttpClientTest, PostBodyAndHeaderLinesReachTheServer) {
    LoopbackServer server(kDateReply);
    Captured got;
    auto request = makeRequest(server.url("/time?x=1"), HttpRequest::Type::POST, &got);
    request->setBody("a=1&b=2");
    request->setHeaders({"X-Poseling: yes", "Content-Type: text/plain"});
    sendAndSettle(request);

    ASSERT_EQ(got.calls, 1);
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    const std::string& raw = seen[0];
    EXPECT_EQ(raw.rfind("POST /time?x=1 HTTP/1.1\r\n", 0), 0u) << raw;
    EXPECT_NE(raw.find("\r\nX-Poseling: yes\r\n"), std::string::npos) << raw;
    EXPECT_NE(raw.find("\r\nContent-Type: text/plain\r\n"), std::string::npos) << raw;
    // The length is that of the body set above: "a=1&b=2" is 7 bytes.
    EXPECT_NE(raw.find("\r\nContent-Length: 7\r\n"), std::string::npos) << raw;
    EXPECT_EQ(raw.substr(raw.size() - 7), "a=1&b=2");
}

TEST_F(HttpClientTest, EmptyPostSendsZeroLengthAndGetSendsNoBody) {
    LoopbackServer server(kDateReply);
    Captured post, get;
    // The temporary reference is gone once this statement ends, so the client has to hold its own
    // for as long as the request is pending.
    client.send(makeRequest(server.url("/p"), HttpRequest::Type::POST, &post));
    client.send(makeRequest(server.url("/g"), HttpRequest::Type::GET, &get));
    ASSERT_TRUE(drainUntil([this] { return client.pendingCount() == 0; }));

    ASSERT_EQ(post.calls, 1);
    ASSERT_EQ(get.calls, 1);
    // Both requests may be in flight together and arrive in either order, so each is recognised by
    // its request line, not its position.
    for (const auto& raw : server.requests()) {
        if (raw.rfind("POST /p ", 0) == 0) {
            EXPECT_NE(raw.find("\r\nContent-Length: 0\r\n"), std::string::npos) << raw;
        } else {
            EXPECT_EQ(raw.rfind("GET /g ", 0), 0u) << raw;
            EXPECT_EQ(raw.find("Content-Length"), std::string::npos) << raw;
        }
    }
}

// Every way a request can fail reports failure, a reason, and still calls back exactly once.
struct FailureCase {
    const char* name;
    std::optional<LoopbackServer::Mode> server;  // none: nothing listens
    // Passed to the server when there is one; the modes that send nothing leave it empty.
    const char* reply;
    // The status expected in the response: 0 when no valid status line arrived, otherwise the
    // received one, even if the transfer failed later.
    long status;
    // In seconds. It has to stay below the 10 s that sendAndSettle waits, or the wait would give
    // up before the request does.
    double timeout;
    const char* url;  // used instead of the server when set
};

// Keeps the generated test names short.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpClientFailureTest : public HttpClientTest, public ::testing::WithParamInterface<FailureCase> {};

// Picks the target in order: a fixed URL if the case has one, else a server in the given mode,
// else a local port on which nothing listens.
TEST_P(HttpClientFailureTest, ReportsFailureWithReason) {
    const FailureCase& c = GetParam();
    // Declared outside the branches so that the server lives until the request has settled.
    std::optional<LoopbackServer> server;
    std::string url;
    if (c.url) {
        url = c.url;
    } else if (c.server) {
        server.emplace(c.reply, *c.server);
        url = server->url();
    } else {
        url = "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/";
    }
    Captured got;
    sendAndSettle(makeRequest(url, HttpRequest::Type::POST, &got, c.timeout));

    ASSERT_EQ(got.calls, 1);
    EXPECT_FALSE(got.response->succeeded());
    // A failure can still carry a good status: the truncated case promises 100 bytes, sends 5 and
    // is expected to report 200.
    EXPECT_EQ(got.response->statusCode(), c.status);
    EXPECT_FALSE(got.response->errorText().empty());
}

// The name in each case becomes part of the test name, so it has to be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientFailureTest,
    ::testing::Values(
        FailureCase{"RefusedConnection", std::nullopt, "", 0, 5.0, nullptr},
        FailureCase{"TimeoutWhenServerNeverAnswers", LoopbackServer::Mode::NeverAnswer, "", 0, 0.3, nullptr},
        FailureCase{"ClosedWithoutReply", LoopbackServer::Mode::CloseWithoutReply, "", 0, 5.0, nullptr},
        FailureCase{"GarbageReply", LoopbackServer::Mode::Reply, "this is not http at all\r\n\r\n\x01\x02", 0,
                    5.0, nullptr},
        FailureCase{"TruncatedBody", LoopbackServer::Mode::Reply,
                    "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", 200, 5.0, nullptr},
        FailureCase{"ServerError", LoopbackServer::Mode::Reply,
                    "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                    500, 5.0, nullptr},
        FailureCase{"FileSchemeRefused", std::nullopt, "", 0, 5.0, "file:///etc/hostname"},
        FailureCase{"MalformedUrl", std::nullopt, "", 0, 5.0, "http://"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(HttpClientTest, ServerErrorKeepsHeadersForTheCaller) {
    LoopbackServer server(
        "HTTP/1.1 503 Busy\r\nDate: Mon, 21 Dec 2026 01:02:03 GMT\r\nContent-Length: 0\r\n\r\n");
    Captured got;
    sendAndSettle(makeRequest(server.url(), HttpRequest::Type::GET, &got));
    ASSERT_EQ(got.calls, 1);
    EXPECT_FALSE(got.response->succeeded());
    EXPECT_NE(got.response->headerText().find("Date: Mon, 21 Dec 2026 01:02:03 GMT"), std::string::npos);
}

// Completed means a whole answer came back, whatever its status; a transfer cut short is not.
TEST_F(HttpClientTest, AWholeAnswerOfAnyStatusIsCompleted) {
    const std::pair<const char*, bool> cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", true},
        {"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", true},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", true},
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", false},
        {"this is not http at all\r\n\r\n", false},
    };
    for (const auto& [reply, completed] : cases) {
        LoopbackServer server(reply);
        Captured got;
        sendAndSettle(makeRequest(server.url(), HttpRequest::Type::POST, &got, 5.0));
        ASSERT_EQ(got.calls, 1);
        // This is a different question from succeeded(): a full 500 reply is completed but not a
        // success, while a 200 whose body is cut short is neither.
        EXPECT_EQ(got.response->completed(), completed) << reply;
    }
    Captured refused;
    sendAndSettle(makeRequest("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/",
                              HttpRequest::Type::POST, &refused, 5.0));
    EXPECT_FALSE(refused.response->completed());
}

TEST_F(HttpClientTest, OversizedBodyIsCutOffAndReportedAsFailure) {
    // One byte over the limit, the smallest body that has to be refused.
    const size_t size = CurlTransfer::kMaxBodyBytes + 1;
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n" +
                          std::string(size, 'x'));
    Captured got;
    sendAndSettle(makeRequest(server.url(), HttpRequest::Type::GET, &got));
    ASSERT_EQ(got.calls, 1);
    EXPECT_FALSE(got.response->succeeded());
    EXPECT_NE(got.response->errorText().find("larger than"), std::string::npos) << got.response->errorText();
    // What was received before the cut may be kept, but never more than the limit.
    EXPECT_LE(got.response->body().size(), CurlTransfer::kMaxBodyBytes);
}

TEST_F(HttpClientTest, RedirectToAnotherProtocolIsNotFollowed) {
    LoopbackServer server(
        "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\nConnection: "
        "close\r\n\r\n");
    Captured got;
    auto request = makeRequest(server.url(), HttpRequest::Type::GET, &got);
    // Following has to be on here; otherwise the 302 would simply be reported and the protocol
    // limit would go untested.
    request->setFollowRedirects(true);
    sendAndSettle(request);
    ASSERT_EQ(got.calls, 1);
    EXPECT_FALSE(got.response->succeeded());
    EXPECT_TRUE(got.response->bodyText().empty());
}

TEST_F(HttpClientTest, RedirectIsReportedNotFollowedByDefault) {
    LoopbackServer server(
        "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:1/\r\nDate: Sun, 20 Dec 2026 22:48:17 "
        "GMT\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    Captured got;
    sendAndSettle(makeRequest(server.url(), HttpRequest::Type::POST, &got));
    ASSERT_EQ(got.calls, 1);
    // A redirect that is not followed counts as a success, so callers who need the final page have
    // to look at the status.
    EXPECT_TRUE(got.response->succeeded()) << got.response->errorText();
    EXPECT_EQ(got.response->statusCode(), 301);
    EXPECT_EQ(server.requests().size(), 1u);
}

// The owner of a request may go before its answer; then nothing is delivered.
enum class Silence { Cancel, ClearCallback, OwnerGone };

// Also supplies the test names, since the suite below builds them with PrintToString; the texts
// have to be valid in a test name.
void PrintTo(Silence s, std::ostream* os) {
    *os << (s == Silence::Cancel ? "Cancel" : s == Silence::ClearCallback ? "ClearCallback" : "OwnerGone");
}

class HttpClientSilenceTest : public HttpClientTest, public ::testing::WithParamInterface<Silence> {};

TEST_P(HttpClientSilenceTest, SilencedRequestDeliversNothing) {
    LoopbackServer server(kDateReply);
    struct Owner {
        int calls = 0;
    };
    auto owner = std::make_shared<Owner>();
    int plainCalls = 0;
    auto request = make<HttpRequest>();
    request->setUrl(server.url());
    if (GetParam() == Silence::OwnerGone) {
        // The callback is tied to a weak reference, so it does not keep the owner alive and can be
        // skipped once the owner has gone.
        request->setResponseCallback(std::weak_ptr<Owner>(owner),
                                     [&plainCalls](Owner& o, HttpClient&, const HttpResponse&) {
                                         ++o.calls;
                                         // Counted outside the owner, so that the check at the end
                                         // still works after the owner has been destroyed.
                                         ++plainCalls;
                                     });
    } else {
        request->setResponseCallback([&plainCalls](HttpClient&, const HttpResponse&) { ++plainCalls; });
    }
    client.send(request);
    // Nothing has drained the queue since the send, so even if the reply has already arrived, its
    // callback cannot have run before the request is silenced.
    switch (GetParam()) {
        case Silence::Cancel:
            request->cancel();
            break;
        case Silence::ClearCallback:
            request->setResponseCallback(nullptr);
            break;
        case Silence::OwnerGone:
            // This was the last strong reference, so the weak one held by the callback expires
            // here.
            owner.reset();
            break;
    }
    request.reset();  // the client alone keeps it now
    ASSERT_TRUE(drainUntil([this] { return client.pendingCount() == 0; }));
    EXPECT_EQ(plainCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, HttpClientSilenceTest,
                         ::testing::Values(Silence::Cancel, Silence::ClearCallback, Silence::OwnerGone),
                         [](const auto& tc) { return ::testing::PrintToString(tc.param); });

TEST_F(HttpClientTest, LiveWeakOwnerGetsItsCallback) {
    LoopbackServer server(kDateReply);
    struct Owner {
        long status = 0;
    };
    auto owner = std::make_shared<Owner>();
    auto request = make<HttpRequest>();
    request->setUrl(server.url());
    request->setResponseCallback(
        std::weak_ptr<Owner>(owner),
        [](Owner& o, HttpClient&, const HttpResponse& r) { o.status = r.statusCode(); });
    sendAndSettle(request);
    EXPECT_EQ(owner->status, 200);
}

TEST_F(HttpClientTest, CancelAbortsAHangingTransferWellBeforeItsTimeout) {
    LoopbackServer server("", LoopbackServer::Mode::NeverAnswer);
    Captured got;
    auto request = makeRequest(server.url(), HttpRequest::Type::GET, &got, 60.0);
    client.send(request);
    // Waits until the server has seen the request, so the cancel hits a transfer in flight and not
    // one still waiting for a worker.
    ASSERT_TRUE(drainUntil([&] { return !server.requests().empty(); }));
    request->cancel();
    // The worker notices within about a second; the bound is far below the 60 s timeout.
    EXPECT_TRUE(drainUntil([this] { return client.pendingCount() == 0; }, 20s));
    EXPECT_EQ(got.calls, 0);
}

TEST_F(HttpClientTest, ManyRequestsEachCallBackOnce) {
    LoopbackServer server(kDateReply);
    constexpr int kCount = 12;
    // Sized up front and never grown, because the callbacks hold pointers to its elements.
    std::vector<Captured> got(kCount);
    for (int i = 0; i < kCount; ++i) {
        client.send(makeRequest(server.url("/" + std::to_string(i)), HttpRequest::Type::GET, &got[i]));
    }
    ASSERT_TRUE(drainUntil([this] { return client.pendingCount() == 0; }));
    for (const auto& g : got) {
        EXPECT_EQ(g.calls, 1);
        ASSERT_TRUE(g.response);
        EXPECT_TRUE(g.response->succeeded());
    }
    EXPECT_EQ(server.requests().size(), static_cast<size_t>(kCount));
}

TEST(HttpClientShutdown, JoinsWithATransferInFlightAndDeliversNothingAfterwards) {
    MainThreadQueue::shared().drain();
    LoopbackServer server("", LoopbackServer::Mode::NeverAnswer);
    Captured got;
    {
        // The inner scope destroys the client while `server` and `got` are still alive, so a late
        // callback would be counted and not write to a dead object.
        HttpClient client(1);
        client.send(makeRequest(server.url(), HttpRequest::Type::GET, &got, 60.0));
        // Queued behind the first on the single worker; dropped by the shutdown.
        client.send(makeRequest(server.url(), HttpRequest::Type::GET, &got, 60.0));
        // The first transfer is now hanging on the single worker, so leaving the scope has to
        // interrupt it and not wait out its 60 s.
        ASSERT_TRUE(drainUntil([&] { return !server.requests().empty(); }));
    }
    MainThreadQueue::shared().drain();
    EXPECT_EQ(got.calls, 0);
}

TEST(HttpClientShutdown, CompletionQueuedBeforeShutdownIsDropped) {
    MainThreadQueue::shared().drain();
    LoopbackServer server(kDateReply);
    Captured got;
    {
        HttpClient client(1);
        client.send(makeRequest(server.url(), HttpRequest::Type::GET, &got));
        // Wait for the completion to be posted, but do not run it.
        const auto until = std::chrono::steady_clock::now() + 10s;
        // Checks the queue without draining it; draining would run the callback before the client
        // has gone.
        while (MainThreadQueue::shared().empty() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_FALSE(MainThreadQueue::shared().empty());
    }
    // The completion was queued while the client lived and is drained after its destruction, so it
    // must neither call back nor touch the client.
    MainThreadQueue::shared().drain();
    EXPECT_EQ(got.calls, 0);
}

TEST(HttpClientShutdown, SendAfterShutdownIsDroppedWithoutCallback) {
    HttpClient client;
    client.shutdown();
    Captured got;
    auto request = makeRequest("http://127.0.0.1:1/", HttpRequest::Type::GET, &got);
    client.send(request);
    MainThreadQueue::shared().drain();
    // A request that was dropped must not count as pending, or a wait for zero would never end.
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(got.calls, 0);
}

TEST(HttpClientShared, InstanceIsCreatedOnceAndCanBeDestroyed) {
    HttpClient& a = HttpClient::getInstance();
    EXPECT_EQ(&a, &HttpClient::getInstance());
    HttpClient::destroyInstance();
    // Asking again after a destroy has to work as well, so the shared client can be torn down and
    // used anew within one process.
    HttpClient::getInstance();
    HttpClient::destroyInstance();
}

}  // namespace
}  // namespace engine
