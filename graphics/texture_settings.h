// Texture settings other subsystems read.
#pragma once

#include "core/types.h"

namespace TextureSettings {
// "display/texture/maxsize": the largest texture width or height.
i32 MaxSize();
}  // namespace TextureSettings
