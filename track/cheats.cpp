#include "track/cheats.h"

#include "core/tweak/tweak_kinds.h"

namespace Cheats {
TweakBool initReverseTrack("cheats/init/reverse_track", false);

void LoadFiles() {}
void ResetInitAndRender() {}
void CopyInitToRender() {}
}  // namespace Cheats
