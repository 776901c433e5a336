// The track's effects that a race loads, steps and draws: wet-road
// reflections, the sun's flare and second glow, skid marks, particles,
// lightning, water trails and rain droplets (the skid marks and particles
// have files of their own). Stand-ins with the race's entry
// points until the effects are built: they load, step and draw nothing.
#pragma once

#include "core/types.h"
#include "track/effects/particles.h"
#include "track/effects/skids.h"

struct TrackView;

namespace Reflections {
void Load();
void Draw(const TrackView& view);
}  // namespace Reflections

namespace SunFlare {
void Load();
void TestVisibility(const TrackView& view);
void Draw(const TrackView& view);
}  // namespace SunFlare

namespace Sun2 {
void Reset();
void Draw(const TrackView& view);
void RenderPass(const TrackView& view);
}  // namespace Sun2


namespace Lightning {
void Load();
void Update();
}  // namespace Lightning

namespace WaterTrails {
void Load();
void Update();
void Draw(const TrackView& view);
}  // namespace WaterTrails

namespace Droplets {
void Load(i32 which);
void Update(i32 which);
void Draw(const TrackView& view);
void DrawStencilled(const TrackView& view);
}  // namespace Droplets
