/*
 * Asks the system where the program lives, who runs it and what the machine is called. Each
 * function is a separate query with no shared state, and a failed query turns into a fallback
 * string instead of an error.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

namespace Plat {

std::string ProgramFolder() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    // Covers both an error (-1) and an empty result.
    if (n <= 0) return "./";
    // readlink writes no terminating zero, so the length has to come from n.
    std::string path(buf, std::size_t(n));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "./";
    // Keeps the slash, so a file name can be appended directly: "/opt/game/run" gives
    // "/opt/game/".
    return path.substr(0, slash + 1);
}

std::string UserName() {
    // Looks up the effective user. The record belongs to the C library and may be overwritten by a
    // later lookup, so the name is copied into the returned string.
    if (const passwd* pw = getpwuid(geteuid())) return pw->pw_name ? pw->pw_name : "";
    return "";
}

std::string ComputerName() {
    char buf[256] = {};
    // One byte less than the buffer is offered; the zero fill then keeps the name terminated even
    // if it was cut short.
    if (gethostname(buf, sizeof(buf) - 1) != 0) return "";
    return buf;
}

}  // namespace Plat
