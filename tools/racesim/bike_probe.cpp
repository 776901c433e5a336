#include "tools/racesim/bike_probe.h"

#include <algorithm>
#include <cmath>

#include "graphics/device.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "tools/racesim/game_driver.h"

namespace RaceSim {

BikeOnScreen ProbeFirstCamerasBike(u32 width, u32 height) {
    BikeOnScreen probe;
    const Camera* c = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    const Bike* b = c ? c->target : nullptr;
    const BikeModel::Model* m = b ? BikeModel::Find(b) : nullptr;
    if (!b || !m || !m->loaded) return probe;
    probe.bike = b->index;
    probe.kind = c->kind;
    // The camera's axes as its look-at view builds them.
    Vec3 z, x, y, t;
    Vec3::Normalize(z, c->forward);
    Vec3::Cross(t, c->up, z);
    Vec3::Normalize(x, t);
    Vec3::Cross(y, z, x);
    // The model's axes as it is drawn: across (up x forward), up, forward.
    Vec3 across;
    Vec3::Cross(across, b->drawUp, b->drawForward);
    const f32 cot = 1.0f / std::tan(c->fov * 0.5f);
    const f32 w = f32(width) * c->viewW, h = f32(height) * c->viewH;
    const f32 left = f32(width) * c->viewX, top = f32(height) * c->viewY;
    probe.x0 = probe.y0 = 1e9f;
    probe.x1 = probe.y1 = -1e9f;
    probe.seen = true;
    for (int corner = 0; corner < 8; ++corner) {
        const f32 mx = m->bounds[(corner & 1) ? 3 : 0], my = m->bounds[(corner & 2) ? 4 : 1],
                  mz = m->bounds[(corner & 4) ? 5 : 2];
        const Vec3 p = b->drawPosition + across * mx + b->drawUp * my + b->drawForward * mz - c->position;
        const f32 depth = Vec3::Dot(p, z);
        if (depth <= 0.01f) {
            probe.seen = false;
            continue;
        }
        const f32 sx = left + (Vec3::Dot(p, x) * cot * c->aspect / depth + 1.0f) * 0.5f * w;
        const f32 sy = top + (1.0f - Vec3::Dot(p, y) * cot / depth) * 0.5f * h;
        probe.x0 = std::min(probe.x0, sx), probe.x1 = std::max(probe.x1, sx);
        probe.y0 = std::min(probe.y0, sy), probe.y1 = std::max(probe.y1, sy);
    }
    probe.distance = Vec3::Length(b->drawPosition - c->position);
    return probe;
}

void PrintProbe(std::FILE* out, const std::string& picture, const BikeOnScreen& p) {
    if (p.bike < 0) {
        std::fprintf(out, "%s: no bike framed\n", picture.c_str());
    } else if (!p.seen) {
        std::fprintf(out, "%s: bike %d in camera kind %d is behind the eye\n", picture.c_str(), int(p.bike),
                     int(p.kind));
    } else {
        std::fprintf(out, "%s: framed bike %d in camera kind %d: %d x %d px at (%d,%d)-(%d,%d), %.1f m away\n",
                     picture.c_str(), int(p.bike), int(p.kind), int(std::lround(p.x1 - p.x0)),
                     int(std::lround(p.y1 - p.y0)), int(std::lround(p.x0)), int(std::lround(p.y0)),
                     int(std::lround(p.x1)), int(std::lround(p.y1)), double(p.distance));
    }
}

bool GrabWithProbe(const std::string& path, std::FILE* out, std::string* why) {
    if (!GrabFrame(path, why)) return false;
    std::fprintf(out, "wrote %s\n", path.c_str());
    PrintProbe(out, path,
               ProbeFirstCamerasBike(Device::presentParams.BackBufferWidth, Device::presentParams.BackBufferHeight));
    return true;
}

}  // namespace RaceSim
