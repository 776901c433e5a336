// The race's bikes as the network game state reads and writes them: rider
// record i is bike i.
#include "net/net_race_bikes.h"

#include <algorithm>

#include "bike/bike_body.h"
#include "net/net_messages.h"
#include "net/net_race_rules.h"
#include "net/net_session.h"
#include "race/state/arcade_rules.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bike_stat_watch.h"
#include "racers/bikes.h"
#include "physics/tri_mesh_shape.h"
#include "track/spline.h"
#include "track/track.h"

namespace {

constexpr f32 kStepsPerSecond = 60.0f;
// How far outside the track's collision bounds a received bike may stand:
// a rider thrown over a barrier, a bike in the air, a bike kept under the
// circuit before its start placement (tens of metres down).
constexpr f32 kTrackMargin = 1000.0f;

// Lap positions over one lap, and where its last quarter begins.
constexpr u32 kLapPositions = 65536;
constexpr u32 kLastQuarter = kLapPositions * 3 / 4;

Bike* BikeAt(i32 index) { return index >= 0 && index < Bikes::kMax ? Bikes::table[index] : nullptr; }

}  // namespace

i32 NetRaceBikesOfRace::RaceFrame() const { return RaceClock::frame; }

void NetRaceBikesOfRace::RaiseRemoteFrame(i32 frame) {
    if (RaceClock::remoteFrame == RaceClock::kUnset || frame > RaceClock::remoteFrame) RaceClock::remoteFrame = frame;
}

bool NetRaceBikesOfRace::Capture(i32 index, u8* flags, u8* key, u32* value, NetBikeState& s) {
    Bike* bike = BikeAt(index);
    if (!bike || !bike->body) return false;
    const BikeBody& body = *bike->body;
    *flags = u8((body.crashed ? 0x40 : 0) | (bike->netPaused ? 0x80 : 0));
    BikeStatWatch::Update(bike);
    i32 picked = 0;
    const i32 entry = BikeStatWatch::Pick(bike, &picked);
    *key = entry >= 0 ? u8(entry) : NetGameState::kNoValueKey;
    *value = entry >= 0 ? u32(picked) : 0;
    s.position = body.position;
    s.orientation = body.orientation;
    s.velocity = body.velocity;
    s.spin = (body.position - body.previousStepStartPosition) * kStepsPerSecond;
    s.second = body.angularVelocity;
    s.steer = body.steer;
    s.a = body.throttle;
    s.b = body.brakeLever;
    s.c = body.frontBrake;
    s.d = body.backBrake;
    s.e = body.riderPosition;
    s.lean = body.doubleTap;
    return true;
}

void NetRaceBikesOfRace::Apply(i32 index, u8 head, u8 key, u32 value, const NetBikeState& state, i32 age) {
    Bike* bike = BikeAt(index);
    if (!bike) return;
    if (key != NetGameState::kNoValueKey) BikeStatWatch::Receive(bike, key, i32(value));
    NetSession::ApplyBikeState(*bike, head, state, age);
}

bool NetRaceBikesOfRace::Inside(const Vec3& p) const {
    const TriMeshShape* mesh = Track::CollisionMesh();
    if (!mesh || !mesh->root) return true;
    const BBox& box = mesh->root->bounds;
    return p.x >= box.min.x - kTrackMargin && p.x <= box.max.x + kTrackMargin && p.y >= box.min.y - kTrackMargin &&
           p.y <= box.max.y + kTrackMargin && p.z >= box.min.z - kTrackMargin && p.z <= box.max.z + kTrackMargin;
}

void NetRaceBikesOfRace::NoteFinishes(u32 race) {
    if (race != notedRace_) {
        notedRace_ = race;
        std::fill(std::begin(finished_), std::end(finished_), u8(0));
        std::fill(std::begin(jumpedAtFinish_), std::end(jumpedAtFinish_), 0);
    }
    for (i32 i = 0; i < kBikes; ++i) {
        const Bike* bike = BikeAt(i);
        if (!bike || finished_[i] || !Bike::IsPastLapLimit(bike)) continue;
        finished_[i] = 1;
        jumpedAtFinish_[i] = RaceClock::jumpedFrames;
    }
}

i32 NetRaceBikesOfRace::StepsRidden(i32 index) const {
    const Bike* bike = BikeAt(index);
    if (!bike || !bike->lapTimer || !Bike::IsPastLapLimit(bike)) return -1;
    return i32(bike->lapTimer->Time());
}

i32 NetRaceBikesOfRace::Progress(i32 index, i32 scoring) const {
    const Bike* bike = BikeAt(index);
    if (!bike) return -1;
    const bool finished = Bike::IsPastLapLimit(bike);
    switch (scoring) {
    case NetScoring::kQualify:
        return bike->lapTimer && bike->lapTimer->bestLap > 0 ? bike->lapTimer->bestLap : -1;
    case NetScoring::kTag:
    case NetScoring::kStunt: return finished ? bike->arcadeScore : -1;
    default: {
        // The time the race clock gives: a machine that stalled and then
        // jumped to its peers' clock took that long too (a machine that
        // merely runs slow catches up frame by frame and is not charged).
        const i32 steps = StepsRidden(index);
        if (steps < 0) return -1;
        const i32 jumped = index < kBikes && finished_[index] ? jumpedAtFinish_[index] : RaceClock::jumpedFrames;
        return steps + std::max(jumped, 0);
    }
    }
}

bool NetRaceBikesOfRace::Done(i32 index, i32 scoring) const {
    const Bike* bike = BikeAt(index);
    if (!bike) return false;
    if (scoring == NetScoring::kQualify) return bike->lapTimer && bike->lapTimer->lapsDone > 0;
    return Bike::IsPastLapLimit(bike);
}

f32 NetRaceBikesOfRace::MetresToFinish(i32 index) const {
    const Bike* bike = BikeAt(index);
    // The lap the bike stands on (on the grid, behind the line, lap 0).
    if (!bike || Spline::count <= 0 || i32(bike->splinePos.lapCounter) != bike->lapLimit) return -1.0f;
    const u32 along = u16(bike->splinePos.lapPosition - Spline::startLinePosition);
    if (along < kLastQuarter) return -1.0f;
    return f32(kLapPositions - along) / f32(kLapPositions) * std::max(Spline::lapLength, 0.0f);
}

i32 NetRaceBikesOfRace::LapProgress(i32 index, i32 laps) const {
    const Bike* bike = BikeAt(index);
    if (!bike) return -1;
    if (Bike::IsPastLapLimit(bike)) return laps * 100;
    const i32 done = bike->lapCounter > 0 ? bike->lapCounter - 1 : 0;
    return done * 100;
}

bool NetRaceBikesOfRace::Position(i32 index, Vec3* out) const {
    const Bike* bike = BikeAt(index);
    if (!bike || !bike->body) return false;
    *out = bike->body->position;
    return true;
}

NetRaceBikesOfRace& NetRaceBikesOfRace::Get() {
    static NetRaceBikesOfRace bikes;
    return bikes;
}
