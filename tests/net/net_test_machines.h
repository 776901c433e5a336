// Machines for the network tests: each a NetMachine with a session and the
// delivery handlers, set up as a host with joined clients, and the parts of a
// session frame that delivery owns.
#pragma once

#include <cstdio>
#include <memory>
#include <vector>

#include "net/net_delivery.h"
#include "net/net_machine.h"
#include "net/net_session.h"
#include "net/net_slots.h"
#include "net/net_socket.h"
#include "platform/net/udp_socket.h"

namespace NetTest {

struct Machine {
    explicit Machine(Plat::Udp::Transport& transport, u16 gamePort = 0, u16 broadcastPort = 0)
        : machine(transport, gamePort, broadcastPort), session(machine), handlers(session) {
        machine.session = &session;
    }
    // Where the other machines reach this one.
    NetAddress Address(u32 ip) {
        NetAddress address;
        address.Set(ip, machine.transport->LocalPort(NetSocket::Get(machine, NetSocket::kGame)), 0, &ip);
        return address;
    }

    NetMachine machine;
    NetSession session;
    NetDeliveryHandlers handlers;
};

inline void NameRiders(NetPlayer& p, int riders) {
    p.riderCount = riders;
    for (int r = 0; r < riders; ++r) {
        std::snprintf(p.riders[r].name, sizeof p.riders[r].name, "Rider %u.%d", unsigned(p.id), r);
        p.riders[r].colour = 1 + (p.id / 4 + r) % 19;
    }
}

// The host's own record: id 4, state 2.
inline NetPlayer& StartHost(Machine& host, u32 ip, int riders) {
    NetSession& s = host.session;
    s.isHost = 1;
    s.active = 1;
    NetPlayer& local = *s.AddPlayer();
    s.local = s.host = &local;
    s.SetPlayerId(local, 4);
    local.state = 2;
    local.address = host.Address(ip);
    NameRiders(local, riders);
    return local;
}

// A client that has joined: the host knows it (state 2) and it knows the host.
inline void Join(Machine& host, u32 hostIp, Machine& client, u32 clientIp, u16 id, int riders) {
    NetSession& hs = host.session;
    NetPlayer& known = *hs.AddPlayer();
    hs.SetPlayerId(known, id);
    known.state = 2;
    known.address = client.Address(clientIp);
    NameRiders(known, riders);

    NetSession& cs = client.session;
    cs.isHost = 0;
    cs.active = 1;
    NetPlayer& local = *cs.AddPlayer();
    cs.local = &local;
    cs.SetPlayerId(local, id);
    local.state = 2;
    local.address = known.address;
    NameRiders(local, riders);
    NetPlayer& hostRecord = *cs.AddPlayer();
    cs.host = &hostRecord;
    cs.SetPlayerId(hostRecord, hs.local->id);
    hostRecord.address = host.Address(hostIp);
    hostRecord.state = hs.local->state;
    NameRiders(hostRecord, hs.local->riderCount);
}

// Delivery's part of a session frame on the host: receive, count, rebuild the
// slots, send to every machine, flush.
inline void HostFrame(Machine& m) {
    NetSession& s = m.session;
    s.UpdateSendIntervals();
    NetDelivery::ReceiveAll(s, m.handlers);
    s.CountFrame();
    NetSlots::Build(s);
    for (int i = 0; i < s.playerCount; ++i)
        if (s.players[i] != s.local) NetDelivery::HostSend(s, *s.players[i]);
    s.FlushAll();
}

// The same on a client: receive, count, set-up and Ack to the host, flush.
inline void ClientFrame(Machine& m) {
    NetSession& s = m.session;
    s.UpdateSendIntervals();
    NetDelivery::ReceiveAll(s, m.handlers);
    s.CountFrame();
    NetDelivery::ClientSend(s);
    s.FlushAll();
}

}  // namespace NetTest
