// Drawing a skinned mesh headless for the demonstration and the picture
// tests: the OpenGL device started with the game's shaders from the data
// folder, one frame of chosen groups under identity transforms (the test
// figure lies in clip space), read back from the front buffer.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

class AnimMesh;
struct Matrix44;

namespace FigureDraw {

constexpr u32 kWidth = 640, kHeight = 480;

// Makes the OpenGL Direct3D object, sets a windowed kWidth x kHeight mode
// and loads the shader tables from the mounted data; false (with *error)
// when any of it fails.
bool StartDevice(std::string* error);

// One frame of groups [first, first + count) of mesh, drawn with its pose,
// white on black; the pixels as 0xAARRGGBB words, rows from the top.
std::vector<u32> Draw(const AnimMesh& mesh, i32 first, i32 count);
// The same with the mesh placed by world (which must also project it: the
// view and projection stay identity).
std::vector<u32> Draw(const AnimMesh& mesh, i32 first, i32 count, const Matrix44& world);
// The same for lit, textured parts: a sun from the upper left front with a
// grey ambient light, and linear fog that starts far beyond the figure (the
// textured skinned vertex programs are the fogged ones).
std::vector<u32> DrawLit(const AnimMesh& mesh, i32 first, i32 count, const Matrix44& world);

// Writes pixels as a PNG file; false on failure.
bool WritePicture(const std::string& path, const std::vector<u32>& pixels);

}  // namespace FigureDraw
