// Fuzz target of the livery readers: a source texture, the two fonts, a
// logo area, and the records an entrant carries (a bike and a rider record
// and eight logo elements, as saves and network peers send them).
//
// Input: a tag byte (0 source, 1 bike font, 2 rider font, 3 logo area,
// 4 records), then the bytes. A source that reads is written level by level
// into DXT1 and DXT5 with a number laid over it; a font that reads lays out
// every byte value; records are laid out at every placement with a font of
// the right count. Nothing may be read or written outside what the reader
// accepted: every glyph placed points into its font, a layout never holds
// more than its slots, every logo vertex number names a vertex.
//
// Built with -DVELKOR_FUZZ_LIVERY and -fsanitize=fuzzer it is a libFuzzer
// target; the test below replays the corpus in tests/fuzz/corpus/livery/,
// whose seeds our livery generator makes (LiveryData::Seeds).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/texture_settings.h"
#include "racers/livery/livery_blocks.h"
#include "racers/livery/livery_files.h"
#include "racers/livery/livery_layout.h"
#include "racers/livery/livery_record.h"
#include "tests/support/fuzz_corpus.h"
#include "tools/liveries/livery_data.h"

namespace livery_fuzz {

std::string CheckLayout(const Livery::Layout& layout, const Livery::Font& font) {
    if (layout.count > Livery::kGlyphSlots) return "a layout past its slots";
    for (u32 k = 0; k < layout.count; ++k) {
        const Livery::GlyphPlacement& g = layout.glyphs[k];
        if (!g.used) continue;
        if (g.glyph < font.glyphs.data() || g.glyph >= font.glyphs.data() + font.glyphs.size()) {
            return "a glyph outside its font";
        }
    }
    return "";
}

// The font of count glyphs of 6 x 8 texels, for laying out records.
const Livery::Font& PlainFont(u32 count) {
    static Livery::Font fonts[2];
    Livery::Font& f = fonts[count == Livery::kBikeGlyphs ? 0 : 1];
    if (f.glyphs.empty()) {
        f.glyphs.resize(count);
        for (Livery::Bitmap& g : f.glyphs) {
            g.width = 6;
            g.height = 8;
            g.levels = 1;
            g.level[0].assign(48, 255);
        }
    }
    return f;
}

void WriteSource(const Livery::Bitmap& source, const Livery::Font& font) {
    Livery::Layout layout;
    const Livery::TextPlacement* p = Livery::BikePlacements(0);
    for (u32 i = 0; i < 3; ++i) Livery::LayOut(p[i], "12", font, 0, &layout);
    Livery::ColourParams params[3];
    for (u32 format : {u32(TextureSettings::kDxt1), u32(TextureSettings::kDxt5), u32(TextureSettings::kRgba32)}) {
        Livery::Layout level = layout;
        for (i32 l = 0; l < source.levels; ++l) {
            const i32 w = std::max(1, source.width >> l), h = std::max(1, source.height >> l);
            const i32 bw = std::max(1, (w + 3) / 4), bh = std::max(1, (h + 3) / 4);
            if (source.level[l].size() < size_t(bw) * size_t(bh) * 10) {
                TestSupport::FuzzAbortOn("a level shorter than its blocks");
            }
            const bool dxt = format != TextureSettings::kRgba32;
            const i32 pitch = dxt ? bw * (format == TextureSettings::kDxt5 ? 16 : 8) : bw * 16;
            std::vector<u8> out(size_t(pitch) * size_t(dxt ? bh : bh * 4));
            Livery::LevelTarget target;
            target.bits = out.data();
            target.pitch = pitch;
            target.format = format;
            Livery::WriteLevel(source.level[l].data(), source.width, source.height, l, params, Livery::Colour{},
                               Livery::Colour{}, level, target);
            Livery::HalveLayout(&level);
        }
    }
}

// Whether the input was taken by its reader.
bool FuzzOne(const u8* data, size_t size) {
    if (size < 1) return false;
    const u8 tag = data[0];
    ++data;
    --size;
    std::string why;
    switch (tag) {
        case 0: {
            bool taken = false;
            for (bool preview : {false, true}) {
                Livery::Bitmap b;
                if (!Livery::ParseSource(data, size, 0, 512, preview, &b, &why)) continue;
                taken = true;
                WriteSource(b, PlainFont(Livery::kBikeGlyphs));
            }
            return taken;
        }
        case 1:
        case 2: {
            const u32 count = tag == 1 ? Livery::kBikeGlyphs : Livery::kRiderGlyphs;
            Livery::Font font;
            if (!Livery::ParseFont(data, size, count, 0, 512, tag == 2, &font, &why)) return false;
            char text[4] = {};
            for (u32 c = 0; c < 256; c += 3) {
                for (u32 k = 0; k < 3; ++k) text[k] = char(u8(c + k));
                Livery::Layout layout;
                Livery::LayOut(tag == 1 ? Livery::BikePlacements(c % 9)[0] : Livery::RiderPlacement(), text, font,
                               i32(c % 3), &layout);
                TestSupport::FuzzAbortOn(CheckLayout(layout, font));
            }
            return true;
        }
        case 3: {
            Livery::LogoArea a;
            if (!Livery::ParseLogoArea(data, size, &a, &why)) return false;
            for (u8 v : a.triangles) {
                if (v >= a.VertexCount()) TestSupport::FuzzAbortOn("a triangle past the vertices");
            }
            return true;
        }
        case 4: {
            const size_t need = Livery::Record::kBytes * 2 + Livery::LogoText::kBytes * Livery::kLogoElements;
            if (size < need) return false;
            for (u32 kind = 0; kind < 2; ++kind) {
                const Livery::Record r = Livery::ReadRecord(data + kind * Livery::Record::kBytes);
                char text[Livery::kTextChars + 1];
                Livery::DrawnText(r, text);
                const Livery::Font& font = PlainFont(kind == 0 ? Livery::kBikeGlyphs : Livery::kRiderGlyphs);
                Livery::Layout layout;
                if (kind == 0) {
                    const Livery::TextPlacement* p = Livery::BikePlacements(r.base);
                    for (u32 i = 0; i < 3; ++i) Livery::LayOut(p[i], text, font, 0, &layout);
                } else {
                    Livery::LayOut(Livery::RiderPlacement(), text, font, 1, &layout);
                }
                TestSupport::FuzzAbortOn(CheckLayout(layout, font));
            }
            for (u32 i = 0; i < Livery::kLogoElements; ++i) {
                const Livery::LogoText e =
                    Livery::ReadLogoText(data + 2 * Livery::Record::kBytes + i * Livery::LogoText::kBytes);
                char text[Livery::LogoText::kTextBytes + 1];
                if (Livery::LogoTextString(e, text) > Livery::LogoText::kTextBytes) {
                    TestSupport::FuzzAbortOn("a logo text past nine bytes");
                }
            }
            return true;
        }
        default: return false;
    }
}

TEST(LiveryFuzz, TheCorpusReadsWithinWhatItAccepted) {
    const TestSupport::Replayed r = TestSupport::ReplayCorpus("livery", [](const std::vector<u8>& bytes) {
        return FuzzOne(bytes.data(), bytes.size());
    });
    EXPECT_GE(r.files, 8);
    EXPECT_GE(r.taken, 5);
    TestSupport::ExpectCorpusHoldsSeeds("livery", LiveryData::Seeds());
}

}  // namespace livery_fuzz

#ifdef VELKOR_FUZZ_LIVERY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    livery_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
