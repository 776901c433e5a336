// A fallen rider's contact processing over small sets of contact records:
// opposed contacts, the strongest impact, the push's combination, the motion
// kept after a push out of a wall, and the bounces with their countdown.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "racers/rider.h"
#include "racers/rider_tweaks.h"
#include "tests/racers/rider_fixture.h"

namespace rider_contacts_test {

using rider_fixture::Name;
using rider_fixture::RiderFixture;

// Drives a fallen rider's ResolveContacts with hand-made contact records and checks what it does
// to the records, the impact, the position and the animation row. Touching builds a record, and
// Lying puts a rider in a named fall row with those records and a chosen motion for its last step.
// That motion is held as position less lastPosition, so the tests read the result from the same
// difference. Two fields gate the work: fallTimer holds off pushes while it runs, and
// bounceCountdown holds off a further bounce. ActionNamed finds the row by exact name, or gives
// null.
const RiderAnim* ActionNamed(const char* name) {
    for (u32 i = 0; i < RiderAnims::kActionRows; ++i) {
        if (std::strcmp(RiderAnims::ActionTable()[i].name, name) == 0) return &RiderAnims::ActionTable()[i];
    }
    return nullptr;
}

// The defaults describe a barrier or road contact. The tests make a bike's contact with material
// -1, word 1 and kind 2; a word other than 0 marks a contact from a body.
RiderContactRecord Touching(i32 material, f32 depth, const Vec3& normal, u32 word = 0, i32 kind = 7) {
    RiderContactRecord r;
    r.touching = 1;
    r.material = material;
    r.depth = depth;
    r.normal = normal;
    r.word = word;
    r.kind = kind;
    return r;
}

// A rider lying in a fall row with the records given, its last step's motion
// from lastPosition to position.
class RiderContacts : public ::testing::Test {
protected:
    // Sets the row directly, without going through a request. Both timers start at zero, so pushes
    // and bounces may happen at once; a test that wants them held off sets the timer after this
    // call.
    Rider* Lying(const char* rowName, std::vector<RiderContactRecord> records, const Vec3& motion) {
        Rider* r = fixture_.Make();
        r->row = ActionNamed(rowName);
        // Not an ASSERT, because a fatal check can only stand in a function that returns void.
        EXPECT_NE(r->row, nullptr) << rowName;
        r->shape->Records().assign(records.begin(), records.end());
        r->position = Vec3(0, 0, 0);
        // With the position at zero, a motion of (0.5, 0, 0) gives a lastPosition of (-0.5, 0, 0).
        r->lastPosition = r->position - motion;
        r->fallTimer = 0;
        r->bounceCountdown = 0;
        return r;
    }
    RiderFixture fixture_;
};

// Two contacts are opposed when their normals face each other, as (0, 1, 0) and (0, -1, 0) do. The
// one at depth 0.2 is then dropped and the one at 0.1 stays. A contact from a body is not weighed
// against the road, so both stay.
TEST_F(RiderContacts, OpposedContactsDropTheDeeperOne) {
    struct Case {
        const char* what;
        Vec3 second;
        u32 secondWord;
        bool firstKept, secondKept;
    };
    const Case cases[] = {
        {"facing each other", Vec3(0, -1, 0), 0, true, false},
        {"at right angles", Vec3(1, 0, 0), 0, true, true},
        {"one from a body", Vec3(0, -1, 0), 1, true, true},
    };
    for (const Case& c : cases) {
        Rider* r = Lying("extend1_1", {Touching(1, 0.1f, Vec3(0, 1, 0)), Touching(1, 0.2f, c.second, c.secondWord)},
                         Vec3::zero);
        r->fallTimer = 30;  // nothing pushes the rider out of the road yet
        r->ResolveContacts();
        EXPECT_EQ(r->shape->Records()[0].touching != 0, c.firstKept) << c.what;
        EXPECT_EQ(r->shape->Records()[1].touching != 0, c.secondKept) << c.what;
    }
}

TEST_F(RiderContacts, TheStrongestImpactIsABikesDeepestUnderTheFallRows) {
    struct Case {
        const char* row;
        bool felt;
    };
    const Case cases[] = {{"lowside_beg", true}, {"highside_beg", true}, {"extend1_1", true}, {"tumble1", true},
                          {"recover1", false}, {"rebound_1_2", false}};
    int object = 0;
    for (const Case& c : cases) {
        // The wall is far deeper than either bike contact, yet it must not count as the impact. Of
        // the two bikes the one at 0.09 wins, and the expected 0.3 is the square root of that
        // depth; 0.04 would give 0.2.
        RiderContactRecord near = Touching(-1, 0.04f, Vec3(0, 0, 1), 1, 2);
        RiderContactRecord deep = Touching(-1, 0.09f, Vec3(1, 0, 0), 1, 2);
        RiderContactRecord wall = Touching(9, 0.5f, Vec3(0, 1, 0), 0, 7);
        deep.object = &object;
        deep.point = Vec3(1, 2, 3);
        Rider* r = Lying(c.row, {near, deep, wall}, Vec3::zero);
        // The impact is taken even while the timer holds off the pushes.
        r->fallTimer = 30;
        r->ResolveContacts();
        if (c.felt) {
            EXPECT_FLOAT_EQ(r->impact, 0.3f) << c.row;
            EXPECT_EQ(r->impactObject, &object) << c.row;
            EXPECT_FLOAT_EQ(r->impactPoint.z, 3.0f) << c.row;
        } else {
            EXPECT_EQ(r->impact, 0.0f) << c.row;
        }
    }
}

// Opposite signs add: -0.2 and 0.3 give 0.1. Of two positive pushes the larger stays, so 0.4 and
// 0.3 give 0.4. In both cases with two negative ones the result is the second argument: -0.4 and
// then -0.1 give -0.1, so the order of the arguments counts.
TEST_F(RiderContacts, PushesTheSameWayKeepTheLargestOppositeOnesAdd) {
    struct Case {
        f32 total, push, result;
    };
    const Case cases[] = {
        {0.0f, 0.3f, 0.3f},  {0.2f, 0.3f, 0.3f},   {0.4f, 0.3f, 0.4f},   {-0.2f, 0.3f, 0.1f},
        {0.0f, -0.3f, -0.3f}, {0.5f, -0.3f, 0.2f}, {-0.2f, -0.3f, -0.3f}, {-0.4f, -0.1f, -0.1f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Rider::CombinePush(c.total, c.push), c.result) << c.total << " + " << c.push;
    }
}

TEST_F(RiderContacts, AWallKeepsAFifthOfTheMotionIntoItTwoWallsATenthASlideStopsDead) {
    struct Case {
        const char* what;
        i32 walls;
        Vec3 motion;
        f32 kept;  // of the motion's length, along it
    };
    const Case cases[] = {
        {"straight into one wall", 1, Vec3(0, -1, 0), 0.2f},
        {"straight into two walls", 2, Vec3(0, -1, 0), 0.1f},
        {"along the wall", 1, Vec3(1, 0, 0), 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<RiderContactRecord> records;
        // Depth 0 means there is no push, which leaves the change of motion as the only effect.
        // Each wall gets its own material number, 8 and then 9.
        for (i32 k = 0; k < c.walls; ++k) records.push_back(Touching(8 + k, 0.0f, Vec3(0, 1, 0)));
        // A rebound row does not bounce again, so the row stays and only the wall's effect on the
        // motion is seen.
        Rider* r = Lying("rebound_1_2", records, c.motion);
        r->ResolveContacts();
        // What remains of the motion: straight into one wall, -1 in y becomes -0.2, and with two
        // walls -0.1.
        const Vec3 next = r->position - r->lastPosition;
        EXPECT_NEAR(next.x, c.motion.x * c.kept, 1e-6f) << c.what;
        EXPECT_NEAR(next.y, c.motion.y * c.kept, 1e-6f) << c.what;
        // Each wall record is used up by the call.
        for (const RiderContactRecord& rec : r->shape->Records()) EXPECT_EQ(rec.touching, 0) << c.what;
    }
    // The push moves the rider out first.
    Rider* r = Lying("rebound_1_2", {Touching(10, 0.25f, Vec3(0, 1, 0))}, Vec3::zero);
    r->ResolveContacts();
    // The push is the depth along the normal: 0.25 times (0, 1, 0).
    EXPECT_FLOAT_EQ(r->position.y, 0.25f);
}

TEST_F(RiderContacts, ABikeNeitherPushesNorBouncesTheRiderWhileItLeavesItsOwn) {
    Rider* r = Lying("extend1_1", {Touching(-1, 0.1f, Vec3(1, 0, 0), 1, 2)}, Vec3(0.5f, 0, 0));
    r->fallTimer = 5;
    r->ResolveContacts();
    EXPECT_FLOAT_EQ(r->position.x, 0.0f);
    EXPECT_STREQ(Name(r), "extend1_1");
    // The record was not used up while the timer ran, so the same contact pushes the rider as soon
    // as it reaches zero.
    r->fallTimer = 0;
    r->ResolveContacts();
    EXPECT_FLOAT_EQ(r->position.x, 0.1f) << "pushed out";
    // lastPosition moves with the push, from -0.5 to -0.4. A bike's push therefore adds no speed
    // and, unlike a wall, takes none away.
    EXPECT_FLOAT_EQ(r->position.x - r->lastPosition.x, 0.5f) << "the motion kept";
}

TEST_F(RiderContacts, AHitBouncesFastOrSlowAndTheCountdownHoldsOffTheNext) {
    struct Case {
        const char* what;
        f32 speed;  // the step's motion
        i32 countdown;
        u32 category;  // 0: no bounce
    };
    // Read from the tweak, so the cases keep their places around the threshold when its value is
    // changed. A speed equal to it already counts as fast.
    const f32 slow = RiderTweaks::slowReboundVel.Get();
    const Case cases[] = {
        {"fast", slow * 2.0f, 0, RiderAnims::kRebound},
        {"slow", slow * 0.5f, 0, RiderAnims::kSlowBounce},
        {"just at the threshold", slow, 0, RiderAnims::kRebound},
        {"within the countdown", slow * 2.0f, 50, 0},
    };
    for (const Case& c : cases) {
        // A barrier hit during a fall row.
        Rider* r = Lying("extend1_1", {Touching(9, 0.0f, Vec3(0, 1, 0))}, Vec3(c.speed, 0, 0));
        r->bounceCountdown = c.countdown;
        r->ResolveContacts();
        if (c.category == 0) {
            EXPECT_STREQ(Name(r), "extend1_1") << c.what;
            // ResolveContacts leaves a running countdown as it is; Update is what lowers it, as
            // the end of this test shows.
            EXPECT_EQ(r->bounceCountdown, c.countdown) << c.what;
        } else {
            ASSERT_NE(r->row, nullptr) << c.what;
            EXPECT_EQ(r->row->Category(), c.category) << c.what << ": " << Name(r);
            // A bounce starts the countdown again from the tweak's value, which holds off the next
            // one.
            EXPECT_EQ(r->bounceCountdown, RiderTweaks::maxCollisionRepeat.Get()) << c.what;
        }
    }
    // A bounce row does not bounce again, nor does a barrier outside the fall rows.
    for (const char* row : {"rebound_1_2", "recover1"}) {
        Rider* r = Lying(row, {Touching(9, 0.0f, Vec3(0, 1, 0))}, Vec3(1, 0, 0));
        r->ResolveContacts();
        EXPECT_STREQ(Name(r), row);
        EXPECT_EQ(r->bounceCountdown, 0);
    }
    // The countdown runs one a step.
    Rider* r = Lying("extend1_1", {}, Vec3::zero);
    r->bounceCountdown = 3;
    r->Update();
    EXPECT_EQ(r->bounceCountdown, 2);
}

TEST_F(RiderContacts, ARowOutsideTheFallsLeavesTheRecordsAlone) {
    // The rider keeps the row the fixture gave it, which is not a fall row. A push from this
    // record would have moved it 0.5 in y, the axis compared below.
    Rider* r = fixture_.Make();
    r->shape->Records() = {Touching(9, 0.5f, Vec3(0, 1, 0))};
    r->ResolveContacts();
    EXPECT_EQ(r->shape->Records()[0].touching, 1);
    EXPECT_EQ(r->position.y, r->lastPosition.y);
}

}  // namespace rider_contacts_test
