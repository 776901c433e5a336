/*
 * Forwards each read to a replaceable function pointer and answers 0 while it is null.
 */
#include "race/state/challenge_flags.h"

namespace ChallengeFlags {

u32 (*current)() = nullptr;

u32 Current() { return current ? current() : 0; }

}  // namespace ChallengeFlags
