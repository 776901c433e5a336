#include "platform/instance_guard.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace Plat {

namespace {

socklen_t MakeAddress(const std::string& name, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof(*addr));
    addr->sun_family = AF_UNIX;
    // Abstract namespace: a leading zero byte, then the name (cut to fit).
    const std::size_t room = sizeof(addr->sun_path) - 1;
    const std::size_t len = name.size() < room ? name.size() : room;
    std::memcpy(addr->sun_path + 1, name.data(), len);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + len);
}

// A peer is polled in short steps so that closing the guard is noticed at
// once, and dropped when it stays silent: any local process may connect, and
// none may hold up the shut-down or the next copy's signal.
constexpr int kPollStepMs = 20;
constexpr int kPeerPatienceMs = 1000;

}  // namespace

std::string InstanceName() {
    const char* env = std::getenv("VELKOR_INSTANCE_NAME");
    if (env && env[0]) return env;
    return "Quillmar Owns This Machine";
}

InstanceGuard::~InstanceGuard() { Close(); }

InstanceGuard::Result InstanceGuard::Acquire(const std::string& name) {
    sockaddr_un addr;
    const socklen_t len = MakeAddress(name, &addr);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Result::Failed;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
        if (listen(fd, 4) != 0) {
            close(fd);
            return Result::Failed;
        }
        fd_ = fd;
        return Result::Acquired;
    }
    const int bindError = errno;
    close(fd);
    if (bindError != EADDRINUSE) return Result::Failed;

    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) return Result::Failed;
    Result r = Result::Failed;
    if (connect(client, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
        const char one = 1;
        if (send(client, &one, 1, MSG_NOSIGNAL) == 1) r = Result::OtherSignalled;
    }
    close(client);
    return r;
}

bool InstanceGuard::WaitForSignal() {
    for (;;) {
        const int fd = fd_;
        if (fd < 0) return false;
        const int c = accept(fd, nullptr, nullptr);
        if (c < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        const bool signalled = ReadSignal(c);
        close(c);
        if (signalled) return true;
    }
}

bool InstanceGuard::ReadSignal(int peer) const {
    for (int waited = 0; waited < kPeerPatienceMs; waited += kPollStepMs) {
        if (fd_ < 0) return false;
        pollfd entry{peer, POLLIN, 0};
        const int ready = poll(&entry, 1, kPollStepMs);
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        char byte;
        return recv(peer, &byte, 1, MSG_DONTWAIT) == 1;
    }
    return false;
}

void InstanceGuard::Close() {
    const int fd = fd_.exchange(-1);
    if (fd < 0) return;
    // shutdown wakes a thread blocked in accept; then the socket can go.
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

}  // namespace Plat
