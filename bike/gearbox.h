// The gearbox of a powered body: the gear table from the bike's
// parameters, the automatic choice for computer riders and players who do
// not shift by hand, the timing of each change, and the clutch (0 to 1)
// that the bike dynamics use to blend engine and wheel revs.
//
// Gear 0 is reverse/neutral, gear 1 first gear. The revs of gear g at the
// wheel's speed w are ratio(g) * final drive * w * 9.549296 (radians per
// second to revolutions per minute). The body calls Update once per
// physics sub-step with the engine's revs and its forward speed.
#pragma once

#include "core/types.h"

class PoweredBody;

struct GearRecord {
    f32 ratio = 0.0f;
    f32 downShiftRevs = 0.0f;
    f32 upShiftRevs = 0.0f;
    f32 upShiftRevsLow = 0.0f;   // the up-shift revs at the low end of the blend
    f32 wheelSpeedAtMax = 0.0f;  // the wheel's angular speed at the maximum revs
};

// What Gearbox::Setup takes.
struct GearboxDesc {
    static constexpr i32 kMaxGears = 10;
    struct Slot {
        f32 ratio = 0.0f;
        f32 downShiftRevs = 0.0f;
        f32 upShiftRevs = 0.0f;
        f32 upShiftRevsLow = 0.0f;
    };
    i32 gearCount = 0;
    Slot gears[kMaxGears];
    f32 finalDrive = 0.0f;
    f32 changeTime = 0.0f;
    f32 minChangeInterval = 0.0f;
};

class Gearbox {
public:
    static constexpr i32 kMaxGears = GearboxDesc::kMaxGears;
    static constexpr u32 kStateWords = 7;
    // Radians per second to revolutions per minute.
    static constexpr f32 kRevsPerRadian = 9.549296f;
    // In the player's mode a change takes at most this long.
    static constexpr f32 kPlayerChangeTime = 0.15f;

    enum Mode : i32 { kBestForce = 0, kShiftPoints = 1, kPlayer = 2 };
    enum Direction : i32 { kForward = 0, kReverse = 1, kUncoupled = 2 };

    // Five gears with ratios -6, 5, 3, 2, 1, shifting down at 4000 and up at
    // 10000 revs, final drive 10, change time 0.2, changes at least 0.1 s
    // apart.
    static void DefaultParams(GearboxDesc& desc);

    // Final drive and times from the record, then the gears.
    void Setup(const GearboxDesc& desc, f32 maxRevs);
    // Copies count records (at most kMaxGears) and works out each gear's
    // wheel speed at maxRevs (0 for a ratio of 0).
    void SetGears(const GearboxDesc::Slot* slots, i32 count, f32 maxRevs);
    // Both gears = gear; clutch, timers, direction and flags 0; blend 1.
    void Reset(i32 gear);
    // Starts a timed change to g when it differs from the target (a gear
    // outside the table is refused).
    void ChangeTo(i32 g);
    void ShiftUp();
    void ShiftDown();
    // Reverse (1) asks for gear 0, forward (0 or 2) for gear 1; nothing
    // when the direction is already m.
    void SetDirection(i32 m);
    void Update(f32 engineRevs, f32 wheelSpeed, f32 dt);

    // The gear's ratio; 0 outside the table.
    f32 Ratio(i32 g) const { return g >= 0 && g < gearCount ? gears[g].ratio : 0.0f; }
    f32 Revs(i32 g, f32 wheelSpeed) const { return Ratio(g) * finalDrive * wheelSpeed * kRevsPerRadian; }
    // The automatic choices: the gear of the largest drive (torque times
    // ratio, fading as the revs near the maximum), and the gear the shift
    // points give from the current one.
    i32 BestForceGear(f32 wheelSpeed) const;
    i32 ShiftPointGear(f32 wheelSpeed) const;

    // Current gear, target gear, clutch, change timer, time since the last
    // change, direction and the changing flag, as 7 little-endian words.
    void SaveState(u8* record) const;
    // Refuses (false, nothing changed) a record with a gear outside the
    // table, a direction out of range or a value that is not finite.
    bool LoadState(const u8* record);

    i32 mode = kShiftPoints;
    PoweredBody* body = nullptr;
    GearRecord gears[kMaxGears];
    i32 gearCount = 0;
    f32 finalDrive = 0.0f;
    f32 changeTime = 0.0f;
    f32 minChangeInterval = 0.0f;
    i32 currentGear = 0;
    i32 targetGear = 0;
    f32 clutch = 0.0f;
    f32 changeTimer = 0.0f;
    f32 timeSinceChange = 0.0f;
    i32 directionMode = kForward;
    u32 changing = 0;
    u32 hold = 0;  // no automatic change while set
    f32 upShiftBlend = 1.0f;
};
