// Our shader generator: the GLSL text of every vertex shader ("vshader/
// NAME.vso") and pixel shader ("pshader/NAME.pso") of the game's shader
// tables. The regular families follow from their key alone (a vertex kind
// with its stages, selected and generated coordinate sets and fog; a base
// operation with up to three stage operations) and are written here; the
// special ones (skinned, shadow volumes, toon, sprites, water trails,
// droplets, particles, the picture effects) are written by hand in
// tools/shaders/hand/ and copied as they are.
//
// The contract the text follows is the graphics layer's (prelude, epilogue,
// constant registers, samplers: platform/gfx/gl/shader_source.h); the
// constant registers a vertex kind reads are the game's constant groups
// (graphics/shader_values.h). Vertex colours reach the pixel shaders as the
// fixed-function stages see them, so a pixel shader scales the vertex
// colour's RGB by pc[16] (2 under modulate 2x, else 1).
#pragma once

#include <string>

#include "core/types.h"

namespace ShaderGen {

// The text of a regular vertex shader of the vertex table's entry `index`;
// false when the entry is a special one (its file is written by hand).
bool RegularVertexShader(u32 index, std::string* text);
// The same for a pixel shader of the pixel table's entry `index`.
bool RegularPixelShader(u32 index, std::string* text);

// Writes every shader file into dataFolder ("pcdata/"): the regular ones
// generated, the special ones copied from handFolder; false with the
// reason when a file is missing or cannot be written.
bool WriteAll(const std::string& dataFolder, const std::string& handFolder, std::string* error);

}  // namespace ShaderGen
