/*
 * Chooses gears, times the changes between them and moves the clutch that goes with them. A
 * request only sets targetGear and raises changing; Update later makes the target current once the
 * change has lasted long enough, and keeps the clutch opening until then. Both automatic choices
 * compare engine revs worked out from wheel speed through the gear table, so Setup or SetGears has
 * to fill that table first.
 */
#include "bike/gearbox.h"

#include <cmath>

#include "bike/powered_body.h"
#include "physics/state_record.h"

namespace gearbox {

// The negated test also sends a NaN to 0.
f32 Clamp01(f32 v) {
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

}  // namespace gearbox

void Gearbox::DefaultParams(GearboxDesc& desc) {
    static const f32 kRatios[5] = {-6.0f, 5.0f, 3.0f, 2.0f, 1.0f};
    desc = GearboxDesc();
    desc.gearCount = 5;
    for (i32 g = 0; g < 5; ++g) {
        desc.gears[g].ratio = kRatios[g];
        desc.gears[g].downShiftRevs = 4000.0f;
        desc.gears[g].upShiftRevs = 10000.0f;
        desc.gears[g].upShiftRevsLow = 10000.0f;
    }
    desc.finalDrive = 10.0f;
    desc.changeTime = 0.2f;
    desc.minChangeInterval = 0.1f;
}

void Gearbox::Setup(const GearboxDesc& desc, f32 maxRevs) {
    // Has to be set before SetGears, which divides by it to get each gear's wheel speed.
    finalDrive = desc.finalDrive;
    changeTime = desc.changeTime;
    minChangeInterval = desc.minChangeInterval;
    SetGears(desc.gears, desc.gearCount, maxRevs);
}

void Gearbox::SetGears(const GearboxDesc::Slot* slots, i32 count, f32 maxRevs) {
    if (count < 0) count = 0;
    if (count > kMaxGears) count = kMaxGears;
    gearCount = count;
    for (i32 g = 0; g < kMaxGears; ++g) {
        GearRecord& gear = gears[g];
        gear = GearRecord();
        if (g >= count) continue;
        gear.ratio = slots[g].ratio;
        gear.downShiftRevs = slots[g].downShiftRevs;
        gear.upShiftRevs = slots[g].upShiftRevs;
        gear.upShiftRevsLow = slots[g].upShiftRevsLow;
        const f32 turn = finalDrive * gear.ratio;
        // Revs per minute become radians per second, then go through the gearing: 10000 revs with
        // ratio 5 and final drive 10 give about 20.9. A negative ratio gives a negative speed.
        gear.wheelSpeedAtMax = turn != 0.0f ? maxRevs * 0.10471976f / turn : 0.0f;
    }
}

void Gearbox::Reset(i32 gear) {
    currentGear = targetGear = gear;
    clutch = 0.0f;
    changeTimer = 0.0f;
    timeSinceChange = 0.0f;
    directionMode = kForward;
    changing = 0;
    hold = 0;
    upShiftBlend = 1.0f;
}

void Gearbox::ChangeTo(i32 g) {
    if (g == targetGear || g < 0 || g >= gearCount) return;
    targetGear = g;
    changing = 1;
    // The interval between automatic changes runs from the request, not from its completion.
    // changeTimer is left alone, so a new target picked during a change finishes on the time
    // already run.
    timeSinceChange = 0.0f;
}

void Gearbox::ShiftUp() {
    if (targetGear < gearCount - 1) ChangeTo(targetGear + 1);
}

void Gearbox::ShiftDown() {
    if (targetGear > 0) ChangeTo(targetGear - 1);
}

void Gearbox::SetDirection(i32 m) {
    if (m == directionMode) return;
    if (m == kReverse) {
        ChangeTo(0);
    } else if (m == kForward || m == kUncoupled) {
        ChangeTo(1);
    }
    directionMode = m;
}

i32 Gearbox::BestForceGear(f32 wheelSpeed) const {
    const SampledCurve* torque = body ? &body->engine.torque : nullptr;
    const f32 maxRevs = torque ? torque->range : 0.0f;
    const f32 maxCubed = maxRevs * maxRevs * maxRevs;
    i32 best = 1;
    bool found = false;
    f32 bestValue = 0.0f;
    for (i32 g = 1; g < gearCount; ++g) {
        const f32 r = Revs(g, wheelSpeed);
        if (!(r > 0.0f)) continue;
        // The fade favours a higher gear before the limit is reached. With a 10000 range and equal
        // torque, ratio 5 at 8000 revs scores 5 * 0.488 = 2.44, while ratio 3 at 4800 scores about
        // 2.67 and wins.
        const f32 fade = maxCubed > 0.0f ? 1.0f - r * r * r / maxCubed : 1.0f;
        const f32 value = (torque ? torque->Evaluate(r) : 0.0f) * Ratio(g) * fade;
        // Equal values go to the higher gear. The found flag lets the first candidate in even when
        // its value is negative, as it is past the torque range with positive torque.
        if (!found || value >= bestValue) {
            best = g;
            bestValue = value;
            found = true;
        }
    }
    return best;
}

i32 Gearbox::ShiftPointGear(f32 wheelSpeed) const {
    if (currentGear <= 0) return 1;
    i32 g = currentGear;
    while (g > 1 && g < gearCount && Revs(g, wheelSpeed) < gears[g].downShiftRevs) --g;
    // Starts from the gear the down-shifts left and may climb several gears in one call. With the
    // default table, gear 2 at wheel speed 10 turns 2865 revs, below 4000, so it drops to gear 1
    // at 4775 and stays there.
    while (g < gearCount - 1) {
        const GearRecord& gear = gears[g];
        const f32 upAt = gear.upShiftRevs * upShiftBlend + (1.0f - upShiftBlend) * gear.upShiftRevsLow;
        if (!(Revs(g, wheelSpeed) > upAt)) break;
        ++g;
    }
    return g;
}

void Gearbox::Update(f32 engineRevs, f32 wheelSpeed, f32 dt) {
    if (mode != kPlayer && directionMode != kReverse && !hold) {
        if (directionMode == kForward) {
            const i32 choice = mode == kBestForce ? BestForceGear(wheelSpeed) : ShiftPointGear(wheelSpeed);
            // A choice equal to the current gear is ignored, so a change under way is not called
            // back.
            if (choice != targetGear && choice != currentGear && timeSinceChange > minChangeInterval) {
                ChangeTo(choice);
            }
        } else if (directionMode == kUncoupled) {
            SetDirection(kForward);
        }
    }
    if (changing) {
        changeTimer += dt;
        if (changeTimer > changeTime || (mode == kPlayer && changeTimer > kPlayerChangeTime)) {
            currentGear = targetGear;
            changeTimer = 0.0f;
            changing = 0;
        }
    }
    timeSinceChange += dt;

    f32 target;
    if (changing || directionMode == kUncoupled) {
        target = 0.0f;
    } else if (body && body->throttle != 0.0f) {
        target = 1.0f;
    } else {
        // The share of the engine's revs that the wheel turns it at; a
        // stopped engine is driven by any turning wheel.
        const f32 driven = Revs(currentGear, wheelSpeed);
        target = engineRevs > 0.0f ? gearbox::Clamp01(driven / engineRevs) : (driven > 0.0f ? 1.0f : 0.0f);
    }
    if (changeTime > 0.0f) {
        // The clutch crosses its full range in changeTime. With 0.2 s, a player's 0.15 s change
        // takes it from 1 down to only about 0.25 before it closes again.
        const f32 move = dt / changeTime;
        if (clutch < target) {
            clutch = clutch + move < target ? clutch + move : target;
        } else if (clutch > target) {
            clutch = clutch - move > target ? clutch - move : target;
        }
    } else {
        clutch = target;
    }
    clutch = gearbox::Clamp01(clutch);
}

void Gearbox::SaveState(u8* record) const {
    // LoadState reads these words in the same order, so the two must change together with
    // kStateWords.
    PhysicsState::Writer w{record};
    w.I32(currentGear);
    w.I32(targetGear);
    w.F32(clutch);
    w.F32(changeTimer);
    w.F32(timeSinceChange);
    w.I32(directionMode);
    w.U32(changing);
}

bool Gearbox::LoadState(const u8* record) {
    PhysicsState::Reader r{record};
    const i32 current = r.I32(), target = r.I32();
    const f32 clutchValue = r.F32(), timer = r.F32(), since = r.F32();
    const i32 direction = r.I32();
    const u32 changingFlag = r.U32();
    // Gears 0 and 1 pass even when the table is shorter, since the direction and automatic choices
    // fall back on them.
    const auto gearOk = [this](i32 g) { return g >= 0 && (g < gearCount || g <= 1); };
    if (!gearOk(current) || !gearOk(target) || direction < kForward || direction > kUncoupled ||
        !std::isfinite(clutchValue) || !std::isfinite(timer) || !std::isfinite(since) || changingFlag > 1) {
        return false;
    }
    currentGear = current;
    targetGear = target;
    clutch = clutchValue;
    changeTimer = timer;
    timeSinceChange = since;
    directionMode = direction;
    changing = changingFlag;
    return true;
}
