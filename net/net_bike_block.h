// A bike's state as a GameState record carries it: 56 bytes of position,
// orientation, velocity, spin, the body's second vector and the control
// values, with the control values packed into bytes and the quaternion
// into four signed bytes. All float-to-byte conversions truncate toward 0.
//
//   0-11   position              3 x f32
//   12-15  orientation x y z w   4 x i8: component * 127.5; decoded * 1/127
//   16-27  velocity              3 x f32
//   28-39  spin                  3 x f32
//   40-51  second vector         3 x f32
//   52     steering              i8: value * 127; decoded * 1/127
//   53     a (high), b (low)     nibbles: clamp(a * 15.5, 0, 15); decoded / 15
//   54     c (bits 5-7), d (2-4) clamp(c * 7.5, 0, 7); decoded / 7
//          e (bits 0-1)          3 when e > 0.25, else clamp(e * -2.5, 0, 2);
//                                decoded * -0.5, 3 meaning 1.0
//   55     lean                  both nibbles clamp(f * 300, 0, 15); decoded / 300
#pragma once

#include "core/maths/quat.h"
#include "core/maths/vec3.h"
#include "core/types.h"

struct NetBikeState {
    Vec3 position;
    Quat orientation;
    Vec3 velocity;
    Vec3 spin;
    Vec3 second;
    f32 steer = 0;
    f32 a = 0, b = 0, c = 0, d = 0, e = 0;
    f32 lean = 0;       // the value sent
    f32 leanHigh = 0;   // decoded from the high nibble
    f32 leanLow = 0;    // ... and from the low one
};

namespace NetBikeBlock {

constexpr u32 kSize = 56;

void Encode(const NetBikeState& state, u8 block[kSize]);
// Every field of state from the block; leanHigh and leanLow both decoded,
// lean set to the high one.
void Decode(const u8 block[kSize], NetBikeState& state);

// The fastest a received body may move, in metres (or radians) a second:
// far past any bike, well short of a number that breaks the physics. The
// spin, its step's move times 60, also carries a placement (a bike put on
// the grid moves a track's length in one step).
constexpr f32 kFastest = 250.0f;
constexpr f32 kFurthestStep = 100000.0f;
// Whether a decoded state can stand on a bike: every float finite, the
// velocity and second vector each no faster than kFastest, the spin no
// larger than kFurthestStep. (Where the position may lie is the race's to
// say: the track's bounds.)
bool Sane(const NetBikeState& state);

// The packed fields alone, for tests and the encoder.
i8 SignedByte(f32 value, f32 scale);
u8 Nibble(f32 value);
u8 ThreeBits(f32 value);
u8 BrakeBits(f32 e);
f32 BrakeValue(u8 bits);
u8 LeanNibble(f32 f);

}  // namespace NetBikeBlock
