// Drop demonstration: 50 bodies (single spheres, pairs and triangles of
// spheres) fall onto our test circuit's collision mesh, read from the
// sample data like the game reads it: along the whole lap, on the road, the
// kerbs, the grass, the pit lane and the gravel, on the banked sweeper and
// over the crest. The program steps the world at 60 steps a second, prints
// when each body falls asleep, then where each rests and the surface under
// it, and writes the circuit seen from above, coloured by surface, as a PNG
// file.
//   velkor_physics_drop [picture.png]      (default: physics_drop.png)
// The sample data is read from the data folders beside the program.
// Exit code 0 when every body sleeps on the track, its lowest sphere
// resting on the surface under it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/files/file_text.h"
#include "core/maths/colour_hsv.h"
#include "core/maths/random.h"
#include "physics/collision_file.h"
#include "physics/surface_material.h"
#include "physics/tri_mesh_shape.h"
#include "platform/gfx/png_writer.h"
#include "tools/physics_scene/scene.h"
#include "tools/track_collision/collision_writer.h"

namespace {

constexpr const char* kCollisionPath = "tracks/testring/testring.collision";
constexpr const char* kCentreLinePath = "tracks/testring/testring.centreline";
constexpr i32 kBodies = 50;
constexpr i32 kMaxSteps = 60 * 30;
// A sphere rests within the track's contact skin of the face under it.
constexpr f32 kRestBelow = -0.01f;
constexpr f32 kRestAbove = CollisionTriangle::kSkin + 0.005f;
constexpr u32 kPictureWidth = 1024;

const Vec3 kDown(0.0f, -1.0f, 0.0f);
// Within half a degree of level.
constexpr f32 kLevel = 0.99996f;
constexpr f32 kLevelAround = 5.0f;

// The triangle straight below p (searched from 2 m above it to 10 m below).
const CollisionTriangle* Below(const TriMeshShape& track, const Vec3& p) {
    f32 fraction;
    return track.Raycast(p - kDown * 2.0f, p + kDown * 10.0f, &fraction);
}

// Where to drop body i: across the section at one of a cycle of offsets
// (inside positive), at evenly spaced places round the lap.
f32 OffsetFor(i32 i) {
    static const f32 kOffsets[] = {0.0f, -3.0f, 6.75f, -6.75f, 12.0f, -10.0f, 15.5f, -20.0f, 3.0f, -26.5f};
    return kOffsets[i % i32(sizeof kOffsets / sizeof kOffsets[0])];
}

std::vector<Sphere> ShapeFor(i32 i, f32 r) {
    const i32 kind = i % 3;
    if (kind == 0) return {{Vec3::zero, r}};
    if (kind == 1) return {{Vec3(-r * 0.96f, 0, 0), r * 0.8f}, {Vec3(r * 0.96f, 0, 0), r * 0.8f}};
    const f32 t = r * 0.7f;
    return {{Vec3(0, 0, t * 1.3f), t}, {Vec3(-t * 1.1f, 0, -t * 0.65f), t}, {Vec3(t * 1.1f, 0, -t * 0.65f), t}};
}

// A level spot for body i: at one of a cycle of offsets across the
// section (inside positive), at evenly spaced places round the lap, moved
// on along the lap while the ground there slopes: on a slope a body of
// spheres slides (the banked road, the crest) and never sleeps.
bool DropSpot(const TriMeshShape& track, const std::vector<TrackGen::CentreSample>& line, i32 i, Vec3* spot) {
    const size_t laps = line.size() - 1;
    for (size_t k = 0; k < laps; ++k) {
        const TrackGen::CentreSample& c = line[(size_t(i) * laps / kBodies + k) % laps];
        for (const f32 offset : {OffsetFor(i), 0.0f}) {
            const Vec3 p = c.position + c.inside * offset;
            f32 fraction;
            const CollisionTriangle* ground = track.Raycast(p - kDown * 2.0f, p + kDown * 10.0f, &fraction);
            if (!ground || ground->face.normal.y <= kLevel) continue;
            // Level for a few metres round, so that a body knocked aside by
            // another still rests.
            const Vec3 forward(c.inside.z, 0.0f, -c.inside.x);
            bool level = true;
            for (const Vec3& step : {c.inside, -c.inside, forward, -forward}) {
                const CollisionTriangle* t = Below(track, p + step * kLevelAround);
                level = level && t && t->face.normal.y > kLevel;
            }
            if (!level) continue;
            *spot = Vec3(p.x, p.y + 2.0f - 12.0f * fraction, p.z);
            return true;
        }
    }
    return false;
}

std::vector<PhysicsScene::BodyPlan> TrackPlans(const TriMeshShape& track, const std::vector<TrackGen::CentreSample>& line) {
    RandomStream random;
    std::vector<PhysicsScene::BodyPlan> plans;
    for (i32 i = 0; i < kBodies; ++i) {
        Vec3 spot;
        if (!DropSpot(track, line, i, &spot)) break;
        PhysicsScene::BodyPlan plan;
        const f32 r = 0.25f + random.Float(0.2f);
        plan.spheres = ShapeFor(i, r);
        plan.position = spot + Vec3(0.0f, 1.0f + f32(i % 3) * 0.6f, 0.0f);
        plan.orientation = PhysicsScene::TurnAboutY(random.Float(6.2831853f));
        plan.mass = 1.0f + random.Float(2.0f);
        plan.damping = 1.0f;
        plan.restitution = 0.0f;
        plans.push_back(plan);
    }
    return plans;
}

// The lowest gap between a sphere and the face under it (9e30 when a
// sphere has no ground under it).
f32 Clearance(const TriMeshShape& track, const PhysicsScene::Body& b) {
    f32 lowest = 9e30f;
    for (i32 i = 0; i < b.shape.count; ++i) {
        const Sphere& s = b.shape.current[i];
        if (const CollisionTriangle* t = Below(track, s.centre)) {
            lowest = std::min(lowest, Vec3::Dot(t->face.normal, s.centre) + t->face.d - s.radius);
        }
    }
    return lowest;
}

u32 Colour(u32 material) {
    switch (material) {
        case SurfaceMaterial::kTrack: return 0x505050;
        case SurfaceMaterial::kPitlane: return 0x707088;
        case SurfaceMaterial::kGrass: return 0x3C8C30;
        case SurfaceMaterial::kKerb: return 0xC83228;
        case SurfaceMaterial::kGravel: return 0xC8B478;
        case SurfaceMaterial::kTyreWall: return 0x141414;
        default: return 0xFF00FF;
    }
}

// The circuit from above, one downward ray a pixel, coloured by surface and
// shaded by height; the bodies as discs in their own colours (at least two
// pixels across, to be seen at this scale).
std::vector<u8> TopView(const TriMeshShape& track, const PhysicsScene::Scene& scene, u32* height) {
    const BBox& box = track.bounds;
    const f32 scale = f32(kPictureWidth) / (box.max.x - box.min.x);
    const u32 w = kPictureWidth, h = u32((box.max.z - box.min.z) * scale) + 1;
    *height = h;
    std::vector<u8> rgba(size_t(w) * h * 4, 255);
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            const Vec3 top(box.min.x + (f32(x) + 0.5f) / scale, box.max.y + 1.0f, box.min.z + (f32(y) + 0.5f) / scale);
            const Vec3 bottom(top.x, box.min.y - 1.0f, top.z);
            f32 fraction;
            const CollisionTriangle* t = track.Raycast(top, bottom, &fraction);
            u8* p = &rgba[(size_t(y) * w + x) * 4];
            const u32 c = t ? Colour(t->Material()) : 0xF0F0E8;
            const f32 groundY = top.y + (bottom.y - top.y) * fraction;
            const f32 shade = t ? 0.85f + 0.05f * (groundY - box.min.y) : 1.0f;
            for (int k = 0; k < 3; ++k) p[k] = u8(std::clamp(f32((c >> (16 - 8 * k)) & 0xFF) * shade, 0.0f, 255.0f));
        }
    }
    for (size_t b = 0; b < scene.bodies.size(); ++b) {
        ColourHsv hsv;
        hsv.hue = f32(b * 137 % 360);
        hsv.saturation = 0.9f;
        hsv.value = 1.0f;
        const Bytes4 c = hsv.ToColour();
        const Vec3& at = scene.bodies[b]->body.position;
        const f32 cx = (at.x - box.min.x) * scale, cy = (at.z - box.min.z) * scale;
        for (i32 y = i32(cy) - 2; y <= i32(cy) + 2; ++y) {
            for (i32 x = i32(cx) - 2; x <= i32(cx) + 2; ++x) {
                if (x < 0 || y < 0 || x >= i32(w) || y >= i32(h)) continue;
                u8* p = &rgba[(size_t(y) * w + u32(x)) * 4];
                p[0] = c.v[0];
                p[1] = c.v[1];
                p[2] = c.v[2];
            }
        }
    }
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string picture = argc > 1 ? argv[1] : "physics_drop.png";
    FileSystem::Start();
    TriMeshShape track;
    if (!TrackCollision::Load(kCollisionPath, &track)) {
        std::fprintf(stderr, "%s could not be loaded (is the sample data built?)\n", kCollisionPath);
        return 1;
    }
    std::string text, why;
    std::vector<TrackGen::CentreSample> line;
    if (!FileText::ReadAll(kCentreLinePath, &text) || !TrackGen::DecodeCentreLine(text, &line, &why)) {
        std::fprintf(stderr, "%s could not be read %s\n", kCentreLinePath, why.c_str());
        return 1;
    }
    std::printf("%s: %d triangles under %d nodes; centre line of %zu samples\n", kCollisionPath,
                track.triangleCount, track.nodeCount, line.size());

    PhysicsScene::Scene scene(&track);
    const std::vector<PhysicsScene::BodyPlan> plans = TrackPlans(track, line);
    if (plans.size() != size_t(kBodies)) {
        std::fprintf(stderr, "no level ground for every body\n");
        return 1;
    }
    for (const PhysicsScene::BodyPlan& plan : plans) {
        if (!scene.Add(plan)) {
            std::fprintf(stderr, "the world refused a body\n");
            return 1;
        }
    }

    std::vector<i32> asleepSince(scene.bodies.size(), -1);
    i32 step = 0;
    for (; step < kMaxSteps; ++step) {
        scene.Step();
        bool allAsleep = true;
        for (size_t b = 0; b < scene.bodies.size(); ++b) {
            const bool asleep = scene.bodies[b]->body.IsAsleep();
            if (asleep && asleepSince[b] < 0) {
                asleepSince[b] = step + 1;
                std::printf("step %4d (%5.2f s): body %2zu falls asleep\n", step + 1, f64(step + 1) / 60.0, b);
            } else if (!asleep && asleepSince[b] >= 0) {
                asleepSince[b] = -1;
                std::printf("step %4d (%5.2f s): body %2zu wakes\n", step + 1, f64(step + 1) / 60.0, b);
            }
            allAsleep = allAsleep && asleep;
        }
        if (allAsleep) {
            ++step;
            break;
        }
    }

    i32 good = 0;
    for (size_t b = 0; b < scene.bodies.size(); ++b) {
        const PhysicsScene::Body& body = *scene.bodies[b];
        const f32 clearance = Clearance(track, body);
        const CollisionTriangle* under = Below(track, body.body.position);
        const bool rests = body.body.IsAsleep() && under && clearance >= kRestBelow && clearance <= kRestAbove;
        good += rests ? 1 : 0;
        char surface[64];
        if (under) {
            std::snprintf(surface, sizeof surface, "%s (bump %s)", SurfaceMaterial::MaterialName(under->Material()),
                          SurfaceMaterial::BumpName(under->Bump()));
        } else {
            std::snprintf(surface, sizeof surface, "nothing");
        }
        std::printf("body %2zu (%d sphere%s): %s at (%8.3f, %6.3f, %8.3f) on %-22s lowest sphere %+.4f above it\n",
                    b, body.shape.count, body.shape.count == 1 ? "" : "s", body.body.IsAsleep() ? "asleep" : "awake ",
                    f64(body.body.position.x), f64(body.body.position.y), f64(body.body.position.z), surface,
                    f64(clearance));
    }
    std::printf("%d of %zu bodies rest on the track's surface (within %.3f to %+.3f of it) after %.2f s\n", good,
                scene.bodies.size(), f64(kRestBelow), f64(kRestAbove), f64(step) / 60.0);

    u32 height = 0;
    const std::vector<u8> rgba = TopView(track, scene, &height);
    if (!Gfx::WritePng(picture, kPictureWidth, height, rgba)) {
        std::fprintf(stderr, "%s could not be written\n", picture.c_str());
        return 1;
    }
    std::printf("top view: %s\n", picture.c_str());
    return good == i32(scene.bodies.size()) ? 0 : 1;
}
