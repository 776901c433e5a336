/*
 * Writes one text line per race step describing the first camera, for tests to read back. Open
 * must succeed before Line writes anything, and the destructor closes the file. Line keeps the
 * last kind, bike and reset count it logged, and finds cuts by comparing the new ones with them.
 */
#include "tools/racesim/camera_log.h"

#include <algorithm>

#include "race/state/camera.h"
#include "race/cameras/camera_collision.h"
#include "racers/bike.h"
#include "track/track.h"

namespace RaceSim {

bool CameraLog::Open(const std::string& path, std::string* why) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        *why = path + ": cannot be written";
        return false;
    }
    std::fprintf(file_, "# step kind cut eye.x eye.y eye.z forward.x forward.y forward.z fov blur wall ground bikestep down\n");
    return true;
}

void CameraLog::Line(i32 step) {
    const Camera* c = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    if (!file_ || !c) return;
    // A put-back of the bike snaps the camera after it.
    const i32 resets = c->target ? c->target->resetCount : 0;
    // kind_ is -1 until a line has been written, so the first line is not a cut. A reset count
    // going from 2 to 3 marks one line, after which resets_ holds 3 again.
    const bool cut = kind_ >= 0 && (c->kind != kind_ || c->target != target_ || resets != resets_);
    kind_ = c->kind;
    target_ = c->target;
    resets_ = resets;
    const TriMeshShape* mesh = Track::CollisionMesh();
    // Without a collision mesh both distances read kReach, the same as when nothing is near.
    const f32 wall = mesh ? CameraCollision::WallDistance(*mesh, c->position, kReach) : kReach;
    const f32 ground = mesh ? CameraCollision::HeightAboveGround(*mesh, c->position, kReach) : kReach;
    const f32 bikeStep = c->target ? Vec3::Length(c->target->displacement) : 0.0f;
    const i32 blur = std::clamp(std::max(c->MotionBlur(), c->cutBlur), 0, 255);
    const bool down = c->target && c->target->crashCount != 0;
    std::fprintf(file_, "%d %d %d %.4f %.4f %.4f %.5f %.5f %.5f %.4f %d %.4f %.4f %.4f %d\n", step, c->kind, cut ? 1 : 0,
                 f64(c->position.x), f64(c->position.y), f64(c->position.z), f64(c->forward.x), f64(c->forward.y),
                 f64(c->forward.z), f64(c->fov), blur, f64(wall), f64(ground), f64(bikeStep), down ? 1 : 0);
}

CameraLog::~CameraLog() {
    if (file_) std::fclose(file_);
}

}  // namespace RaceSim
