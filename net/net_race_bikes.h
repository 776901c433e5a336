// The race's bikes behind the network game state and the series rules
// (rider record i is bike i).
#pragma once

#include "net/net_game_state.h"

class NetRaceBikesOfRace final : public NetRaceBikes {
public:
    i32 RaceFrame() const override;
    void RaiseRemoteFrame(i32 frame) override;
    bool Capture(i32 index, u8* flags, u8* key, u32* value, NetBikeState& state) override;
    void Apply(i32 index, u8 head, u8 key, u32 value, const NetBikeState& state, i32 age) override;
    bool Inside(const Vec3& position) const override;
    // A finishing time by the race clock is the steps ridden and the frames
    // the clock jumped to follow its peers after a stall, up to the finish.
    void NoteFinishes(u32 race) override;
    i32 Progress(i32 index, i32 scoring) const override;
    i32 StepsRidden(i32 index) const override;
    bool Done(i32 index, i32 scoring) const override;
    f32 MetresToFinish(i32 index) const override;
    i32 LapProgress(i32 index, i32 laps) const override;
    bool Position(i32 index, Vec3* out) const override;

    static NetRaceBikesOfRace& Get();

private:
    static constexpr i32 kBikes = 20;
    u32 notedRace_ = 0;
    u8 finished_[kBikes] = {};
    i32 jumpedAtFinish_[kBikes] = {};
};
