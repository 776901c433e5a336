/*
 * Simulates datagram delivery between machines that share one Network record. SendTo copies the
 * data and hands it to Route, which launches one or two copies; Launch loses a copy, queues it at
 * the target socket at once, or keeps it in flight until Tick reaches its due time. ReceiveFrom
 * then takes from the socket's queue. Random choices all come from one generator, so a run repeats
 * only if the seed and the order of calls are the same. There is no locking, so calls must not
 * overlap between threads.
 */
#include "platform/net/virtual_network.h"
#include "platform/net/splitmix.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace Plat::Udp {

namespace virtual_network {

constexpr size_t kQueueLimit = 512;   // datagrams a socket holds before it drops
constexpr size_t kDatagramLimit = 65507;
constexpr u16 kFirstEphemeralPort = 49152;

struct Datagram {
    std::vector<u8> bytes;
    Endpoint from;
};

struct SocketRecord {
    bool open = false;
    int machine = -1;
    u16 port = 0;
    bool broadcast = false;
    std::deque<Datagram> queue;
};

// Names its target by machine and port, not by socket: the socket is looked up on arrival, so one
// closed or opened while the copy travels is judged as it stands then.
struct InFlight {
    u64 due = 0;
    int machine = -1;
    u16 port = 0;
    Datagram datagram;
};

using Generator = Plat::SplitMix;

class VirtualTransport;

struct Network {
    Generator random;
    VirtualConditions conditions;
    VirtualNetwork::Counts counts;
    u64 tick = 0;
    std::vector<SocketRecord> sockets;
    std::vector<std::unique_ptr<VirtualTransport>> machines;
    std::vector<u32> machineIps;
    std::vector<InFlight> inFlight;
    std::vector<std::pair<u32, u32>> cuts;  // (from, to): one-way outages

    bool IsCut(u32 from, int machine) const {
        return std::find(cuts.begin(), cuts.end(), std::make_pair(from, machineIps[size_t(machine)])) != cuts.end();
    }

    SocketRecord* Find(int machine, u16 port) {
        for (SocketRecord& s : sockets)
            if (s.open && s.machine == machine && s.port == port) return &s;
        return nullptr;
    }

    void Arrive(InFlight& copy) {
        SocketRecord* target = Find(copy.machine, copy.port);
        if (!target) return;  // nobody listens there any more
        if (target->queue.size() >= kQueueLimit) {
            ++counts.overflowed;
            return;
        }
        target->queue.push_back(std::move(copy.datagram));
        ++counts.delivered;
    }

    // One copy towards (machine, port), through the link's losses and delays.
    void Launch(int machine, u16 port, const Datagram& datagram) {
        // Unit is at least 0 and below 1, so a loss of 0 loses nothing by chance and a loss of 1
        // loses every copy.
        if (random.Unit() < conditions.loss || IsCut(datagram.from.ip, machine)) {
            ++counts.lost;
            return;
        }
        // Sent at tick 10 with delays 0 to 6, a copy is due at 10 to 16. Due at 10, it arrives
        // inside SendTo; due at 12, in the second Tick from now.
        InFlight copy{tick + u64(random.Between(conditions.minDelay, conditions.maxDelay)), machine, port, datagram};
        if (copy.due <= tick)
            Arrive(copy);
        else
            inFlight.push_back(std::move(copy));
    }

    // The repeat is drawn whether or not the first copy got through, and it goes through Launch by
    // itself, so it can be lost or delayed differently.
    void Route(int machine, u16 port, const Datagram& datagram) {
        Launch(machine, port, datagram);
        if (random.Unit() < conditions.duplication) {
            ++counts.duplicated;
            Launch(machine, port, datagram);
        }
    }
};

class VirtualTransport final : public Transport {
public:
    VirtualTransport(Network* network, int machine, std::vector<Interface> interfaces)
        : network_(network), machine_(machine), interfaces_(std::move(interfaces)) {}

    Socket Open(u16 port, bool broadcast, const char** error) override {
        const char* dummy = nullptr;
        if (!error) error = &dummy;
        if (port == 0) {
            // The search ends when p wraps from 65535 to 0; port then stays 0 and Open fails
            // below.
            for (u16 p = kFirstEphemeralPort; p != 0; ++p)
                if (!network_->Find(machine_, p)) {
                    port = p;
                    break;
                }
        }
        if (port == 0 || network_->Find(machine_, port)) {
            *error = "port in use";
            return kNoSocket;
        }
        SocketRecord record;
        record.open = true;
        record.machine = machine_;
        record.port = port;
        record.broadcast = broadcast;
        // Records are appended and closed ones are kept, so the index handed out as the Socket is
        // never given to another socket.
        network_->sockets.push_back(std::move(record));
        return Socket(network_->sockets.size() - 1);
    }

    void Close(Socket socket) override {
        if (SocketRecord* s = Own(socket)) {
            s->open = false;
            s->queue.clear();
        }
    }

    u16 LocalPort(Socket socket) override {
        const SocketRecord* s = Own(socket);
        return s ? s->port : 0;
    }

    long SendTo(Socket socket, const void* data, size_t size, Endpoint to) override {
        const SocketRecord* s = Own(socket);
        if (!s || size > kDatagramLimit) return kFailed;
        Datagram datagram;
        datagram.bytes.assign(static_cast<const u8*>(data), static_cast<const u8*>(data) + size);
        datagram.from = Endpoint{network_->machineIps[size_t(machine_)], s->port};
        ++network_->counts.sent;
        if (to.ip == kBroadcastIp) {
            if (!s->broadcast) return kFailed;
            // The sender's own machine is included, and losses are drawn for each machine
            // separately.
            for (size_t m = 0; m < network_->machines.size(); ++m) network_->Route(int(m), to.port, datagram);
        } else if (Ipv4Byte(to.ip, 0) == 127) {
            network_->Route(machine_, to.port, datagram);
        } else {
            // An address nobody has matches no machine: nothing is launched or counted as lost,
            // and the sender still gets the full size back.
            for (size_t m = 0; m < network_->machineIps.size(); ++m)
                if (network_->machineIps[m] == to.ip) network_->Route(int(m), to.port, datagram);
        }
        return long(size);
    }

    long ReceiveFrom(Socket socket, void* buffer, size_t capacity, Endpoint* from) override {
        SocketRecord* s = Own(socket);
        if (!s) return kFailed;
        if (s->queue.empty()) return kWouldBlock;
        // Taken off the queue before the size check, so a datagram too long for the buffer is gone
        // after kTruncated.
        Datagram datagram = std::move(s->queue.front());
        s->queue.pop_front();
        if (datagram.bytes.size() > capacity) return kTruncated;
        if (!datagram.bytes.empty()) std::memcpy(buffer, datagram.bytes.data(), datagram.bytes.size());
        if (from) *from = datagram.from;
        return long(datagram.bytes.size());
    }

    int Interfaces(Interface* out, int max) override {
        const int count = std::min(max, int(interfaces_.size()));
        for (int i = 0; i < count; ++i) out[i] = interfaces_[size_t(i)];
        return count;
    }

private:
    // Machines share one socket table, so a number is accepted only if the socket is open and
    // belongs to this machine.
    SocketRecord* Own(Socket socket) {
        if (socket < 0 || size_t(socket) >= network_->sockets.size()) return nullptr;
        SocketRecord& s = network_->sockets[size_t(socket)];
        return s.open && s.machine == machine_ ? &s : nullptr;
    }

    Network* network_;
    int machine_;
    std::vector<Interface> interfaces_;
};

}  // namespace virtual_network

struct VirtualNetwork::State : virtual_network::Network {};

VirtualNetwork::VirtualNetwork(u64 seed) : state_(std::make_unique<State>()) { state_->random.state = seed; }

// Defined here, where State is a complete type, as unique_ptr needs to delete it.
VirtualNetwork::~VirtualNetwork() = default;

void VirtualNetwork::SetConditions(const VirtualConditions& conditions) { state_->conditions = conditions; }

void VirtualNetwork::Cut(u32 fromIp, u32 toIp, bool cut) {
    auto& cuts = state_->cuts;
    const auto link = std::make_pair(fromIp, toIp);
    // Removing the link first keeps at most one entry for it, so one call with cut false restores
    // it however often it was cut.
    cuts.erase(std::remove(cuts.begin(), cuts.end(), link), cuts.end());
    if (cut) cuts.push_back(link);
}

Transport& VirtualNetwork::AddMachine(u32 ip, const std::vector<Interface>& interfaces) {
    std::vector<Interface> list = interfaces;
    if (list.empty()) {
        Interface own;
        own.flags = kInterfaceUp | kInterfaceBroadcast;
        own.address = ip;
        own.netmask = Ipv4(255, 255, 255, 0);
        own.broadcast = (ip & own.netmask) | ~own.netmask;
        list.push_back(own);
    }
    const int machine = int(state_->machines.size());
    state_->machines.push_back(std::make_unique<virtual_network::VirtualTransport>(state_.get(), machine, std::move(list)));
    state_->machineIps.push_back(ip);
    return *state_->machines.back();
}

void VirtualNetwork::Tick() {
    State& s = *state_;
    ++s.tick;
    std::vector<virtual_network::InFlight> arriving;
    // The last entry fills the gap, so i stays put to check it as well. Due times, not positions
    // in inFlight, decide what arrives.
    for (size_t i = 0; i < s.inFlight.size();) {
        if (s.inFlight[i].due <= s.tick) {
            arriving.push_back(std::move(s.inFlight[i]));
            s.inFlight[i] = std::move(s.inFlight.back());
            s.inFlight.pop_back();
        } else {
            ++i;
        }
    }
    // Fisher-Yates with the network's own generator.
    for (size_t i = arriving.size(); i > 1; --i) std::swap(arriving[i - 1], arriving[size_t(s.random.Next() % i)]);
    for (virtual_network::InFlight& copy : arriving) s.Arrive(copy);
}

const VirtualNetwork::Counts& VirtualNetwork::counts() const { return state_->counts; }

}  // namespace Plat::Udp
