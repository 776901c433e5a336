/*
 * Stateless decisions about idling and controller alerts: both results depend only on the
 * arguments, so the caller supplies current values on each call.
 */
#include "frontend/frontend_rules.h"

namespace FrontendRules {

bool KaleidoscopeDue(i32 minIdleSteps, bool pixelShaders, u32 multisampleIndex) {
    return minIdleSteps > kKaleidoscopeIdleSteps && pixelShaders && multisampleIndex == kKaleidoscopeMultisamples;
}

i32 DisconnectedPad(const PadView& v) {
    if (v.topLayerBusy) return -1;
    bool check[4] = {};
    if (v.signedOn > 0) {
        for (i32 i = 0; i < v.signedOn && i < 4; ++i) {
            // A player whose pad number is outside 0..3 is skipped, which keeps the index inside
            // check.
            if (v.players && v.players[i] >= 0 && v.players[i] < 4) check[v.players[i]] = true;
        }
    } else if (v.signOnShown && v.popupShown) {
        for (i32 pad = 0; pad < 4; ++pad) check[pad] = v.joined[pad];
    }
    for (i32 pad = 0; pad < 4; ++pad) {
        if (check[pad] && !v.connected[pad]) return pad;
    }
    return -1;
}

}  // namespace FrontendRules
