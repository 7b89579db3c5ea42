/*
 * Binds a kernel-chosen loopback port in the constructor, then runs one background thread that
 * takes connections one after another until the destructor sets the stop flag or the deadline
 * passes. The mode decides whether a connection's request is read and recorded, and whether a
 * reply follows. Waiting in short poll slices lets the thread notice the flag soon, and the mutex
 * guards the request list shared with the test's thread.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace test {
namespace {
constexpr int kPollMs = 20;

// Port 0 lets the kernel pick a free port, which getsockname then reads back into addr. *port is
// written only on success; a failure returns -1 with no descriptor left open.
int bindLoopback(int* port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

bool finished(const std::atomic<bool>& stop, std::chrono::steady_clock::time_point deadline) {
    return stop || std::chrono::steady_clock::now() > deadline;
}

bool waitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}
}  // namespace

LoopbackServer::LoopbackServer(std::string reply, Mode mode, std::chrono::seconds lifetime)
    : reply_(std::move(reply)), mode_(mode), deadline_(std::chrono::steady_clock::now() + lifetime) {
    listenFd_ = bindLoopback(&port_);
    if (listenFd_ < 0 || ::listen(listenFd_, 8) != 0)
        throw std::runtime_error("loopback server: cannot listen");
    thread_ = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer() {
    stop_ = true;
    // The join comes before the close because run() still polls and accepts on listenFd_ until it
    // returns.
    thread_.join();
    ::close(listenFd_);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int LoopbackServer::closedPort() {
    int port = 0;
    int fd = bindLoopback(&port);
    if (fd >= 0) ::close(fd);
    return port;
}

void LoopbackServer::run() {
    std::vector<int> held;  // silent connections stay open until the end
    while (!finished(stop_, deadline_)) {
        if (!waitReadable(listenFd_, kPollMs)) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (mode_ == Mode::CloseWithoutReply) {
            ::close(fd);
            continue;
        }
        std::string request = readRequest(fd);
        {
            // Recorded before the reply goes out, so a client that has its answer already finds
            // its request in requests(). The lock ends before the send, which may block.
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        if (mode_ == Mode::NeverAnswer) {
            held.push_back(fd);
            continue;
        }
        size_t sent = 0;
        while (sent < reply_.size()) {
            // send may take only part of the reply, so sent tracks the offset; MSG_NOSIGNAL turns
            // a vanished client into an error return instead of SIGPIPE.
            ssize_t n = ::send(fd, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
    for (int fd : held) ::close(fd);
}

std::string LoopbackServer::readRequest(int fd) {
    std::string data;
    size_t need = std::string::npos;  // total length once the head is known
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
        if (need != std::string::npos && data.size() >= need) break;
        if (!waitReadable(fd, kPollMs)) continue;
        char buf[4096];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
        if (need == std::string::npos) {
            size_t end = data.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            size_t length = 0;
            size_t at = data.find("Content-Length:");
            if (at != std::string::npos && at < end)
                length = std::strtoul(data.c_str() + at + 15, nullptr, 10);
            // With the blank line found at 40 and a Content-Length of 5, need is 40 + 4 + 5 = 49
            // bytes.
            need = end + 4 + length;
        }
    }
    return data;
}

}  // namespace test
