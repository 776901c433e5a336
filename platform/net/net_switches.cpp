/*
 * Parses the text forms of ports, LAN targets and link faults, and wraps a Transport so that
 * arriving datagrams are lost, doubled or delayed by such faults. The parsers build a local result
 * and write *out only once the whole text has passed, so a failure leaves the caller's value
 * alone. The wrapper forwards sending untouched and applies the faults in ReceiveFrom, with a
 * queue for each socket it opened. Its sockets share one random generator, so the order of calls
 * across them shapes the outcome. Delay is counted in receive calls that find nothing ready, not
 * in clock time.
 */
#include "platform/net/net_switches.h"
#include "platform/net/splitmix.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace Plat::NetSwitches {

namespace net_switches {

// A decimal number of at most 9 digits in [begin, end).
bool Number(const char* begin, const char* end, long* out) {
    // Nine digits reach 999,999,999 at most, so v cannot overflow even a 32-bit long.
    if (begin >= end || end - begin > 9) return false;
    long v = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
    }
    *out = v;
    return true;
}

bool Port(const char* begin, const char* end, u16* out) {
    long v;
    if (!Number(begin, end, &v) || v < 1 || v > 65535) return false;
    *out = u16(v);
    return true;
}

// A fraction "0", "0.25", "1" in [begin, end).
bool Fraction(const char* begin, const char* end, f64* out) {
    if (begin >= end || end - begin > 16) return false;
    f64 v = 0;
    const char* p = begin;
    bool digits = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, digits = true) v = v * 10 + (*p - '0');
    if (p < end && *p == '.') {
        f64 scale = 0.1;
        // "0.25" adds 2 * 0.1 and 5 * 0.01. The digits flag lets ".5" and "1." pass but refuses a
        // lone ".".
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p, digits = true, scale /= 10) v += (*p - '0') * scale;
    }
    if (p != end || !digits || v > 1.0) return false;
    *out = v;
    return true;
}

using Generator = Plat::SplitMix;

// A datagram with its own copy of the bytes, waiting until its queue's tick reaches due.
struct Held {
    u64 due = 0;
    Endpoint from;
    std::vector<u8> bytes;
};

}  // namespace net_switches

using namespace net_switches;

bool ParseIpv4(const char* text, size_t length, u32* ip) {
    u8 bytes[4];
    const char* p = text;
    const char* end = text + length;
    for (int i = 0; i < 4; ++i) {
        const char* start = p;
        while (p < end && *p != '.') ++p;
        long v;
        // The length test bounds leading zeros: "001" passes, "0001" does not.
        if (!Number(start, p, &v) || v > 255 || p - start > 3) return false;
        bytes[i] = u8(v);
        if (i < 3) {
            if (p >= end) return false;
            ++p;
        }
    }
    // "1.2.3.4.5" stops at the fourth dot and is refused here; "1.2.3" already failed above for
    // want of a dot.
    if (p != end) return false;
    std::memcpy(ip, bytes, 4);
    return true;
}

bool ParsePorts(const char* text, Ports* out, std::string* error) {
    const char* comma = text ? std::strchr(text, ',') : nullptr;
    Ports ports;
    // A third port is refused too: in "100,200,300" the second part is "200,300", and its comma is
    // not a digit.
    if (!comma || !Port(text, comma, &ports.game) || !Port(comma + 1, comma + std::strlen(comma), &ports.broadcast)) {
        *error = "expected two ports 1..65535 as G,B";
        return false;
    }
    if (ports.game == ports.broadcast) {
        *error = "the two ports must differ";
        return false;
    }
    *out = ports;
    return true;
}

bool ParseLan(const char* text, LanTargets* out, std::string* error) {
    const char* colon = text ? std::strchr(text, ':') : nullptr;
    u32 ip;
    if (!colon || !ParseIpv4(text, size_t(colon - text), &ip)) {
        *error = "expected ADDRESS:PORT,PORT,...";
        return false;
    }
    LanTargets lan;
    const char* p = colon + 1;
    for (;;) {
        const char* end = p;
        while (*end && *end != ',') ++end;
        u16 port;
        // An empty part fails here, so at least one port is needed and a trailing comma is an
        // error.
        if (!Port(p, end, &port)) {
            *error = "a port is not 1..65535";
            return false;
        }
        if (lan.count >= kMaxLanTargets) {
            *error = "more than 8 ports";
            return false;
        }
        lan.targets[lan.count++] = {ip, port};
        if (!*end) break;
        p = end + 1;
    }
    *out = lan;
    return true;
}

bool ParseFaults(const char* text, Faults* out, std::string* error) {
    if (!text) {
        *error = "empty";
        return false;
    }
    Faults faults;
    const char* p = text;
    // An empty text skips the loop and gives the default faults. A name given twice keeps its last
    // value.
    while (*p) {
        const char* end = p;
        while (*end && *end != ',') ++end;
        const char* eq = p;
        while (eq < end && *eq != '=') ++eq;
        if (eq == end) {
            *error = "expected NAME=VALUE";
            return false;
        }
        const std::string name(p, eq);
        const char* v = eq + 1;
        bool ok = false;
        if (name == "loss") {
            ok = Fraction(v, end, &faults.conditions.loss);
        } else if (name == "dup") {
            ok = Fraction(v, end, &faults.conditions.duplication);
        } else if (name == "delay") {
            const char* dash = v;
            while (dash < end && *dash != '-') ++dash;
            long low, high;
            // "20-80" gives 20 to 80 and "50" a fixed 50, while "80-20" and "5-" are refused.
            ok = Number(v, dash, &low) && (dash == end ? (high = low, true) : Number(dash + 1, end, &high)) &&
                 low <= high && high <= 1000;
            if (ok) {
                faults.conditions.minDelay = int(low);
                faults.conditions.maxDelay = int(high);
            }
        } else if (name == "seed") {
            long seed;
            ok = Number(v, end, &seed);
            if (ok) faults.seed = u64(seed);
        }
        // An unknown name leaves ok false and ends here as well.
        if (!ok) {
            *error = "bad value for " + name;
            return false;
        }
        p = *end ? end + 1 : end;
    }
    *out = faults;
    return true;
}

struct FaultyTransport::State {
    Faults faults;
    Generator random{1};
    // ready holds what the next calls deliver, in order; held is unordered and waits for its
    // ticks.
    struct Queue {
        u64 tick = 0;
        std::deque<Held> ready;
        std::vector<Held> held;
    };
    std::map<Socket, Queue> queues;
};

FaultyTransport::FaultyTransport(Transport& inner, const Faults& faults) : inner_(inner), state_(new State) {
    state_->faults = faults;
    // The same seed with the same arrivals and calls repeats the same faults.
    state_->random.state = faults.seed;
}

FaultyTransport::~FaultyTransport() { delete state_; }

Socket FaultyTransport::Open(u16 port, bool broadcast, const char** error) {
    const Socket s = inner_.Open(port, broadcast, error);
    // A socket number that comes back after a Close starts with an empty queue at tick 0.
    if (s != kNoSocket) state_->queues[s] = State::Queue();
    return s;
}

void FaultyTransport::Close(Socket socket) {
    state_->queues.erase(socket);
    inner_.Close(socket);
}

u16 FaultyTransport::LocalPort(Socket socket) { return inner_.LocalPort(socket); }

long FaultyTransport::SendTo(Socket socket, const void* data, size_t size, Endpoint to) {
    return inner_.SendTo(socket, data, size, to);
}

int FaultyTransport::Interfaces(Interface* out, int max) { return inner_.Interfaces(out, max); }

long FaultyTransport::ReceiveFrom(Socket socket, void* buffer, size_t capacity, Endpoint* from) {
    auto found = state_->queues.find(socket);
    // A socket not opened through this wrapper gets no faults.
    if (found == state_->queues.end()) return inner_.ReceiveFrom(socket, buffer, capacity, from);
    State::Queue& q = found->second;
    const VirtualConditions& c = state_->faults.conditions;
    Generator& random = state_->random;
    // Everything the system holds goes through the link's model first.
    u8 bytes[65536];
    for (;;) {
        Endpoint source;
        const long n = inner_.ReceiveFrom(socket, bytes, sizeof bytes, &source);
        if (n == kTruncated) continue;
        if (n < 0) break;
        const int copies = random.Unit() < c.duplication ? 2 : 1;
        for (int i = 0; i < copies; ++i) {
            // Each copy draws its own loss and delay, so one of a pair may vanish or the two
            // arrive apart.
            if (random.Unit() < c.loss) continue;
            Held h{q.tick + u64(random.Between(c.minDelay, c.maxDelay)), source,
                   std::vector<u8>(bytes, bytes + n)};
            // A delay of 0 is due at once and keeps its arrival order; a delay of 3 drawn at tick
            // 7 waits for tick 10.
            if (h.due <= q.tick)
                q.ready.push_back(std::move(h));
            else
                q.held.push_back(std::move(h));
        }
    }
    // This call reports kWouldBlock even when it releases datagrams; the next one delivers them.
    // With a delay of 2 drawn at tick 0, this call moves to tick 1, the second to tick 2 and the
    // third returns the datagram.
    if (q.ready.empty()) {
        // Nothing new: a tick passes, and what is due arrives in random order.
        ++q.tick;
        std::vector<Held> due;
        for (size_t i = 0; i < q.held.size();) {
            if (q.held[i].due <= q.tick) {
                due.push_back(std::move(q.held[i]));
                // The last entry fills the gap, so i stays put to check it too. The lost order
                // does not matter, as due is shuffled next.
                q.held[i] = std::move(q.held.back());
                q.held.pop_back();
            } else {
                ++i;
            }
        }
        // A Fisher-Yates shuffle, which draws no random number for fewer than two datagrams.
        for (size_t i = due.size(); i > 1; --i) std::swap(due[i - 1], due[size_t(random.Next() % i)]);
        for (Held& h : due) q.ready.push_back(std::move(h));
        return kWouldBlock;
    }
    Held h = std::move(q.ready.front());
    q.ready.pop_front();
    if (from) *from = h.from;
    // The datagram has already left the queue, so one too big for the buffer is dropped, not
    // offered again.
    if (h.bytes.size() > capacity) return kTruncated;
    std::memcpy(buffer, h.bytes.data(), h.bytes.size());
    return long(h.bytes.size());
}

}  // namespace Plat::NetSwitches
