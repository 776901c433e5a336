// The crash camera's place on the track spline (the update is
// Camera::UpdateCrash).
#pragma once

#include "core/types.h"

// The spline point off points on from segment, round a loop of count
// points either way (0 for an empty spline).
i32 CrashSplineIndex(i32 segment, i32 off, i32 count);
