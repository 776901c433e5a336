// Four lanes of floats (the compiler's vectors: SSE2 on x86-64) for the
// pose's per-bone sums done four bones at a time. Each lane does the same
// IEEE operations as the scalar code, in the same order (add, subtract,
// multiply, divide and square root are exactly rounded in both), so a lane's
// result is the scalar result bit for bit.
#pragma once

#include <cmath>
#include <cstring>

#include "core/types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace AnimLanes {

typedef f32 Lanes __attribute__((vector_size(16)));
typedef i32 Mask __attribute__((vector_size(16)));  // all ones where true

inline Lanes Load(const f32* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(f32* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

inline Lanes Splat(f32 v) { return Lanes{v, v, v, v}; }

// where ? a : b, lane by lane (bits picked, no arithmetic).
inline Lanes Select(Mask where, Lanes a, Lanes b) { return Lanes((Mask(a) & where) | (Mask(b) & ~where)); }

// Whether any lane, or every lane, of a mask is true.
inline int Bits(Mask m) {
#if defined(__SSE2__)
    return _mm_movemask_ps(__m128(m));
#else
    return (m[0] ? 1 : 0) | (m[1] ? 2 : 0) | (m[2] ? 4 : 0) | (m[3] ? 8 : 0);
#endif
}
inline bool Any(Mask m) { return Bits(m) != 0; }
inline bool All(Mask m) { return Bits(m) == 15; }

inline Lanes Sqrt(Lanes v) {
#if defined(__SSE2__)
    return Lanes(_mm_sqrt_ps(__m128(v)));
#else
    return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// Four 16-bit integers widened to 32 bits, as floats: exact (every value
// fits a float's 24 bits).
inline Lanes FromI16(const i16 q[4]) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q));
    return Lanes(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16)));
#else
    return Lanes{f32(q[0]), f32(q[1]), f32(q[2]), f32(q[3])};
#endif
}

// Rows r0..r3 become columns: afterwards r_c[k] is what r_k[c] was.
inline void Transpose(Lanes& r0, Lanes& r1, Lanes& r2, Lanes& r3) {
#if defined(__SSE2__)
    const __m128 t0 = _mm_unpacklo_ps(__m128(r0), __m128(r1));
    const __m128 t1 = _mm_unpackhi_ps(__m128(r0), __m128(r1));
    const __m128 t2 = _mm_unpacklo_ps(__m128(r2), __m128(r3));
    const __m128 t3 = _mm_unpackhi_ps(__m128(r2), __m128(r3));
    r0 = Lanes(_mm_movelh_ps(t0, t2));
    r1 = Lanes(_mm_movehl_ps(t2, t0));
    r2 = Lanes(_mm_movelh_ps(t1, t3));
    r3 = Lanes(_mm_movehl_ps(t3, t1));
#else
    const Lanes in[4] = {r0, r1, r2, r3};
    Lanes* out[4] = {&r0, &r1, &r2, &r3};
    for (int c = 0; c < 4; ++c) *out[c] = Lanes{in[0][c], in[1][c], in[2][c], in[3][c]};
#endif
}

}  // namespace AnimLanes
