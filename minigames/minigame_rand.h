// The mini-games' own small generator: the classic 15-bit one, seeded 1
// when the program starts, so that runs repeat whatever the C library does.
#pragma once

#include "core/types.h"

namespace MiniGame {

constexpr i32 kRandMax = 32767;

// 0 .. kRandMax.
i32 Rand();
void SeedRand(u32 seed);

}  // namespace MiniGame
