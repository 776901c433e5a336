/*
 * Sets O_NONBLOCK on top of a descriptor's present flags, and tells would-block errno values from
 * real errors.
 */
#include "platform/net/posix_socket.h"

#include <cerrno>
#include <fcntl.h>

namespace Plat::PosixSocket {

bool SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool IsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace Plat::PosixSocket
