#include "graphics/game_targets.h"

#include <algorithm>
#include <new>

#include "core/tweak/owned_tweak.h"
#include "core/memory/memory_context.h"
#include "graphics/device_vars.h"
#include "graphics/texture_settings.h"

namespace GameTargets {

RenderTarget* targets[3] = {nullptr, nullptr, nullptr};
RenderTarget* shared = nullptr;
RenderTarget* coordinateMap = nullptr;
RenderTarget* droplet = nullptr;
i32 workingBaseFlags = 0;

RenderTarget* Make(i32 width, i32 height, bool ownDepth, bool mipmapped) {
    void* memory = Mem::MainContext().AllocRaw(sizeof(RenderTarget));
    if (!memory) return nullptr;
    return new (memory) RenderTarget(width, height, ownDepth, mipmapped, false);
}

namespace {

// A target the effects draw into and the track's texture list shows: its
// flags, and its base flags kept.
void MarkWorking(RenderTarget* target, i32* baseFlags) {
    if (!target) return;
    target->flags |= 0x28300;
    *baseFlags = target->flags & 0x80FF;
}

// "display/detail_blur/on" belongs to the track effects; off when nobody registered it.
bool DetailBlur() {
    static OwnedTweak detailBlur("display/detail_blur/on");
    return detailBlur.On();
}

}  // namespace

void Create() {
    const i32 m = TextureSettings::maxSize.value;
    targets[0] = Make(std::min(m, 512), std::min(m, 256), !Dx::noCustomZbuffer.Get(), false);
    targets[1] = Make(std::min(m, 512), std::min(m, 512), false, DetailBlur());
    targets[2] = Make(128, 64, false, false);
    shared = targets[0];
    coordinateMap = Make(std::min(m, 256), std::min(m, 256), false, false);
    droplet = Make(std::min(m, 512), std::min(m, 512), false, false);
    MarkWorking(targets[1], &workingBaseFlags);
}

}  // namespace GameTargets
