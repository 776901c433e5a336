// Rays the bikes cast against the loaded track's collision mesh (the race's
// track, or the first static object of the world when no track is loaded,
// as in the bike programs and tests).
#pragma once

#include "core/maths/vec3.h"

struct CollisionTriangle;

namespace TrackRays {

// The first triangle the segment from..to crosses and the fraction along
// it; null when none, or when there is no track mesh.
const CollisionTriangle* Cast(const Vec3& from, const Vec3& to, f32* fraction);

}  // namespace TrackRays
