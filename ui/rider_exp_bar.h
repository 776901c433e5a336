// The rider experience panel: four rows, one per rider statistic, each its
// label and a value bar of 50 units showing the statistic's current value
// and, beyond it, its potential.
#pragma once

#include "core/text/text.h"
#include "core/types.h"
#include "ui/colour.h"

namespace RiderExpBar {

constexpr i32 kStatistics = 4;
constexpr i32 kTotal = 50;
constexpr i32 kSteps = 20;

// A rider's four statistics as the panel shows them (each 0..50).
struct Statistics {
    TextId labels[kStatistics] = {Text::kNoText, Text::kNoText, Text::kNoText, Text::kNoText};
    i32 current[kStatistics] = {};
    i32 potential[kStatistics] = {};
};

// The panel at position, every size times scale.
void Draw(const Vec2& position, const Statistics& rider, f32 scale);
// Where Draw puts row i's bar.
void BarRect(const Vec2& position, f32 scale, i32 row, Vec2* min, Vec2* max);
// The shared step counter, 0..20 and round again.
i32 NextStep();

}  // namespace RiderExpBar
