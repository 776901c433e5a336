// The mini-games' pictures read from the data mount: plain textures and
// zoned pages, each left empty (null texture, no zones) when the file is
// missing, damaged or there is no device.
#pragma once

#include "core/types.h"

class Texture;
struct ZonedTexture;

namespace MiniGame {

void LoadPage(const char* path, ZonedTexture* page);
Texture* LoadTexture(const char* path);
// A zone's size in pixels of its texture; 0 x 0 for a zone the page lacks
// or one that is not within its texture.
void ZoneSize(const ZonedTexture& page, u32 zone, i32* width, i32* height);

}  // namespace MiniGame
