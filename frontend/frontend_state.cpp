#include "frontend/frontend_state.h"

namespace Frontend {

i32 returnState = kReturnNone;
u32 frameCounter = 0;
bool raceHasGhost = false;

}  // namespace Frontend
