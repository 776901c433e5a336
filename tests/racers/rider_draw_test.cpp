// The rules of drawing a rider for one view: the mesh a level of detail
// draws, the cockpit views that leave out their own rider, which riders go
// in the translucent call and which are drawn in two passes, the passes'
// render flags, and the nearest list position and distance a rider keeps
// over the views of a frame.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/lod/lod.h"
#include "race/state/entrant.h"
#include "racers/animation/anim_mesh.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/rider.h"
#include "racers/rider_draw.h"
#include "tests/racers/rider_fixture.h"

namespace rider_draw_test {

using rider_fixture::RiderFixture;

// Three meshes that read nothing: they stand for the shared meshes, whose
// identity is what the rules choose; drawing them draws nothing.
class RiderDrawRules : public ::testing::Test {
protected:
    // The fixture owns the meshes and RiderDraw's static table only borrows raw pointers. Each
    // slot gets a different object, so comparing pointers is enough to tell which level was
    // chosen.
    void SetUp() override {
        for (i32 k = 0; k < 3; ++k) {
            meshes_[k] = std::make_unique<AnimMesh>("(noassert)|no/such.animmesh", nullptr, u8(12), 0, 1);
            RiderDraw::meshes[k] = meshes_[k].get();
        }
    }
    // The table, the race flags and the list count are statics that outlive a test. GoogleTest
    // runs this before the fixture's members are destroyed, so the table is emptied while the
    // meshes it points to still exist.
    void TearDown() override {
        for (AnimMesh*& m : RiderDraw::meshes) m = nullptr;
        BikeDraw::raceFlags = 0;
        Lod::riderList.count = 0;
    }
    // Slot k backs RiderDraw::meshes[k]; a test may null the table's pointer without freeing the
    // mesh.
    std::unique_ptr<AnimMesh> meshes_[3];
};

TEST_F(RiderDrawRules, LevelsChooseLowMidHighAndNothingBelowOrPast) {
    struct Case {
        i32 level;
        i32 mesh;  // -1: none
    };
    // Levels 0 to 2 index the table directly; -1, -2 and 3 lie just outside it on both sides and
    // must give null instead of reading past the array.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {-1, -1}, {-2, -1}, {3, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(RiderDraw::MeshForLevel(c.level), c.mesh < 0 ? nullptr : RiderDraw::meshes[c.mesh]) << c.level;
    }
    RiderDraw::meshes[1] = nullptr;
    EXPECT_EQ(RiderDraw::MeshForLevel(1), nullptr) << "a missing mesh draws nothing";
}

TEST_F(RiderDrawRules, CockpitViewsLeaveOutTheirOwnRiderOnly) {
    Bike own, other;
    struct Case {
        i32 kind;
        const Bike* target;
        const Bike* rider;
        bool skipped;
    };
    // Both conditions have to hold: kind 3 or 4, and the rider's bike being the view's target. The
    // same kinds with another bike, and other kinds with the own bike, keep the rider.
    const Case cases[] = {
        {3, &own, &own, true},    {4, &own, &own, true},     {3, &own, &other, false},
        {4, &own, &other, false}, {0, &own, &own, false},    {17, &own, &own, false},
        {18, &own, &own, false},  {11, &own, &own, false},
    };
    for (const Case& c : cases) {
        LodCamera view;
        view.kind = c.kind;
        view.target = c.target;
        EXPECT_EQ(RiderDraw::SkippedInView(view, c.rider), c.skipped) << "kind " << c.kind;
    }
}

TEST_F(RiderDrawRules, TranslucencyFollowsTheEntrantTheRaceAndTheBike) {
    struct Case {
        const char* what;
        i32 kind;
        u32 raceFlags;
        u8 seeThrough;
        u8 bikeTranslucent;
        bool twoPasses;
        bool translucentCall;
    };
    // The two answers are separate. A ghost, or a local player under flag 0x20, takes two passes
    // yet stays in the solid call; only a see-through entrant or bike gives both. Flag 0x20 alone
    // changes nothing for a computer rider.
    const Case cases[] = {
        {"a computer rider", kEntrantComputer, 0, 0, 0, false, false},
        {"a ghost", kEntrantGhost, 0, 0, 0, true, false},
        {"a local rider", kEntrantLocalPlayer, 0, 0, 0, false, false},
        {"a local rider with the reposition screen", kEntrantLocalPlayer, 0x20, 0, 0, true, false},
        {"a computer rider with the reposition screen", kEntrantComputer, 0x20, 0, 0, false, false},
        {"a see-through entrant", kEntrantComputer, 0, 1, 0, true, true},
        {"a see-through bike", kEntrantComputer, 0, 0, 1, true, true},
    };
    for (const Case& c : cases) {
        Entrant entrant;
        entrant.kind = c.kind;
        entrant.seeThrough = c.seeThrough;
        Bike bike;
        bike.index = 0;
        bike.entrant = &entrant;
        bike.translucent = c.bikeTranslucent;
        // Set for every case, so the 0x20 of one row does not carry over into the next.
        BikeDraw::raceFlags = c.raceFlags;
        EXPECT_EQ(RiderDraw::IsTranslucent(&bike), c.twoPasses) << c.what;
        EXPECT_EQ(RiderDraw::InTranslucentCall(&bike), c.translucentCall) << c.what;
    }
}

TEST_F(RiderDrawRules, PassFlags) {
    struct Case {
        bool translucent;
        i32 pass;
        bool specular, shaderBlend;
        u32 flags;
    };
    // Every row keeps 0x1000000, and specular adds 0x40. Translucent pass 0 adds 0xC00, giving
    // 0x1000C40; pass 1 adds 0x12000 instead, giving 0x1012040, and a further 0x50000 without
    // shader blending, giving 0x1062040.
    const Case cases[] = {
        {false, 0, true, true, 0x1000040u},  {false, 0, false, true, 0x1000000u},
        {true, 0, true, true, 0x1000C40u},   {true, 1, true, true, 0x1012040u},
        {true, 1, true, false, 0x1062040u},  {true, 1, false, true, 0x1012000u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RiderDraw::PassFlags(c.translucent, c.pass, c.specular, c.shaderBlend), c.flags)
            << c.translucent << " pass " << c.pass;
    }
}

TEST_F(RiderDrawRules, TheListWalkSkipsMissingMeshesNegativeLevelsAndTheOtherCall) {
    RiderFixture fixture;
    Rider* solid = fixture.Make(kEntrantComputer);
    Rider* noLevel = fixture.Make(kEntrantComputer);
    Rider* seeThrough = fixture.Make(kEntrantComputer);
    seeThrough->bike->entrant->seeThrough = 1;
    LodEntry entries[3];
    Rider* riders[3] = {solid, noLevel, seeThrough};
    // The solid rider uses level 2, whose mesh is removed at the end of the test, and the
    // see-through one uses level 1, so each is skipped for a single reason.
    const i8 levels[3] = {2, -1, 1};
    for (u32 i = 0; i < 3; ++i) {
        entries[i].object = riders[i];
        entries[i].onScreen = 1;
        entries[i].meshLevel = levels[i];
        entries[i].distance = 10.0f + f32(i);
        // The list points at entries on this test's stack, which is why TearDown sets the count
        // back to zero.
        Lod::riderList.entries[i] = &entries[i];
    }
    Lod::riderList.count = 3;
    LodCamera view;
    // These meshes draw nothing visible, so nearestListIndex serves as the record of a draw: -1
    // means not drawn, otherwise it is the entry's place in the whole list, skipped entries
    // included. The see-through rider therefore gets 2, not 0.
    Riders::DrawAll(view, false);
    EXPECT_EQ(solid->nearestListIndex, 0);
    EXPECT_EQ(noLevel->nearestListIndex, -1) << "a negative level is not drawn";
    EXPECT_EQ(seeThrough->nearestListIndex, -1) << "a see-through rider waits for the translucent call";
    Riders::DrawAll(view, true);
    EXPECT_EQ(seeThrough->nearestListIndex, 2);
    EXPECT_EQ(solid->nearestListIndex, 0) << "a solid rider is not drawn again";

    RiderDraw::meshes[2] = nullptr;
    // Cleared by hand, since the 0 left by the first call would look like a fresh draw.
    solid->nearestListIndex = -1;
    Riders::DrawAll(view, false);
    EXPECT_EQ(solid->nearestListIndex, -1) << "its level's mesh is missing";
}

// Index and distance are kept as two independent minimums, so they may come from different views:
// after (3, 12.7) and (1, 30.0) the rider holds index 1 with distance 12. Distances are cut to
// whole numbers.
TEST_F(RiderDrawRules, TwoViewsLeaveTheNearerPositionAndDistance) {
    RiderFixture fixture;
    Rider* r = fixture.Make();
    EXPECT_EQ(r->nearestListIndex, -1);
    // Zero here means no distance yet; the first note has to replace it, although 12 is larger.
    EXPECT_EQ(r->nearestDistance, 0);
    r->NoteDrawn(3, 12.7f);
    EXPECT_EQ(r->nearestListIndex, 3);
    EXPECT_EQ(r->nearestDistance, 12);
    r->NoteDrawn(1, 30.0f);
    EXPECT_EQ(r->nearestListIndex, 1);
    EXPECT_EQ(r->nearestDistance, 12);
    r->NoteDrawn(5, 4.2f);
    EXPECT_EQ(r->nearestListIndex, 1);
    EXPECT_EQ(r->nearestDistance, 4);
    r->Reset();
    EXPECT_EQ(r->nearestListIndex, -1);
}

}  // namespace rider_draw_test
