// Looking at built livery textures: a texture's levels read back and
// decoded to RGBA, the command line's livery words parsed, and the picture
// of every level side by side.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "racers/livery/livery_record.h"

class Texture;

namespace LiveryPictures {

struct Level {
    i32 width = 0, height = 0;
    std::vector<u8> rgba;  // rows from the top
};

// Every level of a texture (DXT1, DXT5 or 32-bit), decoded; empty when it
// cannot be locked.
std::vector<Level> ReadLevels(Texture* texture);
// The levels side by side, top-aligned, on black.
Level SideBySide(const std::vector<Level>& levels);

// "RRGGBB,RRGGBB,RRGGBB" (hex) into the record's colours A, B, C; a base
// number 0..8 or a base name; false when a word does not read.
bool ParseColours(const std::string& text, Livery::Record* record);
bool ParseBase(const std::string& text, u32* base);
// The text, cut to three characters.
void SetText(const std::string& text, Livery::Record* record);

}  // namespace LiveryPictures
