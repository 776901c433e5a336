/*
 * Holds the grip, bounce, drag and bump values the physics reads by number, and works out bump
 * heights from them. Named defaults create tweak variables at start-up, and BuildTables copies the
 * variables' values into plain tables, so later tweaks stay unseen until it runs again. The
 * lookups fall back to row 0 for unknown numbers, and both height functions go through them. Row
 * order is shared by the defaults, the variables, the tables and the header's enums, so a new row
 * must go into each at the same place.
 */
#include "physics/surface_material.h"

#include <cmath>

#include "core/tweak/tweak_kinds.h"

namespace surface_material {

struct MaterialDefaults {
    const char* name;
    f32 friction, hardness, drag;
};

// The names are also part of the tweak variables' names, so renaming a row renames its variables:
// row 4 gives "material/Grass/friction".
constexpr MaterialDefaults kMaterialDefaults[SurfaceMaterial::kMaterialCount] = {
    {"None", 1.0f, 0.0f, 1.0f},       {"Track", 1.0f, 1.0f, 1.0f},    {"DarkTrack", 1.0f, 1.0f, 1.0f},
    {"Pitlane", 1.0f, 1.0f, 1.0f},    {"Grass", 0.6f, 0.4f, 10.0f},   {"Sand", 0.983f, 0.2f, 25.0f},
    {"Kerb", 1.0f, 1.0f, 1.0f},       {"Gravel", 0.4f, 0.2f, 50.0f},  {"TyreWall", 1.0f, 0.0f, 50.0f},
    {"CrashBarrier", 1.0f, 0.0f, 1.0f}, {"Concrete", 1.0f, 1.0f, 1.0f}, {"Boards", 1.0f, 0.0f, 1.0f},
    {"Fencing", 1.0f, 0.0f, 1.0f},
};

struct BumpDefaults {
    const char* name;
    f32 amplitude, wavelength;
};

// Concrete has a row of its own but zero amplitude, so it is as flat as None.
constexpr BumpDefaults kBumpDefaults[SurfaceMaterial::kBumpCount] = {
    {"None", 0.0f, 0.0f},    {"Grass", 0.02f, 0.8f},  {"Sand", 0.025f, 1.5f},
    {"Kerb", 0.01f, 0.8f},   {"Gravel", 0.03f, 2.0f}, {"Concrete", 0.0f, 0.0f},
};

// One material's three variables, registered row by row.
struct MaterialVars {
    // Drag has an upper limit of 100 where the others have 1, since its defaults reach 50.
    TweakFloat friction, hardness, drag;
    MaterialVars(i32 row)  // NOLINT: the array below is built from row numbers
        : friction(TweakName::Format("material/%s/friction", kMaterialDefaults[row].name),
                   kMaterialDefaults[row].friction, 0.0f, 1.0f),
          hardness(TweakName::Format("material/%s/hardness", kMaterialDefaults[row].name),
                   kMaterialDefaults[row].hardness, 0.0f, 1.0f),
          drag(TweakName::Format("material/%s/drag", kMaterialDefaults[row].name), kMaterialDefaults[row].drag,
               0.0f, 100.0f) {}
};

struct BumpVars {
    TweakFloat amplitude, wavelength;
    BumpVars(i32 row)  // NOLINT: as above
        : amplitude(TweakName::Format("bump/%s/amp", kBumpDefaults[row].name), kBumpDefaults[row].amplitude, 0.0f,
                    0.2f),
          wavelength(TweakName::Format("bump/%s/wavelength", kBumpDefaults[row].name),
                     kBumpDefaults[row].wavelength, 0.0f, 5.0f) {}
};

// Each number becomes a row through the one-argument constructor, which therefore can't be
// explicit. There is no default constructor, so raising the count without adding a number here
// fails to compile.
MaterialVars g_materialVars[SurfaceMaterial::kMaterialCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
BumpVars g_bumpVars[SurfaceMaterial::kBumpCount] = {0, 1, 2, 3, 4, 5};

constexpr f32 kTwoPi = 6.2831855f;

// Runs from 0 at the start of a wave to 2 at its middle, so it never goes below the ground. The
// wavelength must not be 0; callers check that first.
f32 Wave(f32 at, f32 wavelength) { return 1.0f - std::cos(kTwoPi * at / wavelength); }

}  // namespace surface_material

namespace SurfaceMaterial {

// The defaults until the first BuildTables.
MaterialRow materials[kMaterialCount] = {
    {1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.6f, 0.4f, 10.0f},
    {0.983f, 0.2f, 25.0f}, {1.0f, 1.0f, 1.0f}, {0.4f, 0.2f, 50.0f}, {1.0f, 0.0f, 50.0f}, {1.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f},
};
u32 materialCount = kMaterialCount;
// These repeat kBumpDefaults, so edit both together, or heights would change at the first
// BuildTables without any tweak.
BumpRow bumps[kBumpCount] = {{0.0f, 0.0f}, {0.02f, 0.8f}, {0.025f, 1.5f}, {0.01f, 0.8f}, {0.03f, 2.0f}, {0.0f, 0.0f}};
u32 bumpCount = kBumpCount;
// Multiplies the friction of every material in a contact: Grass at 0.6 with a scale of 0.5 gives
// 0.3 before the body's own friction.
f32 frictionScale = 1.0f;
f32 dragScale = 1.0f;

void BuildTables() {
    for (u32 i = 0; i < kMaterialCount; ++i) {
        const surface_material::MaterialVars& v = surface_material::g_materialVars[i];
        materials[i] = {v.friction.Get(), v.hardness.Get(), v.drag.Get()};
    }
    for (u32 i = 0; i < kBumpCount; ++i) {
        const surface_material::BumpVars& v = surface_material::g_bumpVars[i];
        bumps[i] = {v.amplitude.Get(), v.wavelength.Get()};
    }
    materialCount = kMaterialCount;
    bumpCount = kBumpCount;
    // A scale set before this call is lost, so set scales after building the tables.
    frictionScale = 1.0f;
    dragScale = 1.0f;
}

// With 13 rows, 12 is the last valid number, and 13 reads row 0. The reference is to the live
// table, so its values change with the next BuildTables.
const MaterialRow& MaterialOf(u32 material) { return materials[material < materialCount ? material : 0]; }

const BumpRow& BumpOf(u32 bump) { return bumps[bump < bumpCount ? bump : 0]; }

const char* MaterialName(u32 material) {
    return material < kMaterialCount ? surface_material::kMaterialDefaults[material].name : "?";
}

const char* BumpName(u32 bump) { return bump < kBumpCount ? surface_material::kBumpDefaults[bump].name : "?"; }

// A wavelength of 0 (the variable allows it) would divide by zero: such a
// row is flat.
f32 BumpHeight(u32 bump, f32 s) {
    const BumpRow& row = BumpOf(bump);
    // Written as a negated comparison so that a NaN wavelength also counts as flat.
    if (row.amplitude == 0.0f || !(row.wavelength > 0.0f)) return 0.0f;
    // Grass (0.02, 0.8) at s = 0.4 is half a wave in: 0.02 * 2 = 0.04, twice the amplitude.
    return row.amplitude * surface_material::Wave(s, row.wavelength);
}

f32 BumpHeight2D(u32 bump, f32 x, f32 z) {
    const BumpRow& row = BumpOf(bump);
    if (row.amplitude == 0.0f || !(row.wavelength > 0.0f)) return 0.0f;
    // Peaks reach four times the amplitude, 0.08 for Grass, and the height is 0 along every line
    // where either wave is 0.
    return row.amplitude * surface_material::Wave(x, row.wavelength) * surface_material::Wave(z, row.wavelength);
}

}  // namespace SurfaceMaterial
