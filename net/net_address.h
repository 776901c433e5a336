// The address of a machine: the public IPv4 and port it is reached at, the
// player id last seen in a datagram from it, and the private IPv4 that a
// machine behind the same address translator reaches it at. Ten bytes travel
// on the wire: public IPv4, port, private IPv4 (the sender id stays home).
#pragma once

#include "core/types.h"

struct NetReader;
struct NetWriter;

struct NetAddress {
    static constexpr u32 kWireSize = 10;
    static constexpr u16 kGamePort = 41455;
    static constexpr u16 kBroadcastPort = 41456;

    u32 ip = 0;         // public IPv4, network byte order
    u16 port = 0;       // host order
    u16 senderId = 0;   // 0: none
    u32 privateIp = 0;  // network byte order

    // Fills the record; the private IPv4 stays as it is when none is given.
    void Set(u32 newIp, u16 newPort, u16 newSenderId, const u32* newPrivateIp = nullptr);
    bool Write(NetWriter& writer) const;
    bool Read(NetReader& reader);
};
