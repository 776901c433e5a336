// The survey of the machine's graphics adapters the video dialogs open
// with, over the platform's Direct3D-shaped graphics object (OpenGL through
// SDL on a real machine, a recording card that poses as any card in tests),
// and the two ratings defaults are chosen by: the performance level and the
// default number of bikes.
#pragma once

#include <vector>

#include "launcher/video/adapter_info.h"
#include "platform/gfx/device.h"

namespace Launcher {

// What the performance level is computed from.
struct LevelInputs {
    int desktopWidth = 0;
    int simultaneousTextures = 0;
    bool hardwareTnl = false;
    bool pixelShaders = false;
    bool vertexShaders = false;
    float cpuMhz = 0;
};

// D + min(textures, 4) - 2 without hardware T&L + 2 + 1 with pixel shaders
// - 1 without vertex shaders + trunc(MHz * 0.002) + 1, where D is 0 for a
// desktop narrower than 1024 pixels, 1 at 1024 and 2 when wider.
int PerformanceLevel(const LevelInputs& in);
// trunc((MHz - 666) * 0.01438849 + 8) - 8 without hardware T&L + 8, its
// lowest bit cleared: 20 above 18, that count from 7 to 18, else 8.
int DefaultBikeCount(float cpuMhz, bool hardwareTnl);

// A renderer that draws on the processor rates at most this level (the
// smallest mode, no antialiasing, the lowest detail), and its default field
// is at most this many bikes, however fast the processor: a race there
// keeps 30 frames a second only so.
constexpr int kProcessorDrawnLevel = 5;
constexpr int kProcessorDrawnBikes = 8;

// The abilities the dialogs use, read from an adapter's capabilities.
void ReadAbilities(const D3DCAPS9& caps, AdapterInfo* adapter);

enum class SurveyResult { Ok, NoGraphics, NoAdapters };

// Every adapter whose capabilities can be read, with its modes and level;
// the desktop is the default adapter's display mode. d3d may be null (no
// graphics at all); it is not released here.
SurveyResult SurveyAdapters(IDirect3D9* d3d, float cpuMhz, std::vector<AdapterInfo>* adapters);

}  // namespace Launcher
