#include "graphics/texture_settings.h"

#include "core/tweak_kinds.h"

namespace {
TweakInt g_maxSize("display/texture/maxsize", 4096, 4, 4096);
}

namespace TextureSettings {
i32 MaxSize() { return g_maxSize.value; }
}  // namespace TextureSettings
