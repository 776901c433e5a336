// Pictures drawn in code for the track's textures: tileable value noise and
// the colour helpers the texture sets share. Every picture is a function of
// the texel's place in 0..1, so each mip level is drawn at its own size.
#pragma once

#include "core/types.h"
#include "tools/textures/tex_writer.h"

namespace TrackRender {

using TexWriter::Rgba;

// Value noise in 0..1 that tiles with period cells along both axes
// (u and v in 0..1 cover one period); octaves halve in weight.
double TileNoise(double u, double v, u32 cells, u32 octaves, u32 seed);

// a + (b - a) * t, channel by channel (alpha too).
Rgba Mix(Rgba a, Rgba b, double t);
// Every colour channel times k (alpha kept), clamped.
Rgba Scale(Rgba c, double k);

// The texel's centre in 0..1.
inline double Along(i32 x, i32 w) { return (x + 0.5) / w; }

}  // namespace TrackRender
