/*
 * Keeps the random state as one running sum.
 */
#include "core/random_state.h"

namespace {
u64 g_state = 0;
}

namespace RandomState {
// Wraps modulo 2^64: Stir(-1) takes 0 to 2^64 - 1.
void Stir(i64 value) { g_state += u64(value); }
u64 Get() { return g_state; }
void Set(u64 value) { g_state = value; }
}  // namespace RandomState
