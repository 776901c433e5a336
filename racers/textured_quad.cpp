/*
 * Hands four vertices to the renderer as 24 raw words, 96 bytes.
 */
#include "racers/textured_quad.h"

#include <cstring>

#include "graphics/dynamic_vertices.h"

bool DrawTexturedQuad(const PosColour (&corners)[4]) {
    u32 words[24];
    std::memcpy(words, corners, sizeof words);
    return Render::AddQuad(words) != nullptr;
}
