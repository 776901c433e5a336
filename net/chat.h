// Chat between the machines of a session: the lines this machine typed (a
// ring of the latest 8, numbered from 1), what each peer is sent of them
// about twice a second in a Chat message, and the peers' lines shown once
// each in the chat log.
#pragma once

#include "core/types.h"

struct NetPlayer;
struct NetReader;
struct NetSession;

namespace Chat {

constexpr i32 kRingLines = 8;
constexpr u32 kLineBytes = 90;  // 89 characters and the end
constexpr i32 kPacing = 30;     // frames between two messages to a peer
constexpr i32 kColours = 20;
// What a peer may say: a line shown costs kPacing frames of its allowance,
// which grows by one a session frame up to eight lines' worth (what one
// message can carry). So a peer's lines are shown as fast as the sending
// pace brings them, one a message, with bursts of eight; the rest wait
// unacknowledged and come again (nothing a person types is lost).
constexpr i32 kAllowanceMost = kRingLines * kPacing;
// One session frame: every peer's allowance grows by one.
void EarnAllowance(NetPlayer& peer);
// Whether the peer can say one more thing now: when it can, its cost is
// taken from its allowance.
bool Spend(NetPlayer& peer);

// Empties the ring: index and counter 0.
void Reset();
// Stores a line (cut to 89 characters) at the write index and numbers it.
void AddLine(const char* text);
// The number of the latest line (0: none), the write index, and the text of
// line number k (null when k is not among the latest 8).
i32 Counter();
i32 WriteIndex();
const char* Line(i32 number);
// The ring slot of line number k: the non-negative remainder of
// (write index - counter + k - 1) by 8.
i32 SlotOf(i32 writeIndex, i32 counter, i32 number);

// Whether chat travels between two machines in these states (1, 2, 9).
bool Travels(i32 state);
// Whether the peer at position `position` of a session of `players`
// machines is served on this chat clock.
bool Due(i32 clock, i32 players, i32 position);

// The frame's chat to one peer at its position in the session's list:
// outside the travelling states its confirmed number follows the counter;
// on its frame the acknowledgement and the unconfirmed lines (the latest 8
// at most) are queued to it. Returns whether a message was queued.
bool Send(NetSession& session, NetPlayer& peer, i32 position, i32 clock);
// A Chat message from a known machine (reader past the head byte): the
// acknowledgement, and each line newer than the last one shown from it is
// added to the chat log under its first rider's name and colour, and
// logged once, escaped, while the peer's allowance lasts (the first line
// held back is logged once a machine). False on a malformed message (what
// it held before the fault is kept).
bool Receive(NetPlayer& peer, NetReader& message);

// The RGBA colour of a rider colour index (clamped to 0..19).
u32 ColourOf(i32 index);

}  // namespace Chat
