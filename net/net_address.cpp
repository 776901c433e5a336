#include "net/net_address.h"

#include "net/net_bytes.h"

void NetAddress::Set(u32 newIp, u16 newPort, u16 newSenderId, const u32* newPrivateIp) {
    ip = newIp;
    port = newPort;
    senderId = newSenderId;
    if (newPrivateIp) privateIp = *newPrivateIp;
}

// IPv4 addresses are already in network order in memory: their four bytes go
// out as they stand.
bool NetAddress::Write(NetWriter& writer) const {
    return writer.Bytes(&ip, 4) && writer.U16(port) && writer.Bytes(&privateIp, 4);
}

bool NetAddress::Read(NetReader& reader) {
    u32 newIp, newPrivate;
    reader.Read(&newIp, 4);
    const u16 newPort = reader.U16();
    reader.Read(&newPrivate, 4);
    if (reader.failed) return false;
    ip = newIp;
    port = newPort;
    privateIp = newPrivate;
    return true;
}
