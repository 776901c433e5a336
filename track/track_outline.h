// The flat picture of a circuit: the centre line and both edges of its
// racing spline seen from above, drawn as three thin feathered lines. The
// frontend keeps one per circuit (frontend/frontend_tracks.h) for the track
// bars; the demo lap's overlay reads the circuit it shows.
// (The menus' rounded highlight is UiRect::DrawRoundedFade, ui/menu_drawer.h.)
//
// An outline keeps every step-th spline point (x and z, centred on the
// kept points' box) with the horizontal side direction there, and the box's
// scale (1 / its larger side) and aspect (width / depth). A box with no
// extent has scale 1 and aspect 1.
#pragma once

#include "core/types.h"
#include "ui/colour.h"

class Stream;

struct TrackOutline {
    // The most vertices one line of a drawing collects; a longer range is
    // cut to this many points.
    static constexpr i32 kMaxVertices = 512;
    // Flag bits of the drawers.
    static constexpr u32 kMirrored = 1;
    static constexpr u32 kOpen = 2;

    Vec2* points = nullptr;
    Vec2* sides = nullptr;
    i32 count = 0;
    f32 scale = 1.0f;
    f32 aspect = 1.0f;

    // Reads a ".spline" stream (a float, then 76-byte samples; a short tail
    // is ignored), keeping every step-th sample, into arrays from the
    // current memory level. False, with the outline left empty, when fewer
    // than two points would be kept, the step is below 1 or memory runs out:
    // such an outline draws nothing.
    static bool Load(TrackOutline& outline, Stream& stream, i32 step);
    // The step a circuit's outline keeps its spline's samples at.
    static constexpr i32 kCircuitStep = 5;
    // Reads a circuit's outline ("tracks/ID/ID.spline") through the path
    // prefix (the mount and its qualifiers); false when refused.
    static bool LoadCircuit(const char* identifier, TrackOutline& outline, const char* prefix = "(nocopy)|",
                            u8 openFlags = 0);

    // The point sequence a drawing of first..last walks, wrapping from the
    // last point to 0: until at least two are taken and the one just taken
    // is last. first and last are clamped into 0..count-1; the walk stops
    // at kMaxVertices points. Returns how many indices went into out
    // (kMaxVertices places); 0 for an outline of fewer than two points.
    static i32 Walk(const TrackOutline& outline, i32 first, i32 last, i32* out);

    // One drawn point: the centre-line vertex and its side vector after the
    // angle and the mirror flag, in screen units.
    struct Placed {
        Vec2 centre;
        Vec2 side;
    };
    static Placed Place(const TrackOutline& outline, i32 index, const Vec2& position, f32 size, f32 angle,
                        u32 flags);

    // The drawers (null outlines draw nothing). size is the screen size of
    // the larger side of the box.
    static void DrawDefault(const TrackOutline* outline, const Vec2& position, f32 size, u32 flags);
    static void Draw(const TrackOutline* outline, const Vec2& position, f32 size, const Colour& centre,
                     const Colour& edge, u32 flags);
    static void DrawRotated(const TrackOutline* outline, const Vec2& position, f32 size, f32 angle, u32 flags);
    static void DrawRange(const TrackOutline* outline, const Vec2& position, f32 size, i32 first, i32 last,
                          const Colour& centre, const Colour& edge, u32 flags);
    // The one drawer behind them all.
    static void DrawFull(const TrackOutline* outline, const Vec2& position, f32 size, i32 first, i32 last, f32 angle,
                         const Colour& centre, const Colour& edge, u32 flags);
};
