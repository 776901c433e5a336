// The arcade points display a local player's bike has until the HUD shows
// the points: it keeps what it was asked to show (a count of each call, the
// last points of each slot, and the scoring events heard), so that the
// rules run as they will with the overlay.
#pragma once

#include "race/state/arcade_rules.h"

class ArcadePointsStandIn : public ArcadePointsDisplay {
public:
    enum Call : i32 { kAdd = 0, kUpdate = 1, kRemove = 2, kCalls = 3 };

    void Add(i32 slot, i32 points) override { Log(kAdd, slot, points); }
    void Update(i32 slot, i32 points) override { Log(kUpdate, slot, points); }
    void Remove(i32 slot, i32 points) override { Log(kRemove, slot, points); }
    void Note(ArcadeEvent event, i32 /*slot*/, i32 /*points*/) override { ++events[i32(event)]; }
    void Clear() { *this = ArcadePointsStandIn(); }

    // Calls of each kind for each slot, and the points of the last one.
    i32 calls[kCalls][ArcadeRules::kSlots] = {};
    i32 last[kCalls][ArcadeRules::kSlots] = {};
    i32 events[5] = {};

private:
    void Log(Call call, i32 slot, i32 points) {
        if (slot < 0 || slot >= ArcadeRules::kSlots) return;
        ++calls[call][slot];
        last[call][slot] = points;
    }
};

namespace ArcadePoints {
// The stand-in display of the bike in slot index of the race's table.
ArcadePointsStandIn* StandIn(i32 index);
}  // namespace ArcadePoints
