// Rumble levels reaching a controller: the virtual controller records every
// motor call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "career/player_settings.h"
#include "core/input/controller_config.h"
#include "core/input/rumble.h"
#include "core/tweak/tweak_kinds.h"
#include "pads_fixture.h"
#include "platform/input/virtual_controller.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"

namespace {

using Plat::Input::VirtualController;

// Attaches a virtual controller, ties it to player 0's first controller slot and checks which
// motor calls come out of Pads::SendRumble, Pads::Update and the bike rumble. The order in SetUp
// matters: the device has to be attached before it can be enumerated, and the four parts of its
// GUID have to be in the settings before Pads::Init runs. The call log is cleared last, so a test
// counts its own sends from zero. TearDown goes the other way, shutting Pads down while the
// controller is still attached.
struct RumblePad : PadsFixture {
    void SetUp() override {
        PadsFixture::SetUp();
        Plat::Input::Init();
        ASSERT_TRUE(controller.Attach(true));
        i32 p[4];
        // The device just attached is taken to be the last one enumerated, so back() picks it even
        // when others are listed before it.
        Controller::PortionsFromGuid(Plat::Input::EnumDevices().back().instance, p);
        Setting("PCcontrol/0/controller0/portion0", std::to_string(p[0]));
        Setting("PCcontrol/0/controller0/portion1", std::to_string(p[1]));
        Setting("PCcontrol/0/controller0/portion2", std::to_string(p[2]));
        Setting("PCcontrol/0/controller0/portion3", std::to_string(p[3]));
        Pads::Init();
        Pads::Update();
        ASSERT_TRUE(P(0).CanRumble());
        controller.rumbleCalls.clear();
    }
    void TearDown() override {
        Pads::Shutdown();
        controller.Detach();
        PadsFixture::TearDown();
    }
    // Magnitude 0..65535 of a level as the motor gets it.
    static u16 Motor(f32 level) { return u16(u32(i32(level * 10000)) * 65535u / 10000u); }

    VirtualController controller;
};

TEST_F(RumblePad, ThresholdStartAndStop) {
    struct Case {
        f32 level;
        bool sent;
    };
    // The order of the rows matters, since a level is judged against what the pad is already
    // playing. After 0.5, a step to 0.55 is too small to send, while 0.61 is 0.11 away from the
    // 0.5 still running and goes out. Zero stops a running motor but is not sent twice, and 0.05
    // is sent from rest although the same step was held back above.
    const Case cases[] = {{0.5f, true}, {0.55f, false}, {0.61f, true}, {0.65f, false}, {0.0f, true},
                          {0.0f, false}, {0.05f, true}};
    for (const Case& c : cases) {
        const size_t before = controller.rumbleCalls.size();
        Pads::SendRumble(Pads::Get(0), c.level, 0);
        ASSERT_EQ(controller.rumbleCalls.size(), before + (c.sent ? 1 : 0)) << c.level;
        if (c.sent) {
            // The second argument of SendRumble drives the high motor. Level 0.5 becomes 5000 *
            // 65535 / 10000, which truncates to 32767.
            EXPECT_EQ(controller.rumbleCalls.back().high, Motor(c.level)) << c.level;
            EXPECT_EQ(controller.rumbleCalls.back().low, 0) << c.level;
        }
    }
    // The last row left the small effect running at 0.05; the large one was given only zeros, so
    // it has not started.
    const InputDevice& dev = *P(0).devices[0];
    EXPECT_TRUE(dev.smallEffect.playing);
    EXPECT_FALSE(dev.largeEffect.playing);
}

TEST_F(RumblePad, BothMotorsRunAtTheShortPeriodOnceSet) {
    InputDevice& dev = *P(0).devices[0];
    EXPECT_TRUE(dev.smallEffect.present);
    EXPECT_EQ(dev.smallEffect.periodUs, 50000u);
    EXPECT_EQ(dev.largeEffect.periodUs, 100000u);
    Pads::SendRumble(Pads::Get(0), 0.3f, 0.7f);
    // The first send brings the large effect from 100000 down to the small one's 50000.
    EXPECT_EQ(dev.largeEffect.periodUs, 50000u);
    EXPECT_EQ(dev.largeEffect.magnitude, 7000);
    // Both levels travel in one motor call, not one call per motor.
    ASSERT_EQ(controller.rumbleCalls.size(), 1u);
    EXPECT_EQ(controller.rumbleCalls.back().low, Motor(0.7f));
    EXPECT_EQ(controller.rumbleCalls.back().high, Motor(0.3f));
}

TEST_F(RumblePad, StaleRumbleStopsAfterSixSteps) {
    Pads::SendRumble(Pads::Get(0), 0.8f, 0.8f);
    ASSERT_EQ(controller.rumbleCalls.size(), 1u);
    int stoppedAt = -1;
    // The bound of 12 ends the search if the motors never stop; stoppedAt then stays -1 and the
    // check below fails.
    for (int step = 1; step <= 12 && stoppedAt < 0; ++step) {
        Pads::Update();
        const auto& last = controller.rumbleCalls.back();
        if (last.low == 0 && last.high == 0) stoppedAt = step;
    }
    // The age passes 6 on the seventh step; the eighth update stops the motors.
    EXPECT_EQ(stoppedAt, 8);
    const size_t calls = controller.rumbleCalls.size();
    for (int step = 0; step < 5; ++step) Pads::Update();
    EXPECT_EQ(controller.rumbleCalls.size(), calls);  // nothing more to stop
}

TEST_F(RumblePad, RumbleSwitchedOffSendsNothing) {
    Setting("rumble/on", "off");
    Pads::SendRumble(Pads::Get(0), 0.8f, 0.8f);
    EXPECT_TRUE(controller.rumbleCalls.empty());
    // The age of 1 comes from the single Pads::Update in SetUp. A send that is switched off does
    // not set it back to 0.
    EXPECT_EQ(P(0).rumbleAge, 1);
}

TEST_F(RumblePad, BikeWithStrengthZeroLetsThePadStop) {
    TweakInt& strength = PlayerSettings::For(0).rumble;  // player 0's own setting
    // The reference points at the player's live setting, so the old value is kept and put back at
    // the end for later tests.
    const i32 savedStrength = strength.value;
    Entrant entrant;
    Bike bike;
    bike.entrant = &entrant;
    bike.lapLimit = 3;
    bike.collisionKind = 0;
    bike.collisionStrength = 4;
    RaceClock::frame = 700;
    // The bike's rumble state has to exist before UpdateBike uses it, and is released again below.
    Rumble::CreateBikeState(&bike);
    Pads::Update();
    ++RaceClock::frame;
    Rumble::UpdateBike(&bike);
    ASSERT_FALSE(controller.rumbleCalls.empty());
    EXPECT_EQ(controller.rumbleCalls.back().low, Motor(1.0f));
    EXPECT_EQ(controller.rumbleCalls.back().high, Motor(0.5f));
    strength.value = 0;
    const size_t calls = controller.rumbleCalls.size();
    std::vector<size_t> counts;
    // With strength 0 UpdateBike no longer renews the rumble, so the age grows by one per
    // Pads::Update. It is 7 after the seventh step, and the eighth update sends the single stop.
    for (int step = 0; step < 10; ++step) {
        Pads::Update();
        ++RaceClock::frame;
        Rumble::UpdateBike(&bike);
        counts.push_back(controller.rumbleCalls.size() - calls);
    }
    // Nothing is sent for the bike; the pad stops itself once, at the first
    // update that finds its age above 6.
    EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(controller.rumbleCalls.back().low, 0);
    EXPECT_EQ(controller.rumbleCalls.back().high, 0);
    Rumble::ReleaseBikeState(&bike);
    RaceClock::frame = 0;
    strength.value = savedStrength;
}

}  // namespace
