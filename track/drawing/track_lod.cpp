/*
 * Ranks the track's sectors for one view, turns the rank into detail levels and reorders the
 * mesh's sets to match. CurrentSettings gathers the tweaks, Select sorts the states and writes the
 * levels, and DrawNearFirst then reads a sector's place in the sorted array as its rank, so it
 * must come after Select. Both write into the mesh itself, so the result holds for one view and
 * has to be made again for the next.
 */
#include "track/drawing/track_lod.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "graphics/lod/frustum.h"
#include "graphics/lod/lod.h"
#include "graphics/mesh.h"

namespace TrackLod {

TweakInt level1Count("track/lod/1", 4, 0, 50);
TweakInt level2Factor("track/lod/2", 6, 0, 50);
TweakBool level2Only("track/lod/2only", false);
TweakEnum mode("lod/mode", {"min", "max", "avg"}, kMax);
TweakBool debug("lod/debug", false);

namespace {

// The signed distance of p to the plane through a, b and c, positive on the
// side (a - b) x (a - c) points to; 0 for a plane of no extent.
f32 PlaneDistance(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p) {
    Vec3 n;
    Vec3::Cross(n, a - b, a - c);
    const f32 length = Vec3::Length(n);
    // Written as a negated test so that a NaN length also ends here instead of reaching the
    // division.
    if (!(length >= 1e-6f)) return 0.0f;
    n = n * (1.0f / length);
    return Vec3::Dot(n, p) - Vec3::Dot(n, a);
}

}  // namespace

i32 Visibility(const f32 box[6], const Matrix44& viewProjection) { return Frustum::ClassifyBox(box, viewProjection); }

f32 Distance(const f32 box[6], const Vec3& p, u32 how) {
    const f32 x0 = box[0], y0 = box[1], z0 = box[2], x1 = box[3], y1 = box[4], z1 = box[5];
    if (p.x > x0 && p.x <= x1 && p.y > y0 && p.y <= y1 && p.z > z0 && p.z <= z1) return -1.0f;
    // Each triple is wound so that its normal points out of the box. For a box 0..10 in x and z
    // and a camera at x 13, z 5 the four are -5, 3, -5 and -13: kMax gives 3, kMin -13.
    const f32 d[4] = {
        PlaneDistance(Vec3(x0, y0, z0), Vec3(x0, y1, z0), Vec3(x1, y1, z0), p),
        PlaneDistance(Vec3(x1, y0, z0), Vec3(x1, y1, z0), Vec3(x1, y1, z1), p),
        PlaneDistance(Vec3(x1, y0, z1), Vec3(x1, y1, z1), Vec3(x0, y1, z1), p),
        PlaneDistance(Vec3(x0, y0, z1), Vec3(x0, y1, z1), Vec3(x0, y1, z0), p),
    };
    switch (how) {
        case kMin: return std::min(std::min(d[0], d[1]), std::min(d[2], d[3]));
        case kAvg: return d[0] + d[1] + d[2] + d[3];
        default: return std::max(std::max(d[0], d[1]), std::max(d[2], d[3]));
    }
}

i32 NearCount(i32 trackBias, i32 factor) {
    // Integer division drops the fraction: a bias of 50 gives 37 + 25 = 62. If the scaling leaves
    // that unchanged, factor 6 yields sqrt(62) x 0.6 = 4.72, cut to 4.
    const i32 scaled = Lod::ScaleDistance(trackBias * 75 / 100 + 25, 25);
    // A negative scaled value counts as 0, keeping the square root defined.
    return i32(std::sqrt(f32(scaled > 0 ? scaled : 0)) * f32(factor) * 0.1f);
}

Settings CurrentSettings() {
    Settings s;
    s.mode = mode.Get();
    s.nearCount = NearCount(Lod::trackBias.Get(), level2Factor.Get());
    s.level1Count = level1Count.Get();
    s.level2Only = level2Only.Get();
    return s;
}

void Select(TrackSectorState* states, i32 count, MeshSector* sectors, const Matrix44& viewProjection,
            const Vec3& camera, const Settings& settings) {
    for (i32 i = 0; i < count; ++i) {
        TrackSectorState& s = states[i];
        // The sector number must already be set and valid for sectors: it is used unchecked, and
        // only visibility and distance are filled in here.
        const f32* box = sectors[s.sector].box;
        s.visibility = Visibility(box, viewProjection);
        // The 0 is a placeholder. Sectors out of view may sort between visible ones, which does no
        // harm because the loop below does not count them.
        s.distance = s.visibility == 0 ? 0.0f : Distance(box, camera, settings.mode);
    }
    std::sort(states, states + count,
              [](const TrackSectorState& a, const TrackSectorState& b) { return a.distance < b.distance; });
    i32 visible = 0;
    for (i32 i = 0; i < count; ++i) {
        const TrackSectorState& s = states[i];
        i32 level = -1;
        if (s.visibility != 0) {
            // With nearCount 6 and level1Count 4, visible sectors 0 to 5 get level 2, 6 to 9 level
            // 1 and the rest level 0; with level2Only everything from 6 on gets -1.
            if (visible < settings.nearCount) {
                level = 2;
            } else if (settings.level2Only) {
                level = -1;
            } else if (visible < settings.nearCount + settings.level1Count) {
                level = 1;
            } else {
                level = 0;
            }
            ++visible;
        }
        sectors[s.sector].level = level;
    }
}

void DrawNearFirst(Mesh& mesh, const TrackSectorState* states, i32 count, i32 skipGroup) {
    if (mesh.sectorCount <= 0) return;
    // One buffer serves all calls, so two must not run at once.
    static std::vector<i32> rank;
    // A sector without a state keeps rank count, one past the last real rank, and so sorts behind
    // the others.
    rank.assign(size_t(mesh.sectorCount), count);
    for (i32 i = 0; i < count; ++i) {
        const i32 sector = states[i].sector;
        if (sector >= 0 && sector < mesh.sectorCount) rank[size_t(sector)] = i;
    }
    auto rankOf = [&](const MeshSet& set) {
        return set.sector >= 0 && set.sector < mesh.sectorCount ? rank[size_t(set.sector)] : count;
    };
    for (i32 g = 0; g < mesh.groupCount; ++g) {
        if (g == skipGroup) continue;
        for (i32 p = 0; p < mesh.groups[g].partCount; ++p) {
            MeshPart& part = mesh.groups[g].parts[p];
            // Insertion: last view's order is nearly this one's.
            for (i32 i = 1; i < part.setCount; ++i) {
                const MeshSet moving = part.sets[i];
                const i32 r = rankOf(moving);
                i32 j = i;
                // The strict comparison leaves sets of equal rank in their order. Ranks 3, 1, 2
                // become 1, 3, 2 and then 1, 2, 3.
                for (; j > 0 && rankOf(part.sets[j - 1]) > r; --j) part.sets[j] = part.sets[j - 1];
                part.sets[j] = moving;
            }
        }
    }
}

}  // namespace TrackLod
