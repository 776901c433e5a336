// TCP sockets for the developer console: a listening socket, accepted
// connections, readiness polling, and sends that never raise SIGPIPE.
// Every socket this module hands out is non-blocking.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace Plat::Tcp {

using Socket = int;
constexpr Socket kNoSocket = -1;

// Opens a socket listening on every local address (port 0: the system picks
// one). On failure returns kNoSocket and points *error at a short reason.
Socket Listen(u16 port, int backlog, const char** error);
// The port a socket is bound to; 0 when it cannot be read.
u16 LocalPort(Socket socket);
// Takes the next waiting connection, or kNoSocket when none waits.
Socket Accept(Socket listener);

struct PollEntry {
    Socket socket = kNoSocket;
    bool wantRead = false;
    bool wantWrite = false;
    // Results.
    bool readable = false;  // data, end of stream or an error waits
    bool writable = false;
};
// Waits up to timeoutMs (0: not at all) until one of the entries is ready.
// Returns how many are ready, 0 on time-out, -1 on failure.
int Poll(PollEntry* entries, size_t count, int timeoutMs);

constexpr long kWouldBlock = -2;
// Bytes received; 0 when the peer closed; -1 on an error; kWouldBlock.
long Receive(Socket socket, void* buffer, size_t size);
// Bytes sent (maybe fewer than size); -1 on an error; kWouldBlock.
long Send(Socket socket, const void* data, size_t size);
// Ends the sending side: the peer reads the end of the stream.
void ShutdownSend(Socket socket);
void Close(Socket socket);

}  // namespace Plat::Tcp
