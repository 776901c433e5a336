// The colours a mesh draw takes from the state in force: the material colour
// (alpha, red, green, blue scale), the shine colour of the environment map,
// the specular colour with its power, and whether the programmable-shader
// effects (shine, shadows) are on. Plain setters: each value holds for the
// following draws.
#pragma once

#include "core/types.h"

namespace Render {

struct MaterialColours {
    f32 material[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // a, r, g, b
    f32 shine[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    f32 specular[3] = {0.0f, 0.0f, 0.0f};
    f32 specularPower = 0.0f;
};
extern MaterialColours materialColours;

void SetMaterialColour(f32 a, f32 r, f32 g, f32 b);
void SetShineColour(f32 r, f32 g, f32 b, f32 a);
void SetSpecularColour(f32 r, f32 g, f32 b, f32 power);

// On while the device draws with pixel shaders: the shine and shadow
// set-ups need them.
bool EffectsEnabled();

}  // namespace Render
