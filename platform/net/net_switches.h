// The environment switches of network play, for several game processes on
// one machine:
//   VELKOR_NET_PORTS=G,B     bind the game and broadcast sockets to G and B
//   VELKOR_NET_LAN=A:P1,P2   send each LAN search to address A at every port
//   VELKOR_NET_FAULTS=loss=0.2,dup=0.05,delay=0-6,seed=7
//                            lose, repeat and delay (so reorder) what the
//                            process receives, from a seeded generator
// A switch that cannot be read is reported and left at its default.
#pragma once

#include <string>

#include "platform/net/udp_socket.h"
#include "platform/net/virtual_network.h"

namespace Plat::NetSwitches {

using Udp::Endpoint;
using Udp::Interface;
using Udp::Socket;
using Udp::Transport;
using Udp::VirtualConditions;
using Udp::kNoSocket;
using Udp::kTruncated;
using Udp::kWouldBlock;

constexpr int kMaxLanTargets = 8;

struct Ports {
    u16 game = 41455;
    u16 broadcast = 41456;
};
struct LanTargets {
    Endpoint targets[kMaxLanTargets];
    int count = 0;
};
struct Faults {
    VirtualConditions conditions;
    u64 seed = 1;
};

// Each parser: true when the text is well-formed (the result filled), else
// false with *error saying why. Ports 1..65535; probabilities 0..1; delays
// 0..1000 ticks, low first; at most kMaxLanTargets ports.
bool ParsePorts(const char* text, Ports* out, std::string* error);
bool ParseLan(const char* text, LanTargets* out, std::string* error);
bool ParseFaults(const char* text, Faults* out, std::string* error);

// A dotted IPv4 "a.b.c.d" (network byte order); false for anything else.
bool ParseIpv4(const char* text, size_t length, u32* ip);

// A transport over another that applies the faults to every datagram
// received: a copy is lost, repeated, or held back a number of ticks (one
// tick passes each time a socket's receive finds nothing new waiting).
class FaultyTransport final : public Transport {
public:
    FaultyTransport(Transport& inner, const Faults& faults);
    ~FaultyTransport() override;
    Socket Open(u16 port, bool broadcast, const char** error) override;
    void Close(Socket socket) override;
    u16 LocalPort(Socket socket) override;
    long SendTo(Socket socket, const void* data, size_t size, Endpoint to) override;
    long ReceiveFrom(Socket socket, void* buffer, size_t capacity, Endpoint* from) override;
    int Interfaces(Interface* out, int max) override;

    struct State;

private:
    Transport& inner_;
    State* state_;
};

}  // namespace Plat::NetSwitches
