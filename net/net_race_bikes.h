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
    bool Inside(const Vec3& position) const override;
    // Each session frame of race number race: the race clock's followed
    // frames are noted for every bike that has just finished.
    void NoteFinishes(u32 race);
    // The finishing time by the race clock (championship: the steps ridden
    // and the frames the clock followed a peer before the finish), score
    // once finished (tag, stunt) or best lap (qualify); -1 none yet.
    i32 Progress(i32 index, i32 scoring) const;
    // The steps the bike's lap timer counted to its finish; -1 none yet.
    i32 StepsRidden(i32 index) const;
    // Whether this machine's copy of the bike has done what a result needs:
    // finished (a lap done, in qualifying).
    bool Done(i32 index, i32 scoring) const;
    i32 LapProgress(i32 index, i32 laps) const;
    // Where the bike of record index stands; false without one.
    bool Position(i32 index, Vec3* out) const;

    static NetRaceBikesOfRace& Get();

private:
    static constexpr i32 kBikes = 20;
    u32 notedRace_ = 0;
    u8 finished_[kBikes] = {};
    i32 followedAtFinish_[kBikes] = {};
};
