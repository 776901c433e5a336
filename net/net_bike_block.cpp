/*
 * Packs a bike's state into a fixed 56-byte block and unpacks it again. Vectors keep full float
 * precision, while the orientation and controls are scaled, clamped and cut to a few bits, so a
 * round trip is lossy for them. Sane is a separate check on a decoded state; Decode itself rejects
 * nothing.
 */
#include "net/net_bike_block.h"

#include <cmath>

#include "core/files/le_bytes.h"

namespace NetBikeBlock {

namespace {

// Truncation toward zero, held inside lo..hi; NaN counts as 0.
i32 Clamped(f32 value, i32 lo, i32 hi) {
    // NaN is the one value unequal to itself. It and the out-of-range values must be handled
    // before the cast, because converting them to an integer is undefined.
    if (!(value == value)) return 0;
    if (value <= f32(lo)) return lo;
    if (value >= f32(hi)) return hi;
    return i32(value);
}

void PutVec(u8* at, const Vec3& v) {
    LeBytes::StoreF32(at, v.x);
    LeBytes::StoreF32(at + 4, v.y);
    LeBytes::StoreF32(at + 8, v.z);
}

Vec3 GetVec(const u8* at) { return Vec3(LeBytes::LoadF32(at), LeBytes::LoadF32(at + 4), LeBytes::LoadF32(at + 8)); }

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool NoFaster(const Vec3& v, f32 most) {
    // Each component first: their squares could overflow.
    if (!(std::fabs(v.x) <= most && std::fabs(v.y) <= most && std::fabs(v.z) <= most)) return false;
    // Compares squares, which saves the root.
    return v.x * v.x + v.y * v.y + v.z * v.z <= most * most;
}

}  // namespace

bool Sane(const NetBikeState& s) {
    if (!Finite(s.position) || !Finite(s.velocity) || !Finite(s.spin) || !Finite(s.second)) return false;
    return NoFaster(s.velocity, kFastest) && NoFaster(s.spin, kFurthestStep) && NoFaster(s.second, kFastest);
}

// A full component of 1.0 gives 127.5, cut to 127; -1.0 gives -127. With the 127.5 scale, -128 is
// reached only by values beyond -1.
i8 SignedByte(f32 value, f32 scale) { return i8(Clamped(value * scale, -128, 127)); }

// The extra half step lets 1.0 reach 15 with room for rounding; 0.5 gives 7.75, stored as 7 and
// decoded as about 0.467.
u8 Nibble(f32 value) { return u8(Clamped(value * 15.5f, 0, 15)); }

u8 ThreeBits(f32 value) { return u8(Clamped(value * 7.5f, 0, 7)); }

// Only four levels survive: above 0.25 is 3, -0.5 gives 1.25 and so 1, -1.0 gives 2. Small
// positive values come out negative and clamp to 0.
u8 BrakeBits(f32 e) { return e > 0.25f ? 3 : u8(Clamped(e * -2.5f, 0, 2)); }

f32 BrakeValue(u8 bits) { return (bits & 3) == 3 ? 1.0f : f32(bits & 3) * -0.5f; }

u8 LeanNibble(f32 f) { return u8(Clamped(f * 300.0f, 0, 15)); }

void Encode(const NetBikeState& s, u8 block[kSize]) {
    PutVec(block, s.position);
    block[12] = u8(SignedByte(s.orientation.x, 127.5f));
    block[13] = u8(SignedByte(s.orientation.y, 127.5f));
    block[14] = u8(SignedByte(s.orientation.z, 127.5f));
    block[15] = u8(SignedByte(s.orientation.w, 127.5f));
    PutVec(block + 16, s.velocity);
    PutVec(block + 28, s.spin);
    PutVec(block + 40, s.second);
    block[52] = u8(SignedByte(s.steer, 127.0f));
    block[53] = u8(Nibble(s.a) << 4 | Nibble(s.b));
    // With c = 1, d = 0.5 and e = -1 the fields are 7, 3 and 2, which makes the byte 0xEE.
    block[54] = u8(ThreeBits(s.c) << 5 | ThreeBits(s.d) << 2 | BrakeBits(s.e));
    const u8 lean = LeanNibble(s.lean);
    block[55] = u8(lean << 4 | lean);
}

void Decode(const u8 block[kSize], NetBikeState& s) {
    constexpr f32 kByte = 1.0f / 127.0f;
    s.position = GetVec(block);
    // The cast to i8 restores the sign before scaling. The result is only roughly of unit length;
    // ApplyBikeState normalises it before posing the body.
    s.orientation = Quat(f32(i8(block[12])) * kByte, f32(i8(block[13])) * kByte, f32(i8(block[14])) * kByte,
                         f32(i8(block[15])) * kByte);
    s.velocity = GetVec(block + 16);
    s.spin = GetVec(block + 28);
    s.second = GetVec(block + 40);
    s.steer = f32(i8(block[52])) * kByte;
    s.a = f32(block[53] >> 4) / 15.0f;
    s.b = f32(block[53] & 15) / 15.0f;
    s.c = f32(block[54] >> 5) / 7.0f;
    s.d = f32((block[54] >> 2) & 7) / 7.0f;
    s.e = BrakeValue(block[54] & 3);
    s.leanHigh = f32(block[55] >> 4) / 300.0f;
    s.leanLow = f32(block[55] & 15) / 300.0f;
    s.lean = s.leanHigh;
}

}  // namespace NetBikeBlock
