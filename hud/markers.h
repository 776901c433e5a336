// The rider markers: name tags over the riders near a view, shown for a
// few seconds as a rider comes into view within reach, each view keeping
// its own. A camera cut (another kind, or a jump of more than 10 units)
// starts every marker afresh.
#pragma once

#include "core/types.h"

struct Camera;
struct TrackView;
struct Bike;

namespace Markers {

constexpr i32 kMaxBikes = 20;
// Frames a marker lasts, and those of its fade in and out.
constexpr i32 kLifetime = 300;
constexpr i32 kFadeFrames = 16;
// The reach of the camera's distance measure: a marker starts only within
// kStartReach and is cleared beyond kKeepReach.
constexpr f32 kStartReach = 59.0f, kKeepReach = 90.0f;

// What a view's markers keep between steps.
struct MarkerSet {
    i32 lastKind = -1;
    f32 lastPosition[3] = {};
    i32 counters[kMaxBikes] = {};  // -1 no marker, else frames since it started
};

extern MarkerSet sets[4];

// Every view: no kind seen, position 0, no markers.
void Reset();
// Every step: a cut clears the view's markers; running markers age.
void Update();
// A marker as a view lays it out: its rider's bike, name and alpha, and
// the rectangle its text covers in the 4:3 overlay's units (x 0..1 from the
// left, y 0..0.75 from the top).
struct Tag {
    i32 bike = -1;
    const char* name = nullptr;
    f32 alpha = 0.0f;
    f32 left = 0, top = 0, right = 0, bottom = 0;
};

// The markers the view shows this frame, nearest rider first; a tag that
// would cover a nearer rider's, or one of the view's HUD boxes (as the last
// frame drew them), is left out this frame (its marker keeps running).
// Moves the view's counters as drawing does. Returns the count.
i32 Layout(const TrackView& view, Tag* out, i32 capacity);
// The view's markers over its riders (during its 3D pass).
void Draw(const TrackView& view);

// One rider's marker as the view sees it this frame: cleared when out of
// sight or reach, started when within start reach and the view may start
// one (then *mayStart goes false). True while the marker shows.
bool Decide(i32* counter, bool visible, f32 distance, bool inRace, bool* mayStart);
// The marker's alpha (0..1) at its counter.
f32 Alpha(i32 counter);
// Whether the viewing player's options show a rider of this kind.
bool Shown(i32 entrantKind, bool finished, bool showComputers, bool showHumans);

}  // namespace Markers
