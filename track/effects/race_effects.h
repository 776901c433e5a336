// The track's effects that a race loads, steps and draws: wet-road
// reflections, the sun's flare and second glow, skid marks, particles,
// lightning, water trails and rain droplets. Skid marks and particles are
// stand-ins with the race's entry points: they load, step and draw nothing.
#pragma once

#include "core/types.h"
#include "track/effects/droplets.h"
#include "track/effects/lightning.h"
#include "track/effects/reflections.h"
#include "track/effects/sun2.h"
#include "track/effects/sun_flare.h"
#include "track/effects/water_trails.h"

struct TrackView;

namespace Skids {
void Load();
void Update();
void Draw(const TrackView& view);
}  // namespace Skids

namespace Particles {
void Load();
void Update();
void Draw(const TrackView& view);
}  // namespace Particles
