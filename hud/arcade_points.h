// The arcade points display of a viewport (stunt scoring): the points of
// the stunts in progress listed by kind, points lost dropping away, banked
// points flying into a rolling total, and a cue for each event (45 points
// earned, 46 banked, 47 lost; at most one every 4 frames, none while a
// replay plays or the race is frozen). The arcade rules of the viewport's
// bike feed it; the overlay links itself to the bike its camera follows.
#pragma once

#include "core/types.h"
#include "hud/hud_overlay.h"
#include "race/state/arcade_rules.h"
#include "ui/colour.h"

struct Bike;

struct ArcadePointsEntry {
    enum State : i32 { kFree = 0, kCounting = 1, kLost = 2, kBanked = 3, kFlying = 4 };
    i32 state = kFree;
    i32 timer = 0;
    i32 stampFrom = 0, stampTo = 0;  // a banked special entry moves between these frames
    i32 kind = 0;
    i32 sequence = 0;
    i32 points = 0;
    Colour colour, targetColour;
    f32 targetRow = 0.0f, row = -1.0f;    // -1: not placed yet
    f32 targetSize = 0.0f, size = -1.0f;  // -1: not set yet
};

class ArcadePointsOverlay : public HudOverlay, public ArcadePointsDisplay {
public:
    static constexpr i32 kEntries = 30;
    static constexpr i32 kSpecialKind = 9;

    const char* Name() const override { return "arcade points"; }
    void Stop() override;
    void Update(Camera* camera) override;
    void Draw(Camera* camera, const Vec2& topLeft, const Vec2& bottomRight) override;

    void Add(i32 kind, i32 points) override;
    void Update(i32 kind, i32 points) override;
    void Remove(i32 kind, i32 points) override;
    void Note(ArcadeEvent, i32, i32) override {}

    // Follows a bike: unlinks from the old one's rules, links to the new
    // one's and zeroes the totals.
    void Follow(Bike* bike);
    // One step of the display at a race frame (totals, easing, banking).
    void Step(i32 frame);
    // The rows by kind and sequence.
    void Sort();
    // The rolling total's step for a distance.
    static i32 TotalStep(i32 distance);
    // Entries in use.
    i32 Used() const;

    ArcadePointsEntry entries[kEntries];
    ArcadePointsEntry* order[kEntries] = {};
    Bike* bike = nullptr;
    i32 shownTotal = 0, targetTotal = 0;
    i32 nextSequence = 0;
    i32 lastCue = -1000;
    f32 textSize = 14.0f;
    i32 index = 0;

private:
    ArcadePointsEntry* Counting(i32 kind);
    void Cue(u32 id);
};

namespace ArcadePoints {

HudOverlay* ForView(i32 index);
ArcadePointsOverlay& At(i32 index);
// Where the cues go; the sound's sample player unless a test sets another.
extern void (*playCue)(u32 sampleId);
constexpr u32 kEarnedCue = 45, kBankedCue = 46, kLostCue = 47;

}  // namespace ArcadePoints
