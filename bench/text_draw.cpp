// Text and sprites of the UI toolkit on the recording backend (the
// toolkit's own cost with a device that draws nothing): layout and
// emission of 2,000 glyphs in the game's font, wrapped in a box, beside the
// same number of ready-made quads through the dynamic vertex rings; and
// the draw calls of a 200-quad batch of one texture beside 200 quads that
// alternate two textures. The font comes from the sample data.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/files/file_system.h"
#include "core/shell/main_loop.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/render_frame.h"
#include "graphics/shader_tables.h"
#include "graphics/texture.h"
#include "graphics/video_mode.h"
#include "platform/gfx/backend.h"
#include "platform/gfx/recording/recorder.h"
#include "platform/time.h"
#include "ui/draw_2d.h"
#include "ui/font.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"

namespace {

constexpr u32 kGlyphs = 2000;
constexpr u32 kRepeats = 200;

f64 Milliseconds(i64 ticks) { return f64(ticks) * 1000.0 / f64(Plat::PerfFrequency()); }

// 2,000 letters in words of seven and a blank.
std::string Paragraph() {
    std::string text;
    u32 letters = 0;
    while (letters < kGlyphs) {
        for (u32 i = 0; i < 7 && letters < kGlyphs; ++i, ++letters) text.push_back(char('a' + (letters * 7) % 26));
        text.push_back(' ');
    }
    return text;
}

f64 TimeText(const std::string& text) {
    const TextStyle style = TextStyle::Sized(8.0f, Colours::white);
    const i64 start = Plat::PerfCounter();
    for (u32 r = 0; r < kRepeats; ++r) {
        Ui2D::Reset();
        UiText::Draw(Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.75f}, style, text.c_str(), UiText::kWrap);
        Ui2D::End();
        Render::DiscardDynamicVertices();
    }
    return Milliseconds(Plat::PerfCounter() - start) / kRepeats;
}

f64 TimeQuads() {
    u32 words[24] = {};
    const i64 start = Plat::PerfCounter();
    for (u32 r = 0; r < kRepeats; ++r) {
        for (u32 i = 0; i < kGlyphs; ++i) {
            words[0] = i;
            Render::AddQuad(words);
        }
        Render::FlushDynamicVertices(2);
        Render::DiscardDynamicVertices();
    }
    return Milliseconds(Plat::PerfCounter() - start) / kRepeats;
}

u64 DrawsOf200(const Texture* a, const Texture* b) {
    Ui2D::Reset();
    const u64 before = Render::DynamicDrawCount();
    for (u32 i = 0; i < 200; ++i) {
        const f32 x = f32(i % 20) * 0.05f, y = f32(i / 20) * 0.05f;
        UiSprite::Draw(Vec2{x, y}, Vec2{x + 0.04f, y + 0.04f}, (i & 1) ? b : a, Colours::white, 0);
    }
    Ui2D::End();
    return Render::DynamicDrawCount() - before;
}

}  // namespace

int main() {
    setenv("VELKOR_HEADLESS", "1", 0);
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    Render::StartWith(Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full()));
    Vmode::requested.width.Set(640);
    Vmode::requested.height.Set(480);
    Vmode::requested.windowed.Set(true);
    if (!Device::SetVideoMode()) {
        std::printf("text drawing: no video mode\n");
        return 1;
    }
    if (Gfx::Recorder* recorder = Gfx::RecorderOf(Render::d3d)) recorder->SetLogLimit(64);
    Shaders::LoadAllAndMakeRings();
    Font::Load("fonts/eurostile_bold_26pt", 1);
    if (!Font::Atlas().texture) {
        std::printf("text drawing: the sample data's font is missing\n");
        return 1;
    }
    // The draw calls first, while the rings are fresh (the timing loops
    // fill them and wrap).
    Texture a, b;
    const u64 one = DrawsOf200(&a, &a), two = DrawsOf200(&a, &b);
    const std::string text = Paragraph();
    TimeText(text);  // warm
    const u64 glyphsBefore = UiText::GlyphsEmitted();
    const f64 textMs = TimeText(text);
    const u64 glyphs = (UiText::GlyphsEmitted() - glyphsBefore) / kRepeats;
    const f64 quadMs = TimeQuads();
    std::printf("UI text, recording backend, %u repeats\n", kRepeats);
    std::printf("  layout and emission of %llu glyphs (wrapped): %.3f ms (aim: under 0.3 ms)\n",
                static_cast<unsigned long long>(glyphs), textMs);
    std::printf("  the same number of ready-made quads:         %.3f ms\n", quadMs);
    std::printf("  text / quads: %.2f\n", quadMs > 0 ? textMs / quadMs : 0.0);
    std::printf("  draw calls of 200 sprites of one texture: %llu; alternating two textures: %llu (ratio %.3f)\n",
                static_cast<unsigned long long>(one), static_cast<unsigned long long>(two),
                two ? f64(one) / f64(two) : 0.0);
    return 0;
}
