// The pit wall of a qualifying session: the riders in best-lap order with
// the fastest lap and every other rider's gap to it, and the time left in
// the session under the title. Confirm goes back on track (0; nothing
// while a view watches a computer rider), or ends the session once its
// time is up (1). While it shows, the local players' laps do not count.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

struct Bike;

class QualifyMonitorScreen : public FadingScreen {
public:
    QualifyMonitorScreen();
    static QualifyMonitorScreen& Get();

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The frames left in the session: the first bike's time limit end
    // frame less the race frame (0 without a bike).
    static i32 FramesLeft();
    // Whether the session is over: the race is finished or less than a
    // frame is left.
    static bool SessionOver();
    // Whether some view's camera follows a bike that no local player rides.
    static bool WatchingAnotherRider();
    // Whether a row of the bike shows its result column: the leader
    // always, another bike once it has a lap that differs from the leader's.
    // In the games of several players: whether a row without a helmet
    // showing tells its last lap's gap to the leader's best (not the
    // leader's row, nor a finished rider's, nor before a lap).
    static bool ShowsLastLapGap(const Bike* bike, const Bike* leader, i32 helmetsShown);
    static bool ShowsResult(const Bike* bike, const Bike* leader);

    bool firstTick = false;
};

namespace QualifyMonitor {
// Shows the monitor with its result callback.
void Show();
// The callback: 1 ends the session (the race's finish); any other answer
// resets the cameras, forgets the pause's player and closes the monitor.
void OnResult(ScreenParams* params, i32 result);
}  // namespace QualifyMonitor
