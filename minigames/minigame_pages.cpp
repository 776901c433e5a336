#include "minigames/minigame_pages.h"

#include <cmath>

#include "core/files/file_task.h"
#include "graphics/device.h"
#include "graphics/texture.h"
#include "ui/zoned_texture.h"

namespace MiniGame {

void LoadPage(const char* path, ZonedTexture* page) {
    *page = ZonedTexture{};
    FileReader reader;
    if (reader.Open(path) && reader.Stream() && Device::device) ZonedTexture::Read(*page, reader.Stream(), false);
}

Texture* LoadTexture(const char* path) {
    FileReader reader;
    if (!reader.Open(path) || !reader.Stream() || !Device::device) return nullptr;
    return Texture::Load(reader.Stream(), false);
}

void ZoneSize(const ZonedTexture& page, u32 zone, i32* width, i32* height) {
    *width = *height = 0;
    const Zone* z = ZonedTexture::At(page, zone);
    if (!z || !page.texture) return;
    *width = i32(std::lround(f32(page.texture->GetWidth(true)) * (z->uMax - z->uMin)));
    *height = i32(std::lround(f32(page.texture->GetHeight(true)) * (z->vMax - z->vMin)));
}

}  // namespace MiniGame
