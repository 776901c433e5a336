// What the benchmarks of screens share: the OpenGL device in a windowed
// 640 x 480 mode with the game's shaders, the sample data's texts and font,
// and the bars, from the build's program folder.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "core/files/file_system.h"
#include "core/text/text.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/render_frame.h"
#include "graphics/shader_tables.h"
#include "graphics/video_mode.h"
#include "platform/gfx/backend.h"
#include "platform/gfx/gl/gl_backend.h"
#include "ui/bars.h"
#include "ui/font.h"

namespace UiBench {

// 0 when all is set, 1 on a failure (said why), 2 when there is no OpenGL
// 4.5 core context (said so; the benchmark has nothing to measure).
inline int StartGl(u32 width, u32 height) {
    setenv("VELKOR_HEADLESS", "1", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR "/");
    FileSystem::Start();
    IDirect3D9* d3d = Gfx::CreateGlDirect3D();
    if (!d3d) {
        std::printf("  no OpenGL 4.5 core context\n");
        return 2;
    }
    Render::StartWith(d3d);
    Vmode::requested.width.Set(i32(width));
    Vmode::requested.height.Set(i32(height));
    Vmode::requested.windowed.Set(true);
    if (!Device::SetVideoMode()) {
        std::printf("  no video mode\n");
        return 1;
    }
    Shaders::LoadAllAndMakeRings();
    Text::LoadTable("", 0);
    Font::Load("fonts/eurostile_bold_26pt", 1);
    UiBars::Init();
    return 0;
}

}  // namespace UiBench
