// A received datagram: its bytes (bytes 0-1 holding its length minus 2 once
// the socket layer has taken the sender id out), its length and its source.
#pragma once

#include "core/types.h"
#include "net/net_bytes.h"

struct NetPacket {
    static constexpr u32 kCapacity = 2048;

    u8 bytes[kCapacity] = {};
    u32 length = 0;
    u32 cursor = 0;
    u32 sourceIp = 0;  // network byte order
    u16 sourcePort = 0;
    u16 senderId = 0;

    NetReader Reader() const {
        NetReader reader(bytes, length, cursor);
        reader.sourceIp = sourceIp;
        reader.sourcePort = sourcePort;
        reader.senderId = senderId;
        return reader;
    }
};
