/*
 * Turns a race summary into lines of text and draws them in a shaded box. Draw asks Lines for the
 * text first, because the number of lines sets the box's height, then draws the box, a stripe at
 * its left edge and the lines downwards. Position, margins, font and opacity are read from tweak
 * values at each draw, so changing one shows at the next draw.
 */
#include "frontend/race_info_panel.h"

#include <cstdio>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "track/circuit_table.h"
#include "ui/menu.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace RaceInfoPanel {

namespace {

TweakFloat g_x("frontend/options_screen/race_info_panel/race_info_x", 0.0f, 0.0f, 1.0f);
TweakFloat g_width("frontend/options_screen/race_info_panel/race_info_width", 0.4f, 0.0f, 1.0f);
TweakFloat g_topMargin("frontend/options_screen/race_info_panel/race_info_top_margin", 0.01f, 0.0f, 1.0f);
TweakFloat g_bottomMargin("frontend/options_screen/race_info_panel/race_info_bottom_margin", 0.01f, 0.0f, 1.0f);
TweakFloat g_font("frontend/options_screen/race_info_panel/race_info_font", 17.0f, 10.0f, 25.0f);
TweakFloat g_fade("frontend/options_screen/race_info_panel/race_info_fade", 0.7f, 0.0f, 0.7f);
TweakBool g_fakeMirrored("frontend/options_screen/race_info_fake_mirrored", false);

constexpr i32 kTrainingGround = 16;

// Formats into a fixed buffer, so a line over 255 bytes is cut; a null value leaves the part after
// the colon blank.
std::string Pair(TextId label, const char* value) {
    char line[256];
    std::snprintf(line, sizeof line, "%s: %s", Text::Lookup(label), value ? value : "");
    return line;
}

std::string ItemLine(const MenuValueItem& item) {
    char line[256];
    item.WriteText(line, sizeof line);
    return line;
}

}  // namespace

// A weather outside 0 to 4 is read as 0. The names of 0 to 4 are consecutive text ids, and the
// special one follows them at offset 5: weather 1 gives offset 5 on track 16 and offset 1
// elsewhere.
const char* WeatherName(i32 track, i32 weather) {
    if (weather < 0 || weather > 4) weather = 0;
    if (track == kTrainingGround && weather == 1) return Text::Lookup(TextIds::Setup::kWeatherFirst + 5);
    return Text::Lookup(TextIds::Setup::kWeatherFirst + u32(weather));
}

std::vector<std::string> Lines(const Summary& s, bool fakeMirrored) {
    std::vector<std::string> out;
    const CircuitRow* row = CircuitTable::Row(s.track);
    out.push_back(Pair(TextIds::Setup::kInfoTrack, row ? row->texts[0] : ""));
    char variant[128] = {};
    const char* mirrored = Text::Lookup(TextIds::Setup::kInfoMirrored);
    const char* reversed = Text::Lookup(TextIds::Setup::kInfoReversed);
    // Only the low two bits count: 3 names both variants, 4 names none. fakeMirrored is tested
    // first, so it also replaces a reversed line.
    if (fakeMirrored || (s.variants & 3) == 1) {
        std::snprintf(variant, sizeof variant, "(%s)", mirrored);
    } else if ((s.variants & 3) == 2) {
        std::snprintf(variant, sizeof variant, "(%s)", reversed);
    } else if ((s.variants & 3) == 3) {
        std::snprintf(variant, sizeof variant, "(%s, %s)", mirrored, reversed);
    }
    // With no variant the line is left out rather than left blank, which makes the box one line
    // shorter.
    if (variant[0]) out.push_back(variant);
    out.push_back(Pair(TextIds::Setup::kInfoWeather, WeatherName(s.track, s.weather)));
    out.push_back(Pair(TextIds::Setup::kInfoRider, s.rider ? s.rider : Text::Lookup(TextIds::Setup::kNoRider)));
    if (s.raceLength) out.push_back(ItemLine(*s.raceLength));
    if (s.simulation) out.push_back(ItemLine(*s.simulation));
    return out;
}

// The box grows upwards from bottom as lines are added. alpha must lie in 0 to 1, because its
// products are cast to u8.
void Draw(const Summary& summary, f32 bottom, f32 alpha) {
    const std::vector<std::string> lines = Lines(summary, g_fakeMirrored.Get());
    const TextStyle style = TextStyle::Sized(g_font.Get(), Colour{255, 255, 255, u8(255.0f * alpha)});
    const f32 lineHeight = TextStyle::LineHeight(style);
    const f32 height = lineHeight * f32(lines.size()) + g_topMargin.Get() + g_bottomMargin.Get();
    const f32 left = UiSafeArea::Left(false) + g_x.Get();
    const Vec2 min{left, bottom - height};
    const Vec2 max{left + g_width.Get(), bottom};
    // At alpha 1 and a fade of 0.7 this is 178, and the box's second colour gets a third of it,
    // 59.
    const u8 fill = u8(255.0f * g_fade.Get() * alpha);
    UiRect::DrawEx(min, max, Colour{0, 0, 0, fill}, Colour{0, 0, 0, u8(fill / 3)}, 0.5f, 0);
    UiRect::Draw(min, Vec2{min.x + 0.006f, max.y}, Colour{150, 16, 16, u8(230.0f * alpha)}, 0);
    f32 y = min.y + g_topMargin.Get();
    for (const std::string& line : lines) {
        // The 0.02 inset keeps the text clear of the stripe, which is 0.006 wide.
        UiText::Draw(Vec2{min.x + 0.02f, y}, Vec2{max.x - 0.01f, y + lineHeight}, style, line.c_str(),
                     UiText::kSingleLine | UiText::kShadow);
        y += lineHeight;
    }
}

}  // namespace RaceInfoPanel
