// Small helpers the POSIX socket backends share.
#pragma once

namespace Plat::PosixSocket {

// Switches a socket to non-blocking mode; false when the system refuses.
bool SetNonBlocking(int fd);
// Whether an errno value means "nothing now, try later".
bool IsWouldBlock(int error);

}  // namespace Plat::PosixSocket
