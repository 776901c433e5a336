// The session of play between machines: hosting (on the LAN, or on the
// Internet with the online reports), the LAN search and its list of found
// sessions, and joining a listed session or a typed address.
#pragma once

#include "net/net_game_session.h"

// One session a LAN search found.
struct NetFoundSession {
    u32 ip = 0;     // the reply's source
    u16 port = 0;   // the host's game port
    u32 riders = 0;
    u32 freeSlots = 0;
    char name[51] = {};
    u8 racing = 0;
    u32 optionMean = 0;
    u32 option = 0;
    u16 optionWord = 0;
    u32 options[4] = {};
};

// The race options a search reply carries: bytes of the session's race
// settings block (the host's rules as its lobby publishes them). The mean
// of the three percentages (bytes 75-77); the kind of play (84); a word of
// the count (78) with the finish kind (82) and the circuit choice (0) in
// its high byte; the current race's packed circuit byte, the weather (1),
// the difficulty (83) and the grid option (81).
namespace NetSearchOptions {
constexpr u32 kBlockBytes = 88;
void Pack(const u8* block, NetSearchReply& reply);
// The carried bytes into a block (the current race is its first).
void Unpack(const NetFoundSession& found, u8* block);
}  // namespace NetSearchOptions

class NetDirectSession;

// Sends the search four times, 15 frames apart, and lists the replies.
// A search datagram is as long as the reply it asks for (the Search byte
// and zeros): a host answers no shorter one, so that a stranger who sends
// searches in another's name gets nothing larger sent there.
class NetSearchTask final : public NetTask {
public:
    static constexpr i32 kFrames = 60;
    static constexpr i32 kPace = 15;
    // The SearchReply message (73 bytes) and its datagram's header.
    static constexpr u32 kReplyLength = 73;
    static constexpr u32 kDatagramLength = 2 + kReplyLength;
    NetSearchTask(NetDirectSession& owner);
    void Reset() override;
    void Tick() override;
    // A reply's message (cursor past its head byte) from ip:port.
    void TakeReply(NetReader& message, u32 ip, u16 port);

    NetDirectSession& direct;
    i32 framesLeft = 0;
    i32 resultsSeen = 0;
    NetAddress target;  // ip 0: the whole LAN

private:
    void Send();
    void ReceiveOne();
};

// Starts the session as a client of the target and waits until it joins.
class NetJoinTask final : public NetTask {
public:
    static constexpr i32 kStart = 5, kWaiting = 6, kJoined = 7, kIdle = 0;
    static constexpr i32 kGiveUpFrames = 216000;
    NetJoinTask(NetDirectSession& owner);
    void Reset() override;
    void Tick() override;

    NetDirectSession& direct;
    i32 step = kIdle;
    i32 counter = 0;
    i32 listed = -1;
    bool cancelled = false;
};

class NetDirectSession final : public NetGameSession {
public:
    static constexpr i32 kMaxFound = 25;

    explicit NetDirectSession(NetMachine& machine);

    void Host(Callback callback) override;
    void StartSearch(Callback callback) override;
    void JoinListed(i32 index) override;
    void SetTargetAddress(u32 ip) override;
    void Join(u32 ip, u16 port) override;
    bool AnswerSearch(const NetReader& datagram) override;
    void CancelWait() override;

    // 1: an Internet host (online reports run while it is current).
    u8 advertiseOnline = 0;
    NetFoundSession found[kMaxFound];
    i32 foundCount = 0;
    u32 targetIp = 0;
    u16 targetPort = 0;
    NetSearchTask search;
    NetJoinTask join;
    Callback searchDone;
    // Called when the busy indicator of a join closes on a joined session.
    Callback joinDone;
    // Searches answered since the log last said so, and the frame it did.
    i32 searchesAnswered = 0;
    i32 searchLogFrame = -kSearchLogFrames;
    static constexpr i32 kSearchLogFrames = 600;

protected:
    void AddTasks() override;

private:
    void BeginJoin();
};
