// The small files of a circuit's weather set and its placed objects' types
// that hold no texture or mesh of their own:
//   a texture list's or the speed blur's count (u32; the textures follow,
//   read by the texture reader), refused above the slots there are;
//   a colour (".skycol", ".detail_color"): three f32, red, green and blue
//   0..255;
//   a sphere set (an instance type's ".world" and ".notworld"): u32 count,
//   then x, y, z and radius (f32) a sphere.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

class Stream;

namespace WeatherFiles {

// The most textures a weather's list binds, and the speed blur's bins.
constexpr u32 kMaxTrackTextures = 256;
constexpr u32 kMaxBlurTextures = 64;

// The count word of a list of at most limit textures; false (a read error
// of the stream, logged with what) when it is missing or above the limit.
bool ReadTextureCount(Stream& stream, const char* what, u32 limit, u32* count);

// Three floats; false when cut short or not a number.
bool ReadColour(Stream& stream, const char* what, f32 out[3]);

struct Sphere {
    Vec3 centre;
    f32 radius = 0;
};

// A sphere set into an array from the current memory level (null for an
// empty set); false when the file is short of its count, a radius is
// negative or a value not a number, or memory ran out.
bool LoadSpheres(Stream& stream, i32* count, Sphere** spheres);

}  // namespace WeatherFiles
