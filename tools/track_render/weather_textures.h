// The texture list of a circuit's weather ("<name>.<weather>_textures"):
// the pictures the track mesh's parts name by index, the same for every
// circuit but for the grass's and the trees' colours (the circuit's land),
// drawn per weather:
// dry asphalt under sun and cloud, wet asphalt in the rain, everything
// duller under cloud and darker in the rain.
//
// The detail noise carries the detail flag (0x4000 in its header flags):
// the road's second layer, which the speed blur finds by that flag.
#pragma once

#include <vector>

#include "core/types.h"
#include "tools/textures/tex_writer.h"

namespace TrackRender {

// Weathers: 0 sunny, 1 cloudy, 2 rainy.
constexpr int kWeathers = 3;
extern const char* const kWeatherWords[kWeathers];

// Texture indices of the list.
enum TrackTexture : i16 {
    kAsphalt,   // dry, or wet in the rain
    kDetail,    // the road's detail noise, flagged
    kKerb,
    kGrass,
    kGravel,
    kConcrete,
    kBarrier,   // tyre walls and crash barriers
    kCrowd,     // a grandstand's seats full
    kStand,     // its seats empty, and its frame
    kFence,     // alpha-tested wire
    kPaint,     // painted lines: plain white on the left, the start line's chequer on the right
    kFoliage,   // alpha-tested trees and bushes, four kinds side by side
    kBuilding,  // bands of garage doors, office windows, tower glass and the start lights
    kBillboard, // bands of four advertising boards, the boards' backs between them
    kTrackTextureCount
};

// Where the boards lie in the billboard texture: board b (0..3) in the
// quarter of v from b / 4, its face with its dark frame from
// BoardFaceTop(b) to BoardFaceFoot(b) and u 0..1 (repeating along u as
// the texture wraps); round the quarters' edges, above and below every
// face, a strip of plain grey paint: every board's back, at (kBoardBackU,
// kBoardBackV) give or take kBoardBackReach. The strip and the frame fill
// whole rows of 4x4 blocks, so that the compression keeps the grey plain.
constexpr f32 BoardFaceTop(u32 board) { return f32(board) * 0.25f + 0.02f; }
constexpr f32 BoardFaceFoot(u32 board) { return f32(board) * 0.25f + 0.23f; }
constexpr f32 kBoardBackU = 0.5f, kBoardBackV = 0.25f, kBoardBackReach = 0.002f;

// The detail flag of a texture header.
constexpr u16 kDetailFlag = 0x4000;

// The colours of a circuit's land: gains over the grass's and the
// foliage's own colours, channel by channel (1 keeps them), and the light
// over the whole picture (a dusk's, red and low).
struct LandColours {
    f32 grass[3] = {1, 1, 1};
    f32 foliage[3] = {1, 1, 1};
    f32 light[3] = {1, 1, 1};
};

// The list's textures for a weather, the grass and trees in the land's colours.
std::vector<TexWriter::TexDesc> WeatherTextures(int weather, const LandColours& land = LandColours());
// The detail noise alone (the speed blur's variants are drawn from it).
TexWriter::TexDesc DetailTexture();
// Its pattern at (u, v) in 0..1, grey 0..255.
double DetailValue(double u, double v);
// The file's bytes: the count, then the textures back to back.
std::vector<u8> EncodeTextureList(const std::vector<TexWriter::TexDesc>& textures);

}  // namespace TrackRender
