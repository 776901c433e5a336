// The state flags of the challenge a training race runs, as the bikes read
// them: 0 while it runs or when none does; bit 0 ended, 0x10 failed, and
// kDamping while the challenge asks for the bikes' extra damping. The
// challenges are the career's (career/challenge.h); it installs the reader
// when the program starts, and until then no challenge runs.
#pragma once

#include "core/types.h"

namespace ChallengeFlags {

constexpr u32 kEnded = 0x01;
constexpr u32 kFailed = 0x10;
// The challenge damps the bikes: in the training mode each bike body's
// linear momentum is multiplied by kDampingFactor at every integration.
constexpr u32 kDamping = 0x100;
constexpr f32 kDampingFactor = 0.99f;

// The current challenge's flags, 0 without one.
extern u32 (*current)();
// Through the reader installed, 0 without one.
u32 Current();

}  // namespace ChallengeFlags
