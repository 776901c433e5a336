// The countdown: big digits counting the last seconds before a deadline of
// the viewport's rider (the record lap in a time trial, the end of the
// stunt time, a training challenge's time, or a test countdown), with a
// tick each second and a last sound at the deadline.
#pragma once

#include "core/types.h"
#include "hud/hud_overlay.h"

class RaceLoadList;
class Texture;

namespace Countdown {

constexpr i32 kDigits = 10;
constexpr u32 kTickCue = 42, kEndCue = 44;

// The countdown of one viewport.
class View : public HudOverlay {
public:
    const char* Name() const override { return "countdown"; }
    void Update(Camera* camera) override;
    void Draw(Camera* camera, const Vec2& topLeft, const Vec2& bottomRight) override;

    // The deadline's start and end frames (-1 none), as Update found them.
    i32 start = -1, end = -1;
    // Those of the previous update and its frame.
    i32 lastStart = -1, lastEnd = -1, lastFrame = -1;
    i32 index = 0;

    // The cues due at the race frame (start and end as they are now, the
    // previous ones for a deadline that drifted by a frame); plays them and
    // remembers this update.
    void Cues(i32 raceFrame);
};

HudOverlay* ForView(i32 index);
View& At(i32 index);
// Queues the ten digit textures ("countdown_01" .. "countdown_10").
void QueueDigits(RaceLoadList& files);

// A digit's drawing at a frame: which texture (1..10), growth and opacity.
struct DigitLook {
    i32 texture = 0;
    f32 growth = 0.0f, opacity = 0.0f;
};
// The digits showing at a frame for a countdown from start to end; at
// most kDigits. Returns how many.
i32 DigitsAt(i32 start, i32 end, i32 frame, DigitLook* out);

extern Texture* digits[kDigits];
extern bool showing[4];
// Where the cues go; the sound's sample player unless a test sets another.
extern void (*playCue)(u32 sampleId);

}  // namespace Countdown
