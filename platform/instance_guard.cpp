#include "platform/instance_guard.h"

#include <errno.h>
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
        char byte;
        const ssize_t n = recv(c, &byte, 1, 0);
        close(c);
        if (n == 1) return true;
    }
}

void InstanceGuard::Close() {
    const int fd = fd_.exchange(-1);
    if (fd < 0) return;
    // shutdown wakes a thread blocked in accept; then the socket can go.
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

}  // namespace Plat
