// The query-and-report engine of Internet hosting: it announces the hosted
// game to the master server with heartbeats and keep-alives over the game's
// own UDP socket, answers the master's challenge, and answers the queries of
// server browsers (binary and old-style text) from the game's key values.
//
// Every packet to the master or to a browser is a type byte, a 4-byte
// instance key and a payload; texts and numbers are written zero-terminated.
// Times come from an injected millisecond clock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/types.h"
#include "platform/net/udp_socket.h"

// The 2048-byte packet under construction: every text or number appended is
// written zero-terminated and cut at the buffer's end.
struct QrBuffer {
    static constexpr u32 kCapacity = 2048;
    u8 bytes[kCapacity] = {};
    u32 used = 0;

    void Byte(u8 b);
    void Bytes(const void* data, u32 n);
    // The text and its terminator.
    void Text(const char* text);
    void Number(i64 value);
    // Raw text, no terminator.
    void Raw(const char* text);
};

// A key's value as a callback writes it (nothing written: an empty value).
struct QrValue {
    char text[256] = {};
    void Set(const char* value);
    void Number(i64 value);
};

// The key kinds and their lists.
enum class QrKind : u8 { kServer = 0, kPlayer = 1, kTeam = 2 };
struct QrKeyList {
    static constexpr int kMax = 64;
    u8 keys[kMax] = {};
    int count = 0;
    void Add(u8 key) {
        if (count < kMax) keys[count++] = key;
    }
};

// What the game answers and what it is told: the engine's callbacks.
class QrCallbacks {
public:
    virtual ~QrCallbacks() = default;
    virtual void ServerKey(u8 key, QrValue& out) = 0;
    virtual void PlayerKey(u8 key, int index, QrValue& out) = 0;
    virtual void TeamKey(u8, int, QrValue&) {}
    virtual void KeyList(QrKind kind, QrKeyList& out) = 0;
    virtual int Count(QrKind kind) = 0;
    // The master reported an error, or the challenge never came (code 5).
    virtual void AddError(int code, const char* text) = 0;
    virtual void NatNegotiate(u32) {}
    virtual void ClientMessage(const u8*, u32) {}
    virtual void RawPacket(const u8*, u32, u32, u16) {}
};

namespace QrResult {
constexpr int kOk = 0, kSocketError = 1, kBindError = 2, kDnsError = 3, kConnectError = 4, kNoChallenge = 5;
// "e_qrwsockerror" and the others; "" for 0.
const char* Name(int code);
}  // namespace QrResult

namespace QrKeys {
// "hostname" for 1 ... "score_t" for 29; "unknown" for any other number.
const char* Name(u8 key);
constexpr u8 kHostName = 1, kGameName = 2, kGameVer = 3, kHostPort = 4, kMapName = 5, kNumPlayers = 8,
             kMaxPlayers = 10, kPlayerName = 21, kScore = 22;
}  // namespace QrKeys

namespace QrPacket {
constexpr u8 kQuery = 0, kChallenge = 1, kEcho = 2, kHeartbeat = 3, kError = 4, kEchoReply = 5, kClientMessage = 6,
             kClientAck = 7, kKeepAlive = 8;
constexpr u16 kMasterPort = 27900;
constexpr int kMaxChallenge = 64;  // characters, without the terminator
}  // namespace QrPacket

class QueryReport {
public:
    using Clock = u32 (*)();
    static constexpr int kRingSize = 10;
    static constexpr int kMaxLocalAddresses = 5;
    static constexpr char kNoChallengeText[] = "No challenge value was received from the master server.";

    struct Settings {
        Plat::Udp::Transport* transport = nullptr;
        Plat::Udp::Socket socket = Plat::Udp::kNoSocket;
        u32 queryPort = 41455;
        const char* gameName = "";
        const char* secretKey = "";
        bool isPublic = true;
        bool natNegotiate = false;
        QrCallbacks* callbacks = nullptr;
        // The master: its address text ("host" or "host:port"; port 27900
        // when none is given), or, when empty, the game name followed by
        // ".master." and the domain.
        const char* masterHost = "";
        const char* masterDomain = "";
        // This machine's addresses (network order) as the heartbeat lists them.
        const u32* localAddresses = nullptr;
        int localAddressCount = 0;
        Clock clock = nullptr;
    };

    // Fills the object and, when public, resolves the master; a result code
    // of QrResult. Only a start that returned 0 sends anything.
    int Init(const Settings& settings);
    // Heartbeats and keep-alives as the clock says.
    void Think();
    // The game's data changed: a heartbeat of state 1 when the last one is
    // at least 10 s old (none before the first heartbeat).
    void StateChanged();
    // A packet of the game socket that begins with 0xFE 0xFD or a backslash.
    // Its answer goes whole to the master's address; to any other, whose
    // packet may come in another's name, only when it is no larger than the
    // packet (the text query's and most others' answers are not sent).
    void HandlePacket(const u8* data, u32 length, u32 ip, u16 port);
    // When public, the leaving heartbeat (state 2 and one zero byte); the
    // engine stops.
    void Shutdown();
    bool Running() const { return m_running; }

    // The key data a query for every key of all three kinds gets.
    void WriteAllKeys(QrBuffer& out);

    // What tests and the log look at.
    int challengeCounter = 1;
    u8 instanceKey[4] = {};
    u32 masterIp = 0;
    u16 masterPort = QrPacket::kMasterPort;
    u32 lastHeartbeat = 0;
    u32 lastKeepAlive = 0;
    bool heartbeatSent = false;
    u32 messageKeys[kRingSize] = {};
    int messageIndex = 0;

private:
    void Handle(const u8* data, u32 length, u32 ip, u16 port);
    void SendHeartbeat(int state);
    void SendKeepAlive();
    void SendTo(const QrBuffer& b, u32 ip, u16 port);
    void Header(QrBuffer& b, u8 type, const u8* key);
    void AnswerQuery(const u8* payload, u32 n, const u8* key, u32 ip, u16 port);
    void AnswerText(u32 ip, u16 port);
    void AnswerChallenge(const u8* payload, u32 n, const u8* key, u32 ip, u16 port);
    void TakeError(const u8* payload, u32 n, const u8* key);
    void TakeClientMessage(const u8* payload, u32 n, const u8* key, u32 ip, u16 port);
    void WriteKind(QrBuffer& out, QrKind kind, int count, const u8* keys);
    u32 Now() const;

    Settings m_settings;
    char m_gameName[64] = {};
    char m_secretKey[64] = {};
    u32 m_local[kMaxLocalAddresses] = {};
    int m_localCount = 0;
    bool m_running = false;
    // The most an answer to the packet being handled may hold: its length,
    // unless it came from the master.
    u32 m_answerLimit = UINT32_MAX;
};
