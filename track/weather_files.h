// The small files of a circuit's weather set and its placed objects' types
// that hold no texture or mesh of their own:
//   a texture list's or the speed blur's count (u32; the textures follow,
//   read by the texture reader), refused above the slots there are;
//   the light map's rectangle (".radiosity_size"): four f32;
//   a colour (".skycol", ".detail_color"): three f32, red, green and blue
//   0..255;
//   a sphere set (an instance type's ".world" and ".notworld"): u32 count,
//   then x, y, z and radius (f32) a sphere.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

class Stream;
class Texture;

namespace WeatherFiles {

// The most textures a weather's list binds, and the speed blur's bins.
constexpr u32 kMaxTrackTextures = 256;
constexpr u32 kMaxBlurTextures = 64;

// The count word of a list of at most limit textures; false (a read error
// of the stream, logged with what) when it is missing or above the limit.
bool ReadTextureCount(Stream& stream, const char* what, u32 limit, u32* count);

// A texture list from its count on: the first limit textures are made by
// make (which reads the texture, and may give null) into table, the rest
// read past by the texture reader with a log line, so a list longer than
// the table never writes past it. *kept: the textures in the table. False
// when the stream fails (the count missing, a texture cut short).
bool ReadTextureList(Stream& stream, const char* what, Texture** table, u32 limit, u32* kept,
                     Texture* (*make)(Stream&));

// ".radiosity_size": four f32, x0, x1, z0, z1, the rectangle the light map
// covers in hundredths of a world unit (the units the renderer's radiosity
// extent takes). False when cut short or not numbers (an empty rectangle
// is the renderer's to refuse: it maps nothing then).
bool ReadRadiositySize(Stream& stream, f32 out[4]);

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
