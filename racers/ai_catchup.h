// The computer riders' catch-up: each step it groups the computer riders by
// how far they are from the humans and sets their speed and acceleration
// multipliers. A stand-in until the catch-up is built: the riders keep the
// multipliers of their reset.
#pragma once

namespace AiCatchup {
void Create();
void Reset();
void Update();
}  // namespace AiCatchup
