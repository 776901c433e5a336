/*
 * A loopback client that gathers all it receives in one buffer. ReadUntil and ReadFor alternate
 * the caller's pump with polls of about two milliseconds, so a server driven by the same thread
 * gets its turn to answer. A successful Connect empties the buffer, while Close keeps it for a
 * later Take.
 */
#include "tests/support/tcp_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/wait_limits.h"

namespace TestSupport {

TcpClient::~TcpClient() { Close(); }

bool TcpClient::Connect(u16 port) {
    Close();
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Close();
        return false;
    }
    closed_ = false;
    received_.clear();
    return true;
}

bool TcpClient::Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // The kernel may accept only part of the bytes, so each pass goes on from done.
        // MSG_NOSIGNAL makes writing to a closed peer return an error rather than raise SIGPIPE,
        // which would end the test program.
        const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

void TcpClient::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void TcpClient::ReadAvailable(int waitMs) {
    if (fd_ < 0 || closed_) return;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return;
    char buffer[4096];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    // Zero means the peer ended its side, negative an error; both end the waiting loops, but fd_
    // stays open until Close.
    if (n <= 0) {
        closed_ = true;
        return;
    }
    received_.append(buffer, size_t(n));
}

bool TcpClient::ReadUntil(const std::string& text, const std::function<void()>& pump) {
    const Deadline limit(kAppearLimit);
    // Searching before testing closed_ lets text that came just ahead of the peer's close still
    // count.
    while (received_.find(text) == std::string::npos) {
        if (closed_ || limit.Passed()) return false;
        if (pump) pump();
        ReadAvailable(2);
    }
    return true;
}

void TcpClient::ReadFor(int timeoutMs, const std::function<void()>& pump) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!closed_ && std::chrono::steady_clock::now() < end) {
        if (pump) pump();
        ReadAvailable(2);
    }
}

std::string TcpClient::Take() {
    std::string all;
    all.swap(received_);
    return all;
}

u16 FreeTcpPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname reads the choice back.
    address.sin_port = 0;
    u16 port = 0;
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

}  // namespace TestSupport
