// The video-mode and device variables: the requested mode under "vmode/", the
// mode actually set under "vmode/current/" (the rest of the game reads only
// those), and the device switches under "dx/". The settings file the launcher
// writes asks; the adapter survey narrows what may be asked; a successful
// mode set fills the current twins.
#pragma once

#include "core/tweak/tweak_kinds.h"

namespace Vmode {

// Multisample values: 0..16 the device's own types, kSpecial draws the scene
// into the scene target, kQuality1..+7 the non-maskable type at quality 0..7.
constexpr u32 kSpecial = 17;
constexpr u32 kQuality1 = 18;

// One set of mode variables: the requested set or its current twin.
struct ModeVars {
    TweakInt& width;
    TweakInt& height;
    TweakInt& colorBits;
    TweakInt& alphaBits;
    TweakInt& depthBits;
    TweakInt& stencilBits;
    TweakBool& windowed;
    TweakBool& widescreen;
    TweakEnum& multisamples;
};

extern const ModeVars requested;
extern const ModeVars current;
// The horizontal squeeze layouts apply on very wide screens.
extern TweakFloat triplehead;

}  // namespace Vmode

namespace Dx {

extern TweakInt adapter;
extern TweakBool refrast;
extern TweakBool hardwareTnl;
extern TweakBool pureDevice;
extern TweakBool vertexShader;
extern TweakBool pixelShader;
extern TweakBool fixedFunction;
extern TweakBool colorWriteEnable;
extern TweakBool cubemap;
extern TweakBool cubeMipmap;
extern TweakBool nonPow2Conditional;
extern TweakBool lockableBackbuffer;
extern TweakBool noSwapcopyAlpha;
extern TweakBool brokenSpecular;
extern TweakBool modulate2x;
extern TweakBool detailAnisotropy;
extern TweakBool stencilIncr;
extern TweakBool stencilDecr;
extern TweakBool stencilIncrSat;
extern TweakBool stencilDecrSat;
extern TweakBool gouraudAlpha;
extern TweakBool videos;
extern TweakBool noMipbias;
extern TweakBool noMaxMiplevel;
extern TweakBool noCustomZbuffer;
extern TweakBool noRenderReflect;
extern TweakBool noZMasks;
extern TweakInt multitexture;
extern TweakInt maxVmem;
extern TweakInt refreshRate;
extern TweakBool tripleBuffer;
extern TweakBool retraceSync;

}  // namespace Dx
