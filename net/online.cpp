/*
 * Reports a session hosted by this machine to a master server and keeps that report current.
 * Update drives it: it starts the engine once the direct session is hosted and advertised online,
 * compares a byte snapshot of the session with the last one, announces a difference, gives the
 * engine its turn, and shuts it down when hosting ends. The engine fetches the values it reports
 * through GameCallbacks, which reads the live session. Queries come in on the game socket, where
 * NetSocket::Receive hands them over through MasterServer::HandleQuery. The active flag ties these
 * paths together: without it packets are dropped and Shutdown does nothing.
 */
#include "net/online.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "career/saved_settings.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/text/utf8.h"
#include "core/tweak/tweak_kinds.h"
#include "net/chat_log.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_local_view.h"
#include "net/net_machine.h"
#include "net/net_socket.h"
#include "net/net_text.h"
#include "net/query_report.h"
#include "platform/time.h"

namespace Online {

TweakString masterHost("online/master_host", 256, "");
TweakString masterDomain("online/master_domain", 128, "invalid");

namespace {

constexpr char kGameName[] = "velkor2";
constexpr char kSecretKey[] = "Kw7Pz3";

u32 MonotonicClock() { return Plat::Milliseconds(); }

bool g_active = false;
// The snapshot last announced to the engine; empty means that nothing has been announced since the
// start.
std::vector<u8> g_snapshot;

// All the conditions must hold at once: when another session becomes current or online advertising
// is switched off, the next Update ends the report.
bool Hosting() {
    NetDirectSession& direct = Net::Direct();
    const NetMachine& m = Net::Program();
    return m.current == &direct && direct.session.active && direct.session.isHost && direct.advertiseOnline;
}

// The riders of the machines that are neither joining nor gone.
std::vector<const NetRider*> Riders() {
    // The order is by machine, then by rider, and PlayerKey's index counts in it. The pointers
    // lead into the session's own players, so the list is built anew for each use and not kept.
    std::vector<const NetRider*> riders;
    const NetSession& s = Net::Direct().session;
    for (int i = 0; i < s.playerCount; ++i) {
        const NetPlayer* p = s.players[i];
        if (!p || p->state == 0 || p->state == NetPlayer::kStateLeft) continue;
        for (int r = 0; r < p->riderCount && r < NetMsg::kMaxRiders; ++r) riders.push_back(&p->riders[r]);
    }
    return riders;
}

// A UTF-8 name as 8-bit text: Latin-1, "?" for anything outside it.
void Latin1(QrValue& out, const char* utf8) {
    char text[sizeof out.text];
    Utf8::ToLatin1(text, sizeof text, utf8 ? utf8 : "");
    for (char& c : text) {
        if (c == '\0') break;
        // DEL lies inside the 8-bit range, so it needs a test of its own.
        if (u8(c) == 127) c = '?';
    }
    out.Set(text);
}

u32 CurrentCircuit() {
    const ModeSettings& rules = SavedSettings::currentRules;
    u32 race = rules.bytes[ModeSettings::kCurrentRace];
    // Both the race index and the circuit fall back to 0 when out of range, so the text id made
    // from the result stays among the circuit names.
    if (race >= ModeSettings::kMaxRaces) race = 0;
    const u32 circuit = ModeSettingsByte::GetModeIndex(rules.bytes[ModeSettings::kFirstRace + race]);
    return circuit < TextIds::kCircuitCount ? circuit : 0;
}

void ModeDescription(QrValue& out) {
    const ModeSettings& rules = SavedSettings::currentRules;
    u32 kind = rules.bytes[84];
    if (kind >= TextIds::Online::kModeCount) kind = 0;
    const char* name = Text::Lookup(TextId(TextIds::Online::kModeFirst + kind));
    if (kind == 3) {
        // The long race names its length.
        std::snprintf(out.text, sizeof out.text, "%s (%d %s)", name, int(rules.bytes[78]),
                      Text::Lookup(TextIds::Online::kLaps));
        return;
    }
    out.Set(name);
}

int FreePlaces() {
    const i32 free = Net::Direct().FreeRiderSlots();
    // A negative count becomes 0, so the reported maximum is never below the riders present: 6
    // riders and -1 free places give 6, while 3 free places give 9.
    return free < 0 ? 0 : free;
}

class GameCallbacks final : public QrCallbacks {
public:
    void ServerKey(u8 key, QrValue& out) override {
        if (!Hosting()) return;
        switch (key) {
        case QrKeys::kHostName: {
            NetLocalView& view = NetLocalViews::Get();
            Latin1(out, view.RiderName(0));
            break;
        }
        case QrKeys::kGameVer: out.Number(1); break;
        case QrKeys::kHostPort: out.Number(Port()); break;
        case QrKeys::kMapName: out.Set(Text::Lookup(TextId(TextIds::kCircuitNameFirst + CurrentCircuit()))); break;
        case QrKeys::kGameName: ModeDescription(out); break;
        case QrKeys::kNumPlayers: out.Number(i64(Riders().size())); break;
        case QrKeys::kMaxPlayers: out.Number(i64(Riders().size()) + FreePlaces()); break;
        default: break;
        }
    }
    void PlayerKey(u8 key, int index, QrValue& out) override {
        if (!Hosting()) return;
        const std::vector<const NetRider*> riders = Riders();
        // Count answers from the last snapshot but this list is live, so an index can lie past its
        // end when a machine has left in between; the value then stays as it was.
        if (index < 0 || index >= int(riders.size())) return;
        if (key == QrKeys::kPlayerName) Latin1(out, riders[size_t(index)]->name);
        if (key == QrKeys::kScore) out.Number(riders[size_t(index)]->points);
    }
    // The keys named here are the ones ServerKey and PlayerKey answer; a new key has to be added
    // on both sides.
    void KeyList(QrKind kind, QrKeyList& out) override {
        if (kind == QrKind::kServer) {
            for (u8 k : {QrKeys::kHostName, QrKeys::kGameVer, QrKeys::kHostPort, QrKeys::kMapName, QrKeys::kGameName,
                         QrKeys::kNumPlayers, QrKeys::kMaxPlayers})
                out.Add(k);
        } else if (kind == QrKind::kPlayer) {
            out.Add(QrKeys::kPlayerName);
            out.Add(QrKeys::kScore);
        }
    }
    int Count(QrKind kind) override {
        if (kind == QrKind::kServer) return 1;
        if (kind == QrKind::kPlayer) return g_snapshotRiders;
        return 0;
    }
    void AddError(int code, const char* text) override {
        // The master's words go on one line each, whatever they hold.
        char line[96];
        // The chat line is cut at a whole escape to at most 95 bytes, while the log escapes the
        // original text again with room for 511.
        NetText::Escape(text, line, sizeof line);
        Log::Printf("Online: the master server reports error %d: %s\n", code, NetText::Escaped(text).text);
        ChatLog::AddSystem(line);
    }
    // The port the socket is really bound to, or the standard game port when there is no socket or
    // it reports 0. The host-port key and the engine's query port both come from here, so they
    // agree.
    static u16 Port() {
        NetMachine& m = Net::Program();
        const i32 socket = NetSocket::Get(m, NetSocket::kGame);
        const u16 port = socket >= 0 ? m.transport->LocalPort(socket) : 0;
        return port ? port : NetAddress::kGamePort;
    }
    int g_snapshotRiders = 0;
};

GameCallbacks g_callbacks;

// The session as the reports see it: the rules, the riders and the places.
std::vector<u8> Snapshot() {
    std::vector<u8> bytes(SavedSettings::currentRules.bytes,
                          SavedSettings::currentRules.bytes + ModeSettings::kEventByteCount);
    const std::vector<const NetRider*> riders = Riders();
    bytes.push_back(u8(riders.size()));
    for (const NetRider* r : riders) {
        // The terminator is kept as the border between a name of any length and the four points
        // bytes after it.
        bytes.insert(bytes.end(), r->name, r->name + std::strlen(r->name) + 1);
        // Points go in low byte first: 300 gives 2C 01 00 00.
        for (int b = 0; b < 4; ++b) bytes.push_back(u8(u32(r->points) >> (8 * b)));
    }
    bytes.push_back(u8(riders.size() + size_t(FreePlaces())));
    return bytes;
}

void Start() {
    NetMachine& m = Net::Program();
    const i32 socket = NetSocket::Get(m, NetSocket::kGame);
    // This machine's addresses, loopback last (at most five).
    u32 addresses[QueryReport::kMaxLocalAddresses];
    int count = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (i32 i = 0; i < m.interfaces.count && count < QueryReport::kMaxLocalAddresses; ++i) {
            const bool loopback = (m.interfaces.records[i].flags & Plat::Udp::kInterfaceLoopback) ||
                                  Plat::Udp::Ipv4Byte(m.interfaces.records[i].address, 0) == 127;
            // Pass 0 takes the other addresses and pass 1 loopback, so interfaces listed as
            // loopback, A, B come out as A, B, loopback; when the others fill the array, loopback
            // is left out.
            if (loopback == (pass == 1)) addresses[count++] = m.interfaces.records[i].address;
        }
    }
    QueryReport::Settings settings;
    settings.transport = m.transport;
    // The engine shares the game socket, so NetSocket::Receive must sort its queries out from the
    // session's datagrams by their first bytes.
    settings.socket = socket;
    settings.queryPort = g_callbacks.Port();
    settings.gameName = kGameName;
    settings.secretKey = kSecretKey;
    settings.isPublic = true;
    settings.natNegotiate = false;
    settings.callbacks = &g_callbacks;
    settings.masterHost = masterHost.Get();
    settings.masterDomain = masterDomain.Get();
    settings.localAddresses = addresses;
    settings.localAddressCount = count;
    settings.clock = clock;
    // Set before Init, so that Count already has the right number if the engine asks for it there.
    g_callbacks.g_snapshotRiders = int(Riders().size());
    const int result = Engine().Init(settings);
    // Set even when Init fails: otherwise Update would call Start again each frame and repeat the
    // chat messages. The next attempt comes after hosting has stopped and begun again.
    g_active = true;
    if (result != QrResult::kOk) {
        Log::Printf("Online: reporting to the master server failed: %s\n", QrResult::Name(result));
        ChatLog::AddSystem(Text::Lookup(TextIds::Online::kReportFailed));
        ChatLog::AddSystem(QrResult::Name(result));
        return;
    }
    Log::Printf("Online: reporting to the master server %u.%u.%u.%u:%u\n", unsigned(Plat::Udp::Ipv4Byte(Engine().masterIp, 0)),
                unsigned(Plat::Udp::Ipv4Byte(Engine().masterIp, 1)), unsigned(Plat::Udp::Ipv4Byte(Engine().masterIp, 2)),
                unsigned(Plat::Udp::Ipv4Byte(Engine().masterIp, 3)), unsigned(Engine().masterPort));
}

}  // namespace

// Start copies this pointer into the engine's settings, so another clock has to be put in place
// before reporting starts.
u32 (*clock)() = MonotonicClock;

QrCallbacks& Callbacks() { return g_callbacks; }

QueryReport& Engine() {
    static QueryReport engine;
    return engine;
}

// This clears only the state kept here and leaves the engine alone. A running report has to be
// ended with Shutdown first, since Shutdown returns at once when the flag is false.
void Init() {
    g_active = false;
    g_snapshot.clear();
}

void Shutdown() {
    if (!g_active) return;
    if (Engine().Running()) Log::Printf("Online: leaving the master server\n");
    Engine().Shutdown();
    g_active = false;
}

bool Active() { return g_active; }

void Update() {
    const bool hosting = Hosting();
    if (g_active && !hosting) Shutdown();
    if (!hosting) return;
    if (!g_active) {
        // A snapshot always holds at least its two count bytes, so it differs from an empty one
        // and the first frame announces the state.
        g_snapshot.clear();
        Start();
    }
    std::vector<u8> snapshot = Snapshot();
    if (snapshot != g_snapshot) {
        g_snapshot.swap(snapshot);
        // The rider count is renewed before StateChanged, so that Count and the announced state
        // match.
        g_callbacks.g_snapshotRiders = int(Riders().size());
        Engine().StateChanged();
    }
    // The engine gets its turn in every hosting frame, whether or not the snapshot changed.
    Engine().Think();
}

void HandlePacket(const u8* data, u32 length, u32 ip, u16 port) {
    if (!g_active || !Engine().Running()) return;
    Engine().HandlePacket(data, length, ip, port);
}

}  // namespace Online

namespace MasterServer {
void Reset() { Online::Init(); }
void FinalReport() { Online::Shutdown(); }
void HandleQuery(const u8* data, u32 length, u32 ip, u16 port) { Online::HandlePacket(data, length, ip, port); }
}  // namespace MasterServer
