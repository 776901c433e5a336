// The challenge clock (a timed challenge in training: its label and the
// time left, red in the grace period, flashing unless the challenge says
// steady, and a number that pops out and flies off at each change of the
// time) and the split-screen stunt clocks (each viewport's time left in a
// small box in a top corner).
#pragma once

#include "core/types.h"
#include "hud/hud_overlay.h"
#include "ui/colour.h"

class TimeRemainingOverlay : public HudOverlay {
public:
    TimeRemainingOverlay();
    const char* Name() const override { return "time remaining"; }
    void Start(RaceLoadList& files) override;
    void Stop() override;
    void Update(Camera* camera) override;
    void Draw(Camera* camera, const Vec2& topLeft, const Vec2& bottomRight) override;

    // Arms the pop-out with a change of the time (its negation is shown).
    static void Trigger(f32 change);
    // One drawn frame of the pop-out's flight, then the test switches.
    void Animate();
    // Whether the number shows now.
    bool PopShowing() const;

    f32 x = 0, y = 0, size = 0, alpha = 0;
    i32 number = 0;
    f32 age = 0;
    bool started = false;

    static TimeRemainingOverlay* instance;
    // The remaining seconds and the clock's colour; null outside a timed
    // challenge.
    static f32 (*valueGetter)();
    static void (*colourGetter)(Colour* out);
};

namespace TimeRemaining {

HudOverlay* Overlay();
HudOverlay* Multi();
// The clock text of seconds left: whole seconds rounded up.
void ClockText(f32 seconds, char* out, u32 size);
// The clock text of frames left to an end frame (rounded up).
void FramesText(i32 endFrame, i32 frame, char* out, u32 size);
// The challenge clock's colour at a race frame.
Colour ClockColour(bool grace, f32 second, i32 frame);
// Whether a viewport's stunt clock goes in its top-right corner.
bool RightCorner(i32 views, i32 index, i32 splitLayout);

}  // namespace TimeRemaining
