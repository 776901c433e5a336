// The shine of bikes, wheels, riders and the cockpit: before such a mesh
// part is drawn, SetupMaterial chooses how its texture stages are set up
// (an environment-map shine whose strength depends on the weather and the
// part, with or without a specular highlight; the toon cheat's stages; a
// flat shine for translucent bikes; or plain), and hands the renderer a
// colour scale that darkens a bike in the circuit's dark stretches.
//
// The chosen set-up is installed as the material state's hook, so every
// mesh part drawn afterwards gets it until Clear (or the frame's reset).
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"
#include "graphics/material_state.h"

class Texture;
class TweakFloat;
struct SplinePos;

namespace Shine {

enum class Setup : u8 { kPlain, kCheat, kFlat, kShineSpecular, kShine };

// The service's state: the caller's light vector and alpha, the environment
// factor (-1 while no shine is set up), the specular amount (0 without)
// and the set-up chosen.
struct State {
    Vec3 light;
    f32 alpha = 1.0f;
    f32 environment = -1.0f;
    f32 specular = 0.0f;
    Setup setup = Setup::kPlain;
};
extern State state;

// The two shine textures (the circuit's weather textures fill them; null
// without a circuit).
extern Texture* textures[2];

// The parts with a shine variable per weather ("display/shine/WEATHER/PART").
enum Part : u32 { kBike = 0, kWheel = 1, kRider = 2 };
// The part's variable for the weather (0 sunny, 1 cloudy, 2 rainy; any
// other value counts as sunny).
TweakFloat& Intensity(Part part, u32 weather);
// The same for "game/weather".
f32 CurrentIntensity(Part part);

// Chooses and installs the set-up of the following mesh parts and sets
// the material colour. cursor may be null. e: environment factor, s:
// specular amount, k: specular scale, alpha: 0..255.
void SetupMaterial(const Vec3& position, const Vec3& light, const SplinePos* cursor, bool flat, f32 intensity,
                   f32 e, f32 s, f32 k, u8 alpha);
// With a shine set up: the renderer's shine colour to the environment
// factor times intensity in all four parts.
void SetIntensity(f32 intensity);
// With a specular highlight set up: its colour from the two dirt levels x
// and y (browner for x, greyer for y) and its power from the larger.
void SetSpecular(f32 x, f32 y);
// The light colour at a position: the same everywhere.
Vec3 LightAt(const Vec3& position);
// Called when a circuit's weather textures are loaded; nothing to do.
void WeatherLoaded();
// No set-up for the following draws (after a bike's or a rider's parts).
void Clear();

// What a set-up does to a mesh part's stages (the installed hook calls it
// with the set-up in force).
void Apply(Setup setup, Render::PendingMaterial& part);

}  // namespace Shine
