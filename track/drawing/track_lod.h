// The track's level of detail: before a view is drawn every spatial sector
// of the track mesh is tested against the view (outside, wholly or partly
// inside), measured from the camera in the horizontal plane, sorted by that
// distance and given the detail level its sector's sets are drawn at: the
// nearest visible ones level 2, the next "track/lod/1" level 1, the rest
// level 0, and sectors out of view -1 (not drawn).
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/types.h"

class Mesh;
class TweakBool;
class TweakEnum;
class TweakInt;
struct MeshSector;

// One sector's record, kept in the track and sorted each view.
struct TrackSectorState {
    i32 sector = 0;
    i32 visibility = 0;  // 0 outside the view, 1 wholly inside, 2 partly
    f32 distance = 0.0f;
};

namespace TrackLod {

// How a sector's distance combines the camera's distances to its four
// upright faces ("lod/mode").
enum Mode : u32 { kMin, kMax, kAvg };

extern TweakInt level1Count;   // "track/lod/1"
extern TweakInt level2Factor;  // "track/lod/2"
extern TweakBool level2Only;   // "track/lod/2only"
extern TweakEnum mode;         // "lod/mode"
extern TweakBool debug;        // "lod/debug"

// The box (minimum corner, maximum corner) against the view-projection.
i32 Visibility(const f32 box[6], const Matrix44& viewProjection);
// -1 with the camera inside the box (above the minimum, at most the
// maximum on every axis); else the signed distances to the faces at the
// minimum z, maximum x, maximum z and minimum x, combined by mode (the
// smallest, the largest, or their sum). Height does not count.
f32 Distance(const f32 box[6], const Vec3& camera, u32 mode);
// How many of the nearest visible sectors get level 2: the track bias
// ("lod/track_bias") turned into 25..100, scaled for the views of the frame
// (Cameras::viewCount) as the bikes' distances are, then
// sqrt(scaled) x factor / 10.
i32 NearCount(i32 trackBias, i32 factor);

struct Settings {
    u32 mode = kMax;
    i32 nearCount = 6;
    i32 level1Count = 4;
    bool level2Only = false;
};
// The settings in force for the views of this frame.
Settings CurrentSettings();

// Fills the states (one a sector, in any order) for the camera, sorts them
// by distance and writes each sector's level into sectors.
void Select(TrackSectorState* states, i32 count, MeshSector* sectors, const Matrix44& viewProjection,
            const Vec3& camera, const Settings& settings);

// Puts each part's sets in the order of the sorted states, the nearest
// sector's first, so that a pass drawn whole meets the near surfaces first
// and the depth test turns away what they hide before it is shaded; the
// sets of the group `skipGroup` (blended, which wants the far ones first)
// keep their order. A set naming no sector of the states goes last.
void DrawNearFirst(Mesh& mesh, const TrackSectorState* states, i32 count, i32 skipGroup);

}  // namespace TrackLod
