/*
 * Projects the first camera's bike and its rider onto the screen and prints where they stand. Both
 * probes build a View from the camera, grow one pixel box point by point through Extend, and
 * return a plain result that PrintProbe turns into text. A result whose bike is still -1 means
 * there was nothing to measure. GrabWithProbe ties this to a picture: it draws and saves the frame
 * first, then probes the same camera and pose.
 */
#include "tools/racesim/bike_probe.h"

#include <algorithm>
#include <cmath>

#include "graphics/device.h"
#include "physics/rider_shape.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/rider.h"
#include "tools/racesim/game_driver.h"

namespace RaceSim {

namespace bike_probe {

// The first camera as it drew its view: its axes as its look-at view
// builds them, and its viewport on a screen of width x height pixels.
struct View {
    Vec3 eye, x, y, z;
    f32 cot = 1, aspect = 1, w = 0, h = 0, left = 0, top = 0;

    View(const Camera& c, u32 width, u32 height) : eye(c.position) {
        Vec3 t;
        Vec3::Normalize(z, c.forward);
        // The camera's up need not be square to its forward: x is made square to both, and y is
        // then rebuilt from z and x, so the three axes end up perpendicular. The order matters, as
        // each product uses the one before.
        Vec3::Cross(t, c.up, z);
        Vec3::Normalize(x, t);
        Vec3::Cross(y, z, x);
        cot = 1.0f / std::tan(c.fov * 0.5f);
        aspect = c.aspect;
        w = f32(width) * c.viewW, h = f32(height) * c.viewH;
        left = f32(width) * c.viewX, top = f32(height) * c.viewY;
    }
    // A world point into the box (x0, y0)-(x1, y1); false when it lies
    // behind the eye (the box left as it was).
    bool Extend(const Vec3& point, f32 box[4]) const {
        const Vec3 p = point - eye;
        const f32 depth = Vec3::Dot(p, z);
        // The limit also keeps the divisions below away from zero; a point behind the eye would
        // otherwise land mirrored on the screen.
        if (depth <= 0.01f) return false;
        // From -1..1 view space to pixels, with y turned over because rows count downwards. In a
        // full 640 x 480 viewport with cot 1 and aspect 0.75, a point 1 right, 1 up and 10 ahead
        // gives x (0.075 + 1) * 320 = 344 and y (1 - 0.1) * 240 = 216.
        const f32 sx = left + (Vec3::Dot(p, x) * cot * aspect / depth + 1.0f) * 0.5f * w;
        const f32 sy = top + (1.0f - Vec3::Dot(p, y) * cot / depth) * 0.5f * h;
        box[0] = std::min(box[0], sx), box[1] = std::min(box[1], sy);
        box[2] = std::max(box[2], sx), box[3] = std::max(box[3], sy);
        return true;
    }
};

const Camera* FirstCamera() { return Cameras::activeCount > 0 ? Cameras::active[0] : nullptr; }

}  // namespace bike_probe

BikeOnScreen ProbeFirstCamerasBike(u32 width, u32 height) {
    BikeOnScreen probe;
    const Camera* c = bike_probe::FirstCamera();
    const Bike* b = c ? c->target : nullptr;
    const BikeModel::Model* m = b ? BikeModel::Find(b) : nullptr;
    // The untouched probe goes back with bike -1, which PrintProbe reports as no bike framed.
    if (!b || !m || !m->loaded) return probe;
    probe.bike = b->index;
    probe.kind = c->kind;
    const bike_probe::View view(*c, width, height);
    // The model's axes as it is drawn: across (up x forward), up, forward.
    Vec3 across;
    Vec3::Cross(across, b->drawUp, b->drawForward);
    // The box starts inside out, so the first point in front of the eye sets all four sides.
    f32 box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
    probe.seen = true;
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of corner picks one end of an axis: corner 5 (binary 101) takes bounds[3],
        // bounds[1] and bounds[5].
        const f32 mx = m->bounds[(corner & 1) ? 3 : 0], my = m->bounds[(corner & 2) ? 4 : 1],
                  mz = m->bounds[(corner & 4) ? 5 : 2];
        const Vec3 p = b->drawPosition + across * mx + b->drawUp * my + b->drawForward * mz;
        // One corner behind the eye is enough to clear seen; the box then covers just the corners
        // in front, and PrintProbe leaves it out.
        if (!view.Extend(p, box)) probe.seen = false;
    }
    probe.x0 = box[0], probe.y0 = box[1], probe.x1 = box[2], probe.y1 = box[3];
    probe.distance = Vec3::Length(b->drawPosition - c->position);
    return probe;
}

RiderOnScreen ProbeFirstCamerasRider(u32 width, u32 height) {
    RiderOnScreen probe;
    const Camera* c = bike_probe::FirstCamera();
    const Bike* b = c ? c->target : nullptr;
    const Rider* r = b ? b->rider : nullptr;
    if (!r || !r->shape) return probe;
    probe.bike = b->index;
    probe.clearance = r->LowestSphereClearance();  // the spheres made for the pose
    const bike_probe::View view(*c, width, height);
    f32 box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
    // With no spheres the loop cannot clear seen, so it starts false and the inside-out box is not
    // printed as a size.
    probe.seen = r->shape->count > 0;
    for (i32 s = 0; s < r->shape->count; ++s) {
        const Sphere& sphere = r->shape->current[s];
        const f32 k = sphere.radius;
        // Six points along the world axes stand for the sphere. Viewed level from halfway between
        // two axes, they reach about 0.71 of the radius sideways, so the box can be slightly
        // tighter than the sphere's outline.
        const Vec3 reach[6] = {Vec3(k, 0, 0), Vec3(-k, 0, 0), Vec3(0, k, 0), Vec3(0, -k, 0), Vec3(0, 0, k), Vec3(0, 0, -k)};
        for (const Vec3& d : reach) {
            if (!view.Extend(sphere.centre + d, box)) probe.seen = false;
        }
    }
    probe.x0 = box[0], probe.y0 = box[1], probe.x1 = box[2], probe.y1 = box[3];
    probe.distance = Vec3::Length(r->rootWorld - c->position);
    Vec3 ground = r->rootWorld;
    // The search works on a copy, so the root stays as it was. A height of 0 can also mean that no
    // ground was found.
    probe.rootHeight = Bike::FindGround(ground) ? r->rootWorld.y - ground.y : 0.0f;
    return probe;
}

void PrintProbe(std::FILE* out, const std::string& picture, const BikeOnScreen& p) {
    if (p.bike < 0) {
        std::fprintf(out, "%s: no bike framed\n", picture.c_str());
    } else if (!p.seen) {
        std::fprintf(out, "%s: bike %d in camera kind %d is behind the eye\n", picture.c_str(), int(p.bike),
                     int(p.kind));
    } else {
        // Sizes and corners are rounded separately and can differ by a pixel: x from 10.4 to 20.6
        // prints a width of 10 between 10 and 21.
        std::fprintf(out, "%s: framed bike %d in camera kind %d: %d x %d px at (%d,%d)-(%d,%d), %.1f m away\n",
                     picture.c_str(), int(p.bike), int(p.kind), int(std::lround(p.x1 - p.x0)),
                     int(std::lround(p.y1 - p.y0)), int(std::lround(p.x0)), int(std::lround(p.y0)),
                     int(std::lround(p.x1)), int(std::lround(p.y1)), double(p.distance));
    }
}

void PrintProbe(std::FILE* out, const std::string& picture, const RiderOnScreen& p) {
    if (p.bike < 0) return;
    if (!p.seen) {
        // Neither height depends on the view, so both are still worth printing here.
        std::fprintf(out, "%s: rider of bike %d is behind the eye, root %.2f m and lowest sphere %.2f m above the ground\n",
                     picture.c_str(), int(p.bike), double(p.rootHeight), double(p.clearance));
        return;
    }
    std::fprintf(out,
                 "%s: rider of bike %d: %d x %d px at (%d,%d)-(%d,%d), %.1f m away, root %.2f m and lowest sphere "
                 "%.2f m above the ground\n",
                 picture.c_str(), int(p.bike), int(std::lround(p.x1 - p.x0)), int(std::lround(p.y1 - p.y0)),
                 int(std::lround(p.x0)), int(std::lround(p.y0)), int(std::lround(p.x1)), int(std::lround(p.y1)),
                 double(p.distance), double(p.rootHeight), double(p.clearance));
}

bool GrabWithProbe(const std::string& path, std::FILE* out, std::string* why) {
    if (!GrabFrame(path, why)) return false;
    std::fprintf(out, "wrote %s\n", path.c_str());
    // The size GrabFrame read the picture at, so the boxes are in the PNG's own pixels.
    const u32 w = Device::presentParams.BackBufferWidth, h = Device::presentParams.BackBufferHeight;
    PrintProbe(out, path, ProbeFirstCamerasBike(w, h));
    PrintProbe(out, path, ProbeFirstCamerasRider(w, h));
    return true;
}

}  // namespace RaceSim
