/*
 * Defines the current circuit's pointer and the start tables, and works out a track's light
 * direction and the ground height under a point.
 */
#include "track/track.h"

#include "core/tweak/tweak_kinds.h"
#include "physics/tri_mesh_shape.h"
#include "track/track_environment.h"

Track* Track::current = nullptr;

namespace TrackGlobals {
StartPosition grid[kMaxStarts];
i32 gridCount = 0;
StartPosition qualifying[kMaxStarts];
i32 qualifyingCount = 0;
Texture* startLights = nullptr;
}  // namespace TrackGlobals

Vec3 Track::LightDirection() const {
    const Vec3 towards(sun.x, sun.y + TrackEnvironment::lightHeight.Get(), sun.z);
    const f32 length = Vec3::Length(towards);
    // Written as a negated comparison so that a NaN length also gives the zero vector.
    if (!(length >= 1e-5f)) return Vec3();
    return towards * (1.0f / length);
}

Vec3 Track::GroundPoint(f32 x, f32 y, f32 z, u32 keepMiss) const {
    Vec3 low(x, y - 100.0f, z);
    Vec3 high(x, y + 100.0f, z);
    f32 t = 0.0f;
    bool hit = false;
    // Straight down first; then nudged off an edge or a seam of the mesh.
    const Vec3 nudges[3] = {Vec3(), Vec3(0.01f, 0, 0), Vec3(0, 0, 0.01f)};
    for (const Vec3& nudge : nudges) {
        // The nudges add up: the third cast is off by 0.01 in both x and z.
        low = low + nudge;
        high = high + nudge;
        f32 fraction = 0.0f;
        if (RaycastCollision(collision, low, high, &fraction)) {
            t = fraction;
            hit = true;
            break;
        }
    }
    if (!hit && !(keepMiss & 1u)) return Vec3(x, y, z);
    // For y = 5 the segment runs from -95 to 105, so a fraction of 0.5 gives 5; a kept miss has t
    // = 0 and gives -95.
    return Vec3(x, low.y + t * (high.y - low.y), z);
}
