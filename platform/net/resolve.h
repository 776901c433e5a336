// Names to IPv4 addresses, in place of the system's resolver calls.
#pragma once

#include "platform/types.h"

namespace Plat::Udp {

// A dotted address ("a.b.c.d") is read as it is; any other name is looked up
// by the system's resolver (its first IPv4 address). The address in network
// byte order goes into *ip; false when the name gives none. Names under the
// reserved "invalid" domain fail at once.
bool ResolveIpv4(const char* name, u32* ip);

// Reads a dotted address only; false for anything else.
bool ParseDottedIpv4(const char* text, u32* ip);

}  // namespace Plat::Udp
