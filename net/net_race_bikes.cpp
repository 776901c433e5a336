// The race's bikes as the network game state reads and writes them: rider
// record i is bike i.
#include "net/net_race_bikes.h"

#include "bike/bike_body.h"
#include "net/bike_stat_watch.h"
#include "net/net_messages.h"
#include "net/net_race_rules.h"
#include "net/net_session.h"
#include "race/arcade_rules.h"
#include "race/lap_timer.h"
#include "race/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace {

constexpr f32 kStepsPerSecond = 60.0f;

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

i32 NetRaceBikesOfRace::Progress(i32 index, i32 scoring) const {
    const Bike* bike = BikeAt(index);
    if (!bike) return -1;
    const bool finished = Bike::IsPastLapLimit(bike);
    switch (scoring) {
    case NetScoring::kQualify:
        return bike->lapTimer && bike->lapTimer->bestLap > 0 ? bike->lapTimer->bestLap : -1;
    case NetScoring::kTag:
    case NetScoring::kStunt: return finished ? bike->arcadeScore : -1;
    default: return finished && bike->lapTimer ? i32(bike->lapTimer->Time()) : -1;
    }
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
