#include "track/cheats.h"

namespace Cheats {
void LoadFiles() {}
void ResetInitAndRender() {}
void CopyInitToRender() {}
}  // namespace Cheats
