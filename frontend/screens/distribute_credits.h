// The distribute-credits screen: the season rider's four ratings as bars
// with their levels, the credits left to spend, and left and right moving
// credits between the pool and the selected rating.
//
// Words: 0 the profile, 1 the rider object (its statistics are edited), 6
// the credit pool (in and out), 7 the mode: 0 confirm once every credit is
// spent, 1 back once every credit is spent, 2 confirm when spent or back to
// cancel (the ratings as they were come back).
#pragma once

#include "career/season_record.h"
#include "core/types.h"
#include "ui/menu.h"
#include "ui/screen.h"

class PlayerProfile;

class DistributeCreditsScreen : public FadingScreen {
public:
    enum Word : u32 { kProfile = 0, kRider = 1, kPool = 6, kMode = 7 };
    static constexpr i32 kStartCredits = 18;

    DistributeCreditsScreen();

    // The credits a season's rider has to spend: 18, the season's career
    // points and one a completed challenge, less the four ratings. May be
    // below 0 (ratings bought before a recount); shown as it is.
    static i32 Pool(const Season& season, const RiderStats& stats);

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    RiderStats* stats = nullptr;
    i32 saved[4] = {};
    i32 values[4] = {};
    i32 selection = 0;
    f32 scroll = 0.0f;
    i32 pool = 0;
    u32 animation = 0;
    UiMenuItem items[5] = {};

private:
    void WriteBack(const i32* from);
};
