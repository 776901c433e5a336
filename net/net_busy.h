// The network busy indicator: a transmitter icon in the middle of the screen
// with signal marks travelling out to its left and right, shown while a
// session connects, searches or closes. Its first 10 input events are
// otherwise ignored, but a back press cancels the wait from the first one
// on (a join then ends); it closes by
// itself (result -3) once no session has an event left, leaving an active
// session running.
#pragma once

#include <functional>

#include "core/types.h"
#include "ui/screen.h"

class NetGameSession;

class NetBusyIcon : public PopupScreen {
public:
    static constexpr i32 kMaxSignals = 10;
    static constexpr i32 kIgnoredEvents = 10;

    NetBusyIcon();
    ~NetBusyIcon() override;

    // Each showing starts afresh: the ignored events counted down from the
    // start, the signals staggered by "ui/netbusy/signal_delay", no cancel.
    void Init();
    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    i32 countdown = kIgnoredEvents;
    u8 cancel = 0;
    f32 phases[kMaxSignals] = {};

    // The object the frontend made (null outside it).
    static NetBusyIcon* instance;
};

namespace NetBusy {
// Shows the indicator over the session's wait; done gets its result.
void Show(NetGameSession& session, std::function<void(i32 result)> done);
// Whether the indicator shows (or is about to).
bool Shown();
// The signals drawn this frame: their count and the marks' places.
struct Mark {
    f32 x = 0, y = 0, size = 0, alpha = 0;
};
i32 VisibleMarks(const NetBusyIcon& screen, Mark* left, Mark* right, i32 max);
}  // namespace NetBusy
