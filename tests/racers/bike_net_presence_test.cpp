// A bike's presence in a network session, with a session held in the
// test: an idle player paused after "bike/idle_pause_time", the pause fade
// rising and falling by its rate, a player back in the pits put into the
// pit lane once, and the entrant kind from the session's slot.
#include <gtest/gtest.h>

#include <vector>

#include "core/input/pads.h"
#include "race/state/bike_session.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bike_tweaks.h"
#include "tests/racers/race_pads.h"
#include "tests/support/tweak_values_guard.h"

namespace bike_net_presence_test {

// Runs Bike::UpdateNetPresence against a session whose slot and player the tests fill in directly.
// The fixture publishes that session through NetBikeSessions::current, and a test then changes the
// slot, player, pad or bike, calls Step() and reads what the update left in the bike and the
// entrant. Ids carry the seat in their low bits: with the local player id 0x40, 0x41 is seat 1 on
// this machine, while 0x81 belongs to another. FindPlayerById answers with the same player
// whatever the id, so the id asked for is checked through the recorded lookups.
class StandInSession : public NetBikeSession {
public:
    bool Running() const override { return true; }
    bool BuiltInLocal() const override { return builtIn; }
    u16 LocalPlayerId() const override { return localId; }
    const NetBikeSlot* Slot(i32 index) const override { return index == 0 ? &slot : nullptr; }
    const NetSessionPlayer* FindPlayerById(u16 id) const override {
        lookups.push_back(id);
        return found ? &player : nullptr;
    }
    // Copies the name alone, so the marker number and the cleared seeThrough that the empty-seat
    // test expects have to come from the update itself.
    void ApplySeat(const NetSeat& seat, Entrant* entrant) override { entrant->secondName = seat.secondName; }

    bool builtIn = false;
    u16 localId = 0x40;
    NetBikeSlot slot;
    NetSessionPlayer player;
    bool found = true;
    mutable std::vector<u16> lookups;
};

class BikeNetPresenceTest : public ::testing::Test {
protected:
    // The entrant starts with a name because an empty one makes the update fill the seat from the
    // session, which only one test wants.
    void SetUp() override {
        entrant.kind = kEntrantLocalPlayer;
        entrant.controllerIndex = 0;
        entrant.secondName = "Rider";
        bike.entrant = &entrant;
        bike.index = 0;
        bike.lapLimit = 3;
        bike.markerNumber = 1;
        session.slot.id = 0x41;  // the local machine's seat 1
        session.slot.secondId = 0x41;
        NetBikeSessions::current = &session;
    }
    // The session is a member of the fixture, so the global pointer would dangle once the test
    // object is destroyed.
    void TearDown() override {
        NetBikeSessions::current = nullptr;
    }
    // Clears inactive first, so a 1 afterwards was set by this step and not left over from the one
    // before.
    void Step() {
        bike.inactive = 0;
        Bike::UpdateNetPresence(&bike);
    }

    RacersTest::RacePads pads_{RaceClock::kRacing};
    TestSupport::TweakValuesGuard guard_{{"bike/"}};
    StandInSession session;
    Entrant entrant;
    Bike bike;
};

TEST_F(BikeNetPresenceTest, AnIdlePlayerIsPausedAfterTheIdleTime) {
    // The time is counted in steps, and the counter has to pass it: after 30 steps it stands at 30
    // and the bike still runs, and the 31st step pauses it.
    BikeTweaks::idlePauseTime.Set(30);
    for (i32 i = 0; i < 30; ++i) Step();
    EXPECT_EQ(bike.idleCounter, 30);
    EXPECT_EQ(bike.netPaused, 0);
    EXPECT_EQ(bike.inactive, 0);
    Step();
    EXPECT_EQ(bike.netPaused, 1);
    EXPECT_EQ(bike.inactive, 1);
    // A touch of the pad wakes the bike.
    Pads::Get(0)->state.accelerate = 10;
    Step();
    EXPECT_EQ(bike.idleCounter, 0);
    EXPECT_EQ(bike.netPaused, 0);
    // Moving, or before the race, nobody is idle.
    Pads::Get(0)->state.accelerate = 0;
    // Forty steps would be more than enough to pause an idle bike, so here only the speed keeps it
    // awake; below, at speed 0, only the phase does.
    bike.displaySpeed = 3.0f;
    for (i32 i = 0; i < 40; ++i) Step();
    EXPECT_EQ(bike.netPaused, 0);
    bike.displaySpeed = 0.0f;
    RaceClock::phase = RaceClock::kStartingLights;
    for (i32 i = 0; i < 40; ++i) Step();
    EXPECT_EQ(bike.netPaused, 0);
}

TEST_F(BikeNetPresenceTest, ThePauseFadeRisesAndFallsByItsRate) {
    BikeTweaks::netPauseFadeRate.Set(50.0f);
    BikeTweaks::netPauseFadeMax.Set(120.0f);
    // The update derives the kind from the slot, so the slot's ids have to name another machine as
    // well, or the bike would turn local again.
    entrant.kind = kEntrantRemoteHuman;
    session.slot.id = session.slot.secondId = 0x81;  // another machine's
    bike.framesSinceNetUpdate = 301;
    std::vector<i32> fades;
    for (i32 i = 0; i < 4; ++i) {
        Step();
        fades.push_back(bike.pauseFade);
        // The bike is inactive from the first step, while the fade is still rising.
        EXPECT_EQ(bike.inactive, 1);
    }
    bike.framesSinceNetUpdate = 0;
    bike.netPaused = 0;
    for (i32 i = 0; i < 4; ++i) {
        Step();
        fades.push_back(bike.pauseFade);
    }
    // Rising by 50 a step gives 50, 100, then 150 held at the maximum of 120; falling gives 70,
    // 20, then -30 held at 0.
    EXPECT_EQ(fades, (std::vector<i32>{50, 100, 120, 120, 70, 20, 0, 0}));
}

TEST_F(BikeNetPresenceTest, APlayerBackInThePitsIsPutIntoThePitLaneOnce) {
    entrant.kind = kEntrantRemoteHuman;
    session.slot.id = session.slot.secondId = 0x83;
    bike.framesSinceNetUpdate = 400;
    bike.netPlayerFound = 0;
    // Starts away from zero so that the reset by the step can be seen.
    bike.netPitCounter = 9;
    session.player.state = 7;
    bike.position = Vec3(5, 5, 5);
    Step();
    EXPECT_EQ(bike.netPitCounter, 0);
    EXPECT_EQ(bike.inactive, 0) << "active for the step it is placed";
    EXPECT_EQ(bike.startPosition.x, bike.position.x) << "placed";
    EXPECT_EQ(bike.netPlayerFound, 1);
    // 0x83 without its seat, 3, is 0x80.
    EXPECT_EQ(session.lookups.front(), 0x80) << "looked up by the id without its seat";
    // Position and start position are made to differ, so a second placing would show as a start x
    // other than 1.
    bike.position = Vec3(5, 5, 5);
    bike.startPosition = Vec3(1, 1, 1);
    Step();
    EXPECT_EQ(bike.inactive, 1);
    EXPECT_EQ(bike.startPosition.x, 1.0f) << "not placed twice";
}

TEST_F(BikeNetPresenceTest, AnEmptySeatIsFilledFromTheSession) {
    // The empty name is what asks for the seat to be filled. Slot id 0x41 less the player id 0x40
    // picks seats[1].
    entrant.secondName = "";
    entrant.seeThrough = 1;
    session.player.seats[1].valid = 1;
    session.player.seats[1].markerNumber = 17;
    session.player.seats[1].secondName = "Seated";
    Step();
    EXPECT_STREQ(entrant.secondName, "Seated");
    EXPECT_EQ(bike.markerNumber, 17);
    EXPECT_EQ(entrant.seeThrough, 0);
    // A slot nobody rides hides the bike.
    session.slot.secondId = 0;
    Step();
    EXPECT_EQ(bike.inactive, 1);
    EXPECT_EQ(bike.hidden, 1);
}

TEST_F(BikeNetPresenceTest, TheEntrantKindFollowsTheSlot) {
    // Two questions decide the kind. The id without its seat, compared with 0x40, tells local from
    // remote; the computer flag, or two ids that differ, makes the rider a computer. So 0x80 with
    // 0x90 is a remote computer even with the flag at 0.
    const struct {
        u16 id, secondId;
        u8 computer;
        i32 kind;
    } cases[] = {
        {0x41, 0x41, 0, kEntrantLocalPlayer},
        {0x42, 0x42, 1, kEntrantComputer},
        {0x40, 0x44, 0, kEntrantComputer},  // ids that differ: a computer rider
        {0x81, 0x81, 0, kEntrantRemoteHuman},
        {0x81, 0x81, 1, kEntrantRemoteComputer},
        {0x80, 0x90, 0, kEntrantRemoteComputer},
    };
    for (const auto& c : cases) {
        session.slot.id = c.id;
        session.slot.secondId = c.secondId;
        session.slot.computer = c.computer;
        // Reset for each case, so that the result comes from this slot and not from the kind the
        // previous case left.
        entrant.kind = kEntrantLocalPlayer;
        Step();
        EXPECT_EQ(entrant.kind, c.kind) << std::hex << c.id << " " << c.secondId << " " << int(c.computer);
    }
}

}  // namespace bike_net_presence_test
