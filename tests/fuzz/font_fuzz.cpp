// Fuzz target of the font readers: the ".font" zoned texture and the
// ".zones" range table, and the text measuring and drawing over whatever
// they accepted.
//
// Input: the length of the ".font" part (u32, cut to what follows), the
// ".font" bytes, then the ".zones" bytes. The font is loaded on the
// recording device; every code of its ranges and a set of others is looked
// up, measured, laid out and drawn. A glyph that is drawn must lie inside
// the atlas's zone table, and nothing may read outside the input.
//
// Built with -DVELKOR_FUZZ_FONT and -fsanitize=fuzzer it is a libFuzzer
// target; the test below replays the corpus in tests/fuzz/corpus/font/,
// which "velkor_fonts --corpus" writes.
#include <gtest/gtest.h>

#include <string>

#include "core/memory/memory_context.h"
#include "core/text/utf8.h"
#include "graphics/device.h"
#include "graphics/video_mode.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "ui/draw_2d.h"
#include "ui/font.h"
#include "ui/frontend_icons.h"
#include "ui/text_draw.h"

namespace font_fuzz {

struct Outcome {
    bool atlas = false;
    u32 drawable = 0;
};

void CheckCode(u32 code, Outcome& outcome) {
    f32 scale = 0;
    const i32 glyph = Font::DrawnGlyph(code, &scale);
    if (glyph < -1) __builtin_trap();
    if (glyph >= 0) {
        if (!Font::GlyphZone(glyph)) __builtin_trap();
        ++outcome.drawable;
    }
    (void)Font::GlyphAdvance(TextStyle::Default(), code);
}

Outcome FuzzOne(TempMounts& folder, const u8* data, size_t size) {
    Outcome outcome;
    if (size < 4) return outcome;
    u32 n = u32(data[0]) | u32(data[1]) << 8 | u32(data[2]) << 16 | u32(data[3]) << 24;
    if (n > size - 4) n = u32(size - 4);
    const char* bytes = reinterpret_cast<const char*>(data + 4);
    folder.Put("pcdata/fuzz/fuzz.font", std::string(bytes, n));
    folder.Put("pcdata/fuzz/fuzz.zones", std::string(bytes + n, size - 4 - n));

    Mem::MainContext().Push(0);
    Font::Load("fuzz/fuzz", 1);
    outcome.atlas = Font::Atlas().texture != nullptr;
    std::string text;
    char encoded[8];
    auto add = [&](u32 code) {
        CheckCode(code, outcome);
        if (code == 0 || text.size() > 2000) return;
        const u32 len = Utf8::Encode(encoded, code);
        text.append(encoded, len);
    };
    for (u32 r = 0; r < Font::RangeCount() && r < 64; ++r) {
        const Font::Range& range = Font::Ranges()[r];
        for (i64 c = range.firstCode; c <= range.lastCode && c < range.firstCode + 64; ++c) {
            if (c >= 0 && c <= 0xFFFF) add(u32(c));
        }
    }
    for (u32 code : {0u, 1u, 32u, 46u, 65u, 127u, 389u, 1857u, 4095u, 4096u, 0x3042u, 0xFFFFu, 0x10FFFFu}) add(code);
    text += " the end";
    Ui2D::Reset();
    UiText::Draw(Vec2{0.1f, 0.1f}, Vec2{0.4f, 0.3f}, TextStyle::Default(), text.c_str(), UiText::kWrap | UiText::kShadow);
    UiText::DrawLine(Vec2{0.1f, 0.5f}, TextStyle::Sized(30.0f, Colours::white, 0.5f), text.c_str(), UiText::kTopRight);
    UiText::DrawFitted(Vec2{0.1f, 0.6f}, Vec2{0.2f, 0.7f}, TextStyle::Default(), text.c_str(), Vec2{0.12f, 0.6f},
                       Vec2{0.18f, 0.7f}, 0);
    UiText::ClearIcons();
    Ui2D::End();
    Font::Forget();
    Mem::MainContext().Pop();
    return outcome;
}

TEST(FontFuzz, TheCorpusLoadsAndDrawsWithinItsTables) {
    TempMounts folder("fuzz_font");
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    int files = 0, atlases = 0;
    u32 drawable = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("font")) {
        const Outcome o = FuzzOne(folder, bytes.data(), bytes.size());
        atlases += o.atlas;
        drawable += o.drawable;
        ++files;
    }
    EXPECT_GE(files, 18);
    EXPECT_GE(atlases, 8);
    EXPECT_GT(drawable, 20u);
    Ui2D::Reset();
}

}  // namespace font_fuzz

#ifdef VELKOR_FUZZ_FONT
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempMounts* folder = KeptTempMounts("fuzz_font");
    TestSupport::KeptGraphicsRig();
    font_fuzz::FuzzOne(*folder, data, size);
    return 0;
}
#endif
