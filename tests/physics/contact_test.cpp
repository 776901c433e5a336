// Contacts: the pool and its room for mirrors, mirrored pairs, and how a
// body drops and merges its contacts before resolving them.
#include <gtest/gtest.h>

#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/rigid_body.h"

namespace contact_test {

// A world contact for the body, as a pair test would make it.
Contact* WorldContact(RigidBody& body, const Vec3& lever, const Vec3& normal, f32 depth, f32 secondDepth = 0.0f) {
    Contact* c = ContactPool::Take(&body, nullptr);
    if (!c) return nullptr;
    c->lever = lever;
    c->normal = normal;
    c->depth = depth;
    c->secondDepth = secondDepth;
    Contact::AddMirror(c);
    return c;
}

Contact* PairContact(RigidBody& a, RigidBody& b, const Vec3& lever, const Vec3& normal, f32 depth) {
    Contact* c = ContactPool::Take(&a, &b);
    if (!c) return nullptr;
    c->lever = lever;
    c->otherLever = Vec3(1, 2, 3);
    c->normal = normal;
    c->planeD = 0.5f;
    c->depth = depth;
    c->secondDepth = depth * 2;
    c->friction = 0.25f;
    c->restitution = 0.125f;
    Contact::AddMirror(c);
    return c;
}

class ContactTest : public testing::Test {
protected:
    void SetUp() override { ContactPool::SetCapacity(CollisionWorld::kContactCapacity); }
    void TearDown() override { ContactPool::SetCapacity(CollisionWorld::kContactCapacity); }
};

TEST_F(ContactTest, PoolKeepsRoomForEveryMirror) {
    RigidBody a, b;
    // 1499 records taken, one of them with another body (1500 in use with
    // its mirror): nothing more fits.
    for (int i = 0; i < 1497; ++i) ASSERT_NE(ContactPool::Take(&a, nullptr), nullptr);
    ASSERT_NE(PairContact(a, b, Vec3::zero, Vec3(1, 0, 0), 0.1f), nullptr);
    ASSERT_NE(ContactPool::Take(&a, nullptr), nullptr);
    EXPECT_EQ(ContactPool::Taken(), 1499);
    EXPECT_EQ(ContactPool::PairTaken(), 1);
    EXPECT_EQ(ContactPool::FreeCount(), 0);
    EXPECT_EQ(ContactPool::Take(&a, nullptr), nullptr);
    EXPECT_EQ(ContactPool::Take(&a, &b), nullptr);

    // One record left: a world contact fits, a pair (two records) does not.
    ContactPool::Reset();
    for (int i = 0; i < 1499; ++i) ASSERT_NE(ContactPool::Take(&a, nullptr), nullptr);
    EXPECT_EQ(ContactPool::Take(&a, &b), nullptr);
    EXPECT_NE(ContactPool::Take(&a, nullptr), nullptr);
    EXPECT_EQ(ContactPool::TakeMirror(), nullptr);  // none was reserved
}

TEST_F(ContactTest, ResetFreesEverythingAndTakeClearsTheRecord) {
    RigidBody a;
    Contact* first = ContactPool::Take(&a, nullptr);
    first->material = 5;
    first->normalImpulse = 3.0f;
    ContactPool::Reset();
    EXPECT_EQ(ContactPool::Taken(), 0);
    Contact* again = ContactPool::Take(&a, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->material, 0u);
    EXPECT_EQ(again->normalImpulse, 0.0f);
    EXPECT_EQ(again->factor, 1.0f);
    EXPECT_EQ(again->next, nullptr);
}

TEST_F(ContactTest, PairContactLiesOnBothBodiesMirrored) {
    RigidBody a, b;
    a.ClearContactSummary();
    b.ClearContactSummary();
    Contact* c = PairContact(a, b, Vec3(0.5f, 0, 0), Vec3(0, 0, 1), 0.1f);
    ASSERT_EQ(a.contactCount, 1);
    ASSERT_EQ(b.contactCount, 1);
    EXPECT_EQ(a.contactHead, c);
    const Contact* m = b.contactHead;
    EXPECT_EQ(m->owner, &b);
    EXPECT_EQ(m->other, &a);
    EXPECT_EQ(m->normal, Vec3(0, 0, -1));
    EXPECT_EQ(m->planeD, -0.5f);
    EXPECT_EQ(m->lever, Vec3(1, 2, 3));
    EXPECT_EQ(m->otherLever, Vec3(0.5f, 0, 0));
    EXPECT_EQ(m->depth, 0.1f);
    EXPECT_EQ(m->secondDepth, 0.2f);
    EXPECT_EQ(m->friction, 0.25f);
    EXPECT_EQ(m->restitution, 0.125f);
}

// Two world contacts merge when their points are within the merge distance
// on every axis (the deeper survives, the later on a tie).
TEST_F(ContactTest, CloseWorldContactsMerge) {
    struct Case {
        Vec3 secondLever;
        f32 firstDepth, secondDepth;
        int survivors;
        f32 survivingDepth;
    };
    const Case cases[] = {
        {{0.2f, 0.2f, 0.2f}, 0.1f, 0.2f, 1, 0.2f},
        {{0.2f, 0.2f, 0.2f}, 0.3f, 0.2f, 1, 0.3f},
        {{0.3f, 0.0f, 0.0f}, 0.1f, 0.2f, 2, 0.1f},
        {{0.0f, 0.0f, -0.3f}, 0.1f, 0.2f, 2, 0.1f},
    };
    for (const Case& k : cases) {
        ContactPool::Reset();
        RigidBody body;
        WorldContact(body, Vec3::zero, Vec3(0, 1, 0), k.firstDepth);
        Contact* later = WorldContact(body, k.secondLever, Vec3(0, 1, 0), k.secondDepth);
        body.CollisionResponse(1.0f / 120.0f);
        EXPECT_EQ(body.contactCount, k.survivors);
        EXPECT_EQ(body.contactHead->depth, k.survivingDepth);
        EXPECT_EQ(body.staticContactCount, 2);
        (void)later;
    }
}

TEST_F(ContactTest, EqualDepthsKeepTheLaterContact) {
    RigidBody body;
    WorldContact(body, Vec3::zero, Vec3(0, 1, 0), 0.1f);
    Contact* later = WorldContact(body, Vec3(0.1f, 0, 0), Vec3(0, 1, 0), 0.1f);
    body.CollisionResponse(1.0f / 120.0f);
    ASSERT_EQ(body.contactCount, 1);
    EXPECT_EQ(body.contactHead, later);
}

TEST_F(ContactTest, KeepAllFlagStopsMerging) {
    RigidBody body;
    body.keepAllContacts = 1;
    WorldContact(body, Vec3::zero, Vec3(0, 1, 0), 0.1f);
    WorldContact(body, Vec3(0.1f, 0, 0), Vec3(0, 1, 0), 0.2f);
    body.CollisionResponse(1.0f / 120.0f);
    EXPECT_EQ(body.contactCount, 2);
}

// Touching the world from opposite sides (normals more than 95 degrees
// apart): the one less deep at the previous position survives, wherever
// the points are.
TEST_F(ContactTest, OpposedWorldContactsKeepTheSmallerSecondDepth) {
    RigidBody body;
    WorldContact(body, Vec3::zero, Vec3(0, 1, 0), 0.1f, 0.05f);
    Contact* below = WorldContact(body, Vec3(5, 0, 0), Vec3(0.0f, -0.996f, 0.0872f), 0.1f, 0.01f);
    body.CollisionResponse(1.0f / 120.0f);
    ASSERT_EQ(body.contactCount, 1);
    EXPECT_EQ(body.contactHead, below);
}

TEST_F(ContactTest, SeparatingContactsAreDropped) {
    RigidBody body;
    body.SetVelocities(Vec3(0, 1, 0), Vec3::zero);
    WorldContact(body, Vec3(0, -1, 0), Vec3(0, 1, 0), 0.1f);
    body.CollisionResponse(1.0f / 120.0f);
    EXPECT_EQ(body.contactCount, 0);
    EXPECT_EQ(body.staticContactCount, 0);
    EXPECT_FLOAT_EQ(body.airborneTime, 1.0f / 120.0f);
}

// A ground contact and a deeper contact with another body close to it:
// when the other body is moving away, its contact goes and the ground
// contact stays (merging first would have kept the deeper one and then
// dropped it, leaving the body with no ground under it).
TEST_F(ContactTest, MergingNeverKeepsAContactThatIsThenDropped) {
    RigidBody body, neighbour;
    body.ClearContactSummary();
    neighbour.ClearContactSummary();
    neighbour.SetVelocities(Vec3(2, 0, 0), Vec3::zero);
    Contact* ground = WorldContact(body, Vec3(0, -0.25f, 0), Vec3(0, 1, 0), 0.01f);
    PairContact(body, neighbour, Vec3(0.2f, 0, 0), Vec3(-1, 0, 0), 0.1f);
    body.CollisionResponse(1.0f / 120.0f);
    ASSERT_EQ(body.contactCount, 1);
    EXPECT_EQ(body.contactHead, ground);
    EXPECT_EQ(body.airborneTime, 0.0f);
}

}  // namespace contact_test
