/*
 * Finds sessions on the local network, joins one by address, and answers the searches of other
 * machines while hosting. StartSearch arms the search task, whose Tick sends queries and collects
 * replies in found; JoinListed or Join sets the target address and arms the join task, whose Tick
 * starts a client session and waits until the local player has a state. Both tasks hold a busy
 * event during their wait and clear it when they finish. A host's AnswerSearch condenses its race
 * settings with Pack, and Unpack spreads such values back into a settings block.
 */
#include "net/net_direct_session.h"

#include <algorithm>
#include <cstring>

#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/text/format.h"
#include "core/text/str.h"
#include "core/text/text_ids.h"
#include "net/net_busy.h"
#include "net/net_bytes.h"
#include "net/net_datagram.h"
#include "net/net_local_view.h"
#include "net/net_machine.h"
#include "net/net_socket.h"
#include "net/net_text.h"

namespace net_direct_session {

// The name was chosen by another machine, so it is escaped before it goes into the log line.
void LogFound(const NetFoundSession& f) {
    Log::Printf("Net: found %d.%d.%d.%d:%d \"%s\": %d riders, %d free%s; kind %d, count %d, circuit %d, weather %d, "
                "difficulty %d, computer %d%%\n",
                i32(Plat::Udp::Ipv4Byte(f.ip, 0)), i32(Plat::Udp::Ipv4Byte(f.ip, 1)), i32(Plat::Udp::Ipv4Byte(f.ip, 2)),
                i32(Plat::Udp::Ipv4Byte(f.ip, 3)), i32(f.port), NetText::Escaped(f.name).text, i32(f.riders),
                i32(f.freeSlots),
                f.racing ? ", racing" : "", i32(f.option), i32(f.optionWord & 0xFF), i32(f.options[0] / 12),
                i32(f.options[1]), i32(f.options[2]), i32(f.optionMean));
}

// Where the carried bytes sit in the race settings block.
constexpr u32 kShareBytes[3] = {75, 76, 77};
constexpr u32 kKindByte = 84, kCountByte = 78, kFinishByte = 82, kChoiceByte = 0, kWeatherByte = 1;
constexpr u32 kDifficultyByte = 83, kGridByte = 81, kRaceCountByte = 72, kCurrentRaceByte = 73, kFirstRaceByte = 4;
// The race list fills bytes 4 to 71, which makes 68 entries; the race count and the current race's
// index follow directly behind it.
constexpr u32 kLastRaceByte = 71;
// The choices of those bytes: percentages, the kinds of play, the count (a
// one-lap race included), the finish kinds, the circuit choices, the
// circuits, the weathers, the difficulties and the grid options.
constexpr u32 kMostPercent = 100, kKinds = 4, kLeastCount = 1, kMostCount = 60, kFinishes = 6;
constexpr u32 kCircuitChoices = 3, kCircuits = 17, kWeathers = 5, kDifficulties = 5, kGridOptions = 9;

}  // namespace net_direct_session

namespace NetSearchOptions {

using namespace net_direct_session;

void Pack(const u8* b, NetSearchReply& reply) {
    // The three shares travel as one rounded-down mean: 50, 60 and 71 give 181 / 3 = 60.
    reply.optionMean = u8((u32(b[kShareBytes[0]]) + b[kShareBytes[1]] + b[kShareBytes[2]]) / 3);
    reply.option = b[kKindByte];
    // The low byte is the count, bits 8 to 11 the finish kind and bits 12 to 15 the circuit
    // choice: count 5, finish 2 and choice 1 pack to 0x1205.
    reply.optionWord = u16(b[kCountByte] | u32((b[kFinishByte] & 0x0F) | (b[kChoiceByte] & 0x0F) << 4) << 8);
    const u32 current = kFirstRaceByte + b[kCurrentRaceByte];
    // Index 67 reaches byte 71, the last of the list; a higher one falls back to the first race,
    // so that no byte behind the list is sent as a race.
    reply.options[0] = current <= kLastRaceByte ? b[current] : b[kFirstRaceByte];
    reply.options[1] = b[kWeatherByte];
    reply.options[2] = b[kDifficultyByte];
    reply.options[3] = b[kGridByte];
}

void Unpack(const NetFoundSession& f, u8* b) {
    // The bytes come from a foreign host: each is brought into the range of
    // its choice, as the rules editor offers them.
    const auto put = [b](u32 at, u32 value, u32 least, u32 most) { b[at] = u8(std::clamp(value, least, most)); };
    for (u32 i : kShareBytes) put(i, f.optionMean, 0, kMostPercent);
    put(kKindByte, f.option, 0, kKinds - 1);
    put(kCountByte, f.optionWord & 0xFF, kLeastCount, kMostCount);
    put(kFinishByte, (f.optionWord >> 8) & 0x0F, 0, kFinishes - 1);
    put(kChoiceByte, u32(f.optionWord >> 12), 0, kCircuitChoices - 1);
    // A packed race byte: circuit, weather, two variants.
    const u32 race = f.options[0];
    // Valid bytes end at 203 (17 circuits of 12). Above that the last circuit is taken and the
    // remainder kept: 205 becomes 16 * 12 + 1 = 193.
    b[kFirstRaceByte] = race / 12 < kCircuits ? u8(race) : u8((kCircuits - 1) * 12 + race % 12);
    // Only the current race was sent, so the block describes a list of one, and the index must be
    // 0 to point at it.
    b[kRaceCountByte] = 1;
    b[kCurrentRaceByte] = 0;
    put(kWeatherByte, f.options[1], 0, kWeathers - 1);
    put(kDifficultyByte, f.options[2], 0, kDifficulties - 1);
    put(kGridByte, f.options[3], 0, kGridOptions - 1);
}

}  // namespace NetSearchOptions

// ---------------------------------------------------------------------------
// The search.

NetSearchTask::NetSearchTask(NetDirectSession& owner) : NetTask(owner), direct(owner) {}

void NetSearchTask::Reset() {
    NetTask::Reset();
    framesLeft = 0;
}

void NetSearchTask::Send() {
    NetMachine& m = direct.machine;
    u8 datagram[kDatagramLength];
    // The query is a type byte padded with zeros, because AnswerSearch sends no reply to a
    // datagram shorter than kDatagramLength.
    u8 search[kReplyLength] = {NetMsg::kSearch};
    const u32 length = NetDatagram::Single(datagram, sizeof datagram, search, sizeof search);
    // With a target address set, the query goes to that machine alone through the game socket;
    // otherwise it goes to each LAN target in turn.
    if (target.ip != 0) {
        NetSocket::Send(m, datagram, length, &target, NetSocket::kGame);
        return;
    }
    const i32 socket = NetSocket::Get(m, NetSocket::kBroadcast);
    if (socket < 0) return;
    // Nobody is known yet: the header carries no id.
    datagram[0] = datagram[1] = 0;
    for (i32 i = 0; i < m.lanTargetCount; ++i) m.transport->SendTo(socket, datagram, length, m.lanTargets[i]);
}

void NetSearchTask::ReceiveOne() {
    NetMachine& m = direct.machine;
    NetPacket& packet = m.received;
    NetAddress from;
    // At most one datagram is handled per call, and the broadcast socket is tried only when the
    // game socket had nothing to give.
    if (!NetSocket::Receive(m, packet, NetSocket::kGame, &from)) {
        if (!NetSocket::Receive(m, packet, NetSocket::kBroadcast, &from)) return;
        // The broadcast socket leaves the sender id in the header.
        if (packet.length < 2) return;
        // The walk expects the length minus 2 in these two bytes, so it is written over the id
        // before Begin reads it.
        NetBytes::PutU16(packet.bytes, u16(packet.length - 2));
    }
    NetMessageWalk walk;
    if (!walk.Begin(packet.Reader())) return;
    NetReader message;
    u8 type;
    // Only the first message of the datagram is looked at; anything else it holds is ignored.
    if (walk.Next(message, type) && type == NetMsg::kSearchReply) TakeReply(message, packet.sourceIp, packet.sourcePort);
}

void NetSearchTask::TakeReply(NetReader& message, u32 ip, u16 port) {
    NetSearchReply reply;
    if (!NetMessage::Read(message, reply) || reply.zero != 0) return;
    // The previous search's list stays in place until the first valid reply of this one. If none
    // comes, Tick empties it at the end.
    if (!resultsSeen) {
        direct.foundCount = 0;
        resultsSeen = 1;
    }
    // The port the host states for itself wins over the one the reply came from, which serves when
    // the stated port is 0.
    const u16 hostPort = reply.host.port != 0 ? reply.host.port : port;
    // Queries are repeated during a search, so one host can reply several times. Address and port
    // identify it, and its first reply is the one kept.
    for (i32 i = 0; i < direct.foundCount; ++i)
        if (direct.found[i].ip == ip && direct.found[i].port == hostPort) return;
    if (direct.foundCount >= NetDirectSession::kMaxFound) return;
    NetFoundSession& f = direct.found[direct.foundCount++];
    f = NetFoundSession();
    f.ip = ip;
    f.port = hostPort;
    f.riders = reply.riders;
    f.freeSlots = reply.freeSlots;
    Str::CopyN(f.name, reply.name, sizeof f.name);
    f.racing = reply.racing;
    f.optionMean = reply.optionMean;
    f.option = reply.option;
    f.optionWord = reply.optionWord;
    for (int i = 0; i < 4; ++i) f.options[i] = reply.options[i];
    net_direct_session::LogFound(f);
}

void NetSearchTask::Tick() {
    if (framesLeft <= 0) return;
    // A query goes out on each tick whose remaining count divides by kPace, while replies are read
    // on every tick of the search.
    if (framesLeft % kPace == 0) Send();
    ReceiveOne();
    if (--framesLeft > 0) return;
    if (!resultsSeen) direct.foundCount = 0;
    // Clearing the event ends the busy state that StartSearch set.
    event.Clear();
    Log::Printf("Net: search over, %d sessions found\n", direct.foundCount);
}

// ---------------------------------------------------------------------------
// The join.

NetJoinTask::NetJoinTask(NetDirectSession& owner) : NetTask(owner), direct(owner) {}

void NetJoinTask::Reset() {
    NetTask::Reset();
    step = kIdle;
    counter = 0;
    cancelled = false;
}

// Runs the join as a small state machine: kStart opens a client session and moves to kWaiting,
// which ends in kJoined on success or in kIdle on failure, refusal, timeout or cancellation.
void NetJoinTask::Tick() {
    NetSession& s = direct.session;
    switch (step) {
    case kStart: {
        direct.Start(false);
        NetPlayer* host = s.AddPlayer();
        if (!host) {
            event.Clear();
            direct.EndWith(TextIds::Net::kCouldNotJoin);
            step = kIdle;
            return;
        }
        // The host gets a record before anything is heard from it, with just the target address
        // filled in.
        s.host = host;
        host->address.Set(direct.targetIp, direct.targetPort, 0);
        host->address.privateIp = 0;
        Log::Printf("Net: joining %d.%d.%d.%d:%d\n", i32(Plat::Udp::Ipv4Byte(direct.targetIp, 0)),
                    i32(Plat::Udp::Ipv4Byte(direct.targetIp, 1)), i32(Plat::Udp::Ipv4Byte(direct.targetIp, 2)),
                    i32(Plat::Udp::Ipv4Byte(direct.targetIp, 3)), i32(direct.targetPort));
        step = kWaiting;
        counter = 0;
        return;
    }
    case kWaiting:
        // Tested before the failures, so a join that succeeded in the same frame as a cancel or
        // the timeout still counts as joined.
        if (s.local && s.local->state != 0) {
            step = kJoined;
            event.Clear();
            return;
        }
        // The session ended the join itself (full, closed, refused).
        if (direct.network.event.kind == NetEventKind::kEnded) {
            event.Clear();
            step = kIdle;
            return;
        }
        // Some other event has replaced the busy one. It is left standing and only the step is
        // reset.
        if (event.kind != NetEventKind::kNone && event.kind != NetEventKind::kBusy) {
            step = kIdle;
            return;
        }
        // A cancel takes the same way out as the timeout and ends the session with the same text.
        if (++counter >= kGiveUpFrames || cancelled) {
            event.Clear();
            direct.EndWith(TextIds::Net::kCouldNotJoin);
            step = kIdle;
        }
        return;
    default: return;
    }
}

// ---------------------------------------------------------------------------
// The direct session.

NetDirectSession::NetDirectSession(NetMachine& owner)
    : NetGameSession(owner, "direct"), search(*this), join(*this) {}

void NetDirectSession::AddTasks() {
    AppendTask(search);
    AppendTask(join);
}

void NetDirectSession::Host(Callback callback) {
    searchesAnswered = 0;
    // Starting one full interval in the past lets the first answered search be logged at once: at
    // frame 0 the difference is already kSearchLogFrames.
    searchLogFrame = -kSearchLogFrames;
    Activate();
    Start(true);
    if (callback) callback();
}

// An address of 0 leaves the target empty, which makes the search go to the LAN targets.
void NetDirectSession::SetTargetAddress(u32 ip) {
    search.target = NetAddress();
    if (ip != 0) search.target.Set(ip, NetAddress::kGamePort, 0);
}

void NetDirectSession::StartSearch(Callback callback) {
    // A session that is already current is not activated a second time for a search.
    if (!IsCurrent()) Activate();
    search.framesLeft = NetSearchTask::kFrames;
    search.resultsSeen = 0;
    search.event.Set(NetEventKind::kBusy, Text::kNoText);
    searchDone = std::move(callback);
    Log::Printf("Net: searching the LAN\n");
    NetBusy::Show(*this, [this](i32) {
        // The callback is moved out and the member emptied before the call, so a callback that
        // starts another search can store a new one without it being wiped afterwards.
        Callback done = std::move(searchDone);
        searchDone = nullptr;
        if (done) done();
    });
}

// An index outside the current list is ignored, and neither the target nor the join task changes.
void NetDirectSession::JoinListed(i32 index) {
    if (index < 0 || index >= foundCount) return;
    targetIp = found[index].ip;
    targetPort = found[index].port != 0 ? found[index].port : NetAddress::kGamePort;
    join.listed = index;
    BeginJoin();
}

void NetDirectSession::Join(u32 ip, u16 port) {
    targetIp = ip;
    targetPort = port != 0 ? port : NetAddress::kGamePort;
    // -1 marks a join by address, with no entry in the found list.
    join.listed = -1;
    BeginJoin();
}

void NetDirectSession::BeginJoin() {
    // The index is held across Activate and written back, so it does not depend on what activation
    // does to the task.
    const i32 listed = join.listed;
    Activate();
    join.listed = listed;
    // Set after Activate, because a Reset of the task would put the step back to kIdle and the
    // join would not run.
    join.step = NetJoinTask::kStart;
    join.event.Set(NetEventKind::kBusy, Text::kNoText);
    NetBusy::Show(*this, [this](i32) {
        // This also runs after a failed join, so success is checked from the session itself: it
        // must be active with a local player that has a state.
        if (!session.active || !session.local || session.local->state == 0) return;
        // A copy is called and joinDone stays set, so it serves the next join too.
        Callback done = joinDone;
        if (done) done();
    });
}

void NetDirectSession::CancelWait() {
    // Only a mark is left here; the task's Tick does the actual ending while it waits.
    if (join.step == NetJoinTask::kStart || join.step == NetJoinTask::kWaiting) join.cancelled = true;
}

// True means the datagram was a search and is dealt with, answered or not. False leaves it to the
// caller, as when this machine is not an active host.
bool NetDirectSession::AnswerSearch(const NetReader& datagram) {
    NetSession& s = session;
    if (!IsCurrent() || !s.active || !s.isHost || !s.local) return false;
    // Byte 2 is the head of the first message, behind the two header bytes, so at least 3 bytes
    // are needed to read it.
    if (datagram.length < 3 || (datagram.data[2] & NetMsg::kTypeMask) != NetMsg::kSearch) return false;
    // A search shorter than the reply is taken and not answered.
    if (datagram.length < NetSearchTask::kDatagramLength) return true;
    NetSearchReply reply;
    // The searcher takes the port in this address as the one to join, if it is not 0.
    reply.host = s.local->address;
    i32 riders = 0;
    // Records without a state and players who have left do not count as riders.
    for (int i = 0; i < s.playerCount; ++i)
        if (s.players[i]->state != 0 && s.players[i]->state != NetPlayer::kStateLeft) riders += s.players[i]->riderCount;
    const i32 free = FreeRiderSlots();
    reply.riders = u8(riders);
    // A negative number of free places is sent as 0, since the cast to a byte would turn -1 into
    // 255.
    reply.freeSlots = u8(free < 0 ? 0 : free);
    NetLocalView& v = view ? *view : NetLocalViews::Get();
    const char* hostName = v.RiderName(0);
    Str::CopyN(reply.name, hostName ? hostName : "", sizeof reply.name);
    reply.racing = (Game::flags & (Game::kFlagRaceRunning | Game::kFlagRaceLoading)) ? 1 : 0;
    static_assert(NetSearchOptions::kBlockBytes <= sizeof s.raceSettings);
    NetSearchOptions::Pack(s.raceSettings, reply);
    u8 bytes[128];
    NetWriter w(bytes, sizeof bytes);
    if (!NetMessage::Write(w, reply)) return true;
    u8 out[160];
    const u32 length = NetDatagram::Single(out, sizeof out, bytes, w.used);
    NetAddress to;
    // The reply goes back to the address and port the query came from.
    to.Set(datagram.sourceIp, datagram.sourcePort, 0);
    NetSocket::Send(machine, out, length, &to, NetSocket::kGame);
    // One line in ten seconds at most, however many search.
    ++searchesAnswered;
    // The count runs on between lines: after the first line, 39 searches within the interval are
    // silent, and the next one after it logs 40.
    if (framesSinceActive - searchLogFrame >= kSearchLogFrames) {
        Log::Printf("Net: answered %d searches, the last from %d.%d.%d.%d:%d\n", searchesAnswered,
                    i32(Plat::Udp::Ipv4Byte(to.ip, 0)), i32(Plat::Udp::Ipv4Byte(to.ip, 1)),
                    i32(Plat::Udp::Ipv4Byte(to.ip, 2)), i32(Plat::Udp::Ipv4Byte(to.ip, 3)), i32(to.port));
        searchLogFrame = framesSinceActive;
        searchesAnswered = 0;
    }
    return true;
}
