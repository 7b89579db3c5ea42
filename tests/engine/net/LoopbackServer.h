#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: listens on a free port, reads each request (head
// and Content-Length body), records it and answers with canned bytes. It stops by itself when
// destroyed, or at the latest after its lifetime, so a failing test cannot leave it running.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

class LoopbackServer {
  public:
    enum class Mode {
        Reply,              // send the canned bytes, then close
        NeverAnswer,        // read the request and keep the connection open, silent
        CloseWithoutReply,  // accept and close at once without a byte
    };

    explicit LoopbackServer(std::string reply, Mode mode = Mode::Reply,
                            std::chrono::seconds lifetime = std::chrono::seconds(20));
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const;
    // Raw bytes of every request read so far.
    std::vector<std::string> requests() const;

    // A port on 127.0.0.1 that nothing listens on: bound, then closed.
    static int closedPort();

  private:
    void run();
    std::string readRequest(int fd);

    std::string reply_;
    Mode mode_;
    std::chrono::steady_clock::time_point deadline_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace test
