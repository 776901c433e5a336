// The sky dome of the weather set: turned a little every step for each
// camera (with "track/sky/straight" on, by how much the camera looks along
// the sky's own heading) and drawn in every view centred on the camera:
// first without depth test, or behind the opaque passes at the far plane.
// Without lightning or the sky's fog it is drawn
// unfogged; a flash pulls its fog in and whitens it.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

struct Track;
struct TrackView;

namespace Sky {

// The fog the sky is drawn with.
struct Fog {
    f32 r = 0, g = 0, b = 0;  // 0..255
    f32 start = 114.0f, end = 371.0f;
    u32 flags = 0x1002;  // 0x1102: no fog (and none set)
};
// From the sky colour (0..255 a channel), the camera's sky-fog amount and
// the flash level (0..255).
Fog FogFor(f32 skyR, f32 skyG, f32 skyB, f32 skyFog, f32 flash);

// One step: camera i's scroll angle grows (forwards[i]: where camera i
// looks).
void Update(Track& track, const Vec3* forwards, i32 cameraCount);
// Draws the sky for the view (nothing under the wireframe cheat or with
// "track/show/sky" off); the view's fog is as it was afterwards.
void Draw(const Track& track, const TrackView& camera);
// The same after the view's opaque passes: the dome at the far plane,
// depth-tested and not written, so it fills only the pixels nothing covers
// (about half a race view) instead of all of them under the ground. Whatever
// blends over the sky must come after it.
void DrawBehind(const Track& track, const TrackView& camera);

}  // namespace Sky
