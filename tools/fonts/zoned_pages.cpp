#include "tools/fonts/zoned_pages.h"

#include "tools/fonts/arrow_pages.h"
#include "tools/fonts/replay_pages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace FontTool {

namespace {

constexpr i32 kSpeedoPage = 256;
constexpr f32 kSpeedoPi = 3.14159265f;

// Coverage of a disc of radius r about (cx, cy) at texel (x, y), smoothed over one texel.
f32 DiscCover(f32 x, f32 y, f32 cx, f32 cy, f32 r) {
    return std::clamp(r - std::hypot(x + 0.5f - cx, y + 0.5f - cy) + 0.5f, 0.0f, 1.0f);
}

// The speedometer page at level size w: the dial in the top-left 192 x 192
// (a dark face, a light rim, eleven ticks over 270 degrees), the needle in
// 16 x 96 at x 200, the shift light in 32 x 32 at x 216, y 104.
TexWriter::Rgba SpeedoTexel(i32 x, i32 y, i32 w) {
    const f32 s = f32(kSpeedoPage) / f32(w);
    const f32 px = f32(x) * s, py = f32(y) * s;
    if (px < 192 && py < 192) {
        const f32 rim = DiscCover(px, py, 96, 96, 94) - DiscCover(px, py, 96, 96, 88);
        const f32 face = DiscCover(px, py, 96, 96, 88);
        f32 tick = 0.0f;
        const f32 angle = std::atan2(py + 0.5f - 96, px + 0.5f - 96), d = std::hypot(px + 0.5f - 96, py + 0.5f - 96);
        for (int i = 0; i <= 10; ++i) {
            const f32 a = kSpeedoPi * 0.75f + f32(i) * kSpeedoPi * 1.5f / 10.0f;
            f32 diff = std::fabs(std::remainder(angle - a, 2 * kSpeedoPi));
            if (d > 70 && d < 86 && diff * d < 2.0f) tick = 1.0f;
        }
        const f32 light = std::max(rim, tick);
        const u8 g = u8(std::lround(30 + 225 * light));
        return {g, g, g, u8(std::lround(255 * std::max(face, rim)))};
    }
    if (px >= 200 && px < 216 && py < 96) {
        const f32 half = 1.0f + 5.0f * (py / 96.0f);  // narrow at the tip, wide at the pivot
        const f32 cover = std::clamp(half - std::fabs(px + 0.5f - 208) + 0.5f, 0.0f, 1.0f);
        return {255, 64, 32, u8(std::lround(255 * cover))};
    }
    if (px >= 216 && px < 248 && py >= 104 && py < 136) {
        const f32 cover = DiscCover(px, py, 232, 120, 14);
        return {255, 255, 255, u8(std::lround(255 * cover))};
    }
    return {0, 0, 0, 0};
}

Zone PageZone(f32 x, f32 y, f32 w, f32 h) {
    const f32 page = kSpeedoPage;
    return {x / page, y / page, (x + w) / page, (y + h) / page, 0, 0, 0, 0};
}

}  // namespace

std::vector<ZonedPage> HudPages() {
    ZonedPage speedo;
    speedo.path = "overlays/speedo.tpage";
    speedo.texture = TexWriter::MakeDesc(10, kSpeedoPage, kSpeedoPage, 1,
                                         [](u32, u32, i32 x, i32 y, i32 w, i32) { return SpeedoTexel(x, y, w); });
    speedo.zones = {PageZone(0, 0, 192, 192), PageZone(200, 0, 16, 96), PageZone(216, 104, 32, 32)};
    std::vector<ZonedPage> pages = {speedo};
    for (ZonedPage& p : ArrowPages()) pages.push_back(p);
    for (ZonedPage& p : ReplayPages()) pages.push_back(p);
    return pages;
}

bool WriteHudPages(const std::string& dataFolder, std::string* error) {
    for (const ZonedPage& page : HudPages()) {
        const std::vector<u8> bytes = ZonedTextureFile(page.texture, page.zones);
        const std::string path = dataFolder + page.path;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace FontTool
