/*
 * Speaks the hosting side of the query protocol: reports go out as the clock says, and answers go
 * out as packets come in. Init copies the settings and sets m_running last, since SendTo drops
 * everything while it is false. Think, StateChanged and Shutdown send through SendHeartbeat, while
 * HandlePacket passes each packet to Handle, which picks the method for its type. Both paths ask
 * the callbacks for key values at the moment of sending, so no game data is stored here. They meet
 * in challengeCounter, which Think counts up while nothing has come back and Handle or TakeError
 * settles.
 */
#include "net/query_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/shell/log.h"
#include "net/query_report_cipher.h"
#include "platform/net/resolve.h"

void QrBuffer::Byte(u8 b) {
    if (used < kCapacity) bytes[used++] = b;
}

void QrBuffer::Bytes(const void* data, u32 n) {
    const u8* p = static_cast<const u8*>(data);
    for (u32 i = 0; i < n && used < kCapacity; ++i) bytes[used++] = p[i];
}

void QrBuffer::Raw(const char* text) {
    for (; text && *text && used < kCapacity; ++text) bytes[used++] = u8(*text);
}

void QrBuffer::Text(const char* text) {
    Raw(text);
    if (used < kCapacity) {
        bytes[used++] = 0;
    } else {
        // A full buffer gives up its last byte for the terminator, so a text cut at 2048 bytes
        // still ends in zero.
        bytes[kCapacity - 1] = 0;
    }
}

void QrBuffer::Number(i64 value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    Text(text);
}

void QrValue::Set(const char* value) { std::snprintf(text, sizeof text, "%s", value ? value : ""); }

void QrValue::Number(i64 value) { std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value)); }

namespace QrResult {
const char* Name(int code) {
    switch (code) {
    case kSocketError: return "e_qrwsockerror";
    case kBindError: return "e_qrbinderror";
    case kDnsError: return "e_qrdnserror";
    case kConnectError: return "e_qrconnerror";
    case kNoChallenge: return "e_qrnochallengeerror";
    default: return "";
    }
}
}  // namespace QrResult

namespace QrKeys {
const char* Name(u8 key) {
    // The position is the key number less one, so the order is part of the protocol: "player_" is
    // the 21st name and kPlayerName is 21. A name put in the middle would renumber all that follow
    // it.
    static const char* const kNames[] = {
        "hostname",     "gamename",      "gamever",     "hostport",  "mapname",      "gametype",
        "gamevariant",  "numplayers",    "numteams",    "maxplayers", "gamemode",    "teamplay",
        "fraglimit",    "teamfraglimit", "timeelapsed", "timelimit", "roundtime",    "roundelapsed",
        "password",     "groupid",       "player_",     "score_",    "skill_",       "ping_",
        "team_",        "deaths_",       "pid_",        "team_t",    "score_t"};
    if (key >= 1 && key <= sizeof kNames / sizeof kNames[0]) return kNames[key - 1];
    return "unknown";
}
}  // namespace QrKeys

namespace {

// The master's address from "host" or "host:port"; false when the host
// cannot be resolved or the port is no number 1..65535.
bool ResolveMaster(const char* text, u32* ip, u16* port) {
    char host[256];
    std::snprintf(host, sizeof host, "%s", text);
    *port = QrPacket::kMasterPort;
    // The last colon splits the text: "host:28000" leaves "host" and port 28000. A colon with
    // nothing or with stray characters after it fails the whole address rather than falling back
    // to the default port.
    if (char* colon = std::strrchr(host, ':')) {
        *colon = '\0';
        char* end = nullptr;
        const long p = std::strtol(colon + 1, &end, 10);
        if (end == colon + 1 || *end != '\0' || p < 1 || p > 65535) return false;
        *port = u16(p);
    }
    return Plat::Udp::ResolveIpv4(host, ip);
}

}  // namespace

u32 QueryReport::Now() const { return m_settings.clock ? m_settings.clock() : 0; }

int QueryReport::Init(const Settings& settings) {
    m_settings = settings;
    m_running = false;
    std::snprintf(m_gameName, sizeof m_gameName, "%s", settings.gameName ? settings.gameName : "");
    std::snprintf(m_secretKey, sizeof m_secretKey, "%s", settings.secretKey ? settings.secretKey : "");
    // The settings now point at the object's own copies, so the caller's name and key need not
    // outlive this call. The transport and the callbacks are kept as plain pointers and must stay
    // alive while the engine is used.
    m_settings.gameName = m_gameName;
    m_settings.secretKey = m_secretKey;
    // Four key bytes 0..254 from a generator seeded by the clock.
    u32 seed = Now();
    for (u8& b : instanceKey) {
        seed = seed * 1103515245u + 12345u;
        b = u8(((seed >> 16) & 0x7FFF) % 255);
    }
    // 1 to 4 mean that no packet has come yet, with one less than that many state 3 heartbeats
    // sent; 0 means that one came or the wait was given up; -1 means that the master reported an
    // error.
    challengeCounter = 1;
    lastHeartbeat = lastKeepAlive = 0;
    heartbeatSent = false;
    for (u32& k : messageKeys) k = 0xFFFFFFFFu;
    messageIndex = 0;
    m_localCount = 0;
    for (int i = 0; i < settings.localAddressCount && m_localCount < kMaxLocalAddresses; ++i)
        m_local[m_localCount++] = settings.localAddresses[i];
    masterIp = 0;
    masterPort = QrPacket::kMasterPort;
    if (!settings.transport || settings.socket == Plat::Udp::kNoSocket) return QrResult::kSocketError;
    if (settings.isPublic) {
        char name[256];
        if (settings.masterHost && settings.masterHost[0]) {
            std::snprintf(name, sizeof name, "%s", settings.masterHost);
        } else {
            std::snprintf(name, sizeof name, "%s.master.%s", m_gameName,
                          settings.masterDomain ? settings.masterDomain : "");
        }
        if (!ResolveMaster(name, &masterIp, &masterPort)) return QrResult::kDnsError;
    }
    // Set only after the socket check and the lookup have passed. A start that failed leaves it
    // false, and Think, HandlePacket and Shutdown then do nothing.
    m_running = true;
    return QrResult::kOk;
}

void QueryReport::Header(QrBuffer& b, u8 type, const u8* key) {
    b.Byte(type);
    b.Bytes(key, 4);
}

void QueryReport::SendTo(const QrBuffer& b, u32 ip, u16 port) {
    // The limit matters only inside HandlePacket; at other times it is UINT32_MAX, so heartbeats
    // and keep-alives pass whatever their size.
    if (!m_running || b.used > m_answerLimit) return;
    m_settings.transport->SendTo(m_settings.socket, b.bytes, b.used, {ip, port});
}

// Writes one kind's part of an answer. A count of 0 writes nothing at all, not even a row count. 1
// to 254 writes the values alone, in the order asked, because the asker knows its own keys. 255
// takes the game's key list and writes the names as well: beside each value for the server, once
// ahead of the rows for players and teams, closed by a zero byte.
void QueryReport::WriteKind(QrBuffer& out, QrKind kind, int count, const u8* keys) {
    if (count == 0) return;
    QrCallbacks& cb = *m_settings.callbacks;
    QrKeyList list;
    if (count == 255) {
        cb.KeyList(kind, list);
    } else {
        // Add ignores keys past the 64th, so a longer request gets values for its first 64 keys.
        for (int i = 0; i < count; ++i) list.Add(keys[i]);
    }
    QrValue value;
    if (kind == QrKind::kServer) {
        for (int i = 0; i < list.count; ++i) {
            if (count == 255) out.Text(QrKeys::Name(list.keys[i]));
            // Cleared before each callback; otherwise a key the game leaves unwritten would repeat
            // the value of the key before it.
            value = QrValue{};
            cb.ServerKey(list.keys[i], value);
            out.Text(value.text);
        }
        if (count == 255) out.Byte(0);
        return;
    }
    const int n = cb.Count(kind);
    // The row count travels in two bytes, high byte first, so it is held to 0..65535: 300 rows are
    // written as 0x01 0x2C.
    const int rows = n < 0 ? 0 : n > 0xFFFF ? 0xFFFF : n;
    out.Byte(u8(rows >> 8));
    out.Byte(u8(rows));
    if (count == 255) {
        for (int i = 0; i < list.count; ++i) out.Text(QrKeys::Name(list.keys[i]));
        out.Byte(0);
    }
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < list.count; ++i) {
            value = QrValue{};
            if (kind == QrKind::kPlayer) {
                cb.PlayerKey(list.keys[i], row, value);
            } else {
                cb.TeamKey(list.keys[i], row, value);
            }
            out.Text(value.text);
        }
    }
}

void QueryReport::WriteAllKeys(QrBuffer& out) {
    WriteKind(out, QrKind::kServer, 255, nullptr);
    WriteKind(out, QrKind::kPlayer, 255, nullptr);
    WriteKind(out, QrKind::kTeam, 255, nullptr);
}

// Builds the full report in a fixed order: header, local addresses, port and settings, state, game
// name, key data. State 0 is the regular report, 1 a change of game data, 2 leaving, and 3 a start
// still waiting for the master's first packet. State 0 is shown by leaving "statechanged" out.
void QueryReport::SendHeartbeat(int state) {
    QrBuffer b;
    Header(b, QrPacket::kHeartbeat, instanceKey);
    for (int i = 0; i < m_localCount; ++i) {
        char name[24], dotted[48];
        std::snprintf(name, sizeof name, "localip%d", i);
        const u32 ip = m_local[i];
        std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", unsigned(Plat::Udp::Ipv4Byte(ip, 0)),
                      unsigned(Plat::Udp::Ipv4Byte(ip, 1)), unsigned(Plat::Udp::Ipv4Byte(ip, 2)),
                      unsigned(Plat::Udp::Ipv4Byte(ip, 3)));
        b.Text(name);
        b.Text(dotted);
    }
    b.Text("localport");
    b.Number(m_settings.queryPort);
    b.Text("natneg");
    b.Text(m_settings.natNegotiate ? "1" : "0");
    if (state != 0) {
        b.Text("statechanged");
        b.Number(state);
    }
    b.Text("gamename");
    b.Text(m_gameName);
    if (state == 2) {
        b.Byte(0);
    } else {
        WriteAllKeys(b);
    }
    SendTo(b, masterIp, masterPort);
    heartbeatSent = true;
    // A heartbeat also counts as a keep-alive, so the 20 s wait starts again from here.
    lastHeartbeat = lastKeepAlive = Now();
    Log::Printf("QueryReport: heartbeat state %d (%u bytes)\n", state, unsigned(b.used));
}

void QueryReport::SendKeepAlive() {
    QrBuffer b;
    Header(b, QrPacket::kKeepAlive, instanceKey);
    SendTo(b, masterIp, masterPort);
    lastKeepAlive = Now();
}

// Decides what is due. With calls from time 0 and no reply, state 3 heartbeats go out at 0, 10001
// and 20002 ms, and at 30003 ms kNoChallenge is reported and the counter becomes 0. From then on a
// state 0 heartbeat follows whenever the last one is 60001 ms old. The game must call this
// regularly, as nothing here runs on a timer.
void QueryReport::Think() {
    if (!m_running) return;
    const u32 now = Now();
    // A clock that reads less than at the last heartbeat has wrapped or been reset. A heartbeat is
    // then sent at once, which stores the new time and makes the differences meaningful again.
    const bool backwards = heartbeatSent && now < lastHeartbeat;
    const u32 since = now - lastHeartbeat;
    if (challengeCounter < 1 || (heartbeatSent && (backwards || since < 10001))) {
        if (!heartbeatSent || backwards || since >= 60001) SendHeartbeat(0);
    } else if (challengeCounter < 4) {
        SendHeartbeat(3);
        ++challengeCounter;
    } else {
        challengeCounter = 0;
        if (m_settings.callbacks) m_settings.callbacks->AddError(QrResult::kNoChallenge, kNoChallengeText);
    }
    // SendHeartbeat may just have stored a time later than the now read above. The unsigned
    // difference would then wrap to a huge number, and the second test keeps that from sending a
    // needless keep-alive.
    if (now - lastKeepAlive > 20000 && now >= lastKeepAlive) SendKeepAlive();
}

void QueryReport::StateChanged() {
    // Before the first heartbeat there is nothing to update: Think sends it.
    if (!m_running || !m_settings.isPublic || !heartbeatSent) return;
    const u32 now = Now();
    // A change inside the 10 s is not remembered, but the next regular heartbeat reads the keys
    // afresh and carries it. A clock that went backwards does not hold the report back.
    if (now >= lastHeartbeat && now - lastHeartbeat < 10000) return;
    SendHeartbeat(1);
}

void QueryReport::Shutdown() {
    // Must come before m_running is cleared, or SendTo would drop the leaving heartbeat. A second
    // call sends nothing.
    if (m_running && m_settings.isPublic) SendHeartbeat(2);
    m_running = false;
}

// Reads the three lists fully before it writes anything, so a request cut short gets no answer.
// The payload 02 01 08 FF 00 asks for the host name and the number of players, every player key
// and no team key; the FF has no key numbers behind it. The answer carries the asker's key, not
// instanceKey.
void QueryReport::AnswerQuery(const u8* payload, u32 n, const u8* key, u32 ip, u16 port) {
    // Three key lists: a count, then that many key numbers for 1..254.
    u8 counts[3] = {};
    const u8* lists[3] = {};
    u32 at = 0;
    for (int kind = 0; kind < 3; ++kind) {
        if (at >= n) return;
        counts[kind] = payload[at++];
        if (counts[kind] >= 1 && counts[kind] <= 254) {
            // at is never past n here, so the unsigned subtraction cannot wrap.
            if (n - at < counts[kind]) return;
            lists[kind] = payload + at;
            at += counts[kind];
        }
    }
    QrBuffer b;
    Header(b, QrPacket::kQuery, key);
    WriteKind(b, QrKind::kServer, counts[0], lists[0]);
    WriteKind(b, QrKind::kPlayer, counts[1], lists[1]);
    WriteKind(b, QrKind::kTeam, counts[2], lists[2]);
    SendTo(b, ip, port);
}

void QueryReport::AnswerText(u32 ip, u16 port) {
    QrCallbacks& cb = *m_settings.callbacks;
    QrBuffer b;
    b.Raw("\\");
    QrKeyList list;
    QrValue value;
    cb.KeyList(QrKind::kServer, list);
    for (int i = 0; i < list.count; ++i) {
        value = QrValue{};
        cb.ServerKey(list.keys[i], value);
        b.Raw(QrKeys::Name(list.keys[i]));
        b.Raw("\\");
        b.Raw(value.text);
        b.Raw("\\");
    }
    // Here the rows run inside the keys, the other way round from WriteKind: "player_0",
    // "player_1", then "score_0", "score_1". There is no row count; the number at the end of each
    // name tells the row.
    for (QrKind kind : {QrKind::kPlayer, QrKind::kTeam}) {
        QrKeyList keys;
        cb.KeyList(kind, keys);
        const int rows = cb.Count(kind);
        for (int i = 0; i < keys.count; ++i) {
            for (int row = 0; row < rows; ++row) {
                value = QrValue{};
                if (kind == QrKind::kPlayer) {
                    cb.PlayerKey(keys.keys[i], row, value);
                } else {
                    cb.TeamKey(keys.keys[i], row, value);
                }
                char name[48];
                std::snprintf(name, sizeof name, "%s%d", QrKeys::Name(keys.keys[i]), row);
                b.Raw(name);
                b.Raw("\\");
                b.Raw(value.text);
                b.Raw("\\");
            }
        }
    }
    b.Raw("final\\\\queryid\\1.1");
    SendTo(b, ip, port);
}

void QueryReport::AnswerChallenge(const u8* payload, u32 n, const u8* key, u32 ip, u16 port) {
    // A text of 1 to 64 characters with its terminator inside the packet.
    const void* end = std::memchr(payload, 0, n);
    if (!end) return;
    const u32 length = u32(static_cast<const u8*>(end) - payload);
    if (length < 1 || length > u32(QrPacket::kMaxChallenge)) return;
    char answer[128];
    // 64 characters become 88 in Base64, so the 128 bytes hold the longest answer and its
    // terminator. Raising kMaxChallenge means checking this size too.
    QrCipher::Answer(reinterpret_cast<const char*>(payload), length, m_secretKey, answer, sizeof answer);
    QrBuffer b;
    Header(b, QrPacket::kChallenge, key);
    b.Text(answer);
    SendTo(b, ip, port);
}

void QueryReport::TakeError(const u8* payload, u32 n, const u8* key) {
    // Only the first error that carries this instance's key is passed on; -1 then lasts until the
    // next Init. Heartbeats go on, because Think treats -1 like 0.
    if (challengeCounter == -1 || std::memcmp(key, instanceKey, 4) != 0 || n < 2) return;
    challengeCounter = -1;
    // The text runs to its terminator or the packet's end.
    char text[96];
    u32 length = 0;
    for (u32 i = 1; i < n && payload[i] != 0 && length + 1 < sizeof text; ++i) text[length++] = char(payload[i]);
    text[length] = '\0';
    if (m_settings.callbacks) m_settings.callbacks->AddError(payload[0], text);
}

void QueryReport::TakeClientMessage(const u8* payload, u32 n, const u8* key, u32 ip, u16 port) {
    if (std::memcmp(key, instanceKey, 4) != 0 || n < 4) return;
    QrBuffer b;
    Header(b, QrPacket::kClientAck, key);
    b.Bytes(payload, 4);
    // Acknowledged before the check for repeats: a sender that missed the first acknowledgement
    // sends again and must get another, while the game sees the message once.
    SendTo(b, ip, port);
    const u32 messageKey = u32(payload[0]) << 24 | u32(payload[1]) << 16 | u32(payload[2]) << 8 | payload[3];
    for (u32 seen : messageKeys)
        if (seen == messageKey) return;
    // The ring remembers the last ten message numbers and overwrites the oldest. A number that
    // comes back after ten newer ones is delivered again.
    messageIndex = (messageIndex + 1) % kRingSize;
    messageKeys[messageIndex] = messageKey;
    const u8* message = payload + 4;
    const u32 length = n - 4;
    static const u8 kNatMagic[6] = {0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2};
    QrCallbacks* cb = m_settings.callbacks;
    if (!cb) return;
    // Ten bytes are the six of the prefix and a number of four, high byte first. A shorter message
    // goes to ClientMessage even if it starts with the prefix.
    if (length >= 10 && std::memcmp(message, kNatMagic, 6) == 0) {
        cb->NatNegotiate(u32(message[6]) << 24 | u32(message[7]) << 16 | u32(message[8]) << 8 | message[9]);
    } else {
        cb->ClientMessage(message, length);
    }
}

void QueryReport::HandlePacket(const u8* data, u32 length, u32 ip, u16 port) {
    if (!m_running || !m_settings.callbacks || !data || length == 0) return;
    const bool master = ip == masterIp && port == masterPort;
    // For a sender other than the master, the packet's length caps the answer. An 11-byte query
    // for the host name gets 5 header bytes, the name and a terminator, so a name of up to 5
    // characters is sent and a longer one is dropped whole.
    m_answerLimit = master ? UINT32_MAX : length;
    Handle(data, length, ip, port);
    m_answerLimit = UINT32_MAX;
}

void QueryReport::Handle(const u8* data, u32 length, u32 ip, u16 port) {
    if (data[0] == '\\') {
        AnswerText(ip, port);
        return;
    }
    if (data[0] == ';') {
        m_settings.callbacks->RawPacket(data, length, ip, port);
        return;
    }
    if (length < 7 || data[0] != 0xFE || data[1] != 0xFD) return;
    const u8 type = data[2];
    if (type != QrPacket::kQuery && type != QrPacket::kChallenge && type != QrPacket::kEcho &&
        type != QrPacket::kError && type != QrPacket::kClientMessage)
        return;
    // A packet of one of the five types ends the wait, so Think stops the state 3 heartbeats and
    // does not report kNoChallenge. The -1 of TakeError is left alone.
    if (challengeCounter > 0) challengeCounter = 0;
    const u8* key = data + 3;
    const u8* payload = data + 7;
    const u32 n = length - 7;
    switch (type) {
    case QrPacket::kQuery: AnswerQuery(payload, n, key, ip, port); break;
    case QrPacket::kChallenge: AnswerChallenge(payload, n, key, ip, port); break;
    case QrPacket::kEcho: {
        QrBuffer b;
        Header(b, QrPacket::kEchoReply, key);
        b.Bytes(payload, n < 32 ? n : 32);
        SendTo(b, ip, port);
        break;
    }
    case QrPacket::kError: TakeError(payload, n, key); break;
    case QrPacket::kClientMessage: TakeClientMessage(payload, n, key, ip, port); break;
    default: break;
    }
}
