#include "net/net_socket.h"

#include "net/net.h"
#include "net/net_address.h"
#include "net/net_bytes.h"
#include "net/net_machine.h"
#include "net/net_packet.h"

namespace NetSocket {

i32 Get(NetMachine& machine, i32 which) {
    if (which != kGame && which != kBroadcast) return -1;
    if (machine.sockets[which] >= 0) return machine.sockets[which];
    // A port another program holds is tried again at the next use.
    const Plat::Udp::Socket socket = machine.transport->Open(machine.ports[which], which == kBroadcast, nullptr);
    if (socket == Plat::Udp::kNoSocket) return -1;
    machine.sockets[which] = socket;
    return socket;
}

bool Receive(NetMachine& machine, NetPacket& packet, i32 which, NetAddress* from) {
    const i32 socket = Get(machine, which);
    if (socket < 0) return false;
    // Datagrams that are none of the session's (master-server queries, too
    // long or too short ones) are passed over here; a flood of them still
    // ends the call, and what is left waits for the next frame.
    for (i32 passed = 0; passed < kMostPassedOver; ++passed) {
        Plat::Udp::Endpoint source;
        const long n = machine.transport->ReceiveFrom(socket, packet.bytes, NetPacket::kCapacity, &source);
        // A datagram too long for the buffer is none of ours: skip it.
        if (n == Plat::Udp::kTruncated) continue;
        if (n < 0) return false;
        const u32 length = u32(n);
        // A master-server query goes to its handler, and the datagrams
        // behind it are read on: a stranger's one byte must not end the
        // frame's receiving.
        if ((length >= 2 && packet.bytes[0] == 0xFE && packet.bytes[1] == 0xFD) ||
            (length >= 1 && packet.bytes[0] == '\\')) {
            MasterServer::HandleQuery(packet.bytes, length, source.ip, source.port);
            continue;
        }
        u16 senderId = 0;
        if (which == kGame) {
            // Without its two header bytes a datagram says nothing: skip it.
            if (length < 2) continue;
            senderId = u16(packet.bytes[0] << 8 | packet.bytes[1]);
            NetBytes::PutU16(packet.bytes, u16(length - 2));
        }
        packet.sourceIp = source.ip;
        packet.sourcePort = source.port;
        packet.senderId = senderId;
        packet.length = length;
        packet.cursor = 0;
        if (from) from->Set(source.ip, source.port, senderId);
        return true;
    }
    return false;
}

Plat::Udp::Endpoint Target(const NetMachine& machine, const NetAddress* to) {
    if (!to) return {Plat::Udp::kBroadcastIp, NetAddress::kGamePort};
    // Behind the same address translator the peer is reached inside; an
    // address that never told its private IPv4 can only be reached outside.
    if (machine.publicIp != 0 && machine.publicIp == to->ip && to->privateIp != 0)
        return {to->privateIp, NetAddress::kGamePort};
    return {to->ip, to->port};
}

bool Send(NetMachine& machine, u8* datagram, u32 length, const NetAddress* to, i32 which) {
    if (!to) which = kBroadcast;
    const i32 socket = Get(machine, which);
    if (socket < 0 || length < 2) return false;
    const bool stamp = which == kGame;
    if (stamp) {
        const u16 id = machine.LocalPlayerId();
        datagram[0] = u8(id >> 8);
        datagram[1] = u8(id);
    }
    const long sent = machine.transport->SendTo(socket, datagram, length, Target(machine, to));
    if (stamp) NetBytes::PutU16(datagram, u16(length - 2));
    return sent == long(length);
}

}  // namespace NetSocket

namespace NetInterfaces {

bool Query(NetMachine& machine, i32 socket) {
    NetInterfaceList& list = machine.interfaces;
    list.count = 0;
    if (socket < 0) return false;
    const int n = machine.transport->Interfaces(list.records, NetInterfaceList::kMax);
    list.count = n > 0 ? n : 0;
    return list.count > 0;
}

bool IsOwnAddress(const NetMachine& machine, u32 ip) {
    for (i32 i = 0; i < machine.interfaces.count; ++i)
        if (machine.interfaces.records[i].address == ip) return true;
    return false;
}

u32 OwnAddress(const NetMachine& machine) {
    using Plat::Udp::Ipv4Byte;
    const NetInterfaceList& list = machine.interfaces;
    for (i32 i = 0; i < list.count; ++i) {
        const u32 ip = list.records[i].address;
        const u8 first = Ipv4Byte(ip, 0);
        if (first != 10 && first != 127 && !(first == 192 && Ipv4Byte(ip, 1) == 168)) return ip;
    }
    for (i32 i = 0; i < list.count; ++i)
        if (Ipv4Byte(list.records[i].address, 0) != 127) return list.records[i].address;
    return 0;
}

}  // namespace NetInterfaces
