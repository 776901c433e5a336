/*
 * Runs this machine's part in a session of play, as host or client, from start to departure.
 * Activate makes the session current, Start clears the shared state and adds the local machine,
 * and FrameStep then receives, updates states, sends and times out silent machines. A join goes
 * Join, JoinAccepted, PlayerInfo, HostInfo; the handlers at the end answer these steps and lift a
 * machine from state 0 to 2. Close merely sets flags: the network task leaves on its next step,
 * and TickTasks calls the completion once the network event is gone.
 */
#include "net/net_game_session.h"

#include <cstring>

#include "core/text/format.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/text/str.h"
#include "core/text/text_ids.h"
#include "net/chat.h"
#include "net/chat_log.h"
#include "net/net_busy.h"
#include "net/net_datagram.h"
#include "net/net_local_view.h"
#include "net/net_machine.h"
#include "net/net_queue.h"
#include "net/net_race.h"
#include "net/net_race_bikes.h"
#include "net/net_slots.h"
#include "net/net_socket.h"
#include "net/net_text.h"
#include "race/state/game_settings.h"

namespace NetLocalViews {
// While this is null, Get hands out the built-in view, so callers have a view without testing for
// one.
NetLocalView* installed = nullptr;
NetLocalView& Get() {
    static NetLocalView builtIn;
    return installed ? *installed : builtIn;
}
}  // namespace NetLocalViews

namespace net_game_session {

constexpr i32 kRaceMaxRiders = 16;
constexpr i32 kColours = 19;

// "a.b.c.d:port" for the log.
struct AddressText {
    char text[32];
    AddressText(u32 ip, u16 port) {
        Format::Sprintf(text, sizeof text, "%d.%d.%d.%d:%d", i32(Plat::Udp::Ipv4Byte(ip, 0)),
                        i32(Plat::Udp::Ipv4Byte(ip, 1)), i32(Plat::Udp::Ipv4Byte(ip, 2)),
                        i32(Plat::Udp::Ipv4Byte(ip, 3)), i32(port));
    }
};

TextId EndingText(u8 type) {
    switch (type) {
    case NetMsg::kSessionFull: return TextIds::Net::kSessionFull;
    case NetMsg::kRemoved: return TextIds::Net::kRemoved;
    case NetMsg::kRemovedOther: return TextIds::Net::kBanned;
    default: return TextIds::Net::kSessionClosed;
    }
}

}  // namespace net_game_session

using namespace net_game_session;

// ---------------------------------------------------------------------------
// The player ids and colours.

u16 NetIds::Next(u16 counter, const std::function<bool(u16 id)>& inUse) {
    // The counter has 14 bits and an id is four times it, which leaves the id's low two bits zero.
    // Counter 0 is skipped because id 0 stands for a machine not accepted yet. Counters 0x1700 to
    // 0x173F are skipped too, as their ids have the high byte 0x5C: after 0x16FF comes 0x1740,
    // which is id 0x5D00. The 0x4000 tries go once round the counters, so 0 is returned when no
    // usable id is free.
    for (u32 tries = 0; tries < 0x4000; ++tries) {
        counter = u16((counter + 1) & 0x3FFF);
        if (counter == 0 || (counter >> 6) == 0x5C) continue;
        if (inUse(u16(counter * 4))) continue;
        return counter;
    }
    return 0;
}

u16 NetGameSession::NewPlayerId() {
    // The counter belongs to the machine and Start does not reset it, so a new session goes on
    // from the ids of the one before.
    machine.idCounter = NetIds::Next(machine.idCounter, [this](u16 id) { return session.FindPlayer(id) != nullptr; });
    return u16(machine.idCounter * 4);
}

// Gives each rider the colour least used so far, the lowest number on a tie. The player's own old
// colours are left out of the count, and each pick is counted at once so that its next rider gets
// another colour while one is equally free. With colours 1 and 2 in use once each, a machine with
// two riders gets 3 and 4.
void NetGameSession::AssignColours(NetPlayer& player) const {
    i32 used[kColours + 1] = {};
    for (int i = 0; i < session.playerCount; ++i) {
        const NetPlayer* p = session.players[i];
        if (p == &player) continue;
        for (int r = 0; r < p->riderCount && r < NetMsg::kMaxRiders; ++r)
            if (p->riders[r].colour >= 1 && p->riders[r].colour <= kColours) ++used[p->riders[r].colour];
    }
    for (int r = 0; r < player.riderCount && r < NetMsg::kMaxRiders; ++r) {
        i32 best = 1;
        for (i32 c = 2; c <= kColours; ++c)
            if (used[c] < used[best]) best = c;
        player.riders[r].colour = best;
        ++used[best];
    }
}

// Riders take places from when their machine leaves state 0 until it is marked as left. With a
// setting of 20 and two member machines of 2 and 3 riders the result is 16 - 5 = 11. A setting
// lowered during play can make it negative, and OnJoin then refuses new machines just as it does
// at 0.
i32 NetGameSession::FreeRiderSlots() const {
    i32 slots = GameSettings::maxBikes.Get();
    if (slots > kRaceMaxRiders) slots = kRaceMaxRiders;
    i32 usedSlots = 0;
    for (int i = 0; i < session.playerCount; ++i) {
        const NetPlayer* p = session.players[i];
        if (p->state != 0 && p->state != NetPlayer::kStateLeft) usedSlots += p->riderCount;
    }
    return slots - usedSlots;
}

// ---------------------------------------------------------------------------
// The session object.

NetGameSession::NetGameSession(NetMachine& owner, const char* sessionName)
    : name(sessionName), machine(owner), session(owner), handlers(*this, session), network(*this), view(nullptr) {}

// The machine's pointers are cleared just where they name this object, since another session may
// be current by now. Without this they would dangle.
NetGameSession::~NetGameSession() {
    if (machine.current == this) {
        machine.current = nullptr;
        machine.session = nullptr;
    }
    if (machine.pending == this) machine.pending = nullptr;
    while (session.playerCount > 0) session.RemovePlayer(*session.players[session.playerCount - 1]);
}

// The list is linked through the tasks themselves and keeps their addresses, so a task must live
// as long as the session uses the list. Tasks tick in the order they were appended.
void NetGameSession::AppendTask(NetTask& task) {
    task.next = nullptr;
    NetTask** at = &tasks;
    while (*at) at = &(*at)->next;
    *at = &task;
}

// AddTasks is virtual and so cannot be left to the base constructor, which would not reach a
// derived class's version. The flag makes sure the tasks are linked once: appending the network
// task again would link it to itself and make the list endless. The network task goes last and so
// ticks after the others.
void NetGameSession::Activate() {
    if (!tasksAdded_) {
        AddTasks();
        AppendTask(network);
        tasksAdded_ = true;
    }
    if (machine.current != this) Log::Printf("Net: the %s session is current\n", name);
    machine.current = this;
    machine.session = &session;
    session.closing = 0;
    for (NetTask* t = tasks; t; t = t->next) t->Reset();
}

bool NetGameSession::IsCurrent() const { return machine.current == this; }

void NetGameSession::TickTasks() {
    for (NetTask* t = tasks; t; t = t->next) t->Tick();
    // Tested after the ticks because the network step that leaves the session also resets the
    // network task, so a close can finish in the same frame.
    if (waitingClose && !CurrentEvent()) FinishClose();
}

void NetGameSession::FinishClose() {
    waitingClose = false;
    session.closing = 0;
    for (NetTask* t = tasks; t; t = t->next) t->Reset();
    // The callback is moved out and the member cleared before the call, so that a callback which
    // starts another Close does not have its new completion wiped.
    Callback done = std::move(completion);
    completion = nullptr;
    if (done) done();
}

// While the session closes, just the network task's event counts, so an event left on another task
// cannot hold up the close. Otherwise the first task in list order with an event wins, and the
// network task is passed over while no session is active. The pointer leads into the task itself
// and shows later changes to its event.
const NetEvent* NetGameSession::CurrentEvent() const {
    if (session.closing) return network.event.kind != NetEventKind::kNone ? &network.event : nullptr;
    for (const NetTask* t = tasks; t; t = t->next) {
        if (t == &network && !session.active) continue;
        if (t->event.kind != NetEventKind::kNone) return &t->event;
    }
    return nullptr;
}

// This sets the event and leaves the players and flags alone. FrameStep then stands still on the
// ended event until it is cleared or the session is stopped.
void NetGameSession::EndWith(TextId text) {
    network.event.Set(NetEventKind::kEnded, text);
    Log::Printf("Net: session ended: %s\n", Text::Lookup(text));
}

// Asks for the close and returns. The next network step sees stopping, tells the other machines
// and empties the session. The busy event set here keeps CurrentEvent from returning null before
// that step has run, which would let TickTasks finish the close too early.
void NetGameSession::Close(Callback done) {
    session.closing = 1;
    network.stopping = 1;
    network.event.Set(NetEventKind::kBusy, Text::kNoText);
    completion = std::move(done);
    waitingClose = true;
    Log::Printf("Net: closing the %s session\n", name);
    NetBusy::Show(*this, nullptr);
}

// With no active session and no close under way the callback runs before End returns; otherwise it
// runs when Close completes. A caller must be ready for both.
void NetGameSession::End(Callback callback) {
    endedShown = false;
    if (!session.active && !waitingClose) {
        if (callback) callback();
        return;
    }
    Close([this, callback]() {
        // Tested when the close completes, not when it is asked for: another session may have
        // become current in between and must stay so.
        if (machine.current == this) {
            machine.current = nullptr;
            machine.session = nullptr;
            Log::Printf("Net: no session is current\n");
        }
        if (callback) callback();
    });
}

// Leaves within the call instead of on the next tick: with stopping set, FrameStep takes its
// leaving branch. The resets after it also clear stopping when there was nothing to leave.
void NetGameSession::LeaveNow() {
    network.stopping = 1;
    FrameStep();
    for (NetTask* t = tasks; t; t = t->next) t->Reset();
}

// For a session that goes on with its players. Start sets the two session fields to the same
// values but begins with an empty player list, so the players' own frames need clearing here.
void NetGameSession::ResetRaceFrames() {
    for (int i = 0; i < session.playerCount; ++i) {
        session.players[i]->lastGameStateFrame = NetPlayer::kNoFrame;
        session.players[i]->lastGameStateSendFrame = NetPlayer::kNoFrame;
    }
    session.stepsSinceState = NetPlayer::kFramesLong;
    session.stateStepFrame = NetPlayer::kNoFrame;
}

// Copies the riders from the view into the local player, at least one and at most kMaxRiders
// whatever the view reports. Colours are not touched, since the host hands them out. FrameStep
// repeats this for a member, so a changed name or look is picked up.
void NetGameSession::RefreshLocalRiders() {
    NetPlayer* local = session.local;
    if (!local) return;
    NetLocalView& v = view ? *view : NetLocalViews::Get();
    i32 count = v.RiderCount();
    if (count < 1) count = 1;
    if (count > NetMsg::kMaxRiders) count = NetMsg::kMaxRiders;
    local->riderCount = count;
    for (int r = 0; r < count; ++r) {
        const char* riderName = v.RiderName(r);
        Str::CopyN(local->riders[r].name, riderName ? riderName : "", sizeof local->riders[r].name);
        // The id is a multiple of 4, so the rider's index fits into its low bits: id 0x5D00 and
        // rider 2 give 0x5D02. The riders must therefore be refreshed after the id changes.
        local->riders[r].key[0] = u32(local->id | r);
        local->riders[r].key[1] = 0;
        local->riders[r].flag = 0;
        local->riders[r].look = v.Look(r);
    }
}

// Turns the game's flags and the start phase into the state number of this machine. The order of
// the tests decides: front end before loading, loading before a running race. In a race, a phase
// below 5 gives 4 whatever screen is up; from 5 on a blocking screen gives 6 or 7, and without one
// phases 5 to 7 give 5 and later ones 8. So phase 6 is state 5, or 7 under blocking screen 2.
i32 NetGameSession::DeriveLocalState() const {
    const NetLocalView& v = view ? *view : NetLocalViews::Get();
    const u32 flags = Game::flags;
    if (flags & Game::kFlagFrontend) return v.FrontendState();
    if (flags & Game::kFlagLoading) return (flags & Game::kFlagRaceLoading) ? 3 : 9;
    if (flags & Game::kFlagRaceRunning) {
        const i32 phase = v.StartPhase();
        if (phase < 5) return 4;
        const i32 blocking = v.BlockingScreen();
        if (blocking == 1) return 6;
        if (blocking == 2) return 7;
        return phase < 8 ? 5 : 8;
    }
    return 2;
}

// Clears what an earlier session left, so that the same object can host or join again. A host is
// complete on return, with its id and state 2. A client is left in state 0 with a null host: the
// caller must set session.host before the next frame step, or ClientStep fails and the session
// ends as one that could not be joined.
void NetGameSession::Start(bool isHost) {
    NetSession& s = session;
    while (s.playerCount > 0) s.RemovePlayer(*s.players[s.playerCount - 1]);
    s.local = s.host = nullptr;
    s.riderRecordCount = 0;
    for (NetRiderRecord& r : s.records) r = NetRiderRecord();
    for (int k = 0; k < NetSession::kSlots; ++k) {
        s.slotSequence[k] = 0;
        s.slots[k].writer.Rewind();
    }
    std::memset(s.entrantParts, 0, sizeof s.entrantParts);
    std::memset(s.entrantPartLength, 0, sizeof s.entrantPartLength);
    s.raceNumber = 0;
    s.clockRace = 0;
    s.acknowledgedRace = s.enteringRace = 0;
    s.scoringKind = 0;
    s.qualifyingRound = s.resultsPending = s.resultsHold = s.startAssignment = 0;
    s.raceSlot1Sequence = 0;
    s.departedCount = 0;
    s.ackNeeded = s.setupResend = 0;
    s.setup.writer.Rewind();
    s.setupSequence = 0;
    for (u16& id : s.unknownIds) id = 0;

    s.UpdateSendIntervals();
    s.gameStateTimer = NetPlayer::kFramesLong;
    s.stepsSinceState = NetPlayer::kFramesLong;
    s.stateStepFrame = NetPlayer::kNoFrame;
    s.sameStateFrames = NetPlayer::kFramesLong;
    s.lastLocalState = 0;
    s.secondsLeft = -1;
    s.leaderProgress = -1;
    s.laps = 0;

    s.isHost = isHost ? 1 : 0;
    s.active = 1;
    network.stopping = 0;
    framesSinceActive = 0;
    chatClock = 0;
    joinsSent = 0;
    Chat::Reset();

    NetPlayer* local = s.AddPlayer();
    // Start returns nothing, so a caller recognises this failure by session.active being 0.
    if (!local) {
        s.active = 0;
        Log::Printf("Net: no player record is free for this machine\n");
        return;
    }
    s.local = local;
    // Needed before AssignColours below, which goes by the rider count set here.
    RefreshLocalRiders();
    const i32 socket = NetSocket::Get(machine, NetSocket::kGame);
    if (machine.interfaces.count == 0) NetInterfaces::Query(machine, socket);
    machine.ownIp = NetInterfaces::OwnAddress(machine);
    const u16 port = socket >= 0 ? machine.transport->LocalPort(socket) : machine.ports[NetSocket::kGame];
    local->address.Set(machine.ownIp, port, 0, &machine.ownIp);
    ChatLog::Reset();

    if (isHost) {
        s.host = local;
        AssignColours(*local);
        s.SetPlayerId(*local, NewPlayerId());
        // Done a second time because the riders' keys hold the id, which has just been given.
        RefreshLocalRiders();
        local->state = 2;
    }
    const AddressText at(machine.ownIp, port);
    Log::Printf("Net: the %s session started as %s at %s (game port %d, broadcast port %d)\n", name,
                isHost ? "host" : "client", at.text, i32(port), i32(machine.ports[NetSocket::kBroadcast]));
}

// Makes room for a new joiner by removing the one that has been in state 0 longest, the first in
// the list on a tie. One below kJoinGraceFrames is spared, so a burst of Joins cannot push out a
// machine that has just begun. False means that no record could be freed, and OnJoin then leaves
// the Join unanswered.
bool NetGameSession::EvictOldestJoining() {
    NetSession& s = session;
    NetPlayer* oldest = nullptr;
    for (int i = 0; i < s.playerCount; ++i) {
        NetPlayer* p = s.players[i];
        if (p == s.local || p == s.host || p->state != 0 || p->framesJoining < kJoinGraceFrames) continue;
        if (!oldest || p->framesJoining > oldest->framesJoining) oldest = p;
    }
    if (!oldest) return false;
    const AddressText at(oldest->address.ip, oldest->address.port);
    Log::Printf("Net: player %d (%s) removed: its join gave way to a new one\n", i32(oldest->id), at.text);
    s.RemovePlayer(*oldest);
    return true;
}

// ---------------------------------------------------------------------------
// The frame step.

void NetNetworkTask::Reset() {
    NetTask::Reset();
    stopping = 0;
}

void NetNetworkTask::Tick() { session.FrameStep(); }

// Empties the game socket while no session plays here, with a limit per call so that a flood
// cannot hold up the frame. Bytes 0 and 1 hold the length, so the type of the first message is in
// byte 2 and a packet of two bytes has none.
void NetGameSession::ReceiveAndRefuse() {
    NetPacket& packet = machine.received;
    NetAddress from;
    for (i32 n = 0; n < NetDelivery::kMostPerFrame && NetSocket::Receive(machine, packet, NetSocket::kGame, &from);
         ++n) {
        // A Join gets no answer while nothing is hosted here: the joiner
        // asks again until this machine hosts (it may have been started
        // first) or it gives up, as of a machine that does not run yet.
        if (packet.length > 2 && (packet.bytes[2] & NetMsg::kTypeMask) == NetMsg::kJoin) continue;
        NetDelivery::AnswerRefused(machine, nullptr, packet, from);
    }
}

// One frame in a fixed order: receive, update the local state, do the host's or client's step,
// then race and chat, and flush last so that what the earlier steps queued goes out. A session
// that is not current, not active or stopping just refuses what arrives, and when stopping it also
// leaves.
void NetGameSession::FrameStep() {
    NetSession& s = session;
    if (!IsCurrent() || !s.active || network.stopping) {
        ReceiveAndRefuse();
        if (network.stopping) {
            if (s.active || s.playerCount > 0) LeaveSession();
            framesSinceActive = 0;
        }
        return;
    }
    // An ending that waits to be shown stops the session's work. Busy is no ending, so the session
    // runs on under it.
    if (network.event.kind != NetEventKind::kNone && network.event.kind != NetEventKind::kBusy) return;

    s.UpdateSendIntervals();
    ++chatClock;
    NetDelivery::ReceiveAll(s, handlers);
    // Receiving runs the message handlers, so the session's state is tested again before the local
    // player is used.
    if (!s.active || !s.local) return;
    Announce();

    NetPlayer& local = *s.local;
    // State 0 and the left state belong to the joining and leaving steps. Deriving a state here
    // regardless would make a machine that is still joining look like a member.
    if (local.state != 0 && local.state != NetPlayer::kStateLeft) {
        local.state = DeriveLocalState();
        RefreshLocalRiders();
    }
    s.CountFrame();

    if (!s.isHost) {
        if (!ClientStep()) {
            // ClientStep may already have set a more exact ending from the host's notice, which
            // must not be overwritten. After a plain Leave from the host it sets none, so state 0
            // reads as a failed join and a member's state as a lost connection.
            if (network.event.kind == NetEventKind::kNone || network.event.kind == NetEventKind::kBusy) {
                const i32 state = s.local ? s.local->state : 0;
                EndWith(state == 0                         ? TextIds::Net::kCouldNotJoin
                        : state == NetPlayer::kStateLeft ? TextIds::Net::kSessionClosed
                                                           : TextIds::Net::kConnectionLost);
            }
            return;
        }
    } else {
        NetSlots::Build(s);
        // The loop works on a copy because RemovePlayer changes the session's own list and count;
        // walking that list while removing could skip a machine.
        NetPlayer* list[NetSession::kMaxPlayers];
        const int count = s.playerCount;
        for (int i = 0; i < count; ++i) list[i] = s.players[i];
        for (int i = 0; i < count; ++i) {
            NetPlayer& p = *list[i];
            if (&p == s.local || HostStep(p)) continue;
            const AddressText at(p.address.ip, p.address.port);
            Log::Printf("Net: player %d (%s) removed: %s\n", i32(p.id), at.text,
                        p.state == NetPlayer::kStateLeft               ? "left"
                        : p.framesSinceReceive >= kHostSilenceFrames ? "silent for 720 frames"
                                                                       : "its join never finished");
            s.RemovePlayer(p);
        }
    }
    NetRace::SessionFrame(*this);
    for (int i = 0; i < s.playerCount; ++i) {
        if (s.players[i] != s.local) Chat::Send(s, *s.players[i], i, chatClock);
    }
    s.FlushAll();
    ++framesSinceActive;

    for (int i = 0; i < s.playerCount; ++i) {
        NetPlayer& p = *s.players[i];
        if (p.loggedState == p.state) continue;
        // A machine met in state 0 is logged from its first change on.
        if (p.loggedState < 0 && p.state == 0) {
            p.loggedState = 0;
            continue;
        }
        Log::Printf("Net: player %d%s state %d -> %d\n", i32(p.id), &p == s.local ? " (this machine)" : "",
                    p.loggedState < 0 ? 0 : p.loggedState, p.state);
        p.loggedState = p.state;
    }
}

// One frame's upkeep of one machine; false tells FrameStep to remove it. The silence, notice and
// joining counters go up here, so this must run once per machine and frame for the limits to hold.
// A machine in state 0 gets no session data, it just has its joining time counted.
bool NetGameSession::HostStep(NetPlayer& p) {
    if (p.state == NetPlayer::kStateLeft) return false;
    if (p.removalRequested) {
        // The machine is told why it is removed, and the true keeps its record for the rest of
        // this frame.
        p.Reject(p.removalKind == 1 ? NetMsg::kRemovedOther : NetMsg::kRemoved);
        return true;
    }
    // A joiner that went silent before its PlayerInfo is given up too: it
    // would otherwise hold its record for as long as the session runs.
    if (++p.framesSinceReceive >= kHostSilenceFrames) return false;
    if (p.noticeHeard && ++p.framesSinceNotice >= kLeaveQuietFrames) {
        Log::Printf("Net: player %d leaves\n", i32(p.id));
        p.Reject(11);
        return false;
    }
    if (p.state == 0) {
        // One that asks and asks but never finishes is given up as well.
        return ++p.framesJoining < kMostJoiningFrames;
    }
    NetDelivery::HostSend(session, p);
    return true;
}

// One frame of a client; false ends the membership. In state 0 it just repeats the Join, with no
// limit here on how long the host stays silent. Once a member, it gives up after
// kClientSilenceFrames without the host, and otherwise sends its data and its progress.
bool NetGameSession::ClientStep() {
    NetSession& s = session;
    NetPlayer* host = s.host;
    NetPlayer* local = s.local;
    if (!host || !local || host->state == NetPlayer::kStateLeft) return false;
    // The host's notice, once nothing else came from the host after it.
    const auto takeNotice = [&] {
        // Copied first, so that the choice below does not depend on what Reject does to the host's
        // record.
        const u8 notice = host->noticeHeard;
        host->Reject(11);
        if (notice == NetMsg::kLeave) {
            Log::Printf("Net: the host leaves\n");
        } else {
            network.event.Clear();
            EndWith(EndingText(notice));
        }
        return false;
    };
    if (local->state == 0) {
        if (host->noticeHeard && ++host->framesSinceNotice >= kLeaveQuietFrames) return takeNotice();
        // The Join goes again each kJoinPace frames until the host answers:
        // a Join or its answer may be lost, or reach the host before it listens.
        if (host->framesSinceStatus >= kJoinPace) {
            NetJoin join;
            join.ridersWanted = u8(local->riderCount);
            join.address = local->address;
            NetQueue::Send(*host, join);
            // This timer paces the Joins while joining and the Progress messages once a member.
            host->framesSinceStatus = 0;
            // The first Join sent again says so, and every tenth after it.
            ++joinsSent;
            if (joinsSent == 2 || joinsSent % 10 == 0) {
                const AddressText at(host->address.ip, host->address.port);
                Log::Printf("Net: no answer from %s yet: Join %d sent\n", at.text, joinsSent);
            }
        }
        return true;
    }
    if (++host->framesSinceReceive >= kClientSilenceFrames) {
        host->Reject(NetMsg::kLeave);
        return false;
    }
    if (host->noticeHeard && ++host->framesSinceNotice >= kLeaveQuietFrames) return takeNotice();
    NetDelivery::ClientSend(s);
    // Progress waits until the host has data due, and then goes once more than 60 frames have
    // passed since the last one. While sameStateFrames is below 6 it does not wait for those 60,
    // so a new state is reported promptly.
    if (host->HasDataDue() && (host->framesSinceStatus > 60 || s.sameStateFrames < 6)) {
        NetProgress progress;
        progress.state = local->StateByte();
        NetRace::FillProgress(s, progress);
        NetQueue::Send(*host, progress);
        host->framesSinceStatus = 0;
    }
    return true;
}

// Tells the others before removing them, since Reject works on their records. A client tells its
// host, a host the machines that have not left yet. With active cleared, FrameStep falls back to
// refusing what arrives. waitingClose is not touched, so a Close under way still gets its
// completion.
void NetGameSession::LeaveSession() {
    NetSession& s = session;
    if (s.active && s.local) {
        if (!s.isHost) {
            if (s.host && s.host->state != NetPlayer::kStateLeft) s.host->Reject(NetMsg::kLeave);
        } else {
            for (int i = 0; i < s.playerCount; ++i) {
                NetPlayer* p = s.players[i];
                if (p != s.local && p->state != NetPlayer::kStateLeft) p->Reject(NetMsg::kSessionClosed);
            }
        }
    }
    while (s.playerCount > 0) s.RemovePlayer(*s.players[s.playerCount - 1]);
    s.local = s.host = nullptr;
    s.active = 0;
    s.isHost = 0;
    network.Reset();
    network.stopping = 0;
    Log::Printf("Net: left the %s session\n", name);
}

// Shows at most one line a call, departures before arrivals, and marks the rider so that it is not
// announced twice. It speaks in the front end unless its state is 3, and in a race in phases 6 and
// 7 without the leave flag. At other times nothing is marked, so the lines wait for the next
// chance.
void NetGameSession::Announce() {
    NetSession& s = session;
    NetLocalView& v = view ? *view : NetLocalViews::Get();
    const u32 flags = Game::flags;
    bool may = false;
    if (flags & Game::kFlagFrontend) {
        may = v.FrontendState() != 3;
    } else if (flags & Game::kFlagRaceRunning) {
        const i32 phase = v.StartPhase();
        may = (phase == 6 || phase == 7) && !(flags & Game::kFlagLeave);
    }
    if (!may || !v.MayAnnounce()) return;
    char line[256];
    for (int i = 0; i < s.departedCount; ++i) {
        NetRider& r = s.departed[i];
        if (r.announced) continue;
        r.announced = 1;
        Format::Sprintf(line, sizeof line, "%(%s)s", NetText::Escaped(r.name).text,
                        Text::Lookup(TextIds::Net::kRiderLeft));
        Log::Printf("Net: announced: %s\n", line);
        ChatLog::AddSystem(line);
        v.Announce(line);
        return;
    }
    for (int i = 0; i < s.playerCount; ++i) {
        NetPlayer& p = *s.players[i];
        if (&p == s.local || &p == s.host || p.state == 0 || p.state == NetPlayer::kStateLeft) continue;
        for (int r = 0; r < p.riderCount && r < NetMsg::kMaxRiders; ++r) {
            NetRider& rider = p.riders[r];
            // A rider without a name stays unmarked and is announced once the name is there.
            if (rider.announced || rider.name[0] == 0) continue;
            rider.announced = 1;
            // Riders a client meets in its first kQuietFrames are marked above without a line, one
            // a call, and so stay unannounced.
            if (!s.isHost && framesSinceActive < kQuietFrames) return;
            Format::Sprintf(line, sizeof line, "%(%s)s", NetText::Escaped(rider.name).text,
                            Text::Lookup(TextIds::Net::kRiderJoined));
            Log::Printf("Net: announced: %s\n", line);
            ChatLog::AddSystem(line);
            v.Announce(line);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// The local session.

void NetLocalSession::Host(Callback callback) {
    // Activate has to come first: it links the tasks and makes the session current, without which
    // FrameStep would just refuse what arrives. The callback runs before Host returns.
    Activate();
    Start(true);
    if (callback) callback();
}

// Unlike the general Close this one finishes within the call: it leaves at once and calls done
// before returning, with no busy indicator and no completion kept.
void NetLocalSession::Close(Callback done) {
    session.closing = 1;
    LeaveNow();
    session.closing = 0;
    if (done) done();
}

// ---------------------------------------------------------------------------
// The session's messages.

bool NetSessionHandlers::OnGameState(NetPlayer& sender, NetReader& message) {
    // The base handler goes first, and a message it refuses does not reach the race's bikes.
    if (!NetDeliveryHandlers::OnGameState(sender, message)) return false;
    NetGameStates::Receive(session_, sender, message, NetRace::bikesOf(session_));
    return true;
}
bool NetSessionHandlers::OnChat(NetPlayer& sender, NetReader& message) { return Chat::Receive(sender, message); }

bool NetSessionHandlers::TakeWhole(const NetReader& datagram) { return game_.AnswerSearch(datagram); }

// False refuses the whole datagram, so it is kept for a message that cannot be read or has no
// sender where one is needed. One that merely comes at the wrong time is passed over with true,
// and the rest of the datagram still counts.
bool NetSessionHandlers::OnSessionMessage(NetPlayer*& sender, u8 type, NetReader& message) {
    NetSession& s = session_;
    if (s.isHost) {
        switch (type) {
        case NetMsg::kJoin: return OnJoin(sender, message);
        case NetMsg::kPlayerInfo: return sender ? OnPlayerInfo(*sender, message) : false;
        case NetMsg::kProgress: {
            NetProgress progress;
            if (!NetMessage::Read(message, progress) || !sender) return false;
            // The state is in the low four bits: 0x25 holds state 5 and is taken, 0x2C holds 12
            // and is not. A machine in state 0 or marked as left keeps its state, so Progress can
            // neither finish a join nor bring a machine back.
            const i32 state = progress.state & 0x0F;
            if (sender->state != 0 && sender->state != NetPlayer::kStateLeft && state >= 1 && state <= 9)
                sender->SetStateByte(progress.state);
            if (sender->state != NetPlayer::kStateLeft) NetRace::TakeProgress(s, sender->id, progress);
            return true;
        }
        case NetMsg::kLeave:
            // Taken once the machine is silent as well (HostStep): a Leave
            // sent in its name from elsewhere is followed by its own traffic.
            if (sender && sender->state != NetPlayer::kStateLeft) sender->HearNotice(NetMsg::kLeave);
            return true;
        default: return true;
        }
    }
    if (!sender) return true;
    switch (type) {
    case NetMsg::kJoinAccepted: return OnJoinAccepted(*sender, message);
    case NetMsg::kHostInfo: return OnHostInfo(*sender, message);
    case NetMsg::kLeave:
    case NetMsg::kSessionFull:
    case NetMsg::kRemoved:
    case NetMsg::kRemovedOther:
    case NetMsg::kSessionClosed:
        // Taken once the host is silent as well (ClientStep): one sent in
        // its name from elsewhere is followed by the host's own traffic.
        // The host's refusals of what this machine sends after (a Leave)
        // do not hide why it ended the membership.
        if (sender->state != NetPlayer::kStateLeft) sender->HearNotice(u8(type));
        return true;
    default: return true;
    }
}

// The first Join of a machine is checked and granted its riders, colours and id. A repeated one
// finds the same record by its sender or address and gets the same answer again, in case the first
// was lost. The machine stays in state 0 until its PlayerInfo comes. Setting sender makes the rest
// of the datagram count as coming from the new machine.
bool NetSessionHandlers::OnJoin(NetPlayer*& sender, NetReader& message) {
    NetSession& s = session_;
    NetJoin join;
    if (!NetMessage::Read(message, join)) return false;
    NetPlayer* p = sender;
    // A joiner signs its datagrams with id 0 until it is accepted: a second
    // Join comes from its address, not from its id.
    for (int i = 0; !p && i < s.playerCount; ++i) {
        NetPlayer* q = s.players[i];
        if (q != s.local && q->address.ip == message.sourceIp && q->address.port == message.sourcePort) p = q;
    }
    const AddressText at(message.sourceIp, message.sourcePort);
    if (!p) {
        p = s.AddPlayer();
        // Records held by joins that never went on (a machine asking from
        // many sockets and never sending its PlayerInfo) give way: the
        // oldest past its grace makes room.
        if (!p && game_.EvictOldestJoining()) p = s.AddPlayer();
        // No record free: no answer; the joiner keeps asking.
        if (!p) return true;
        Log::Printf("Net: join from %s asking for %d riders\n", at.text, i32(join.ridersWanted));
    }
    sender = p;
    // The address and port are those the datagram came from; of what the joiner claims, just the
    // private address is taken.
    p->address.Set(message.sourceIp, message.sourcePort, message.senderId, &join.address.privateIp);
    p->framesSinceReceive = 0;
    if (join.word != 0) {
        // Marked as left without an answer; HostStep then returns false for it and FrameStep
        // removes the record.
        p->state = NetPlayer::kStateLeft;
        return true;
    }
    if (p->state == NetPlayer::kStateLeft) return true;
    // The rider count is 0 until a Join is granted, so the checks and the grant are done once for
    // a machine.
    if (p->riderCount == 0) {
        if (game_.RefusesJoins()) {
            Log::Printf("Net: join from %s refused: this session takes no machines\n", at.text);
            p->Reject(NetMsg::kLeave);
            return true;
        }
        if (join.ridersWanted < 1 || join.ridersWanted > NetMsg::kMaxRiders) {
            p->state = NetPlayer::kStateLeft;
            return true;
        }
        if (i32(join.ridersWanted) > game_.FreeRiderSlots()) {
            Log::Printf("Net: join from %s refused: the session is full\n", at.text);
            p->Reject(NetMsg::kSessionFull);
            return true;
        }
        p->riderCount = join.ridersWanted;
        game_.AssignColours(*p);
        s.SetPlayerId(*p, game_.NewPlayerId());
        Log::Printf("Net: join from %s accepted as player %d\n", at.text, i32(p->id));
    } else if (p->riderCount != join.ridersWanted) {
        // A granted Join may be repeated but not changed: asking for another number of riders
        // drops the machine.
        p->state = NetPlayer::kStateLeft;
        return true;
    }
    // One answer a frame: Joins that arrive together (repeated on the way,
    // or piled up while this machine was busy) get one JoinAccepted, so an
    // answer is never larger than a Join.
    if (p->out.HasData()) return true;
    NetJoinAccepted accepted;
    accepted.id = p->id;
    for (int r = 0; r < p->riderCount && r < NetMsg::kMaxRiders; ++r) accepted.colours[r] = u8(p->riders[r].colour);
    // Tells the joiner how its address looks from here; OnJoinAccepted works out its public
    // address from this.
    accepted.address = p->address;
    NetQueue::Send(*p, accepted);
    return true;
}

// The host's side of a finished join, and later the refresh of a member's information. The id and
// source address are kept aside and put back after ReadInfo, so a machine cannot take another id
// or move its traffic elsewhere by what it claims. A machine with id 0 was not granted a join and
// is passed over.
bool NetSessionHandlers::OnPlayerInfo(NetPlayer& sender, NetReader& message) {
    NetSession& s = session_;
    NetPlayerInfo info;
    if (!info.Read(message)) return false;
    if (sender.state == NetPlayer::kStateLeft || sender.id == 0) return true;
    const u16 id = sender.id;
    const NetAddress source = sender.address;
    // A machine rides the riders its join was granted, whatever its
    // information claims: more would pass the free places unchecked.
    const i32 granted = sender.riderCount;
    sender.ReadInfo(info);
    if (sender.riderCount > granted) {
        Log::Printf("Net: player %d claims %d riders; its join was granted %d\n", i32(id), sender.riderCount, granted);
        sender.riderCount = granted;
    }
    sender.id = id;
    sender.address.ip = source.ip;
    sender.address.port = source.port;
    // Kept before the state changes, because the first HostInfo completes the join and must go out
    // without waiting for the pace.
    const bool joins = sender.state == 0;
    if (joins) {
        sender.state = 2;
        Log::Printf("Net: player %d joined with %d riders (%s)\n", i32(id), sender.riderCount,
                    NetText::Escaped(sender.riderCount > 0 ? sender.riders[0].name : "").text);
    }
    // Paced: a member that sends its information again and again gets no
    // more than an answer each kHostInfoPace frames (each is larger than
    // what it answers when this machine's riders have longer names).
    if (!joins && sender.framesSinceHostInfo < NetGameSession::kHostInfoPace) return true;
    sender.framesSinceHostInfo = 0;
    NetHostInfo hostInfo;
    hostInfo.raceNumber = s.raceNumber;
    if (s.local) s.local->WriteInfo(hostInfo.host);
    NetQueue::Send(sender, hostInfo);
    return true;
}

// Taken while this machine is still in state 0, with an id that is a multiple of 4 and not 0:
// 0x5D00 passes, 0x5D02 does not. A repeated acceptance sends the PlayerInfo again, in case the
// first was lost. The state stays 0 until the HostInfo arrives.
bool NetSessionHandlers::OnJoinAccepted(NetPlayer& host, NetReader& message) {
    NetSession& s = session_;
    NetJoinAccepted accepted;
    if (!NetMessage::Read(message, accepted)) return false;
    NetPlayer* local = s.local;
    if (!local || local->state != 0 || accepted.id == 0 || (accepted.id & 3) != 0) return true;
    if (local->id != accepted.id) s.SetPlayerId(*local, accepted.id);
    // After the id, because the riders' keys are built from it.
    game_.RefreshLocalRiders();
    for (int r = 0; r < NetMsg::kMaxRiders; ++r) local->riders[r].colour = accepted.colours[r];
    NetMachine& m = *s.machine;
    const u32 ip = accepted.address.ip;
    // If the host sees this machine by one of its own interface addresses or by a loopback address
    // (127.x.x.x), it has no separate public address, and 0 says so.
    m.publicIp = (NetInterfaces::IsOwnAddress(m, ip) || Plat::Udp::Ipv4Byte(ip, 0) == 127) ? 0 : ip;
    local->address.ip = ip;
    local->address.port = accepted.address.port;
    NetQueue::Info(host, NetMsg::kPlayerInfo, *local);
    return true;
}

// The last step of a join on the client. It needs the id from JoinAccepted and state 0, so a
// HostInfo that comes again once joined changes nothing.
bool NetSessionHandlers::OnHostInfo(NetPlayer& host, NetReader& message) {
    NetSession& s = session_;
    NetHostInfo info;
    if (!NetMessage::Read(message, info)) return false;
    NetPlayer* local = s.local;
    if (!local || local->state != 0 || local->id == 0) return true;
    // The host stays where this machine found it.
    const NetAddress target = host.address;
    host.ReadInfo(info.host);
    host.address = target;
    if (info.host.id != 0 && host.id != info.host.id) s.SetPlayerId(host, info.host.id);
    if (host.state == 0) host.state = 2;
    // A first member state: FrameStep replaces it with the derived one, which it does not do in
    // state 0. From here on ClientStep sends session data instead of Joins.
    local->state = 2;
    Log::Printf("Net: joined the session as player %d (host %d, race %d)\n", i32(local->id), i32(host.id),
                i32(info.raceNumber));
    return true;
}
