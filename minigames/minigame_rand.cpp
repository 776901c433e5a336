/*
 * Steps a 32-bit state that wraps on overflow and returns bits 16 to 30.
 */
#include "minigames/minigame_rand.h"

namespace MiniGame {

namespace {
u32 g_state = 1;
}  // namespace

i32 Rand() {
    g_state = g_state * 1103515245u + 12345u;
    return i32((g_state / 65536u) % 32768u);
}

void SeedRand(u32 seed) { g_state = seed; }

}  // namespace MiniGame
