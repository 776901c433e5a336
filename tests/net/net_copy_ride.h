// The host's copy of a bike as the network race shows it, for the tests of
// the rules that hold a reported finish against it: its sender rides at the
// full step rate and sends a state every NetCopyWatch::kStepsApart frames,
// which the copy shows at the next session frame.
#pragma once

#include "net/net_copy_watch.h"
#include "net/net_race_rules.h"
#include "net/net_session.h"

namespace NetTest {

// Metres a frame the copy rides in the last quarter of its lap, which
// begins at three quarters of the frames to the line.
constexpr f32 kCopyMetresPerFrame = 0.5f;

// The copy's states from machine up to frame `to` (from `from` on), each
// shown by the copy short of the line reached at frame `line`.
inline void RideCopy(NetRiderRecord& record, u16 machine, i32 line, i32 to, i32 from = 0) {
    for (i32 f = from; f <= to; f += NetCopyWatch::kStepsApart) {
        record.copy.TakeState(machine, f);
        const f32 metres = f >= line * 3 / 4 ? f32(line - f) * kCopyMetresPerFrame : -1.0f;
        NetRaceRules::WatchCopy(record, false, metres);
    }
}

// The same up to the line, and then the copy over it.
inline void RideCopyOver(NetRiderRecord& record, u16 machine, i32 line, i32 from = 0) {
    RideCopy(record, machine, line, line - 1, from);
    record.copy.TakeState(machine, line + NetCopyWatch::kStepsApart);
    NetRaceRules::WatchCopy(record, true, -1.0f);
}

}  // namespace NetTest
