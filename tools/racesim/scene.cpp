#include "tools/racesim/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bike/bike_body.h"
#include "bike/bike_shape.h"
#include "core/input/pads.h"
#include "core/maths/matrix.h"
#include "graphics/render_frame.h"
#include "race/state/camera.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/forced_fall.h"
#include "track/effects/particles.h"
#include "track/effects/skids.h"
#include "track/instances.h"
#include "track/track.h"
#include "tools/racesim/game_driver.h"
#include "tools/racesim/race_options.h"

#ifndef VELKOR_SCENES_DIR
#define VELKOR_SCENES_DIR "tools/racesim/scenes"
#endif

namespace RaceSim {

namespace scene_run {

const Scene kScenes[] = {
    {"smoke", 150, "sunny", nullptr},
    {"spray", 150, "rainy", nullptr},
    {"sparks", 36, "sunny", nullptr},
    {"grass", 150, "sunny", nullptr},
    {"skids", 300, "sunny", nullptr},
    {"cones", 150, "sunny", nullptr},
};

// The sparks scene: bike 0 set in the middle of the start straight, sliding
// down it at this speed (m/s), and knocked over at this step, so that by the
// scene's end (36 steps) it has slid on its side long enough to strike
// sparks (they start after 30 steps of sliding) and still slides on the
// road, long before the wipe that puts a fallen bike back.
constexpr f32 kSparksSpeed = 30.0f;
constexpr i32 kSparksFallStep = 1;
// Scene steps drawn: one in this many.
constexpr i32 kDrawEvery = 3;
// The cones scene's slant across the line (radians) and its run-up to the
// cone it rides through.
constexpr f32 kConesSlant = 0.35f;
constexpr f32 kConesRunUp = 14.0f;

Vec3 Flat(const Vec3& v) {
    Vec3 f(v.x, 0.0f, v.z);
    const f32 l = std::sqrt(Vec3::Dot(f, f));
    return l > 1e-4f ? f * (1.0f / l) : Vec3(0, 0, 1);
}

// Bike 0 at p facing forward, on the ground below, moving at speed (m/s).
void Place(Bike* bike, const Vec3& p, const Vec3& forward, f32 speed) {
    BikeBody* body = bike->body;
    const Vec3 ground = Track::current ? Track::current->GroundPoint(p.x, p.y + 3.0f, p.z, 0) : p;
    Vec3 side;
    const Vec3 up(0, 1, 0);
    Vec3::Cross(side, up, forward);
    Matrix33 rows;
    rows.SetRow(0, side);
    rows.SetRow(1, up);
    rows.SetRow(2, forward);
    bike->position = ground;
    bike->forward = forward;
    bike->up = up;
    body->Reset(ground + up * 0.55f, rows);
    bike->shape->Place(body->position, body->rotation);
    Bike::SeatOnSpline(bike);
    body->SetVelocities(forward * speed, Vec3::zero);
    bike->cameraReset = 1;
}

bool SetUp(const Scene& scene, Bike* bike) {
    const bool grass = std::strcmp(scene.name, "grass") == 0;
    if (grass || std::strcmp(scene.name, "cones") == 0) {
        // The cones stand down the middle of the grass between the road and
        // the pit lane's entry: along them 2.5 m aside, or across their line
        // at a slant through the third, so that the chase view sees the rest
        // of the line beside the bike rather than hidden behind its rider.
        Instance* first = Instances::At(0);
        if (!first) return false;
        Vec3 along = Flat(first->axes.Row(2));
        if (Instance* second = Instances::At(1)) along = Flat(second->position - first->position);
        Vec3 aside;
        Vec3::Cross(aside, Vec3(0, 1, 0), along);
        if (grass) {
            Place(bike, first->position - along * 10.0f + aside * 2.5f, along, 11.0f);
            return true;
        }
        const Instance* target = Instances::At(2) ? Instances::At(2) : first;
        const Vec3 heading = Flat(along * std::cos(kConesSlant) + aside * std::sin(kConesSlant));
        Place(bike, target->position - heading * kConesRunUp, heading, 9.0f);
        return true;
    }
    if (std::strcmp(scene.name, "sparks") == 0) {
        // A fall throws the bike out to its side: set across the straight,
        // moving down it, it slides along the road instead of off it onto
        // the grass.
        const bool onSpline = bike->splinePos.segment >= 0;
        const Vec3 along = Flat(onSpline ? bike->splinePos.forward : bike->forward);
        Vec3 across;
        Vec3::Cross(across, along, Vec3(0, 1, 0));
        Place(bike, onSpline ? bike->splinePos.centre : bike->position, across, 0.0f);
        bike->body->SetVelocities(along * kSparksSpeed, Vec3::zero);
    }
    return true;
}

// The camera above the bike's path, looking down at it.
void TopView(const Vec3& from, const Vec3& to) {
    Camera* c = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    if (!c) return;
    const Vec3 along = Flat(to - from);
    // The last stretch of the path, where the brakes went on.
    const Vec3 middle = to - along * 8.0f;
    c->kind = Camera::kRandomFixed;
    c->position = middle + Vec3(0.0f, 8.0f, 0.0f) - along * 3.0f;
    Vec3 look = middle - c->position;
    Vec3::Normalize(look, look);
    c->forward = look;
    c->up = along;
    c->velocity = Vec3();
}

// The camera behind a sliding bike, low, looking down the slide at it.
void SlideView(const Vec3& from, const Vec3& to) {
    Camera* c = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    if (!c) return;
    const Vec3 along = Flat(to - from);
    c->kind = Camera::kRandomFixed;
    c->position = to - along * 3.5f + Vec3(0.0f, 1.2f, 0.0f);
    Vec3 look = to - c->position;
    Vec3::Normalize(look, look);
    c->forward = look;
    c->up = Vec3(0, 1, 0);
    c->velocity = Vec3();
}

// The scenes' pad: the brake trigger works the front brake alone (a
// burnout), or in the braking scene both brakes at once.
bool g_bothBrakes = false;
void ScenePad(i32 pad, PadState* state) {
    if (pad != 0) return;
    state->trigger[0] = std::max(state->trigger[0], state->brake);
    if (g_bothBrakes) state->trigger[1] = std::max(state->trigger[1], state->brake);
    state->brake = 0;
}

// Trails that have held marks since the load.
i32 TrailsUsed() {
    i32 used = 0;
    for (i32 i = 0; i < Skids::Count(); ++i) used += Skids::At(i)->countdown != Skids::kNeverUsed ? 1 : 0;
    return used;
}

}  // namespace scene_run

bool FindScene(const std::string& name, Scene* out) {
    for (const Scene& s : scene_run::kScenes) {
        if (name == s.name) {
            *out = s;
            return true;
        }
    }
    return false;
}

std::string SceneScript(const std::string& name) {
    const char* dir = std::getenv("VELKOR_SCENES");
    return std::string(dir && dir[0] ? dir : VELKOR_SCENES_DIR) + "/" + name + ".txt";
}

void PrepareScene(const Scene& scene, Options* o) {
    setenv("VELKOR_SCRIPT", SceneScript(scene.name).c_str(), 1);
    o->bikes = 1;
    o->players = 1;
    o->phases = PhaseChoice::kNone;
    o->raceEnd = "never";
    o->settings.push_back(std::string("game/weather=") + scene.weather);
    if (scene.setting) o->settings.push_back(scene.setting);
}

bool RunScene(const Scene& scene, const std::string& picture, std::FILE* out, std::string* why) {
    using namespace scene_run;
    for (i32 i = 0; i < 600 && !InRace(); ++i) GameStep();
    Bike* bike = Bikes::count > 0 ? Bikes::table[0] : nullptr;
    if (!InRace() || !bike || !bike->body) {
        *why = "the scene's race did not start";
        return false;
    }
    if (!SetUp(scene, bike)) {
        *why = std::string("scene ") + scene.name + ": bike 0 could not be set where the scene needs it";
        return false;
    }
    const Vec3 start = bike->position;
    g_bothBrakes = std::strcmp(scene.name, "skids") == 0;
    Pads::filler = ScenePad;
    const bool sparks = std::strcmp(scene.name, "sparks") == 0;
    for (i32 step = 1; step <= scene.steps && InRace(); ++step) {
        if (sparks && step == kSparksFallStep) ForcedFall::Knock(bike, ForcedFall::kLowside);
        if (!GameStep()) break;
        // The emitters work for bikes in view, as the last frame drawn saw
        // them: every third step is drawn, as in a run in lockstep, and the
        // last steps before the picture.
        if ((step - 1) % kDrawEvery == 0 || step > scene.steps - kDrawEvery) Render::RenderFrame(true);
    }
    static const char* const kTypeNames[Particles::kTypeCount] = {"grass", "gravel", "smoke", "spark", "spray", "dust"};
    std::fprintf(out, "scene %s: particles", scene.name);
    for (i32 t = 0; t < Particles::kTypeCount; ++t) std::fprintf(out, " %s %d", kTypeNames[t], Particles::LiveCount(t));
    std::fprintf(out, "\nscene %s: skid trails %d active %d vertices %u\n", scene.name, TrailsUsed(),
                 Skids::ActiveCount(), Skids::VerticesLaid());
    std::fprintf(out, "scene %s: instances %d moved %d\n", scene.name, Instances::Count(), Instances::MovedCount());
    if (picture.empty()) return true;
    if (!InRace()) {
        *why = picture + ": the race has been left";
        return false;
    }
    ChaseView();
    if (std::strcmp(scene.name, "skids") == 0) TopView(start, bike->position);
    if (sparks) SlideView(start, bike->position);
    if (!GrabFrame(picture, why)) return false;
    std::fprintf(out, "wrote %s\n", picture.c_str());
    return true;
}

}  // namespace RaceSim
