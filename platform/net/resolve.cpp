/*
 * Turns a name into an IPv4 address by the cheapest way first: dotted text is read directly, names
 * under "invalid" are refused, and only what remains goes to getaddrinfo, which can block.
 */
#include "platform/net/resolve.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

#include <cstring>

namespace Plat::Udp {

bool ParseDottedIpv4(const char* text, u32* ip) {
    if (!text || !text[0]) return false;
    in_addr address{};
    if (inet_pton(AF_INET, text, &address) != 1) return false;
    std::memcpy(ip, &address.s_addr, sizeof *ip);
    return true;
}

bool ResolveIpv4(const char* name, u32* ip) {
    if (!name || !name[0]) return false;
    if (ParseDottedIpv4(name, ip)) return true;
    // Names under "invalid" are reserved never to resolve: no lookup waits
    // for a name server's answer about them.
    const size_t length = std::strlen(name);
    // A trailing dot is not counted, so "a.invalid." (length 10) gives end 9; the dot at index 1
    // and the seven letters from index 2 then match.
    const size_t end = name[length - 1] == '.' ? length - 1 : length;
    if ((end == 7 || (end > 7 && name[end - 8] == '.')) && end >= 7 && strncasecmp(name + end - 7, "invalid", 7) == 0)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One socket type keeps getaddrinfo from listing each address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return false;
    bool ok = false;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
        sockaddr_in in{};
        std::memcpy(&in, a->ai_addr, sizeof in);
        std::memcpy(ip, &in.sin_addr.s_addr, sizeof *ip);
        ok = true;
        break;
    }
    freeaddrinfo(found);
    return ok;
}

}  // namespace Plat::Udp
