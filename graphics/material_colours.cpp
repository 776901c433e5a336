/*
 * Keeps the colours of later mesh draws in one shared record; the setters make no device call, so
 * a value holds until the same setter runs again.
 */
#include "graphics/material_colours.h"

#include "graphics/device_vars.h"

namespace Render {

MaterialColours materialColours;

void SetMaterialColour(f32 a, f32 r, f32 g, f32 b) {
    f32* m = materialColours.material;
    m[0] = a;
    m[1] = r;
    m[2] = g;
    m[3] = b;
}

// Alpha comes last here but first in SetMaterialColour.
void SetShineColour(f32 r, f32 g, f32 b, f32 a) {
    f32* s = materialColours.shine;
    s[0] = r;
    s[1] = g;
    s[2] = b;
    s[3] = a;
}

void SetSpecularColour(f32 r, f32 g, f32 b, f32 power) {
    materialColours.specular[0] = r;
    materialColours.specular[1] = g;
    materialColours.specular[2] = b;
    materialColours.specularPower = power;
}

bool EffectsEnabled() { return Dx::pixelShader.Get(); }

}  // namespace Render
