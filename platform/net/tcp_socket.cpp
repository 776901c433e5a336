/*
 * Wraps the system's stream socket calls so that callers get plain result codes and need not read
 * errno. Listen makes the listening socket, Poll tells when it or a connection is ready, and
 * Accept, Receive and Send then act without waiting. These last four repeat a call that a signal
 * cut short, and a would-block result sends the caller back to Poll.
 */
#include "platform/net/tcp_socket.h"

#include "platform/net/posix_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace Plat::Tcp {

Socket Listen(u16 port, int backlog, const char** error) {
    const char* dummy = nullptr;
    if (!error) error = &dummy;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = "socket failed";
        return kNoSocket;
    }
    // A restarted game takes its port back at once, not after TIME_WAIT.
    const int on = 1;
    // Must come before bind, which is where the option takes effect.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    // The reason is chosen from errno before close can change it.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        *error = errno == EACCES ? "bind refused (the port needs root)" : "bind failed";
        close(fd);
        return kNoSocket;
    }
    if (listen(fd, backlog) != 0) {
        *error = "listen failed";
        close(fd);
        return kNoSocket;
    }
    if (!PosixSocket::SetNonBlocking(fd)) {
        *error = "non-blocking mode failed";
        close(fd);
        return kNoSocket;
    }
    return fd;
}

u16 LocalPort(Socket socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

// Returns kNoSocket both when nobody waits and when accept4 fails, so the caller cannot tell the
// two apart.
Socket Accept(Socket listener) {
    for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return kNoSocket;
        }
        // Accepted sockets do not inherit the listener's mode on every
        // system: set it explicitly.
        if (!PosixSocket::SetNonBlocking(fd)) {
            close(fd);
            return kNoSocket;
        }
        return fd;
    }
}

// Translates the entries to pollfd records and back. poll skips a negative descriptor, so an entry
// left at kNoSocket is never ready.
int Poll(PollEntry* entries, size_t count, int timeoutMs) {
    std::vector<pollfd> fds(count);
    for (size_t i = 0; i < count; ++i) {
        fds[i].fd = entries[i].socket;
        fds[i].events = short((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0));
        fds[i].revents = 0;
    }
    int ready;
    do {
        ready = poll(fds.data(), nfds_t(count), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    for (size_t i = 0; i < count; ++i) {
        // After a time-out or a failure the events count as none, so both results of every entry
        // are cleared and nothing stays from an earlier call.
        const short r = ready > 0 ? fds[i].revents : 0;
        // Errors and hang-ups count as readable: the next receive reports them.
        entries[i].readable = entries[i].wantRead && (r & (POLLIN | POLLERR | POLLHUP | POLLNVAL)) != 0;
        entries[i].writable = entries[i].wantWrite && (r & (POLLOUT | POLLERR | POLLHUP)) != 0;
    }
    return ready;
}

// A result of 0 is passed on as the end of the stream; only negative results are looked up in
// errno.
long Receive(Socket socket, void* buffer, size_t size) {
    for (;;) {
        const ssize_t n = recv(socket, buffer, size, 0);
        if (n >= 0) return long(n);
        if (errno == EINTR) continue;
        return PosixSocket::IsWouldBlock(errno) ? kWouldBlock : -1;
    }
}

long Send(Socket socket, const void* data, size_t size) {
    for (;;) {
        // MSG_NOSIGNAL: a peer that has gone must not end the game with SIGPIPE.
        const ssize_t n = send(socket, data, size, MSG_NOSIGNAL);
        if (n >= 0) return long(n);
        if (errno == EINTR) continue;
        return PosixSocket::IsWouldBlock(errno) ? kWouldBlock : -1;
    }
}

// Receiving still works afterwards, so the peer's remaining data can be read before Close.
void ShutdownSend(Socket socket) { shutdown(socket, SHUT_WR); }

void Close(Socket socket) {
    if (socket >= 0) close(socket);
}

}  // namespace Plat::Tcp
