// The HUD's overlays: each draws one part of the HUD over a viewport (or,
// in the global list, over the whole screen) and overrides only the
// operations it needs; the rest are the base's empty ones. An overlay
// reads its rider through the camera's target bike. Rectangles are in
// screen units (x 0..1 across, y 0..0.75 down).
#pragma once

#include "core/types.h"
#include "ui/colour.h"

struct Camera;
class RaceLoadList;

class HudOverlay {
public:
    virtual ~HudOverlay() = default;
    // The race is set up: queue the files the overlay draws with.
    virtual void Start(RaceLoadList& /*files*/) {}
    // The race is reset or left.
    virtual void Stop() {}
    // Once a fixed step; camera null in the global list.
    virtual void Update(Camera* /*camera*/) {}
    // The main pass (boxes in the untextured sweep, sprites and text in the
    // textured one) and the late pass over both.
    virtual void Draw(Camera* /*camera*/, const Vec2& /*topLeft*/, const Vec2& /*bottomRight*/) {}
    virtual void DrawLate(Camera* /*camera*/, const Vec2& /*topLeft*/, const Vec2& /*bottomRight*/) {}
    // What the overlay is, for logs and tests.
    virtual const char* Name() const { return "base"; }
};

// The overlays of one viewport (or the global ones), in drawing order.
struct HudOverlayList {
    static constexpr i32 kCapacity = 30;
    HudOverlay* items[kCapacity] = {};
    i32 count = 0;

    // False (nothing added) when the list is full.
    bool Add(HudOverlay* overlay) {
        if (!overlay || count >= kCapacity) return false;
        items[count++] = overlay;
        return true;
    }
    void Clear() { count = 0; }
};
