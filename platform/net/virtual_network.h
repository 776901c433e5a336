// A network inside the process, for tests: several machines, each with its
// own address, interface list and datagram transport, joined by a link that
// loses, repeats, delays and so reorders datagrams from a seeded generator, so
// that a run can be repeated exactly. Time passes only when Tick is called
// (once a game frame in the tests).
//
// Addresses behave as on a real network: a datagram to a machine's address or
// to 127.x.x.x (its own) reaches the socket bound to the port there; one to
// 255.255.255.255 (from a socket with the broadcast option) reaches that port
// on every machine; one to an address nobody has is lost.
#pragma once

#include <memory>
#include <vector>

#include "platform/net/udp_socket.h"

namespace Plat::Udp {

struct VirtualConditions {
    f64 loss = 0;         // chance that a copy of a datagram is lost
    f64 duplication = 0;  // chance that a datagram arrives twice
    int minDelay = 0;     // ticks before a copy arrives
    int maxDelay = 0;     // copies with different delays overtake each other
};

class VirtualNetwork {
public:
    explicit VirtualNetwork(u64 seed);
    ~VirtualNetwork();
    VirtualNetwork(const VirtualNetwork&) = delete;
    VirtualNetwork& operator=(const VirtualNetwork&) = delete;

    void SetConditions(const VirtualConditions& conditions);
    // While cut, every datagram from the machine at fromIp to the one at
    // toIp is lost (a one-way outage); the other way is left as it is.
    void Cut(u32 fromIp, u32 toIp, bool cut);
    // A machine at ip (network byte order). It lists the given interfaces, or
    // when none are given, one at ip with a 255.255.255.0 mask. The network
    // keeps the transport until it is destroyed.
    Transport& AddMachine(u32 ip, const std::vector<Interface>& interfaces = {});
    // One tick passes: every datagram whose delay has run out reaches its
    // socket's queue, those arriving together in random order.
    void Tick();

    struct Counts {
        u64 sent = 0;        // datagrams handed to the network
        u64 lost = 0;        // copies lost on the way
        u64 duplicated = 0;  // second copies made
        u64 delivered = 0;   // copies that reached a socket's queue
        u64 overflowed = 0;  // copies dropped at a full queue
    };
    const Counts& counts() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace Plat::Udp
