// The quaternion helpers of the skeletal animation: the clips' 16-bit
// components, normalising, and the blend between two rotations.
// Components 0 to 3 are x, y, z, w (core/maths/quat.h).
#pragma once

#include "core/maths/quat.h"
#include "core/types.h"

namespace AnimQuat {

// A clip's 16-bit component: (q + 32767) / 32766.5 - 1, so -32767 gives
// exactly -1, 0 a little above 0 and 32767 a little above 1. The decoded
// rotation is used as it stands; only blends are normalised.
// Inline: every blended bone of every step decodes one.
inline f32 Decode16(i16 q) { return f32(i32(q) + 32767) * 3.05189751728137e-5f - 1.0f; }
inline Quat Decode(const i16 q[4]) { return Quat(Decode16(q[0]), Decode16(q[1]), Decode16(q[2]), Decode16(q[3])); }

// Scales q to unit length (a zero quaternion is left alone).
void ScaleInverse(Quat& q);

// The blend from a towards b by t, the short way round (b is negated when
// the two lie more than half a turn apart), normalised. Near-parallel
// rotations (the sine of the angle below 1e-5) blend linearly.
Quat Slerp(const Quat& a, const Quat& b, f32 t);

// out[i] = Slerp(a[i], b[i], t) for i below count, bit for bit, done a
// block of pairs at a time: the sums four pairs at a time in lanes, the
// library's acos and sin calls of a block one after another (independent,
// so the processor overlaps them). out may not overlap a or b.
void SlerpMany(const Quat* a, const Quat* b, f32 t, Quat* out, u32 count);

}  // namespace AnimQuat
