// Network delivery: building and parsing a full datagram (1,304 bytes, nine
// messages of the kinds a session sends) beside a memcpy of the same bytes,
// and one host session frame with eight machines, sixteen riders and every
// slot changing, over real sockets on loopback, beside its 100 us budget.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/shell/game_flags.h"
#include "net/net_datagram.h"
#include "net/net_delivery.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "net/net_session.h"
#include "net/net_slot_payload.h"
#include "net/net_slots.h"
#include "net/net_socket.h"
#include "platform/net/udp_socket.h"

namespace {

using Clock = std::chrono::steady_clock;

// The division gives the mean time of one run in a loop; the session frame timing passes 1 to get
// the whole span.
double MicrosecondsSince(Clock::time_point start, int runs) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / runs;
}

// The eight messages before the last, and a chat that fills the datagram.
struct NineMessages {
    NetHostStatus status;
    NetAck ack;
    NetSlotPayload players;
    NetGameState state;
    NetRiderSetup setup;
    NetPlayerInfo info;
    NetProgress progress;
    NetSlotPayload confirmed;
    NetChat chat;

    NineMessages() {
        status.sequenceSum = 1234;
        ack.unknownCount = 2;
        players.slot = 2;
        players.count = 8;
        state.count = 2;
        setup.riderCount = 2;
        info.riderCount = 2;
        progress.count = 8;
        confirmed.slot = 9;
        confirmed.count = 16;
    }

    // Lines of text for the chat, so that it fills the datagram to the last byte.
    void FillChat(u32 bytes) {
        // A line needs at least 5 bytes, so bytes must be exactly 5 (no lines) or at least 10.
        // Anything else would wrap the unsigned arithmetic here or in the memset's length.
        u32 left = bytes - 5;  // head and acknowledgement
        // Halving the rest once it is between 95 and 188 bytes keeps the last line long enough for
        // its number and zero. With 98 left, two lines of 49 follow; taking 94 would leave 4, and
        // take - 5 would wrap.
        while (left > 0) {
            NetChat::Line& line = chat.lines[chat.count++];
            line.number = chat.count;
            // Each line takes its number, its text and a zero; no line over 89.
            const u32 take = left > 2 * 94 ? 94 : left > 94 ? left / 2 : left;
            // Only the letters are written, so the closing zero must already be in the line. The
            // count has been raised by now, which makes the first line all 'b'.
            std::memset(line.text, 'a' + chat.count, take - 5);
            left -= take;
        }
    }
};

// The buffer must hold 768 bytes, the limit given to the writer. Callers pass this call as an
// argument of Append, so the message is written before Append itself runs.
template <typename Message>
u32 WriteNetMessage(u8* out, const Message& m) {
    NetWriter w(out, 768);
    NetMessage::Write(w, m);
    return w.used;
}

// The slot's number goes first, and ParseDatagram gets it back as the message type, which is why
// slots end up in its default case.
u32 WriteSlot(u8* out, const NetSlotPayload& p) {
    NetWriter w(out, 768);
    w.U8(p.slot);
    w.U32(7);
    p.Write(w);
    return w.used;
}

// Clearing first lets one NetOutgoing be built again and again. ChatBytesToFill measures with this
// same function, so a message changed here changes the chat's size with it.
void AppendFirstEight(const NineMessages& m, NetOutgoing& out) {
    u8 scratch[768];
    out.Clear();
    out.Append(scratch, WriteNetMessage(scratch, m.status));
    out.Append(scratch, WriteNetMessage(scratch, m.ack));
    out.Append(scratch, WriteSlot(scratch, m.players));
    out.Append(scratch, WriteNetMessage(scratch, m.state));
    out.Append(scratch, WriteNetMessage(scratch, m.setup));
    // Player info needs its message type passed in, so it cannot go through WriteNetMessage.
    NetWriter w(scratch, sizeof scratch);
    NetMessage::Write(w, NetMsg::kPlayerInfo, m.info);
    out.Append(scratch, w.used);
    out.Append(scratch, WriteNetMessage(scratch, m.progress));
    out.Append(scratch, WriteSlot(scratch, m.confirmed));
}

u32 BuildDatagram(const NineMessages& m, NetOutgoing& out) {
    u8 scratch[768];
    AppendFirstEight(m, out);
    out.Append(scratch, WriteNetMessage(scratch, m.chat));
    return out.Finish();
}

// The chat's size that makes the ninth message end the datagram's 1,304 bytes.
u32 ChatBytesToFill(const NineMessages& m) {
    NetOutgoing probe;
    AppendFirstEight(m, probe);
    u32 lengthBytes = 0;
    // A length under 256 takes one byte and a longer one two, so a message of 300 bytes costs 302
    // in all.
    for (int i = 0; i < probe.stacked; ++i) lengthBytes += probe.lengths[i] < 256 ? 1 : 2;
    // The eighth message's length is pushed when the ninth comes.
    const u32 eighth = probe.used - probe.lastStart;
    lengthBytes += eighth < 256 ? 1 : 2;
    // If the eight messages took 700 bytes and each length one byte, the chat would get kCapacity
    // - 708. The chat's own length is not counted. The result must also stay within the 768 bytes
    // WriteNetMessage allows.
    return NetOutgoing::kCapacity - probe.used - lengthBytes;
}

// Reads every message of the datagram back; how many were read whole.
int ParseDatagram(const u8* bytes, u32 length) {
    // Kept between calls, so the timed loop does not pay for constructing the messages each time.
    // Each call overwrites the last one's results, and two threads must not parse at once.
    static NineMessages back;
    NetMessageWalk walk;
    if (!walk.Begin(NetReader(bytes, length))) return 0;
    NetReader r;
    u8 type;
    int read = 0;
    // A message that fails to read is left out of the count but does not end the walk.
    while (walk.Next(r, type)) {
        bool ok = false;
        switch (type) {
        case NetMsg::kHostStatus: ok = NetMessage::Read(r, back.status); break;
        case NetMsg::kAck: ok = NetMessage::Read(r, back.ack); break;
        case NetMsg::kGameState: ok = NetMessage::Read(r, back.state); break;
        case NetMsg::kRiderSetup: ok = NetMessage::Read(r, back.setup); break;
        case NetMsg::kPlayerInfo: ok = back.info.Read(r); break;
        case NetMsg::kProgress: ok = NetMessage::Read(r, back.progress); break;
        case NetMsg::kChat: ok = NetMessage::Read(r, back.chat); break;
        // Both slot messages come here and are read into back.players, the second over the first.
        // The payload is parsed only when the update around it was read whole.
        default: {
            NetSlotUpdate update;
            ok = NetMessage::Read(r, type, update);
            NetReader payload(update.payload, update.payloadLength);
            ok = ok && back.players.Read(payload, type);
        }
        }
        read += ok ? 1 : 0;
    }
    return read;
}

void BenchDatagram() {
    constexpr int kRuns = 200000;
    NineMessages messages;
    messages.FillChat(ChatBytesToFill(messages));
    NetOutgoing out;
    const u32 length = BuildDatagram(messages, out);
    std::printf("net datagram: %u bytes, %d of 9 messages read back\n", length, ParseDatagram(out.bytes, length));

    // Every loop feeds this sum and it is printed at the end, so the compiler cannot drop the work
    // being timed.
    u32 checksum = 0;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kRuns; ++i) checksum += BuildDatagram(messages, out) + out.bytes[i % length];
    const double build = MicrosecondsSince(start, kRuns);

    std::vector<u8> copy(length);
    start = Clock::now();
    for (int i = 0; i < kRuns; ++i) {
        // Changing a source byte before each copy keeps the copies from being identical, but it
        // also spoils the datagram.
        out.bytes[i % length] = u8(i);
        std::memcpy(copy.data(), out.bytes, length);
        checksum += copy[(i * 7) % length];
    }
    const double memcpyTime = MicrosecondsSince(start, kRuns);
    // The memcpy loop has overwritten bytes of the datagram, so it is built afresh before parsing
    // is timed.
    BuildDatagram(messages, out);

    start = Clock::now();
    for (int i = 0; i < kRuns; ++i) checksum += u32(ParseDatagram(out.bytes, length));
    const double parse = MicrosecondsSince(start, kRuns);

    std::printf("  build  %8.3f us\n  parse  %8.3f us\n  memcpy %8.3f us\n", build, parse, memcpyTime);
    std::printf("  ratio  build %.1f x, parse %.1f x the memcpy  [checksum %u]\n", build / memcpyTime,
                parse / memcpyTime, checksum);
}

struct BenchMachine {
    // The session is constructed from the machine, so machine must stay declared first. The
    // machine then points back at the session, so the pair must not move in memory; the caller
    // holds each one by unique_ptr.
    BenchMachine() : machine(Plat::Udp::System(), 0, 0), session(machine) { machine.session = &session; }
    NetMachine machine;
    NetSession session;
};

void BenchSessionFrame() {
    constexpr int kMachines = 8;
    constexpr int kFrames = 3000;
    const u32 loopback = Plat::Udp::Ipv4(127, 0, 0, 1);
    std::vector<std::unique_ptr<BenchMachine>> machines;
    for (int i = 0; i < kMachines; ++i) machines.push_back(std::make_unique<BenchMachine>());
    NetSession& s = machines[0]->session;
    s.isHost = s.active = 1;
    for (int i = 0; i < kMachines; ++i) {
        NetPlayer& p = *s.AddPlayer();
        if (i == 0) s.local = s.host = &p;
        // Ids go up in fours, 4 to 32, which leaves room for a machine's second rider at id + 1.
        s.SetPlayerId(p, u16(4 * (i + 1)));
        p.state = 2;
        p.riderCount = 2;
        NetMachine& m = machines[size_t(i)]->machine;
        // The machines were made with port 0, so the real port of each game socket is looked up
        // here.
        p.address.Set(loopback, m.transport->LocalPort(NetSocket::Get(m, NetSocket::kGame)), 0, &loopback);
    }
    s.raceNumber = 1;
    s.riderRecordCount = 16;
    // Two records go to each machine: record 5 gets 4 * 3 + 1 = 13, the second rider of the
    // machine with id 12.
    for (int r = 0; r < 16; ++r) s.records[r].owner = s.records[r].sender = u16(4 * (r / 2 + 1) + r % 2);
    NetDeliveryHandlers handlers(s);
    Game::flags = Game::kFlagFrontend;

    auto frame = [&](int n) {
        // Every slot the host writes changes.
        s.raceSettings[n % 136] = u8(n);
        s.players[1 + n % 7]->riders[n & 1].ready ^= 1;
        for (int r = 0; r < 16; ++r) {
            s.records[r].look.ratings[0] = u8(n);
            s.records[r].confirmed = n + r;
            // Flipping the lowest bit on odd frames swaps the sender between the two ids of one
            // machine, such as 12 and 13.
            s.records[r].sender = u16(s.records[r].owner ^ (n & 1));
        }
        s.players[n % 8]->riders[0].points = n;
        s.UpdateSendIntervals();
        NetDelivery::ReceiveAll(s, handlers);
        s.CountFrame();
        // The slots are built after this frame's changes and before the sends, so that the sends
        // can carry them.
        NetSlots::Build(s);
        for (int i = 0; i < s.playerCount; ++i)
            if (s.players[i] != s.local) NetDelivery::HostSend(s, *s.players[i]);
        s.FlushAll();
    };
    // No session frame runs on the other seven machines, so their datagrams are read and dropped
    // here to keep the socket buffers from filling.
    auto drain = [&] {
        for (int i = 1; i < kMachines; ++i)
            while (NetSocket::Receive(machines[size_t(i)]->machine, machines[size_t(i)]->machine.received,
                                      NetSocket::kGame, nullptr)) {
            }
    };
    // A hundred untimed frames come first, so that start-up costs stay out of the mean and the
    // worst.
    for (int n = 0; n < 100; ++n) frame(n);
    drain();
    double total = 0, worst = 0;
    for (int n = 100; n < 100 + kFrames; ++n) {
        const Clock::time_point start = Clock::now();
        frame(n);
        const double took = MicrosecondsSince(start, 1);
        total += took;
        if (took > worst) worst = took;
        // Draining comes after the frame's time is taken, so it does not count against the host.
        if (n % 50 == 0) drain();
    }
    const double mean = total / kFrames;
    std::printf("net session frame: host of %d machines, 16 riders, every slot changing (%d frames)\n", kMachines,
                kFrames);
    std::printf("  frame  %8.2f us mean, %.2f us worst\n  budget %8.2f us\n  ratio  %8.2f of the budget\n", mean,
                worst, 100.0, mean / 100.0);
    Game::flags = 0;
}

}  // namespace

int main() {
    BenchDatagram();
    BenchSessionFrame();
    return 0;
}
