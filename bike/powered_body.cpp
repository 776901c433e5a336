/*
 * Moves the engine, gearbox and input state to and from a flat record: the rigid body's words, the
 * two rev values, the gearbox's words, then six inputs. Saving and loading walk the same layout,
 * so a change of order in one must be made in the other.
 */
#include "bike/powered_body.h"

#include <cmath>
#include <initializer_list>

#include "physics/state_record.h"

PoweredBody::PoweredBody() {
    gearbox.body = this;
    gearbox.mode = Gearbox::kShiftPoints;
}

void PoweredBody::SaveState(u8* record) const {
    RigidBody::SaveState(record);
    PhysicsState::Writer w{record + RigidBody::kStateSize};
    w.F32(engine.revs);
    w.F32(engine.targetRevs);
    gearbox.SaveState(w.at);
    // The gearbox writes at the cursor, which is then moved by hand so that the inputs land behind
    // its words.
    w.at += 4 * Gearbox::kStateWords;
    for (f32 v : {rawThrottle, rawSteer, rawBrakeLever, throttle, brakeLever, steer}) w.F32(v);
}

bool PoweredBody::LoadState(const u8* record, u32 flags) {
    PhysicsState::Reader r{record + RigidBody::kStateSize};
    const f32 revs = r.F32(), target = r.F32();
    const u8* gearRecord = r.at;
    r.at += 4 * Gearbox::kStateWords;
    f32 inputs[6];
    for (f32& v : inputs) v = r.F32();
    bool finite = std::isfinite(revs) && std::isfinite(target);
    for (f32 v : inputs) finite = finite && std::isfinite(v);
    if (!finite) return false;
    // The gearbox checks its words before the body takes its own, so that
    // a refused record changes nothing.
    Gearbox check = gearbox;
    if (!check.LoadState(gearRecord)) return false;
    // The last step that can refuse; the assignments after it cannot fail.
    if (!RigidBody::LoadState(record, flags)) return false;
    gearbox = check;
    engine.revs = revs;
    engine.targetRevs = target;
    rawThrottle = inputs[0];
    rawSteer = inputs[1];
    rawBrakeLever = inputs[2];
    throttle = inputs[3];
    brakeLever = inputs[4];
    steer = inputs[5];
    return true;
}
