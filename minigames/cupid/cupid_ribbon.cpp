#include <algorithm>
#include <cmath>

#include "minigames/cupid/cupid_walls.h"
#include "minigames/cupid/cupid_world.h"

namespace CupidGame {

namespace {

constexpr f32 kRibbonDt = 1.0f / 60.0f;
constexpr i32 kRibbonRounds = 3;

void SolveRibbonLink(CupidRibbon& r, i32 i, f32 rest) {
    const f32 dx = r.x[i + 1] - r.x[i], dy = r.y[i + 1] - r.y[i];
    const f32 l = std::sqrt(dx * dx + dy * dy);
    if (l == 0) return;
    const f32 k = (l - rest) / l;
    r.x[i] += dx * 0.5f * k;
    r.y[i] += dy * 0.5f * k;
    r.x[i + 1] -= dx * 0.5f * k;
    r.y[i + 1] -= dy * 0.5f * k;
}

// Points strictly closer than reach to (cx, cy) and inside its square move
// away from it by half the reach; returns the first such point or -1.
i32 PushRibbonAway(CupidRibbon& r, f32 cx, f32 cy, f32 reach) {
    i32 first = -1;
    for (i32 i = 0; i < kRibbonPoints; ++i) {
        if (r.x[i] < cx - reach || r.x[i] > cx + reach || r.y[i] < cy - reach || r.y[i] > cy + reach) continue;
        const f32 dx = r.x[i] - cx, dy = r.y[i] - cy;
        const f32 l = std::sqrt(dx * dx + dy * dy);
        if (!(l < reach)) continue;
        if (l > 0) {
            r.x[i] += dx / l * reach * 0.5f;
            r.y[i] += dy / l * reach * 0.5f;
        }
        if (first < 0) first = i;
    }
    return first;
}

// Calls touch(record, reach) for each record of the x-sorted pool whose
// square of half side reach may overlap the box.
template <typename T, typename ReachFn, typename Touch>
void ScanPoolNearRibbon(Pool<T>& pool, const f32 (&box)[4], ReachFn reachOf, Touch touch) {
    for (i32 i = 0; i < pool.count; ++i) {
        T& rec = pool.items[i];
        const f32 reach = reachOf(rec);
        if (rec.x + reach < box[0]) continue;
        if (rec.x - reach > box[2]) break;
        if (rec.y + reach < box[1] || rec.y - reach > box[3]) continue;
        touch(rec, reach);
    }
}

}  // namespace

void CupidRibbon::Reset(f32 px0, f32 py0) {
    for (i32 i = 0; i < kRibbonPoints; ++i) {
        x[i] = px[i] = px0;
        y[i] = py[i] = py0 + f32(i);
        fx[i] = fy[i] = 0;
    }
    anchorX = pullX = px0;
    anchorY = pullY = py0;
    broken = 0;
    breakIndex = 0;
    release = 0;
}

void CupidRibbon::ApplyForces() {
    for (i32 i = 0; i < kRibbonPoints; ++i) {
        fx[i] = 0.0f - 100.0f * (x[i] - px[i]);
        fy[i] = 200.0f - 100.0f * (y[i] - py[i]);
        const f32 ox = x[i], oy = y[i];
        x[i] = 2.0f * x[i] - px[i] + kRibbonDt * kRibbonDt * fx[i];
        y[i] = 2.0f * y[i] - py[i] + kRibbonDt * kRibbonDt * fy[i];
        px[i] = ox;
        py[i] = oy;
    }
}

void CupidRibbon::SolveConstraints() {
    World& w = *world;
    for (i32 round = 0; round < kRibbonRounds; ++round) {
        if (!broken) {
            for (i32 i = 0; i + 1 < kRibbonPoints; ++i) SolveRibbonLink(*this, i, 6.0f);
        } else {
            breakIndex = std::clamp(breakIndex, 1, kRibbonPoints - 1);
            for (i32 i = 0; i + 1 < kRibbonPoints; ++i) {
                if (i != breakIndex - 1) SolveRibbonLink(*this, i, 10.0f);
            }
        }
        f32 box[4] = {x[0], y[0], x[0], y[0]};
        for (i32 i = 1; i < kRibbonPoints; ++i) {
            box[0] = std::min(box[0], x[i]);
            box[1] = std::min(box[1], y[i]);
            box[2] = std::max(box[2], x[i]);
            box[3] = std::max(box[3], y[i]);
        }
        ScanPoolNearRibbon(w.hearts, box, [](const Heart& h) { return h.radius; },
                 [this](Heart& h, f32 reach) { PushRibbonAway(*this, h.x, h.y, reach); });
        ScanPoolNearRibbon(w.arrows, box, [](const Arrow& a) { return a.radius * 5.0f; },
                 [this](Arrow& a, f32 reach) {
                     const i32 j = PushRibbonAway(*this, a.x, a.y, reach);
                     if (j >= 0 && !broken) {
                         broken = 1;
                         breakIndex = std::clamp(j + 1, 1, 7);
                         release = 180;
                     }
                 });
        PushPointsOutOfWalls(px, py, x, y, kRibbonPoints);
        const Craft& c = w.craft;
        for (i32 i = 0; i < kRibbonPoints; ++i) {
            const f32 dx = x[i] - c.x, dy = y[i] - c.y;
            const f32 l = std::sqrt(dx * dx + dy * dy);
            if (l > 0 && l < c.radius) {
                x[i] += dx / l * (c.radius - l) * 0.5f;
                y[i] += dy / l * (c.radius - l) * 0.5f;
            }
        }
        pullX = x[0];
        pullY = y[0];
        x[0] = anchorX;
        y[0] = anchorY;
    }
    if (!broken) {
        for (i32 i = 0; i + 1 < kRibbonPoints; ++i) {
            const f32 dx = x[i + 1] - x[i], dy = y[i + 1] - y[i];
            if (dx * dx + dy * dy > 2000.0f) {
                broken = 1;
                breakIndex = std::clamp(i + 1, 1, 7);
                release = 120;
                break;
            }
        }
        return;
    }
    --release;
    if (release > 0) return;
    broken = 0;
    const i32 k = std::clamp(breakIndex, 1, kRibbonPoints - 1);
    for (i32 i = k; i < kRibbonPoints; ++i) {
        x[i] = px[i] = x[k - 1];
        y[i] = py[i] = y[k - 1];
    }
}

}  // namespace CupidGame
