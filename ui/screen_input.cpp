/*
 * Reduces a pad's buttons to one event per call and remembers which pad gave it. ReadPad either
 * reads the one player asked for or searches several pads in order, stopping at the first event.
 */
#include "ui/screen_input.h"

#include "core/input/pads.h"
#include "ui/ui_services.h"

namespace ScreenInput {

namespace {

i32 g_lastPlayer = -1;

u32 PadEvent(i32 index) {
    // An index outside the pad range counts as a pad with no event.
    const Pad* pad = index >= 0 && index < Pads::Count() ? Pads::Get(index) : nullptr;
    return pad ? EventOf(pad->pressed, pad->repeat) : 0;
}

}  // namespace

u32 EventOf(u32 pressed, u32 repeat) {
    if (pressed & 0x1000) return 0x1100;
    if (pressed & 0x100) return 0x100;
    // Bit 0x100 was ruled out above, so only 0x200 can come back here.
    if (pressed & 0x300) return pressed & 0x300;
    for (u32 tier : {0x200700u, 0x300700u, 0x4300700u, 0xC300700u, 0x1C300700u}) {
        // Earlier tiers were empty, so only the newly added bits can remain: 0x4100000 gives
        // 0x100000.
        if (pressed & tier) return pressed & tier;
    }
    for (u32 direction : {0x40u, 0x80u, 0x10u, 0x20u}) {
        if (repeat & direction) return direction;
    }
    return 0;
}

u32 ReadPad(i32 player) {
    g_lastPlayer = -1;
    if (player >= 0) {
        const u32 e = PadEvent(player);
        if (e) g_lastPlayer = player;
        return e;
    }
    i32 players[Pads::kMaxPads] = {};
    const i32 count = UiServices::localPlayers ? UiServices::localPlayers(players) : 0;
    if (count > 0) {
        for (i32 i = 0; i < count && i < Pads::kMaxPads; ++i) {
            if (const u32 e = PadEvent(players[i])) {
                g_lastPlayer = players[i];
                return e;
            }
        }
        // Once anyone is signed on, the other pads are not searched.
        return 0;
    }
    for (i32 i = 0; i < Pads::Count(); ++i) {
        if (const u32 e = PadEvent(i)) {
            g_lastPlayer = i;
            return e;
        }
    }
    return 0;
}

i32 LastPlayer() { return g_lastPlayer; }

}  // namespace ScreenInput
