// The bike's keyframe record in a replay. The recorded race is run again
// from a keyframe, so the record holds, beside what the drawing shows,
// everything a race step reads of the bike from the step before: a field
// left out here makes the played race drift from the recorded one (the
// playback verifier of the racesim finds it).
//
// Order: body, shape, placement and the motion the drawing keeps, damage
// and dirt, crash and reset counters, the spline cursor, the lap timer's
// current lap, lap limit, lap invalid and finishing order, the computer
// rider and the rider; then the carried-over fields of the bike, its lap
// timer, its computer rider and its rider.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "bike/bike_body.h"
#include "bike/bike_shape.h"
#include "core/files/le_bytes.h"
#include "core/memory/byte_buffer.h"
#include "physics/sphere_set_shape.h"
#include "race/state/entrant.h"
#include "race/state/lap_timer.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/ghost_laps.h"
#include "racers/rider.h"
#include "track/effects/skids.h"

namespace bike_replay_state {

// Writes each field it is shown.
struct Writer {
    ByteBuffer* buffer;
    void I32In(const i32& v, i32, i32) { I32(v); }
    void U8(const u8& v) { ByteBuffer::PutU8(buffer, v); }
    void I8(const i8& v) { ByteBuffer::PutU8(buffer, u8(v)); }
    void U16(const u16& v) {
        if (u8* p = ByteBuffer::Write(buffer, 2, 0)) LeBytes::StoreU16(p, v);
    }
    void I16(const i16& v) { U16(u16(v)); }
    void U32(const u32& v) { ByteBuffer::PutU32(buffer, v); }
    void I32(const i32& v) { ByteBuffer::PutU32(buffer, u32(v)); }
    void F32(const f32& v) {
        if (u8* p = ByteBuffer::Write(buffer, 4, 0)) LeBytes::StoreF32(p, v);
    }
    void V3(const Vec3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
};

// Reads each field it is shown while the record lasts; a field the record
// does not hold, and every one after it, stays as it was.
struct Reader {
    ByteBuffer* buffer;
    bool ok = true;
    const u8* Take(u32 n) {
        if (!ok) return nullptr;
        const u8* p = ByteBuffer::Read(buffer, n, 0);
        if (!p) ok = false;
        return p;
    }
    void U8(u8& v) {
        if (const u8* p = Take(1)) v = *p;
    }
    void I8(i8& v) {
        if (const u8* p = Take(1)) v = i8(*p);
    }
    void U16(u16& v) {
        if (const u8* p = Take(2)) v = LeBytes::LoadU16(p);
    }
    void I16(i16& v) {
        if (const u8* p = Take(2)) v = i16(LeBytes::LoadU16(p));
    }
    void U32(u32& v) {
        if (const u8* p = Take(4)) v = LeBytes::LoadU32(p);
    }
    void I32(i32& v) {
        if (const u8* p = Take(4)) v = i32(LeBytes::LoadU32(p));
    }
    // A level the step counts up and down in: outside lo..hi it stops the
    // record (the step's arithmetic on it would overflow).
    void I32In(i32& v, i32 lo, i32 hi) {
        const u8* p = Take(4);
        if (!p) return;
        const i32 x = i32(LeBytes::LoadU32(p));
        if (x < lo || x > hi) {
            ok = false;
            return;
        }
        v = x;
    }
    void F32(f32& v) {
        const u8* p = Take(4);
        if (!p) return;
        const f32 f = LeBytes::LoadF32(p);
        // Replays are outside input: a value that is not a number stops
        // the record.
        if (std::isfinite(f)) {
            v = f;
        } else {
            ok = false;
        }
    }
    void V3(Vec3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
};

// Fields 3 to 21 of the record.
template <typename Io, typename B>
void Placement(Io& io, B* b) {
    io.V3(b->position);
    io.V3(b->forward);
    io.I32(b->catchUp);
    io.U8(b->lifted[0]);
    io.I32(b->wheelieFrames);
    io.U8(b->lifted[1]);
    io.I32(b->stoppieFrames);
    io.F32(b->damageTarget);
    io.F32(b->damage);
    io.F32(b->grassDirt);
    io.F32(b->gravelDirt);
    io.U8(b->inPitLane);
    io.F32(b->leanChange);
    io.F32(b->pitchBounce);
    io.F32(b->yawOffset);
    io.I32(b->crashCount);
    io.I32In(b->resetFade, 0, 255);
    io.I32(b->recoveryCounter);
    io.F32(b->forwardDeviation);
}

// Fields 23 to 26.
template <typename Io, typename B, typename T>
void Laps(Io& io, B* b, T* timer) {
    io.U32(timer->raceTime);
    io.I32(b->lapLimit);
    io.U8(b->lapInvalid);
    io.U32(b->raceResult);
}

template <typename Io, typename C>
void Cursor(Io& io, C& c) {
    io.U16(c.lapPosition);
    io.F32(c.t);
    io.I16(c.lapCounter);
    io.F32(c.lateral);
    io.V3(c.centre);
    io.V3(c.forward);
    io.F32(c.negativeEdge);
    io.F32(c.positiveEdge);
    io.V3(c.linePoint);
    io.F32(c.signedValue);
    io.V3(c.lineDirection);
    io.F32(c.interpolatedT);
    for (auto& v : c.channelA) io.F32(v);
    for (auto& v : c.channelB) io.F32(v);
    io.F32(c.channelC);
    io.U8(c.skidPan);
}

template <typename Io, typename W>
void Wheel(Io& io, W& w) {
    io.U8(w.onGround);
    io.F32(w.sliding[0]);
    io.F32(w.sliding[1]);
    io.I32(w.surface);
    io.I32(w.contactCount);
    for (auto& c : w.contacts) {
        io.F32(c.bump);
        io.I32(c.material);
    }
}

template <typename Io, typename P>
void Pad(Io& io, P& s) {
    io.U32(s.buttons);
    io.I8(s.steer);
    io.I8(s.secondAxis);
    io.U8(s.accelerate);
    io.U8(s.brake);
    for (auto& v : s.extra) io.U8(v);
    for (auto& v : s.stick) io.I8(v);
    for (auto& v : s.trigger) io.U8(v);
}

// What a race step carries over of the bike beyond the fields above.
template <typename Io, typename B>
void Carried(Io& io, B* b) {
    io.V3(b->velocity);
    io.F32(b->revs);
    io.I8(b->steer);
    io.I8(b->riderPosition);
    io.U8(b->throttle);
    io.U8(b->brakeLever);
    io.U8(b->frontBrake);
    io.U8(b->backBrake);
    for (auto& w : b->wheels) Wheel(io, w);
    io.I32(b->collisionKind);
    io.F32(b->collisionStrength);
    io.U8(b->crashFlag);
    io.I16(b->lapCounter);
    io.V3(b->up);
    io.I32In(b->tractionLevel, 0, 255);
    io.F32(b->shownRevs);
    io.I8(b->previousSteer);
    io.I8(b->previousRiderPosition);
    io.U8(b->previousThrottle);
    io.U8(b->previousBrakeLever);
    io.U8(b->previousFrontBrake);
    io.U8(b->previousBackBrake);
    io.U8(b->requestFlags);
    io.U8(b->tractionFlags);
    io.I32(b->slowZoneLimit);
    io.F32(b->speed);
    io.F32(b->displaySpeed);
    io.V3(b->drawPosition);
    io.V3(b->drawForward);
    io.V3(b->drawUp);
    io.V3(b->previousDrawPosition);
    io.V3(b->previousDrawForward);
    io.V3(b->previousDrawUp);
    io.V3(b->drawVelocity);
    io.V3(b->wheelCentres[0]);
    io.V3(b->wheelCentres[1]);
    io.F32(b->wheelAngles[0]);
    io.F32(b->wheelAngles[1]);
    io.F32(b->previousLean);
    io.F32(b->rollOffset);
    io.I32(b->shownGear);
    io.U8(b->crashStarted);
    io.U8(b->crashEnded);
    io.U8(b->wheelie);
    io.U8(b->stoppie);
    io.U8(b->inactive);
    io.U8(b->hidden);
    Pad(io, b->aiSuggestion);
    Pad(io, b->controls);
    Pad(io, b->previousControls);
    io.U32(b->pressed);
    io.V3(b->displacement);
    io.F32(b->headingChange);
    io.U8(b->resetRequested);
    io.U8(b->focus);
    io.I32(b->offTrackCount);
    io.U8(b->offTrackLatch);
    io.U8(b->crossed);
    io.U8(b->lapInvalidBefore);
    io.U8(b->leftTrack);
    io.U8(b->leftTrackPrevious);
    io.U8(b->hold);
    io.U8(b->lapCompleted);
    io.U8(b->lapFlagged);
    io.U8(b->noRecord);
    io.U8(b->winner);
    io.I32(b->racePosition);
    io.I32(b->raceOrderIndex);
    io.I32(b->arcadeScore);
    io.F32(b->backTimer);
    for (auto& v : b->backSamples) io.F32(v);
    for (auto& v : b->backValid) io.U8(v);
    io.U8(b->goingBackwards);
    io.I32(b->tagScore);
    io.F32(b->tagMark);
    io.U8(b->ghostData);
    io.I32(b->resetCount);
    io.U8(b->go);
    io.U8(b->translucent);
    io.U8(b->cameraReset);
    io.I32(b->cameraShakeFrames);
    io.U8(b->crowdLevel[0]);
    io.U8(b->crowdLevel[1]);
    io.F32(b->tunnelAmount);
    io.U8(b->soundDamping);
    io.U8(b->noCollision);
}

template <typename Io, typename T>
void Timer(Io& io, T* t) {
    io.I32(t->lastLap);
    io.I32(t->bestLap);
    io.I32(t->lapStart);
    io.I32(t->stoppedFrames);
    io.I32(t->previousLap);
    io.I32(t->raceBestLap);
    io.U8(t->flagged);
    for (auto& v : t->bestSplits) io.I32(v);
    io.I32(t->progress);
    io.I32(t->previousProgress);
    io.I32(t->lastSplit);
    io.I32(t->lastSplitTime);
    io.I32(t->splitVerdict);
    io.I32(t->section);
    io.I32(t->sectionEntry);
    io.I32(t->lastSectionTime);
    io.I32(t->sectionHere);
    for (auto& v : t->sectionBests) io.I32(v);
    io.U8(t->timingActive);
    io.I32(t->endFrame);
    for (auto& v : t->splitVerdicts) io.U32(v);
    for (auto& v : t->splitFrames) io.I32(v);
    for (auto& v : t->splitHighlights) io.I32(v);
    io.U32(t->packedVerdicts);
    io.I32(t->lapsDone);
    io.I32(t->validLaps);
}

template <typename Io, typename A>
void Computer(Io& io, A* a) {
    io.I32(a->startFrame);
    io.F32(a->accelTarget);
    io.F32(a->brakeTarget);
}

// A bike the rider keeps in mind, by its index (-1 none).
inline void BikeRef(Writer& io, Bike* const& bike) { io.I32(bike ? bike->index : -1); }
inline void BikeRef(Reader& io, Bike*& bike) {
    i32 index = -1;
    io.I32(index);
    if (!io.ok) return;
    if (index < -1 || index >= Bikes::count) {
        io.ok = false;
        return;
    }
    bike = index >= 0 ? Bikes::table[index] : nullptr;
}

template <typename Io, typename R>
void RiderCarried(Io& io, R* r) {
    io.V3(r->rootSmoothed);
    io.U8(r->rowJustChanged);
    io.U8(r->blendIn);
    io.U8(r->firstStep);
    io.I32(r->bounceCountdown);
    io.I32(r->collisionLookCountdown);
    io.I32(r->lookTimer);
    io.I32(r->lookInterval);
    io.U8(r->lookSide);
    io.U8(r->lookButton);
    io.I32(r->pendingDelay);
    io.U8(r->finished);
    io.F32(r->leanValue);
    io.U8(r->leanMirror);
    io.U32(r->tiltFrame);
    io.F32(r->brakeHeld);
    io.I32(r->brakeCount);
    io.I32(r->stuntFrame);
    io.U8(r->stuntEndo);
    io.F32(r->gearTurn);
    io.I8(r->gearTurnStep);
    io.U8(r->gearArmed);
    io.I32(r->steerAnchor);
    io.I32(r->steerJumpAge);
    io.I32(r->steerSettledAge);
    io.I32(r->previousSteer);
    io.F32(r->impact);
    io.V3(r->impactPoint);
    io.V3(r->lastPosition);
    io.V3(r->position);
    io.V3(r->rootWorld);
    io.V3(r->axisY);
    io.V3(r->axisZ);
    io.U8(r->blendMode);
    io.I32(r->fallTimer);
    io.U8(r->snapPose);
    io.I32(r->chain);
    io.V3(r->mountPoint);
    BikeRef(io, r->lookedAt);
    BikeRef(io, r->collisionLookBike);
    // The clip's frame counts on past a clip's end, where the rider's own
    // record replays it no further.
    io.I32(r->player.frame);
}

template <typename Io, typename Q>
void Quaternion(Io& io, Q& q) {
    io.F32(q.x);
    io.F32(q.y);
    io.F32(q.z);
    io.F32(q.w);
}

// What the physics carries over of the body beyond its own record, which
// places the body afresh as a reset does.
template <typename Io, typename R>
void BodyCarried(Io& io, R* body) {
    io.V3(body->stepStartPosition);
    io.V3(body->previousStepStartPosition);
    io.V3(body->stepStartVelocity);
    io.V3(body->stepStartAngularVelocity);
    Quaternion(io, body->stepStartOrientation);
    for (auto& row : body->stepStartRotation.m) {
        for (auto& v : row) io.F32(v);
    }
    io.V3(body->force);
    io.V3(body->torque);
    io.V3(body->linearImpulse);
    io.V3(body->angularImpulse);
    io.V3(body->positionCorrection);
    // The counts of the last collision pass (its contacts are made afresh
    // by the next one; the controls read the counts before it).
    io.I32(body->contactCount);
    io.I32(body->staticContactCount);
    io.I32(body->dynamicContactCount);
    // The overheated engine's cut-outs fall on this count's steps.
    io.U32(body->cutOutCounter);
}

template <typename Io, typename W>
void WheelCarried(Io& io, W& w) {
    io.V3(w.centre);
    io.V3(w.clearedVector);
    io.U32(w.inContact);
    io.I32(w.contactCount);
    io.V3(w.contactNormal);
    io.F32(w.planeDistance);
    io.V3(w.contactPoint);
    io.F32(w.surfaceGrip);
    io.F32(w.surfaceDrag);
    io.U32(w.surface);
    io.U32(w.bump);
    io.U32(w.previousSurface);
    io.F32(w.axisDotNormal);
    io.F32(w.depth);
}

template <typename Io>
void Matrix(Io& io, Matrix33& m) {
    for (auto& row : m.m) {
        for (auto& v : row) io.F32(v);
    }
}

// A sphere set's own record (its placements and swept box).
inline void Spheres(Writer& io, SphereSetShape& set) {
    if (u8* p = ByteBuffer::Write(io.buffer, set.StateSize(), 4)) set.SaveState(p);
}
inline void Spheres(Reader& io, SphereSetShape& set) {
    const u8* p = io.Take(set.StateSize());
    if (p && !set.LoadState(p)) io.ok = false;
}

// Every sphere's world place now and before, and the boxes: a riding
// rider's spheres are not in its own record.
template <typename Io>
void SphereWorld(Io& io, SphereSetShape& set) {
    Spheres(io, set);
    for (i32 i = 0; i < set.count; ++i) {
        io.V3(set.current[i].centre);
        io.F32(set.current[i].radius);
        io.V3(set.previous[i].centre);
        io.F32(set.previous[i].radius);
    }
    for (BBox* box : {&set.currentBounds, &set.previousBounds, &set.bounds}) {
        io.V3(box->min);
        io.V3(box->max);
    }
}

// The shape as the last step left it: its record keeps the orientation as
// a quaternion, which does not come back bit for bit.
template <typename Io>
void ShapeCarried(Io& io, BikeShape* shape) {
    io.V3(shape->previousCentre[0]);
    io.V3(shape->previousCentre[1]);
    io.V3(shape->currentCentre[0]);
    io.V3(shape->currentCentre[1]);
    Matrix(io, shape->previousOrientation);
    Matrix(io, shape->currentOrientation);
    io.V3(shape->previousPosition);
    io.V3(shape->currentPosition);
    io.V3(shape->wheelBox.min);
    io.V3(shape->wheelBox.max);
    io.V3(shape->bounds.min);
    io.V3(shape->bounds.max);
    Spheres(io, shape->frame);
    Spheres(io, shape->wheelSets[0]);
    Spheres(io, shape->wheelSets[1]);
}

// The size of a record of n bytes written as one 4-aligned block.
constexpr u32 Aligned(u32 n) { return (n + 3) / 4 * 4; }

}  // namespace bike_replay_state

void Bike::SaveState(const Bike* bike, ByteBuffer* buffer) {
    namespace brs = bike_replay_state;
    brs::Writer w{buffer};
    Bike* b = const_cast<Bike*>(bike);
    if (b->body) {
        if (u8* p = ByteBuffer::Write(buffer, b->body->StateSize(), 4)) b->body->SaveState(p);
    }
    if (b->shape) {
        if (u8* p = ByteBuffer::Write(buffer, b->shape->StateSize(), 4)) b->shape->SaveState(p);
    }
    brs::Placement(w, b);
    b->splinePos.SaveState(buffer);
    LapTimer none;
    brs::Laps(w, b, b->lapTimer ? b->lapTimer : &none);
    if (b->ai) b->ai->Save(buffer);
    if (b->rider) b->rider->SaveState(buffer);
    brs::Cursor(w, b->splinePos);
    brs::Carried(w, b);
    if (b->body) {
        brs::BodyCarried(w, b->body);
        for (auto& wheel : b->body->wheels) brs::WheelCarried(w, wheel);
    }
    if (b->shape) brs::ShapeCarried(w, b->shape);
    if (b->lapTimer) brs::Timer(w, b->lapTimer);
    if (b->ai) brs::Computer(w, b->ai);
    if (b->rider) {
        brs::RiderCarried(w, b->rider);
        b->rider->SaveRaceBones(buffer);
    }
    if (b->rider && b->rider->shape) {
        b->rider->MakeSpheres();
        brs::SphereWorld(w, *b->rider->shape);
    }
}

bool Bike::LoadState(Bike* bike, ByteBuffer* buffer, bool releaseSkids) {
    namespace brs = bike_replay_state;
    brs::Reader r{buffer};
    // A restored state starts the bike's tyre marks afresh.
    if (releaseSkids) Skids::ReleaseBike(bike);
    if (bike->body) {
        const u8* p = r.Take(bike->body->StateSize());
        if (p && !bike->body->LoadState(p, releaseSkids ? 1u : 0u)) r.ok = false;
    }
    if (bike->shape) {
        const u8* p = r.Take(bike->shape->StateSize());
        if (p && !bike->shape->LoadState(p)) r.ok = false;
    }
    brs::Placement(r, bike);
    if (r.ok) bike->splinePos.LoadState(buffer);
    LapTimer none;
    brs::Laps(r, bike, bike->lapTimer ? bike->lapTimer : &none);
    if (bike->ai && r.ok) {
        const u32 before = buffer->readPos;
        bike->ai->Load(buffer);
        if (buffer->readPos == before) r.ok = false;
    }
    if (bike->rider && r.ok && !bike->rider->LoadState(buffer)) r.ok = false;
    brs::Cursor(r, bike->splinePos);
    brs::Carried(r, bike);
    if (bike->body) {
        brs::BodyCarried(r, bike->body);
        for (auto& wheel : bike->body->wheels) brs::WheelCarried(r, wheel);
    }
    if (bike->shape) brs::ShapeCarried(r, bike->shape);
    if (bike->lapTimer) brs::Timer(r, bike->lapTimer);
    if (bike->ai) brs::Computer(r, bike->ai);
    if (bike->rider) {
        brs::RiderCarried(r, bike->rider);
        if (r.ok && !bike->rider->LoadRaceBones(buffer)) r.ok = false;
    }
    if (bike->rider && bike->rider->shape) {
        // They replace the spheres of the rider's last pose.
        bike->rider->MakeSpheres();
        brs::SphereWorld(r, *bike->rider->shape);
    }
    // A ghost rides its lap again on the lap the first bike rides now: the
    // lap counts it was recorded with belong to an earlier lap. Its lap
    // limit moves with them, so that it is finished, or not, as the bike
    // was when it rode the lap (a finished bike brakes without the
    // assistance): the last lap of a race, ridden again after the line,
    // is ridden as it was.
    const Bike* first = Bikes::count > 0 ? Bikes::table[0] : nullptr;
    if (bike->entrant && bike->entrant->kind == kEntrantGhost && first && first != bike) {
        GhostLaps::TakeFirstBikesLap(bike, *first);
    }
    return r.ok;
}

u32 Bike::LargestState(const Bike* bike) {
    namespace brs = bike_replay_state;
    // Measured by writing into a scratch block large enough for any bike,
    // with the rider's fallen spheres counted at their most.
    u32 n = 0;
    if (bike->body) n += brs::Aligned(bike->body->StateSize());
    if (bike->shape) n += brs::Aligned(bike->shape->StateSize());
    n += 2048 + 3 * SphereSetShape::kStateSize;  // the placement, laps, cursor, carried fields and timer
    if (bike->ai) n += 4 * AiController::kSavedWords + 16;
    if (bike->rider) {
        const u32 spheres = bike->rider->shape ? u32(bike->rider->shape->count) : 0;
        n += 32 + 5 * 12 + 8 + spheres * 64 + 160 + SphereSetShape::kStateSize + 72 + bike->rider->RaceBonesSize();
    }
    return n;
}
