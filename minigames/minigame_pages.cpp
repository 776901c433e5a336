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
    const f32 textureW = f32(page.texture->GetWidth(true)), textureH = f32(page.texture->GetHeight(true));
    const f32 w = textureW * (z->uMax - z->uMin), h = textureH * (z->vMax - z->vMin);
    // The zones come from the page's file: a size that is no number of
    // pixels within the texture is a zone the page lacks.
    if (!(w >= 0.0f && w <= textureW && h >= 0.0f && h <= textureH)) return;
    *width = i32(std::lround(w));
    *height = i32(std::lround(h));
}

}  // namespace MiniGame
