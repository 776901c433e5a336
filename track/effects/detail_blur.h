// The road's speed blur: at the weather set-up the road's detail texture
// (the one flagged 0x4000 in the weather's texture list) is stood in for by
// a picture of its own, which every frame is made again from the circuit's
// 64 pre-blurred variants of the detail pattern, picked by the direction the
// camera moves and mixed back towards the sharp texture as it slows
// (track/effects/detail_blur_picture.h). Single views only.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

class Stream;
class Texture;
class TweakBool;
class TweakFloat;
struct TrackView;

namespace DetailBlur {

constexpr u32 kBins = 64;
constexpr i32 kDetailFlag = 0x4000;

extern TweakBool on;
extern TweakBool disable;
extern TweakFloat scale;

// The direction bins and weights for a camera motion: the variant of bin,
// the variant of next mixed in by fraction, and how far the mix stands
// from the sharp texture (0 sharp .. 1 fully blurred).
struct Blend {
    i32 bin = 0;
    i32 next = 1;
    f32 fraction = 0.0f;
    f32 amount = 0.0f;
};
Blend BlendFor(const Vec3& motion, f32 blurScale);

// The camera's fields the motion is worked out from.
struct MotionInputs {
    Vec3 velocity;         // the eye's change in the last step
    Vec3 forwardVelocity;  // the forward axis's change in the last step
    f32 zoom = 1.0f;
    i32 kind = 0;
    Vec3 position, forward, lookAt, lookPoint;
    bool stillCrash = false;  // the crash kind watched in a replay's pause
};
// The motion the blur follows: the eye's change x 20 x zoom plus the
// forward axis's change x 4; for the trackside, fixed and helicopter kinds
// the same length along the look point's movement; zero for a still crash
// view or while "display/detail_blur/disable" is on.
Vec3 CameraMotion(const MotionInputs& in);

// The blur file's variants into the slots: the first 64 kept, the rest
// read past with one log line. Returns how many slots it filled; false in
// *ok when the stream fails.
u32 ReadBlurFile(Stream& stream, Texture* slots[kBins], bool* ok);

// At the weather set-up: stands the blur's picture in for the detail
// texture in the list when the blur can run (switched on, one view, three
// texture layers, a device) and the circuit's files and the sharp pattern
// read.
void Load(Texture** textures, u32 count, const char* circuit);
// Forgets the race's textures (their level is going).
void Unload();
bool Active();
// The sharp texture the picture stands in for (null when inactive).
Texture* Sharp();
// The picture standing in the list (null when inactive).
Texture* Picture();
// The variant of a bin (null when missing).
Texture* Variant(i32 bin);

// Makes the picture for the view's motion (the track's opaque pass, before
// the road) and hands the mip bias on.
void Update(const TrackView& view);

// Lets the tests give the module its variants and sharp texture (the
// picture's texture from the current memory level).
void SetForTest(Texture* const* variants, Texture* sharp);

}  // namespace DetailBlur
