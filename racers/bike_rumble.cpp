#include "racers/bike_rumble.h"

#include <new>

#include "core/maths/vec3.h"
#include "core/shell/game_flags.h"
#include "core/tweak/owned_tweak.h"
#include "race/state/camera.h"
#include "race/state/challenge_flags.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"

namespace Rumble {

namespace {

constexpr i32 kTrainingMode = 6;
constexpr i32 kLocalPlayer = 1;
constexpr i32 kLastStartPhase = 4;

i32 GameMode() {
    static OwnedTweak mode("game/mode");
    return mode.Int(1);
}

// Where a bump under the wheel is felt, and whether the rider's force
// feedback weighting scales it.
RumbleInput::Contact ContactOf(const WheelContactInfo& contact) {
    RumbleInput::Contact out;
    out.bump = contact.bump;
    switch (contact.material) {
    case kSurfaceNone: break;
    case kSurfaceTrack:
    case kSurfacePitlane: out.group = RumbleGroup::Road; break;
    case kSurfaceDarkTrack: out.group = RumbleGroup::Road2; break;
    case kSurfaceKerb: out.group = RumbleGroup::Strip, out.weighted = true; break;
    case kSurfaceSand:
    case kSurfaceGravel: out.group = RumbleGroup::Gravel, out.weighted = true; break;
    default: out.group = RumbleGroup::Grass, out.weighted = true; break;
    }
    return out;
}

i32 SurfaceOf(i32 surface) {
    if (surface == kSurfaceTrack) return RumbleInput::kTrack;
    if (surface == kSurfaceDarkTrack) return RumbleInput::kDarkTrack;
    return RumbleInput::kOther;
}

// A chase camera in its bike mode follows the bike.
bool Watched(const Bike& bike) {
    for (i32 i = 0; i < Cameras::activeCount && i < Cameras::kMaxActive; ++i) {
        const Camera* cam = Cameras::active[i];
        if (cam && cam->kind >= 0 && cam->kind <= 2 && cam->target == &bike && cam->mode == 1) return true;
    }
    return false;
}

// A local player's bike, rumble not switched off, the race not over for it.
bool Felt(const Bike& bike) {
    const Entrant* entrant = bike.entrant;
    const bool challengeFailed = (ChallengeFlags::Current() & ChallengeFlags::kFailed) != 0;
    return entrant && entrant->kind == kLocalPlayer && (Game::flags & Game::kFlagNoRumble) == 0 &&
           !Bike::IsPastLapLimit(&bike) && !(challengeFailed && GameMode() == kTrainingMode);
}

}  // namespace

RumbleState* CreateBikeState(Bike* bike) {
    if (!bike) return nullptr;
    auto* state = new (std::nothrow) RumbleState();
    if (state) state->stamp = RaceClock::frame;
    bike->rumble = state;
    bike->rumbleCleared = false;
    return state;
}

void ReleaseBikeState(Bike* bike) {
    if (!bike) return;
    delete bike->rumble;
    bike->rumble = nullptr;
}

RumbleInput InputOf(const Bike& bike) {
    RumbleInput in;
    in.frame = RaceClock::frame;
    in.starting = in.frame < 0 && RaceClock::phase > kLastStartPhase;
    const Entrant* entrant = bike.entrant;
    in.player = entrant ? entrant->controllerIndex : -1;
    in.felt = Felt(bike);
    in.speed = Vec3::Length(bike.velocity);
    in.revs = bike.maxRevs > 0 ? bike.revs / bike.maxRevs : 0.0f;
    in.crashCount = bike.crashCount;
    in.crashFlag = bike.crashFlag != 0;
    in.watched = Watched(bike);
    in.collisionKind = bike.collisionKind;
    in.collisionStrength = bike.collisionStrength;
    for (int w = 0; w < 2; ++w) {
        const BikeWheelInfo& wheel = bike.wheels[w];
        RumbleInput::Wheel& out = in.wheels[w];
        out.onGround = wheel.onGround != 0;
        out.sliding = wheel.sliding[0] + wheel.sliding[1];
        const f32 wheelBrake = w == 0 ? bike.frontBrake : bike.backBrake;
        out.brake = f32(bike.brakeLever) / 2 + wheelBrake;
        out.lifted = bike.lifted[w] != 0;
        out.surface = SurfaceOf(wheel.surface);
        out.contactCount = wheel.contactCount < 0 ? 0 : wheel.contactCount > 4 ? 4 : wheel.contactCount;
        for (i32 k = 0; k < out.contactCount; ++k) out.contacts[k] = ContactOf(wheel.contacts[k]);
        out.forceFeedback = entrant ? entrant->forceFeedback[w] : 0.0f;
    }
    return in;
}

void UpdateBike(Bike* bike) {
    if (!bike || !bike->rumble) return;
    // A step nobody feels leaves the levels cleared, and clearing them again
    // changes nothing: once they are, the state (a block of its own, which
    // a race of computer riders would otherwise fetch twenty times a step)
    // is left alone until the bike is felt. Its stamp then lags, and the
    // clock's jump clears levels that are clear already.
    const bool felt = Felt(*bike);
    if (!felt && bike->rumbleCleared) return;
    bike->rumbleCleared = !felt;
    Rumble::Update(bike->rumble, InputOf(*bike));
}

}  // namespace Rumble
