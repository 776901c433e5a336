// Surface materials and bumps. Every collision triangle names a material in
// bits 0-3 of its flags (grip, bounce, drag) and a bump profile in bits 4-7
// (ground height noise for the wheels). The values are tweak variables
// ("material/Grass/friction", "bump/Gravel/wavelength"); the physics reads
// plain tables copied from them when the collision world is made, so a
// change during a race takes effect at the next race.
#pragma once

#include "core/types.h"

namespace SurfaceMaterial {

constexpr u32 kMaterialCount = 13;
constexpr u32 kBumpCount = 6;

enum Material : u32 {
    kNone = 0,
    kTrack = 1,
    kDarkTrack = 2,
    kPitlane = 3,
    kGrass = 4,
    kSand = 5,
    kKerb = 6,
    kGravel = 7,
    kTyreWall = 8,
    kCrashBarrier = 9,
    kConcrete = 10,
    kBoards = 11,
    kFencing = 12,
};

enum Bump : u32 {
    kBumpNone = 0,
    kBumpGrass = 1,
    kBumpSand = 2,
    kBumpKerb = 3,
    kBumpGravel = 4,
    kBumpConcrete = 5,
};

struct MaterialRow {
    f32 friction;
    f32 hardness;  // times a body's restitution
    f32 drag;
};

struct BumpRow {
    f32 amplitude;
    f32 wavelength;
};

// The tables in use, their row counts and the two scales.
extern MaterialRow materials[kMaterialCount];
extern u32 materialCount;
extern BumpRow bumps[kBumpCount];
extern u32 bumpCount;
extern f32 frictionScale;
extern f32 dragScale;

// Copies the variables into the tables and sets both scales to 1.
void BuildTables();

// The row of a material or bump number; numbers past the table read row 0
// (no surface, no bump).
const MaterialRow& MaterialOf(u32 material);
const BumpRow& BumpOf(u32 bump);
// The rows' names: "Grass", "Kerb", ...; "?" past the table.
const char* MaterialName(u32 material);
const char* BumpName(u32 bump);

// Height of the bump profile at distance s along the ground:
// amp (1 - cos(2 pi s / wavelength)); 0 for a row without amplitude.
f32 BumpHeight(u32 bump, f32 s);
// The same over the ground's plane: the product of the two waves.
f32 BumpHeight2D(u32 bump, f32 x, f32 z);

}  // namespace SurfaceMaterial
