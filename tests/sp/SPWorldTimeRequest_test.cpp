/*
 * Sends real HTTP and HTTPS requests to servers on this machine and checks which of the three
 * delegate reports comes back, and with what time. A request is started with performDataRequest,
 * its answer is posted to the main-thread queue, and waitFor drains that queue until the recording
 * delegate has counted a call. One test leaves the queue undrained on purpose, to drop the request
 * while its answer is still waiting there. The delegate belongs to the fixture and the loopback
 * servers are declared before the requests that use them, so both outlive the request.
 */
#include "sp/SPWorldTimeRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "WorldTimeFixture.h"
#include "engine/net/LoopbackServer.h"
#include "sp/SPWorldTimeDelegate.h"

namespace {

using test::LoopbackServer;

enum class Report { None, Received, NotReceived, WrongData };

// Keeps the last report and counts calls across all three callbacks, so a request that reports
// twice shows up as calls == 2 even if both reports are the same.
struct RecordingDelegate : SPWorldTimeDelegate {
    void didReceiveDataFrom(SPWorldTimeRequest*, int64_t t) override {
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

// The empty body with Content-Length: 0 and Connection: close makes the answer complete as soon as
// its headers are read. Each line passed in headers must bring its own CRLF, since the next header
// follows directly.
std::string reply(const std::string& status, const std::string& headers) {
    return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

// time stays 0 for the cases that give no time, which is also the delegate's starting value.
// gotResponse is separate from report because an answer with an unusable date is still a response,
// while a timeout or a dropped connection is not.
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
    // The half-second timeout keeps the case of a server that never answers short; a test that
    // needs longer overrides it before sending. The delegate is passed as a plain pointer to a
    // fixture member.
    engine::RefPtr<SPWorldTimeRequest> makeRequest(const std::string& first, const std::string& second = "") {
        auto request = engine::make<SPWorldTimeRequest>(SPWorldTimeSource::network(), first, second);
        request->setDelegate(&delegate);
        request->setTimeout(0.5);
        return request;
    }
    RecordingDelegate delegate;
};

// The status code plays no part in the expected result: 200, 405 and 500 all give the time if a
// readable Date is present, and WrongData if not. As a worked value, 20 Dec 2026 is day 20807
// after 1 Jan 1970, so 20807 * 86400 + 82097 s for 22:48:17 makes 1797806897.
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
        // The delegate is shared by all the cases. Without this reset, the count left by the
        // previous case would end the wait below at once and its report would be compared with the
        // wrong row.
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
        // A server that closes without replying is left out, so nothing is claimed about what it
        // recorded. The server that never answers is included: it must have seen the one request.
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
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

// Index 7 gives the first address just as 0 does, so an index out of range must not fail. The two
// servers give different dates, so the time alone tells which one answered: 1797814923 is 01:02:03
// on 21 Dec, which only the second sends.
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

// A redirect to plain HTTP would let an unencrypted server set the clock: the answer is the
// redirect itself, and the place it points at is never asked.
TEST_F(SPWorldTimeRequestTest, ARedirectIsTheAnswerAndIsNotFollowed) {
    // Lives outside the loop so that the final check covers both redirects. Its date differs from
    // the one the redirect carries, so following the redirect would also show up as time
    // 1797814923.
    LoopbackServer elsewhere(reply("200 OK", "Date: Mon, 21 Dec 2026 01:02:03 GMT\r\n"));
    const struct {
        const char* name;
        std::string dateHeader;
        Report report;
        int time;
    } cases[] = {
        {"with its own date", "Date: Sun, 20 Dec 2026 22:48:17 GMT\r\n", Report::Received, 1797806897},
        {"without a date", "", Report::WrongData, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(reply("302 Found", "Location: " + elsewhere.url() + "\r\n" + c.dateHeader));
        delegate = {};
        auto request = makeRequest(server.url());
        request->performDataRequest();
        ASSERT_TRUE(waitFor([this] { return delegate.calls > 0; }));
        EXPECT_EQ(delegate.report, c.report);
        EXPECT_EQ(delegate.time, c.time);
        EXPECT_EQ(server.requests().size(), 1u);
    }
    EXPECT_TRUE(elsewhere.requests().empty());
}

// The inner block holds the test's only reference to the request. By the time it ends the answer
// is already queued, so the completion runs afterwards, when waitFor drains, and must find its way
// to nobody.
TEST_F(SPWorldTimeRequestTest, AnAnswerArrivingAfterTheRequestIsGoneReachesNothing) {
    LoopbackServer server(reply("200 OK", "Date: Sun, 20 Dec 2026 22:48:17 GMT\r\n"));
    {
        auto request = makeRequest(server.url());
        request->performDataRequest();
        // Let the answer come back and wait on the main-thread queue, undelivered: no draining.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (engine::MainThreadQueue::shared().empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Without this check, an answer that never came would leave calls at 0 and the test would
        // pass without having tried anything.
        ASSERT_FALSE(engine::MainThreadQueue::shared().empty()) << "the answer has not come back";
        ASSERT_EQ(server.requests().size(), 1u);
    }
    // waitFor drains the queue before it first asks for the count, so the queued answer has been
    // run by the time the delegate is checked.
    waitFor([] { return engine::HttpClient::getInstance().pendingCount() == 0; });
    EXPECT_EQ(delegate.calls, 0);
}

// A TLS server on 127.0.0.1 with a certificate no authority signed: one connection, then it
// ends by itself (or after 20 s). It says on its standard output how the handshake went.
constexpr const char* kTlsServer = R"(
import signal, socket, ssl, sys
signal.alarm(20)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[1], sys.argv[2])
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(1)
print(s.getsockname()[1], flush=True)
c, _ = s.accept()
try:
    t = ctx.wrap_socket(c, server_side=True)
    print("handshake ok", flush=True)
    t.recv(4096)
    t.sendall(b"HTTP/1.1 200 OK\r\nDate: Sun, 20 Dec 2026 22:48:17 GMT\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
    t.close()
except (ssl.SSLError, OSError) as e:
    print("handshake failed", getattr(e, "reason", e), flush=True)
)";

// Runs a TLS server in a Python process and checks both ends: the client must report NotReceived,
// and the server must have been told that its certificate is not accepted. The server would answer
// with a valid Date, so a client that skipped the check would report a time.
TEST_F(SPWorldTimeRequestTest, AServerWhoseCertificateCannotBeCheckedGivesNoTime) {
    const std::string cert = folder.file("cert.pem");
    const std::string key = folder.file("key.pem");
    const std::string made =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
        "subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' 2>/dev/null";
    ASSERT_EQ(std::system(made.c_str()), 0) << "openssl could not make a certificate";
    TempDataFolder::write(folder.file("server.py"), kTlsServer);
    const std::string run = "python3 '" + folder.file("server.py") + "' '" + cert + "' '" + key + "'";
    FILE* server = popen(run.c_str(), "r");
    ASSERT_NE(server, nullptr);
    char line[256] = {};
    // The first line is the port the system picked for the script. This read blocks until the
    // script has called listen, so the request below cannot arrive too early. Text that is no
    // number makes atoi return 0, which the check on port catches.
    ASSERT_NE(fgets(line, sizeof line, server), nullptr) << "the TLS server did not start";
    const int port = std::atoi(line);
    ASSERT_GT(port, 0);

    auto request = makeRequest("https://127.0.0.1:" + std::to_string(port) + "/");
    // A timeout would also be reported as NotReceived, so the usual half second is raised to leave
    // the handshake time to finish.
    request->setTimeout(5.0);
    request->performDataRequest();
    ASSERT_TRUE(waitFor([this] { return delegate.calls > 0; }));
    EXPECT_EQ(delegate.report, Report::NotReceived);
    EXPECT_EQ(delegate.time, 0);

    // Reads until the script closes its output, which it does after its one connection. Collecting
    // everything before pclose keeps the script's last line from being lost.
    std::string said;
    while (fgets(line, sizeof line, server)) said += line;
    pclose(server);
    // The client itself refused the certificate, rather than the transfer failing otherwise.
    EXPECT_NE(said.find("handshake failed"), std::string::npos) << said;
    // This is the reason the script prints when the client's TLS alert says the signing authority
    // is unknown, which sets this refusal apart from other handshake errors.
    EXPECT_NE(said.find("UNKNOWN_CA"), std::string::npos) << said;
}

}  // namespace
