#include "net/chat.h"

#include <cstdint>
#include <cstring>

#include "core/shell/log.h"
#include "core/text/str.h"
#include "net/chat_log.h"
#include "net/net_bytes.h"
#include "net/net_messages.h"
#include "net/net_player.h"
#include "net/net_session.h"
#include "net/net_text.h"

namespace Chat {

namespace {

char g_ring[kRingLines][kLineBytes] = {};
i32 g_writeIndex = 0;
i32 g_counter = 0;

// The riders' colours by index: strong hues that read on the dark chat box.
constexpr u32 kColourTable[kColours] = {
    0xFFFFFFFFu, 0xFF4040FFu, 0x40A0FFFFu, 0x40E040FFu, 0xFFD020FFu, 0xFF8020FFu, 0xC060FFFFu,
    0x40E0E0FFu, 0xFF60C0FFu, 0xA0FF40FFu, 0xFFA0A0FFu, 0x8080FFFFu, 0xE0C080FFu, 0x20C0A0FFu,
    0xFF4080FFu, 0xC0C0C0FFu, 0x80C0FFFFu, 0xFFFF80FFu, 0xE08040FFu, 0x60FF90FFu,
};

}  // namespace

void Reset() {
    for (auto& line : g_ring) line[0] = 0;
    g_writeIndex = 0;
    g_counter = 0;
}

void AddLine(const char* text) {
    Str::CopyN(g_ring[g_writeIndex], text ? text : "", kLineBytes);
    g_writeIndex = (g_writeIndex + 1) % kRingLines;
    ++g_counter;
}

i32 Counter() { return g_counter; }
i32 WriteIndex() { return g_writeIndex; }

i32 SlotOf(i32 writeIndex, i32 counter, i32 number) {
    const i32 r = (writeIndex - counter + number - 1) % kRingLines;
    return r < 0 ? r + kRingLines : r;
}

const char* Line(i32 number) {
    if (number < 1 || number > g_counter || number <= g_counter - kRingLines) return nullptr;
    return g_ring[SlotOf(g_writeIndex, g_counter, number)];
}

bool Travels(i32 state) { return state == 1 || state == 2 || state == 9; }

bool Due(i32 clock, i32 players, i32 position) {
    if (players < 1) return false;
    const i32 step = kPacing / players;
    const i32 period = step * players;
    if (period <= 0) return false;
    const i32 phase = ((clock % period) + period) % period;
    return phase == step * position;
}

bool Send(NetSession& s, NetPlayer& peer, i32 position, i32 clock) {
    if (!s.local || !Travels(s.local->state) || !Travels(peer.state)) {
        peer.chatConfirmed = g_counter;
        return false;
    }
    if (!Due(clock, s.playerCount, position)) return false;
    NetChat m;
    m.ack = u32(peer.chatShown);
    i32 first = peer.chatConfirmed + 1;
    if (first < g_counter - (kRingLines - 1)) first = g_counter - (kRingLines - 1);
    for (i32 k = first; k <= g_counter && m.count < NetChat::kMaxLines; ++k) {
        NetChat::Line& line = m.lines[m.count++];
        line.number = u32(k);
        Str::CopyN(line.text, Line(k), sizeof line.text);
    }
    u8 bytes[1 + 4 + NetChat::kMaxLines * (4 + kLineBytes)];
    NetWriter w(bytes, sizeof bytes);
    if (!NetMessage::Write(w, m)) return false;
    return peer.QueueMessage(bytes, w.used);
}

bool Receive(NetPlayer& peer, NetReader& message) {
    NetChat m;
    if (!NetMessage::Read(message, m)) {
        Log::Printf("Chat: a malformed message from player %d ignored\n", i32(peer.id));
        return false;
    }
    // A machine that has not finished joining (or has left) says nothing.
    if (peer.state == 0 || peer.state == NetPlayer::kStateLeft) return true;
    // A peer confirms only lines this machine has numbered: an
    // acknowledgement past the counter is a lie, and would run the next
    // message's first line number past the largest number.
    if (m.ack <= u32(g_counter) && i32(m.ack) > peer.chatConfirmed) peer.chatConfirmed = i32(m.ack);
    for (u8 i = 0; i < m.count; ++i) {
        const NetChat::Line& line = m.lines[i];
        if (line.number > u32(INT32_MAX) || i32(line.number) <= peer.chatShown) continue;
        // Past its allowance the rest waits: it is not acknowledged, so a
        // true peer sends it again.
        if (!Spend(peer)) {
            if (!peer.chatHeldLogged) {
                peer.chatHeldLogged = 1;
                Log::Printf("Chat: player %d says more than a line a message; its further lines wait\n",
                            i32(peer.id));
            }
            break;
        }
        peer.chatShown = i32(line.number);
        const NetRider* rider = peer.riderCount > 0 ? &peer.riders[0] : nullptr;
        // Shown and logged on one line each, whatever the peer put in them.
        char name[sizeof rider->name];
        char text[NetText::Escaped::kSize];
        NetText::Escape(rider ? rider->name : "", name, sizeof name);
        NetText::Escape(line.text, text, sizeof text);
        ChatLog::Add(name, ColourOf(rider ? rider->colour : 0), text);
        Log::Printf("Chat: <%s> %s\n", name, text);
    }
    return true;
}

void EarnAllowance(NetPlayer& peer) {
    if (peer.chatAllowance < kAllowanceMost) ++peer.chatAllowance;
}

bool Spend(NetPlayer& peer) {
    if (peer.chatAllowance < kPacing) return false;
    peer.chatAllowance -= kPacing;
    return true;
}

u32 ColourOf(i32 index) {
    if (index < 0) index = 0;
    if (index >= kColours) index = kColours - 1;
    return kColourTable[index];
}

}  // namespace Chat
