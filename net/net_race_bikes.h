// The race's bikes behind the network game state (rider record i is bike
// i), and what the series rules read of them: a record's progress value by
// scoring kind, and its lap progress in hundredths of a lap.
#pragma once

#include "net/net_game_state.h"

class NetRaceBikesOfRace final : public NetRaceBikes {
public:
    i32 RaceFrame() const override;
    void RaiseRemoteFrame(i32 frame) override;
    bool Capture(i32 index, u8* flags, u8* key, u32* value, NetBikeState& state) override;
    void Apply(i32 index, u8 head, u8 key, u32 value, const NetBikeState& state, i32 age) override;
    // The finishing time (championship), score once finished (tag, stunt)
    // or best lap (qualify); -1 none yet.
    i32 Progress(i32 index, i32 scoring) const;
    i32 LapProgress(i32 index, i32 laps) const;
    // Where the bike of record index stands; false without one.
    bool Position(i32 index, Vec3* out) const;

    static NetRaceBikesOfRace& Get();
};
