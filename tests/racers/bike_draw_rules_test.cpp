// The bike drawing's choices that are not pictures: which bikes are drawn
// see-through and in which call, and how far down the list the shine and
// the damage highlight reach.
#include <gtest/gtest.h>

#include "core/tweak/tweak_kinds.h"
#include "graphics/lod/lod.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"

namespace bike_draw_rules_test {

TEST(BikeDrawRules, SeeThroughBikesAndTheirCall) {
    const struct {
        const char* what;
        i32 kind;
        u8 seeThrough;
        f32 pauseFade;
        u32 raceFlags;
        bool translucent, translucentCall;
    } cases[] = {
        {"a computer rider", kEntrantComputer, 0, 0.0f, 0, false, false},
        {"a ghost: see-through, drawn in the solid call", kEntrantGhost, 0, 0.0f, 0, true, false},
        {"the local rider being put back", kEntrantLocalPlayer, 0, 0.0f, BikeDraw::kRepositionOpen, true, false},
        {"a computer rider while a rider is put back", kEntrantComputer, 0, 0.0f, BikeDraw::kRepositionOpen, false,
         false},
        {"a see-through entrant", kEntrantComputer, 1, 0.0f, 0, true, true},
        {"a paused network bike", kEntrantRemoteHuman, 0, 0.5f, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Entrant e;
        e.kind = c.kind;
        e.seeThrough = c.seeThrough;
        Bike bike;
        bike.index = 3;
        bike.entrant = &e;
        BikeModel::Forget();
        BikeModel::Find(&bike)->pauseFade = c.pauseFade;
        BikeDraw::raceFlags = c.raceFlags;
        EXPECT_EQ(BikeModel::IsTranslucent(&bike), c.translucent);
        EXPECT_EQ(BikeModel::InTranslucentCall(&bike), c.translucentCall);
    }
    BikeDraw::raceFlags = 0;
    BikeModel::Forget();
}

TEST(BikeDrawRules, ShineAndDamageReachOnlyTheNearestOfTheList) {
    // With the defaults: shine within 20 units on the first ten bikes of
    // the list, damage within 15 units on the first three.
    const struct {
        f32 band, distance;
        f32 shine, damage;
    } cases[] = {
        {0.0f, 5.0f, 1.0f, 1.0f},
        {2.0f, 11.25f, 1.0f, 1.0f},    // 0.75 x 15: damage still full
        {2.5f, 11.25f, 1.0f, 0.5f},    // half way to the third's end
        {3.0f, 5.0f, 1.0f, 0.0f},      // the fourth nearest shows no damage even crashed
        {2.0f, 15.0f, 1.0f, 0.5f},     // half way out of the damage's reach
        {2.0f, 18.75f, 0.625f, 0.0f},  // (25 - 18.75) / 10 of the shine
        {9.0f, 15.0f, 1.0f, 0.0f},
        {9.0f, 20.0f, 0.5f, 0.0f},
        {9.0f, 25.0f, 0.0f, 0.0f},     // 1.25 x 20: no shine
        {10.0f, 5.0f, 0.0f, 0.0f},     // the eleventh
    };
    for (const auto& c : cases) {
        LodEntry e;
        e.band = c.band;
        e.distance = c.distance;
        EXPECT_NEAR(Lod::FadeFactor(e, BikeDraw::shinyDist.Get(), BikeDraw::maxShiny.Get()), c.shine, 1e-5f)
            << c.band << " at " << c.distance;
        EXPECT_NEAR(Lod::FadeFactor(e, BikeDraw::damagedDist.Get(), BikeDraw::maxDamaged.Get()), c.damage, 1e-5f)
            << c.band << " at " << c.distance;
    }
}

}  // namespace bike_draw_rules_test
