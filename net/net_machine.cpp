#include "net/net_machine.h"

#include "net/net_session.h"

NetMachine::NetMachine(Plat::Udp::Transport& t, u16 gamePort, u16 broadcastPort) : transport(&t) {
    ports[0] = gamePort;
    ports[1] = broadcastPort;
}

NetMachine::~NetMachine() {
    for (i32& socket : sockets) {
        if (socket != Plat::Udp::kNoSocket) transport->Close(socket);
        socket = Plat::Udp::kNoSocket;
    }
}

NetPlayer* NetMachine::TakePlayer(NetSession& owner) {
    for (NetPlayer& player : pool) {
        if (player.session) continue;
        player.session = &owner;
        player.Reset();
        return &player;
    }
    return nullptr;
}

void NetMachine::ReturnPlayer(NetPlayer& player) {
    player.session = nullptr;
    player.Reset();
}

u16 NetMachine::LocalPlayerId() const { return session && session->local ? session->local->id : 0; }

namespace Net {
NetMachine& Program() {
    static NetMachine machine(Plat::Udp::System());
    return machine;
}
}  // namespace Net
