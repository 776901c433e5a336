/*
 * Draws a circuit's outline with its name and notes, and stacks information bars in a column
 * beside a menu. The column works by passing y along: a bar draws its box at x, y, puts its text
 * at fixed offsets inside it and returns the y below itself, which the caller hands to the next
 * bar. Season figures are read from the Season passed in and nothing is written back. The weather
 * row has shared state: one item array is refilled by drawing and by input, and the scroll step
 * works on whatever was filled last. Its selection and scroll stay with the caller.
 */
#include "frontend/track_info_bars.h"

#include <algorithm>
#include <cstdio>

#include "career/challenge_table.h"
#include "career/nationalities.h"
#include "career/season_record.h"
#include "career/season_rounds.h"
#include "core/text/format.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_draw.h"
#include "frontend/frontend_textures.h"
#include "frontend/frontend_tracks.h"
#include "track/track_outline.h"
#include "track/circuit_table.h"
#include "ui/bars.h"
#include "ui/colour.h"
#include "ui/menu.h"
#include "ui/menu_drawer.h"
#include "ui/ordinals.h"
#include "ui/safe_area.h"
#include "ui/text_style.h"

namespace TrackInfoBars {

namespace {

// The tweaks are read with Get() at the moment of drawing and are not cached here, so the layout
// follows the current values.
TweakFloat g_gap("frontend/track_info_bars/info_bars_gap", 0.0107f, 0.0f, 0.3f);
TweakFloat g_trackInfoHeight("frontend/track_info_bars/track_info_height", 0.1602f, 0.0f, 0.3f);
TweakFloat g_statusHeight("frontend/track_info_bars/round_status_height", 0.1172f, 0.0f, 0.3f);
TweakFloat g_roundNameHeight("frontend/track_info_bars/round_name_height", 0.1602f, 0.0f, 0.3f);
TweakFloat g_standingsHeight("frontend/track_info_bars/championship_standings_height", 0.1182f, 0.0f, 0.3f);
TweakFloat g_weatherX("frontend/track_info_bars/weather_xoffset", 0.022f, 0.0f, 0.3f);
TweakFloat g_weatherY("frontend/track_info_bars/weather_yoffset", 0.023f, 0.0f, 0.3f);
TweakFloat g_weatherHeight("frontend/track_info_bars/weather_height", 0.1052f, 0.0f, 0.3f);
TweakFloat g_weatherIconSize("frontend/track_info_bars/weather_icon_size", 0.0405f, 0.0f, 0.3f);
TweakFloat g_weatherIconGrow("frontend/track_info_bars/weather_icon_grow", 0.02f, 0.0f, 0.3f);
TweakFloat g_splineX("frontend/track_info_bars/spline_x", 0.5f, 0.0f, 1.0f);
// An offset below the top bar's bottom edge, while spline_x is the outline's x itself.
TweakFloat g_splineY("frontend/track_info_bars/spline_y", 0.181f, 0.0f, 0.75f);
// Half of the size handed to the outline: DrawTrack doubles it, so 0.15 draws at 0.3.
TweakFloat g_splineSize("frontend/track_info_bars/spline_size", 0.15f, 0.0f, 1.0f);
TweakFloat g_nameFont("frontend/track_info_bars/track_name_font", 17.0f, 10.0f, 20.0f);
TweakFloat g_nameHeight("frontend/track_info_bars/track_name_height", 0.1f, 0.0f, 0.3f);
// Half the width of the name's box, which reaches this far to either side of spline_x: 0.157 gives
// a box 0.314 wide.
TweakFloat g_nameWidth("frontend/track_info_bars/track_name_width", 0.157f, 0.0f, 0.3f);
TweakFloat g_menuFont("frontend/track_info_bars/menu_font", 15.6821f, 10.0f, 30.0f);
TweakFloat g_menuY("frontend/track_info_bars/menu_y", 0.2254f, 0.0f, 0.75f);
TweakFloat g_cheatsX("frontend/track_info_bars/cheats_x", 0.5f, 0.0f, 1.0f);
TweakFloat g_cheatsY("frontend/track_info_bars/cheats_y", 0.219f, 0.0f, 0.75f);
TweakFloat g_cheatsFont("frontend/track_info_bars/cheats_font", 18.0f, 10.0f, 30.0f);
// The y of the banner's centre, used as it is. Unlike spline_y it is not added to the top bar's
// edge, so moving one does not move the other.
TweakFloat g_lockY("frontend/track_info_bars/lock_y", 0.39f, 0.0f, 1.0f);
TweakFloat g_lockSize("frontend/track_info_bars/lock_size", 0.1618f, 0.0f, 0.2f);
TweakFloat g_lockAngle("frontend/track_info_bars/lock_ang", 0.5482f, 0.0f, 6.2831855f);
TweakFloat g_lockedFont("frontend/track_info_bars/locked_font", 15.0f, 10.0f, 20.0f);

// The two digits are pasted into the tweak's name as written, so 03 gives "track_03_rot". The
// angle is in radians, up to a full turn.
#define VELKOR_ROT(n, v) {"frontend/track_splines/track_" #n "_rot", v, 0.0f, 6.2831855f}
// Indexed by circuit number, so the entries must stay in the circuit table's order.
TweakFloat g_rotation[CircuitTable::kRows] = {
    VELKOR_ROT(00, 0.0f), VELKOR_ROT(01, 0.0f), VELKOR_ROT(02, 0.0f), VELKOR_ROT(03, 0.4f), VELKOR_ROT(04, 0.0f),
    VELKOR_ROT(05, 0.0f), VELKOR_ROT(06, 0.0f), VELKOR_ROT(07, 0.0f), VELKOR_ROT(08, 0.0f), VELKOR_ROT(09, 0.0f),
    VELKOR_ROT(10, 0.0f), VELKOR_ROT(11, 0.0f), VELKOR_ROT(12, 0.0f), VELKOR_ROT(13, 0.0f), VELKOR_ROT(14, 0.0f),
    VELKOR_ROT(15, 0.0f), VELKOR_ROT(16, 0.0f),
};
#undef VELKOR_ROT

// The training ground has no round number of its own (callers pass -1), but its challenges are
// stored as this group, after rounds 0 to 15.
constexpr i32 kTrainingGroup = 16;
constexpr i32 kRoundPointsMaximum = 6;
// Black at alpha 178 of 255, about 70 percent, so the background shows through the bar.
const Colour kBarColour{0, 0, 0, 178};
const Colour kLockTint{50, 0, 7, 255};


// A missing text becomes an empty string, because the result goes straight to %s and to the text
// drawing, where a null must not arrive.
const char* T(TextId id) {
    const char* s = Text::Lookup(id);
    return s ? s : "";
}

// The bar's box: solid over its first fifth, then fading out to the right.
void Box(f32 x, f32 y, f32 height) {
    FrontendDraw::Use().rectEx(Vec2{x, y}, Vec2{x + kBarWidth, y + height}, kBarColour, Colours::transparentBlack,
                               0.2f, 0);
}

void Title(f32 x, f32 y, const char* text) {
    FrontendDraw::Use().line(Vec2{x + 0.01f, y + 0.005f}, TextStyle::Sized(22.0f, Colours::white), text, 0);
}

// The title shrunk to fit between x + 0.01 and the safe area's right edge.
void FittedTitle(f32 x, f32 y, const char* text, const Colour& colour) {
    TextStyle style = TextStyle::Sized(22.0f, colour);
    // The room is measured from the inset start of the text, not from x: with x 0.67 and a right
    // edge of 0.95 the title has 0.27.
    TextStyle::FitWidth(style, text, UiSafeArea::Right(false) - (x + 0.01f));
    FrontendDraw::Use().line(Vec2{x + 0.01f, y + 0.005f}, style, text, 0);
}

void Line(f32 x, f32 y, const char* text, const Colour& colour = Colours::white) {
    FrontendDraw::Use().line(Vec2{x, y}, TextStyle::Sized(15.0f, colour), text, 0);
}

// The y of the bar below: a bar at 0.1 with height 0.1602 and gap 0.0107 puts the next one at
// 0.2709.
f32 Next(f32 y, f32 height) { return y + height + g_gap.Get(); }

// The panel's lines below its first two (shared by the circuit panels).
void CircuitDetails(f32 x, f32 y, const CircuitRow& row) {
    char text[64];
    std::snprintf(text, sizeof text, "%dm", int(row.lengthMetres));
    // The indent clears the flag, which ends at x + 0.11.
    Line(x + 0.125f, y + 0.095f, text);
    char shown[128];
    Format::Sprintf(shown, sizeof shown, "%(%d)S", int(row.shownNumber), u32(TextIds::Fe::kCircuitNumber));
    Line(x + 0.125f, y + 0.125f, shown);
    // Without a flag texture the space stays blank and the text keeps its indent.
    if (Texture* flag = FrontendTextures::Flag(row.country)) {
        FrontendDraw::Use().sprite(Vec2{x + 0.01f, y + 0.067f}, Vec2{x + 0.11f, y + 0.167f}, flag, Colours::grey128, 0);
    }
}

}  // namespace

// DrawRoundStatus calls this without a check, so a replacement must not be null.
i32 (*challengesInGroup)(i32 group) = Challenges::CountInGroup;

namespace {

constexpr i32 kTrainingTrack = 16;
constexpr i32 kWeatherSunset = 3;
// One entry more than there are weathers: the zeroed last one ends the list for the menu code.
UiMenuItem g_weatherItems[kWeatherCount + 1] = {};

// The row's icons; the cloudy place shows the sunset on the training ground.
void FillWeatherItems(i32 track) {
    for (i32 i = 0; i < kWeatherCount; ++i) {
        const i32 texture = i == kWeatherCloudy && track == kTrainingTrack ? kWeatherSunset : i;
        // The text field carries the texture's address as a number, so a missing texture leaves 0
        // there. The functions below test the first entry for this.
        g_weatherItems[i] = {UiMenuFlag::kIcon, std::uintptr_t(FrontendTextures::Weather(texture)), 0};
    }
    g_weatherItems[kWeatherCount] = {};
}

}  // namespace

// Draws the row from the caller's selection and scroll, which it does not change. The height is
// the box's own, so the column below stays put even when the icons are missing.
f32 DrawWeatherPanel(f32 x, f32 y, i32 selection, f32 scroll, i32 track) {
    Box(x, y, g_weatherHeight.Get());
    UiMenuDrawer::Range range;
    UiMenuDrawer::Rows rows;
    rows.size = g_weatherIconSize.Get();
    rows.selectedExtra = g_weatherIconGrow.Get();
    rows.compute = false;
    UiMenuDrawer::Width width;
    // The same tweak sets row size and width, which makes the icon cells square.
    width.width = g_weatherIconSize.Get();
    width.compute = false;
    UiMenuDrawer::Spacing spacing;
    spacing.spacing = 0.01f;
    UiMenuDrawer::Sizes sizes;
    sizes.textSize = 18.0f;
    // The textures of this visit of the frontend (a race between two visits
    // loads them anew).
    FillWeatherItems(track);
    // Textures missing (no device): nothing to show in the row.
    if (g_weatherItems[0].text) {
        UiMenuDrawer drawer(g_weatherItems, selection, scroll, Vec2{x + g_weatherX.Get(), y + g_weatherY.Get()}, range,
                            rows, width, spacing, sizes, UiMenuDrawer::kHorizontal | UiMenuDrawer::kExtraEveryRow);
        drawer.Draw();
    }
    return Next(y, g_weatherHeight.Get());
}

// Refills the items first, since the row may not have been drawn yet or may have been filled for
// another circuit.
bool HandleWeatherInput(i32& selection, f32 scroll, u32 event, i32 track) {
    FillWeatherItems(track);
    if (!g_weatherItems[0].text) {
        // No icons to move over: the selection still moves by the row's rule.
        for (i32 i = 0; i < kWeatherCount; ++i) g_weatherItems[i] = {UiMenuFlag::kString, std::uintptr_t(""), 0};
    }
    return UiMenu::HandleInput(g_weatherItems, selection, scroll, event, true);
}

// Takes no circuit and so does not refill the icons; it works on the items left by the last draw
// or input. If the first entry is empty, placeholders are put in so that the list has its
// kWeatherCount rows instead of ending at once.
void ScrollWeather(i32& selection, f32& scroll) {
    if (!g_weatherItems[0].text) {
        for (i32 i = 0; i < kWeatherCount; ++i) g_weatherItems[i] = {UiMenuFlag::kString, std::uintptr_t(""), 0};
    }
    UiMenu::UpdateScroll(g_weatherItems, selection, scroll);
}

// The range test comes before the index, so the "none" circuit, 17, gives 0 and does not read past
// the array.
f32 OutlineAngle(i32 track) { return track >= 0 && track < CircuitTable::kRows ? g_rotation[track].Get() : 0.0f; }

// Draws from back to front: outline, locked banner over it, then the name above the bottom bar and
// the notes. The outline, banner and name share one centre x.
void DrawTrack(i32 track, bool mirrored, bool reversed, bool locked) {
    const CircuitRow* row = CircuitTable::Row(track);
    // The row supplies the name and the range test guards the per-circuit lookups, so both must
    // hold before anything is drawn.
    if (!row || track < 0 || track >= CircuitTable::kRows) return;
    const f32 sx = g_splineX.Get();
    const TrackOutline* outline = FrontendTracks::Outline(track);
    const Vec2 at{sx, UiBars::topBarYBottom.Get() + g_splineY.Get()};
    const f32 size = 2.0f * g_splineSize.Get();
    const u32 flags = mirrored ? TrackOutline::kMirrored : 0u;
    const f32 angle = OutlineAngle(track);
    // Circuits with no turn take the plain path; of the default angles, circuit 03's 0.4 is the
    // one that leads to the rotated path.
    if (angle == 0.0f) {
        TrackOutline::DrawDefault(outline, at, size, flags);
    } else {
        TrackOutline::DrawRotated(outline, at, size, angle, flags);
    }
    if (locked) {
        const f32 s = g_lockSize.Get(), ly = g_lockY.Get();
        // The corners describe the unturned banner, four times as wide as high, which is then
        // turned about its own centre.
        FrontendDraw::Use().turned(Vec2{sx - s, ly - s / 4}, Vec2{sx + s, ly + s / 4}, Vec2{sx, ly}, g_lockAngle.Get(),
                                   FrontendTextures::LockedBanner(), kLockTint, 0);
    }
    // The name box is built upward from just above the bottom bar, so a larger height moves its
    // top and not its bottom.
    const f32 bottom = UiBars::bottomBarYTop.Get() - 0.01f;
    FrontendDraw::Use().box(Vec2{sx - g_nameWidth.Get(), bottom - g_nameHeight.Get()},
                            Vec2{sx + g_nameWidth.Get(), bottom}, TextStyle::Sized(g_nameFont.Get(), Colours::white),
                            row->texts[0], 0x202);
    f32 y = g_cheatsY.Get();
    const TextStyle note = TextStyle::Sized(g_cheatsFont.Get(), Colours::yellow);
    if (reversed) {
        FrontendDraw::Use().line(Vec2{g_cheatsX.Get(), y}, note, T(TextIds::Fe::kReversedNote), 0x41);
        // The mirrored note drops one line only when the reversed note is there; alone, it takes
        // the first line.
        y += TextStyle::LineHeight(note);
    }
    if (mirrored) FrontendDraw::Use().line(Vec2{g_cheatsX.Get(), y}, note, T(TextIds::Fe::kMirroredNote), 0x41);
}

// Titled with the circuit's own text, with the country on the second line. DrawRoundCircuitPanel
// uses the same box and details but titles it with the round.
f32 DrawCircuitPanel(f32 x, f32 y, const CircuitRow& row) {
    Box(x, y, g_trackInfoHeight.Get());
    Title(x, y, row.texts[1]);
    Line(x + 0.01f, y + 0.045f, Nationalities::Get(row.country).name, Colours::lightGrey204);
    CircuitDetails(x, y, row);
    return Next(y, g_trackInfoHeight.Get());
}

f32 DrawRoundCircuitPanel(f32 x, f32 y, const CircuitRow& row, i32 round) {
    Box(x, y, g_trackInfoHeight.Get());
    char title[128];
    // Rounds count from 0 in the data and from 1 on screen, so round 0 reads as 1.
    std::snprintf(title, sizeof title, "%s %d", T(TextIds::Fe::kRoundCaption), int(round + 1));
    Title(x, y, title);
    Line(x + 0.01f, y + 0.045f, row.texts[1]);
    CircuitDetails(x, y, row);
    return Next(y, g_trackInfoHeight.Get());
}

// A title with a free body text below it. The body is boxed instead of drawn as one line, because
// its length is not known here.
f32 DrawCaptionBar(f32 x, f32 y, const char* title, const char* body) {
    Box(x, y, g_roundNameHeight.Get());
    Title(x, y, title);
    // The box ends at the bar's edge or the safe area's, whichever comes first: a bar at 0.67
    // would end at 0.95.
    FrontendDraw::Use().box(Vec2{x + 0.01f, y + 0.045f},
                            Vec2{std::min(x + kBarWidth, UiSafeArea::Right(false)), y + 0.145f},
                            TextStyle::Sized(15.0f, Colours::white), body, 2);
    return Next(y, g_roundNameHeight.Get());
}

f32 DrawRoundName(f32 x, f32 y, const CircuitRow& row, i32 round) {
    char title[128];
    std::snprintf(title, sizeof title, "%s %d", T(TextIds::Fe::kRoundNameCaption), int(round + 1));
    return DrawCaptionBar(x, y, title, row.texts[2]);
}

// Chooses the status text and colour by comparing the round with the season's round counter. With
// the counter at 4, round 3 is grey, round 4 yellow and round 5 red.
f32 DrawRoundStatus(f32 x, f32 y, i32 round, const Season& season) {
    const i32 group = round < 0 ? kTrainingGroup : round;
    const i32 total = challengesInGroup(group);
    const i32 done = ChallengesDone(season, group);
    // The training ground must leave here, before its negative round is used as an index. Its
    // maximum of 0 makes the bar drop the points line.
    if (round < 0) return DrawStatusBar(x, y, Colours::white, T(TextIds::Fe::kTrainingStatus), 0, 0, done, total);
    // A round past the season's last has no stored points and shows 0, so the array is not read
    // beyond its end.
    const i32 points = round < i32(Season::kRounds) ? season.careerPoints[round] : 0;
    if (round < season.roundCounter) {
        return DrawStatusBar(x, y, Colours::grey153, T(TextIds::Fe::kRoundRun), points, kRoundPointsMaximum, done, total);
    }
    if (round == season.roundCounter) {
        return DrawStatusBar(x, y, Colours::yellow, T(TextIds::Fe::kRoundCurrent), points, kRoundPointsMaximum, done,
                             total);
    }
    return DrawStatusBar(x, y, Colours::red, T(TextIds::Fe::kRoundToCome), points, kRoundPointsMaximum, done, total);
}

// Either count line is left out when its total is not positive. The line position advances only
// after the challenges are drawn, so points move up into their place when there are none.
f32 DrawStatusBar(f32 x, f32 y, const Colour& colour, const char* status, i32 points, i32 maximum, i32 done,
                  i32 total) {
    Box(x, y, g_statusHeight.Get());
    FittedTitle(x, y, status, colour);
    f32 line = y + 0.045f;
    char text[128];
    if (total > 0) {
        std::snprintf(text, sizeof text, "%s %d/%d", T(TextIds::Fe::kChallengesLine), int(done), int(total));
        Line(x + 0.01f, line, text);
        // Reached only with a challenges line above, so the points go to y + 0.078 then and to y +
        // 0.045 otherwise.
        line += 0.033f;
    }
    if (maximum > 0) {
        std::snprintf(text, sizeof text, "%s %d/%d", T(TextIds::Fe::kPointsLine), int(points), int(maximum));
        Line(x + 0.01f, line, text);
    }
    return Next(y, g_statusHeight.Get());
}

f32 DrawStandings(f32 x, f32 y, const Season& season, const StandingsEntry& rider) {
    const i32 round = Seasons::LatestStandingsRound(season);
    // A season without standings gives round -1, which must not reach the lookups. It becomes rank
    // -1, and that in turn keeps the points at 0.
    const i32 rank = round >= 0 ? Seasons::RankInStandings(season, round, rider) : -1;
    const i32 points = rank >= 0 ? Seasons::PointsInStandings(season, round, rider) : 0;
    Box(x, y, g_standingsHeight.Get());
    FittedTitle(x, y, T(TextIds::Fe::kStandingsTitle), Colours::white);
    char text[128];
    // The rank counts from 0, so the leader's 0 is turned into place 1 before the ordinal is
    // looked up.
    std::snprintf(text, sizeof text, "%s %s", T(TextIds::Fe::kPositionLine),
                  rank >= 0 ? LocalisedText::FromIndex(rank + 1) : "--");
    Line(x + 0.01f, y + 0.047f, text);
    std::snprintf(text, sizeof text, "%s %d", T(TextIds::Fe::kStandingsPointsLine), int(points));
    Line(x + 0.01f, y + 0.08f, text);
    return Next(y, g_standingsHeight.Get());
}

i32 ChallengesDone(const Season& season, i32 group) {
    // Groups run over the season's circuits, the training ground's 16 included; any other group
    // counts as nothing done.
    if (group < 0 || group >= i32(Season::kCircuits)) return 0;
    i32 n = 0;
    // Each stored value counts once however large it is: 0, 1, 3 gives 2.
    for (u8 done : season.challengesDone[group]) n += done ? 1 : 0;
    return n;
}

}  // namespace TrackInfoBars
