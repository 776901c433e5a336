// A network game as the program runs it: the session record of
// net/net_session.h with its tasks (the handler objects the pump ticks once
// a frame, the network task last), the join handshake, the frame steps of
// the host and of a client, leaving and removal, announcements, and the
// events the user interface shows (a busy wait, a message, an ended
// session). Two kinds exist: the local session (one machine, several
// players; it refuses joins) and the direct session of net/net_direct_session.h.
#pragma once

#include <functional>

#include "core/text/text.h"
#include "core/types.h"
#include "net/net_delivery.h"
#include "net/net_session.h"

class NetGameSession;
class NetLocalView;
struct NetMachine;

// What a session asks the user interface to show.
namespace NetEventKind {
constexpr i32 kNone = 0;
constexpr i32 kBusy = 1;      // the busy indicator waits
constexpr i32 kMessage = 2;   // shown once, then cleared
constexpr i32 kQuestion = 4;  // a yes/no pop-up
constexpr i32 kEnded = 5;     // an error pop-up, then the session ends
}  // namespace NetEventKind

struct NetEvent {
    i32 kind = NetEventKind::kNone;
    TextId text = Text::kNoText;

    void Set(i32 newKind, TextId newText) {
        kind = newKind;
        text = newText;
    }
    void Clear() { Set(NetEventKind::kNone, Text::kNoText); }
};

// A handler object of a session, ticked once a frame by the pump.
class NetTask {
public:
    explicit NetTask(NetGameSession& owner) : session(owner) {}
    virtual ~NetTask() = default;
    NetTask(const NetTask&) = delete;
    NetTask& operator=(const NetTask&) = delete;

    virtual void Reset() { event.Clear(); }
    virtual void Tick() = 0;

    NetGameSession& session;
    NetEvent event;
    NetTask* next = nullptr;
};

// The network task: its tick is the session's frame step.
class NetNetworkTask final : public NetTask {
public:
    using NetTask::NetTask;
    void Reset() override;
    void Tick() override;
    u8 stopping = 0;
};

// The messages of the session proper on both sides (joining, player
// information, progress, leaving), and the LAN search a host answers.
class NetSessionHandlers final : public NetDeliveryHandlers {
public:
    NetSessionHandlers(NetGameSession& game, NetSession& session) : NetDeliveryHandlers(session), game_(game) {}
    bool TakeWhole(const NetReader& datagram) override;
    // A game state is read whole, then placed on the race's bikes.
    bool OnGameState(NetPlayer& sender, NetReader& message) override;

protected:
    bool OnSessionMessage(NetPlayer*& sender, u8 type, NetReader& message) override;

private:
    bool OnJoin(NetPlayer*& sender, NetReader& message);
    bool OnPlayerInfo(NetPlayer& sender, NetReader& message);
    bool OnJoinAccepted(NetPlayer& host, NetReader& message);
    bool OnHostInfo(NetPlayer& host, NetReader& message);
    bool OnChat(NetPlayer& sender, NetReader& message) override;
    NetGameSession& game_;
};

class NetGameSession {
public:
    using Callback = std::function<void()>;

    // Frames of silence after which the host removes a machine, and a
    // client gives its host up; frames between a joiner's Join messages.
    static constexpr i32 kHostSilenceFrames = 720;
    static constexpr i32 kClientSilenceFrames = 480;
    static constexpr i32 kJoinPace = 61;
    // Frames of silence after a machine's notice that it leaves (or, from
    // the host, that this one must) before it is taken; anything else it
    // sends in them shows the notice was not its own. Longer than the
    // longest a machine of a session is quiet (its status every 61 frames).
    static constexpr i32 kLeaveQuietFrames = 120;
    // A client's first frames, during which machines already there are
    // taken in without announcing them.
    static constexpr i32 kQuietFrames = 600;
    // Host: frames a machine may take to finish joining (its PlayerInfo),
    // and the frames after which its record gives way to a new join when
    // every record is held.
    static constexpr i32 kMostJoiningFrames = 600;
    static constexpr i32 kJoinGraceFrames = 120;
    // Host: frames between the HostInfos that answer one machine's
    // PlayerInfo (a joiner whose answer was lost asks again by its next
    // Join, kJoinPace frames on); a machine that joins now is answered at
    // once.
    static constexpr i32 kHostInfoPace = 30;

    NetGameSession(NetMachine& machine, const char* name);
    virtual ~NetGameSession();
    NetGameSession(const NetGameSession&) = delete;
    NetGameSession& operator=(const NetGameSession&) = delete;

    // Closes an active session (and when it was current, none is current
    // any more), then calls back; an inactive one calls back at once.
    virtual void End(Callback callback);
    // Starts the session as host and calls back.
    virtual void Host(Callback callback) = 0;
    virtual void StartSearch(Callback) {}
    virtual void JoinListed(i32) {}
    // Marks the session closing and its network task stopping, waits busy,
    // and when the wait is over resets the tasks and calls the completion.
    virtual void Close(Callback completion);
    // Starts the session afresh, as host or as client.
    virtual void Start(bool isHost);
    // Every player's game-state frames to "never" (at a race's start).
    void ResetRaceFrames();
    // The event the user interface should show, or null.
    const NetEvent* CurrentEvent() const;
    virtual void SetTargetAddress(u32) {}
    virtual void Join(u32 /*ip*/, u16 /*port*/) {}
    // Whether the datagram was a LAN search this session answered.
    virtual bool AnswerSearch(const NetReader&) { return false; }
    // The local session refuses every machine that asks to join.
    virtual bool RefusesJoins() const { return false; }
    // The user cancelled the busy indicator.
    virtual void CancelWait() {}

    // Makes the session current (adding its tasks on first use), clears its
    // closing flag and resets every task.
    void Activate();
    bool IsCurrent() const;
    // Ticks every task in order.
    void TickTasks();
    // The wait of a Close is over: reset the tasks, call the completion.
    void FinishClose();
    // Called when a session's ended pop-up has been shown, and by End.
    bool endedShown = false;

    // The frame step of the network task.
    void FrameStep();
    // Runs the step until the session is inactive (the local session's
    // close, and a program that quits).
    void LeaveNow();

    // Free rider places: min("game/max_bikes", 16) less the riders of the
    // machines that are neither joining nor gone.
    i32 FreeRiderSlots() const;
    // Gives each rider of the player the colour least used by the riders
    // of every other machine (ties to the smallest).
    void AssignColours(NetPlayer& player) const;
    // The next player id (the counter's value times 4).
    u16 NewPlayerId();
    // The local machine's riders from the view, and its state.
    void RefreshLocalRiders();
    i32 DeriveLocalState() const;
    // Sets the network task's event to "ended" with the text (logged).
    void EndWith(TextId text);
    // Host: removes the machine that has been joining longest, when it has
    // been for kJoinGraceFrames; false when none has.
    bool EvictOldestJoining();

    const char* name;
    NetMachine& machine;
    NetSession session;
    NetSessionHandlers handlers;
    NetNetworkTask network;
    NetTask* tasks = nullptr;  // the network task last
    NetLocalView* view;        // null: the built-in one
    i32 framesSinceActive = 0;
    i32 chatClock = 0;
    // Client: the Joins sent since the session started.
    i32 joinsSent = 0;
    Callback completion;
    bool waitingClose = false;

protected:
    // Appends the session's own tasks before the network task (first use).
    virtual void AddTasks() {}
    void AppendTask(NetTask& task);

private:
    bool ClientStep();
    bool HostStep(NetPlayer& player);
    void LeaveSession();
    void Announce();
    void ReceiveAndRefuse();
    bool tasksAdded_ = false;
};

// The session of one machine with several players: every join is refused.
class NetLocalSession final : public NetGameSession {
public:
    explicit NetLocalSession(NetMachine& machine) : NetGameSession(machine, "local") {}
    void Host(Callback callback) override;
    void Close(Callback completion) override;
    bool RefusesJoins() const override { return true; }
};

namespace NetIds {
// The next counter value after counter: (counter + 1) & 0x3FFF, skipping 0,
// values whose id (value * 4) inUse says is taken, and values whose id would
// start with the byte 0x5C. Returns the counter; its id is counter * 4.
u16 Next(u16 counter, const std::function<bool(u16 id)>& inUse);
}  // namespace NetIds
