// The track's effects that a race loads, steps and draws: wet-road
// reflections, the sun's flare and second glow, skid marks, particles,
// lightning, water trails and rain droplets, each in a file of its own.
#pragma once

#include "track/effects/droplets.h"
#include "track/effects/lightning.h"
#include "track/effects/particles.h"
#include "track/effects/reflections.h"
#include "track/effects/skids.h"
#include "track/effects/sun2.h"
#include "track/effects/sun_flare.h"
#include "track/effects/water_trails.h"
