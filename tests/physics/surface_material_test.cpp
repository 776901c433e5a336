// Surface materials and bumps: the tables copied from their variables when
// the world is made, the bump heights, and rows past the tables.
#include <gtest/gtest.h>

#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "physics/collision_world.h"
#include "physics/surface_material.h"

namespace surface_material_test {

namespace SM = SurfaceMaterial;

// Sets a float variable for the test and puts the old value back.
class Setting {
public:
    Setting(const char* path, f32 value) : var_(static_cast<TweakFloat*>(TweakRegistry::Find(path))) {
        EXPECT_NE(var_, nullptr) << path;
        if (!var_) return;
        old_ = var_->Get();
        var_->Set(value);
    }
    ~Setting() {
        if (var_) var_->Set(old_);
        SM::BuildTables();
    }
    TweakFloat* var_;
    f32 old_ = 0.0f;
};

TEST(SurfaceMaterial, DefaultTablesByName) {
    SM::BuildTables();
    ASSERT_EQ(SM::materialCount, 13u);
    ASSERT_EQ(SM::bumpCount, 6u);
    EXPECT_EQ(SM::materials[SM::kGrass].friction, 0.6f);
    EXPECT_EQ(SM::materials[SM::kGrass].hardness, 0.4f);
    EXPECT_EQ(SM::materials[SM::kGrass].drag, 10.0f);
    EXPECT_EQ(SM::materials[SM::kSand].friction, 0.983f);
    EXPECT_EQ(SM::materials[SM::kTyreWall].drag, 50.0f);
    EXPECT_EQ(SM::bumps[SM::kBumpGravel].wavelength, 2.0f);
    EXPECT_EQ(SM::bumps[SM::kBumpSand].amplitude, 0.025f);
    EXPECT_STREQ(SM::MaterialName(SM::kCrashBarrier), "CrashBarrier");
    EXPECT_STREQ(SM::BumpName(SM::kBumpKerb), "Kerb");
    EXPECT_NE(TweakRegistry::Find("material/Fencing/drag"), nullptr);
    EXPECT_NE(TweakRegistry::Find("bump/Concrete/wavelength"), nullptr);
    EXPECT_EQ(SM::frictionScale, 1.0f);
    EXPECT_EQ(SM::dragScale, 1.0f);
}

TEST(SurfaceMaterial, ASettingTakesEffectWhenTheNextWorldIsMade) {
    Setting grass("material/Grass/friction", 0.5f);
    CollisionWorld::Init();  // the race starts
    EXPECT_EQ(SM::MaterialOf(SM::kGrass).friction, 0.5f);
    // Changed on the console during the race: nothing until the next race.
    Tweak::ApplyLine("material/Grass/friction = 0.25", false, false);
    EXPECT_EQ(SM::MaterialOf(SM::kGrass).friction, 0.5f);
    CollisionWorld::Init();
    EXPECT_EQ(SM::MaterialOf(SM::kGrass).friction, 0.25f);
    // Held to its range.
    Tweak::ApplyLine("material/Grass/friction = 3", false, false);
    CollisionWorld::Init();
    EXPECT_EQ(SM::MaterialOf(SM::kGrass).friction, 1.0f);
}

TEST(SurfaceMaterial, BumpHeights) {
    SM::BuildTables();
    for (f32 s : {0.0f, 0.3f, 1.7f, 123.4f}) {
        EXPECT_EQ(SM::BumpHeight(SM::kBumpNone, s), 0.0f);
        EXPECT_EQ(SM::BumpHeight(SM::kBumpConcrete, s), 0.0f);
        EXPECT_EQ(SM::BumpHeight2D(SM::kBumpNone, s, 1.0f), 0.0f);
    }
    EXPECT_EQ(SM::BumpHeight(SM::kBumpGrass, 0.0f), 0.0f);
    EXPECT_NEAR(SM::BumpHeight(SM::kBumpGrass, 0.4f), 0.04f, 1e-7f);  // half a wavelength: twice the amplitude
    EXPECT_NEAR(SM::BumpHeight(SM::kBumpGrass, 0.8f), 0.0f, 1e-7f);
    EXPECT_NEAR(SM::BumpHeight(SM::kBumpGravel, 0.5f), 0.03f, 1e-7f);
    EXPECT_NEAR(SM::BumpHeight2D(SM::kBumpGravel, 1.0f, 1.0f), 0.03f * 2 * 2, 1e-6f);
    EXPECT_NEAR(SM::BumpHeight2D(SM::kBumpGravel, 1.0f, 0.0f), 0.0f, 1e-7f);
}

TEST(SurfaceMaterial, RowsPastTheTablesReadAsNoSurface) {
    SM::BuildTables();
    EXPECT_EQ(&SM::MaterialOf(13), &SM::materials[0]);
    EXPECT_EQ(&SM::MaterialOf(15), &SM::materials[0]);
    EXPECT_EQ(SM::BumpHeight(6, 0.4f), 0.0f);
    EXPECT_EQ(SM::BumpHeight(15, 0.4f), 0.0f);
    EXPECT_STREQ(SM::MaterialName(14), "?");
}

// The wavelength variable allows 0, which would divide by zero: such a row
// is flat.
TEST(SurfaceMaterial, AZeroWavelengthIsFlat) {
    Setting wavelength("bump/Grass/wavelength", 0.0f);
    SM::BuildTables();
    EXPECT_EQ(SM::BumpHeight(SM::kBumpGrass, 0.4f), 0.0f);
    EXPECT_EQ(SM::BumpHeight2D(SM::kBumpGrass, 0.4f, 0.4f), 0.0f);
}

}  // namespace surface_material_test
