// Drop demonstration: 50 bodies (single spheres, pairs and triangles of
// spheres) fall onto a flat ground and onto each other. The program steps
// the world at 60 steps a second, prints when each body falls asleep, then
// where each rests, and writes the scene seen from above as a PNG file.
//   velkor_physics_drop [picture.png]      (default: physics_drop.png)
// Exit code 0 when every body sleeps, resting on the ground at its radius.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/maths/colour_hsv.h"
#include "platform/gfx/png_writer.h"
#include "tools/physics_scene/scene.h"

namespace {

constexpr i32 kBodies = 50;
constexpr i32 kMaxSteps = 60 * 30;
constexpr f32 kRestTolerance = 0.01f;
constexpr u32 kPictureSize = 512;
constexpr f32 kPictureSpan = 16.0f;  // metres across

// The lowest point of the body's spheres above the ground.
f32 Clearance(const PhysicsScene::Body& b) {
    f32 lowest = 9e30f;
    for (i32 i = 0; i < b.shape.count; ++i) lowest = std::min(lowest, b.shape.current[i].centre.y - b.shape.current[i].radius);
    return lowest;
}

// Ground as a grey grid with a line every metre; each sphere a disc in its
// body's colour, darker towards its rim.
std::vector<u8> TopView(const PhysicsScene::Scene& scene) {
    const u32 n = kPictureSize;
    const f32 scale = f32(n) / kPictureSpan;
    std::vector<u8> rgba(size_t(n) * n * 4);
    for (u32 y = 0; y < n; ++y) {
        for (u32 x = 0; x < n; ++x) {
            const bool line = (x % u32(scale) == 0) || (y % u32(scale) == 0);
            u8* p = &rgba[(size_t(y) * n + x) * 4];
            p[0] = p[1] = p[2] = line ? 150 : 110;
            p[3] = 255;
        }
    }
    // Lower spheres first, so that higher ones cover them.
    struct Disc {
        Sphere sphere;
        size_t body;
    };
    std::vector<Disc> discs;
    for (size_t b = 0; b < scene.bodies.size(); ++b) {
        const SphereSetShape& shape = scene.bodies[b]->shape;
        for (i32 i = 0; i < shape.count; ++i) discs.push_back({shape.current[i], b});
    }
    std::stable_sort(discs.begin(), discs.end(),
                     [](const Disc& a, const Disc& b) { return a.sphere.centre.y < b.sphere.centre.y; });
    for (const Disc& d : discs) {
        ColourHsv hsv;
        hsv.hue = f32(d.body * 137 % 360);
        hsv.saturation = 0.7f;
        const f32 cx = (d.sphere.centre.x + kPictureSpan / 2) * scale;
        const f32 cy = (d.sphere.centre.z + kPictureSpan / 2) * scale;
        const f32 r = d.sphere.radius * scale;
        const i32 x0 = std::max(0, i32(cx - r)), x1 = std::min(i32(n) - 1, i32(cx + r) + 1);
        const i32 y0 = std::max(0, i32(cy - r)), y1 = std::min(i32(n) - 1, i32(cy + r) + 1);
        for (i32 y = y0; y <= y1; ++y) {
            for (i32 x = x0; x <= x1; ++x) {
                const f32 dx = f32(x) + 0.5f - cx, dy = f32(y) + 0.5f - cy;
                const f32 rr = (dx * dx + dy * dy) / (r * r);
                if (rr > 1.0f) continue;
                hsv.value = 1.0f - 0.5f * rr;
                const Bytes4 c = hsv.ToColour();
                u8* p = &rgba[(size_t(y) * n + u32(x)) * 4];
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
    PhysicsScene::Scene scene;
    for (const PhysicsScene::BodyPlan& plan : PhysicsScene::DropPlans(kBodies)) {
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
        const f32 clearance = Clearance(body);
        const bool rests = body.body.IsAsleep() && std::fabs(clearance) <= kRestTolerance;
        good += rests ? 1 : 0;
        std::printf("body %2zu (%d sphere%s): %s at (%7.3f, %6.3f, %7.3f), lowest point %+.4f above the ground\n", b,
                    body.shape.count, body.shape.count == 1 ? "" : "s", body.body.IsAsleep() ? "asleep" : "awake ",
                    f64(body.body.position.x), f64(body.body.position.y), f64(body.body.position.z),
                    f64(clearance));
    }
    std::printf("%d of %zu bodies rest on the ground at their radius (within %.2f) after %.2f s\n", good,
                scene.bodies.size(), f64(kRestTolerance), f64(step) / 60.0);

    if (!Gfx::WritePng(picture, kPictureSize, kPictureSize, TopView(scene))) {
        std::fprintf(stderr, "%s could not be written\n", picture.c_str());
        return 1;
    }
    std::printf("top view: %s\n", picture.c_str());
    return good == i32(scene.bodies.size()) ? 0 : 1;
}
