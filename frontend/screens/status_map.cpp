/*
 * Shows a world map whose camera follows the entry selected in a list of rounds. Enter turns the
 * round word into an entry and sets the camera on its country; after that Input moves the
 * selection, Tick eases the camera towards it and Draw reads both. Season, selection, round and
 * scroll live in the screen's parameter words, while camera, meshes and circuit centres belong to
 * the screen object. Draw paints the map twice, dimmed and then in colour, and a stencil confines
 * the second pass to a round lens.
 */
#include "frontend/screens/status_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "career/player_profiles.h"
#include "career/season_record.h"
#include "career/season_rounds.h"
#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_files.h"
#include "frontend/track_info_bars.h"
#include "frontend/frontend_models.h"
#include "graphics/render_flags.h"
#include "ui/draw_2d.h"
#include "platform/gfx/device.h"
#include "track/circuit_table.h"
#include "ui/bars.h"
#include "ui/button_prompts.h"
#include "ui/menu_screen.h"
#include "ui/safe_area.h"
#include "ui/shapes.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace status_map {

using namespace StatusMap;

TweakFloat g_mapMenuFont("frontend/gp_status/menu_font", 15.54f, 10.0f, 30.0f);
TweakFloat g_mapMenuY("frontend/gp_status/menu_y", 0.25f, 0.0f, 0.75f);
TweakFloat g_mapAngle("frontend/gp_status/ang", 1.5708f, 0.0f, 6.2832f);
TweakFloat g_mapMenuWidth("frontend/gp_status/country_menu_width", 0.3002f, 0.0f, 1.0f);
TweakBool g_freeRounds("debugcheat/free_rounds", false);
// Off: the map's meshes are not drawn (the menu and bars still are).
TweakBool g_drawMap("frontend/gp_status/draw_map", true);

// One country's camera position. TargetOf reads the tweaks afresh on each call, so a changed value
// moves the camera at the next tick.
struct CountryVars {
    TweakFloat xpos, ypos, zoom;
};
// The path is joined from adjacent string literals, so name has to be a literal itself.
#define COUNTRY(name, x, y, z)                                                                 \
    {TweakFloat("frontend/gp_status/" name "/xpos", x, -1.0f, 1.0f),                          \
     TweakFloat("frontend/gp_status/" name "/ypos", y, -1.0f, 1.0f),                          \
     TweakFloat("frontend/gp_status/" name "/zoom", z, 0.01f, 0.4f)}
// The order matters twice: kEntryCountry holds indices into this table, and the mesh of country c
// is meshes[c + 1], because mesh 0 is the rest of the world. Moving a row without the others would
// light the wrong country.
CountryVars g_countries[kCountries] = {
    COUNTRY("japan", -0.5154f, 0.1601f, 0.1811f),      COUNTRY("south_africa", -0.03f, -0.182f, 0.2f),
    COUNTRY("spain", 0.0773f, 0.1457f, 0.1077f),       COUNTRY("france", 0.054f, 0.1797f, 0.0994f),
    COUNTRY("italy", 0.0129f, 0.1579f, 0.1053f),       COUNTRY("netherlands", 0.0445f, 0.205f, 0.0529f),
    COUNTRY("gb", 0.0722f, 0.2232f, 0.1034f),          COUNTRY("germany", 0.0249f, 0.2063f, 0.0914f),
    COUNTRY("czech_republic", 0.0091f, 0.1982f, 0.0491f), COUNTRY("australia", -0.566f, -0.1544f, 0.37f),
    COUNTRY("portugal", 0.0868f, 0.1416f, 0.1068f),    COUNTRY("brazil", 0.29f, -0.11f, 0.2f),
    COUNTRY("malaysia", -0.38f, -0.02f, 0.12f),
};
#undef COUNTRY

const Colour kDimLand{30, 30, 30, 255};
const Colour kDimCountry{45, 45, 45, 255};
const Colour kHighlight{255, 220, 80, 255};
// In the lens the map shows its own textures (a textured draw's colours
// count double: 128 leaves the texture as it is), land and the sea round it.
const Colour kPlain{128, 128, 128, 255};
const Colour kMarker{230, 40, 30, 255};

// May be null, so Enter, Input and Draw test the result before they use the season.
const Season* MapSeason(const ScreenParams& p) { return p.Pointer<const Season>(StatusMapScreen::kSeason); }

// The entry of the season's own rider: the first signed-on player's, in
// the slot that holds the season.
StandingsEntry PlayerOf(const Season& season) {
    // With nobody signed on, player 0 stands in.
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
    const ProfileRecord& r = PlayerProfiles::Get(player).record;
    i32 slot = 0;
    // The slot is found by address. A season that is not one of this profile's own leaves slot at
    // 0.
    for (i32 s = 0; s < i32(ProfileLayout::kSeasonCount); ++s) {
        if (&r.seasons[s] == &season) slot = s;
    }
    return Seasons::PlayerEntry(player, slot);
}

// The map camera as the model view's single-mesh camera: looking down on
// the camera's point of the map, which lands in the lens's middle.
FrontendModels::MeshView MapView(const Camera& camera) {
    FrontendModels::MeshView view;
    // Undoes the sign change made in TargetOf: an xpos of -0.5154 becomes a camera x of 0.5154 and
    // a target x of -0.5154 again.
    view.target = Vec2{-camera.x, -camera.y};
    // The zoom is turned into a span, 0.1 / 0.25 = 0.4 for instance. The lower bound of 0.001
    // keeps the span above zero.
    view.distance = FrontendModels::DistanceForSpan(std::max(camera.zoom, 0.001f) / kScale);
    view.angle = g_mapAngle.Get();
    view.at = LensCentre();
    return view;
}

// A filled disc of n triangles.
void MapDisc(Vec2 centre, f32 radius, i32 n, const Colour& colour) {
    const f32 step = 6.2831853f / f32(n);
    for (i32 k = 0; k < n; ++k) {
        const Vec2 a{centre.x + radius * std::cos(step * f32(k)), centre.y + radius * std::sin(step * f32(k))};
        const Vec2 b{centre.x + radius * std::cos(step * f32(k + 1)), centre.y + radius * std::sin(step * f32(k + 1))};
        // The last corner is given twice, which folds the quad into a triangle.
        const Vec2 corners[4] = {centre, a, b, b};
        UiRect::DrawQuad(corners, colour);
    }
}

// The lens's stencil: 1 over the whole screen, 0 inside the circle. The
// cover darkens where it is 1; the lit pass and the marker show where it
// is 0.
constexpr u32 kStencilAlways = 7, kStencilEqual = 2, kStencilKeep = 0, kStencilReplace = 2;
// With colour and alpha writes off, a shape drawn under these flags leaves its mark in the stencil
// and nothing on the screen.
constexpr u32 kMaskOnly = RenderFlags::kStencil | RenderFlags::kNoColourWrite | RenderFlags::kNoAlphaWrite;

// Draws the 2D shapes of draw into the stencil alone, writing value.
template <typename Shapes>
void MarkStencil(u32 value, u32 flags, Shapes draw) {
    // The 2D drawing is ended on both sides of draw, so that its shapes go out under the mask
    // flags and the ones before and after do not.
    Ui2D::End();
    Render::SetStencil(kStencilAlways, value, kStencilKeep, kStencilKeep, kStencilReplace, 0xFF, 0xFF);
    Render::SetRenderFlags(flags | kMaskOnly);
    draw();
    Ui2D::End();
    Render::SetRenderFlags(flags);
}

// The following draws only where the stencil holds value.
void DrawWhereStencil(u32 value, u32 flags) {
    Ui2D::End();
    // All three operations are keep, so drawing under this test leaves the mask as it was. That is
    // why Draw can test for 1 and then for 0 without marking the circle again.
    Render::SetStencil(kStencilEqual, value, kStencilKeep, kStencilKeep, kStencilKeep, 0xFF, 0);
    Render::SetRenderFlags(flags | RenderFlags::kStencil);
}

// Only the test is switched off; the values in the stencil stay until the next MarkStencil over
// them.
void StencilOff(u32 flags) {
    Ui2D::End();
    Render::SetRenderFlags(flags & ~RenderFlags::kStencil);
}

// The circle of the lens: four quarter fans of ten segments each.
void LensFans(Vec2 centre) {
    constexpr i32 kSegments = 40;
    const f32 step = 6.2831853f / f32(kSegments);
    for (i32 k = 0; k < kSegments; ++k) {
        const Vec2 a{centre.x + kLensRadius * std::cos(step * f32(k)), centre.y + kLensRadius * std::sin(step * f32(k))};
        const Vec2 b{centre.x + kLensRadius * std::cos(step * f32(k + 1)),
                     centre.y + kLensRadius * std::sin(step * f32(k + 1))};
        const Vec2 corners[4] = {centre, a, b, b};
        // The colour has no effect on the screen, since Draw calls this through MarkStencil with
        // colour writes off.
        UiRect::DrawQuad(corners, Colours::black);
    }
}

// The whole screen, and then some (x -1..2, y 0..0.75).
void WholeScreen(const Colour& colour) {
    // The depth is shared by all 2D drawing, so it is put back after the rectangle.
    const f32 saved = Ui2D::depth;
    Ui2D::depth = 0.05f;
    UiRect::Draw(Vec2{-1.0f, 0.0f}, Vec2{2.0f, 0.75f}, colour, 0);
    Ui2D::depth = saved;
}

}  // namespace status_map

namespace StatusMap {

using namespace status_map;

// Indexed by entry, not by round: entry 4 is round 3 and gives 3, France. Countries may repeat, as
// Spain does at entries 3, 6 and 16, where only the disc on the circuit tells the rounds apart.
const i32 kEntryCountry[kEntries] = {6, 0, 1, 2, 3, 4, 2, 5, 6, 7, 8, 10, 11, 0, 12, 9, 2, 0};

i32 RoundOfEntry(i32 entry) {
    if (entry == kTrainingEntry) return kTrainingRound;
    if (entry >= 1 && entry <= 16) return entry - 1;
    // Reached by the new season's entry and by entries out of range. Draw takes -1 as no marker.
    return -1;
}

i32 EntryOfRound(i32 round, bool finished) {
    if (round >= kTrainingRound) return finished ? kNewSeasonEntry : kTrainingEntry;
    // Round 2 gives entry 3. A negative round counts as round 0, so -1 gives entry 1.
    return std::max(round, 0) + 1;
}

bool MayChoose(i32 entry, const Season& season) {
    if (entry < 0 || entry >= kEntries) return false;
    if (entry == kNewSeasonEntry || g_freeRounds.Get()) return true;
    // With the counter at 4, entry 5 (round 4) passes and entry 6 (round 5) is refused. The
    // training entry gives -1 here and so passes from the first round on.
    return entry - 1 <= season.roundCounter;
}

Camera TargetOf(i32 entry) {
    // The clamp keeps a stray entry inside kEntryCountry; -1 shows the training ground's country.
    const CountryVars& c = g_countries[kEntryCountry[std::clamp(entry, 0, kEntries - 1)]];
    return Camera{-c.xpos.Get(), -c.ypos.Get(), c.zoom.Get()};
}

// The step is a fixed share of what is left for each call and takes no account of elapsed time, so
// the speed of the glide follows the tick rate. From 0 towards 1 the values run 0.1, 0.19, 0.271.
void Ease(Camera& camera, const Camera& target) {
    camera.x += (target.x - camera.x) * kEase;
    camera.y += (target.y - camera.y) * kEase;
    camera.zoom += (target.zoom - camera.zoom) * kEase;
}

i32 ReadCentres(const u8* data, size_t size, Vec2 out[kCircuits]) {
    // The division drops an incomplete record at the end, and records past the seventeenth are
    // ignored. Elements of out beyond the count returned are not written.
    const size_t records = std::min(size / FrontendFiles::kCentreRecordBytes, size_t(kCircuits));
    for (size_t i = 0; i < records; ++i) {
        const u8* r = data + i * FrontendFiles::kCentreRecordBytes;
        f32 x = LeBytes::LoadF32(r + 4), y = LeBytes::LoadF32(r + 8);
        // Must come before the clamp, which would let a NaN through because comparisons with it
        // are false. One bad coordinate sends both to 0, so the point is never half valid.
        if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0.0f;
        out[i] = Vec2{std::clamp(x, -10.0f, 10.0f), std::clamp(y, -10.0f, 10.0f)};
    }
    return i32(records);
}

Vec2 LensCentre() { return Vec2{kLensX, 0.5f * (UiSafeArea::Top() + UiSafeArea::Bottom())}; }

// Goes through the same MapView that Draw gives the meshes, which keeps the marker on its circuit
// at whatever place and zoom the camera has.
Vec2 Project(const Camera& camera, Vec2 p) { return FrontendModels::ProjectPoint(MapView(camera), Vec3(p.x, p.y, 0.0f)); }

}  // namespace StatusMap

using namespace StatusMap;

StatusMapScreen::StatusMapScreen() : FadingScreen("StatusMap", 1, 3) {
    InitFading();
    items[0] = UiMenuItem{UiMenuFlag::kTextId, TextIds::Career::kMapTraining, 0};
    for (i32 r = 0; r < 16; ++r) items[r + 1] = UiMenuItem{UiMenuFlag::kTextId, TextIds::kCircuitNameFirst + u32(r), u32(r)};
    items[kNewSeasonEntry] = UiMenuItem{UiMenuFlag::kTextId, TextIds::Career::kMapNewSeason, 0};
    // The zeroed item ends the list. The menu calls get the array without a count, hence the one
    // element more than kEntries.
    items[kEntries] = UiMenuItem{};
    for (Colour& c : shapeColours) c = kPlain;
}

void StatusMapScreen::Load() {
    // The meshes' textures are the memory level's they were read in: once
    // it has gone, the meshes are read again into the current one.
    if (loaded && Mem::MainContext().FindLevel(loadedLevel)) return;
    // Set before anything is read, so a file that fails to open is not tried again until the
    // memory level has gone.
    loaded = true;
    loadedLevel = Mem::MainContext().Current().Id();
    size_t count = 0;
    const FrontendFiles::File* files = FrontendFiles::All(&count);
    for (size_t i = 0; i < count; ++i) {
        const FrontendFiles::File& f = files[i];
        const std::string path = std::string("data(noassert)|") + f.path;
        // The index comes from the file table and is checked before it selects a mesh; a map mesh
        // out of range is skipped.
        if (f.kind == FrontendFiles::Kind::kMapMesh && f.index >= 0 && f.index < kMeshes) {
            FrontendModels::LoadMesh(meshes[f.index], path.c_str());
        } else if (f.kind == FrontendFiles::Kind::kMapCentres) {
            FileReader reader;
            ::Stream* stream = reader.Open(path.c_str()) ? reader.Stream() : nullptr;
            // Without the file the centres and their count stay as they were: on a first load the
            // count is 0 and no marker is drawn.
            if (!stream) continue;
            // A larger file is read only as far as the seventeen records that centres can hold.
            const u64 size = std::min<u64>(stream->Size(), u64(kCircuits) * FrontendFiles::kCentreRecordBytes);
            std::vector<u8> bytes(size);
            const u32 got = size ? stream->Read(bytes.data(), u32(size)) : 0;
            // Passes the bytes really read, not the size asked for, so a short read gives fewer
            // records and not centres made of zeroes.
            centreCount = ReadCentres(bytes.data(), got, centres);
        }
    }
}

void StatusMapScreen::Enter(ScreenParams& params) {
    Load();
    const Season* season = MapSeason(params);
    i32 round = params.Int(kRound);
    // Only -1 asks for the season's own round; another value is kept. A counter of 16 gives the
    // training round, which EntryOfRound turns into the new season's entry once the season is
    // finished.
    if (round == -1 && season) round = std::clamp(season->roundCounter, 0, kTrainingRound);
    const i32 entry = EntryOfRound(round, season && season->finished);
    params.SetInt(kRound, round);
    params.SetInt(kSelection, entry);
    // The scroll starts on the selection, so the list does not have to run down to it.
    params.SetFloat(kScroll, f32(entry));
    // Set outright, without easing, so the map opens already over the country.
    camera = TargetOf(entry);
    alertPending = false;
    if (season) {
        // The season as the player finds it: its round and the standing.
        const i32 last = Seasons::LatestStandingsRound(*season);
        const StandingsEntry player = PlayerOf(*season);
        // Before any standings exist the place is -1, which the log line below prints as 0.
        const i32 place = last >= 0 ? Seasons::RankInStandings(*season, last, player) : -1;
        Log::Printf("Championship Map: season %d, round %d, place %d, points %d\n", int(season->number + 1),
                    int(season->roundCounter + 1), int(place + 1),
                    int(last >= 0 ? Seasons::PointsInStandings(*season, last, player) : 0));
    }
}

void StatusMapScreen::Tick(ScreenParams& params) {
    i32 selection = params.Int(kSelection);
    f32 scroll = params.Float(kScroll);
    UiMenu::UpdateScroll(items, selection, scroll);
    params.SetInt(kSelection, selection);
    params.SetFloat(kScroll, scroll);
    // Reads the word again because UpdateScroll takes the selection by variable and the result has
    // just been stored.
    Ease(camera, TargetOf(params.Int(kSelection)));
}

i32 StatusMapScreen::Input(ScreenParams& params, u32 event) {
    i32 selection = params.Int(kSelection);
    UiMenu::HandleInput(items, selection, params.Float(kScroll), event, false);
    params.SetInt(kSelection, selection);
    // Keeps the round word in step with each input; on the new season's entry it becomes -1.
    params.SetInt(kRound, RoundOfEntry(selection));
    const Season* season = MapSeason(params);
    // The entry itself, 0..17, is the screen's result. A confirm on a round not yet reached falls
    // through to the tests below and returns nothing chosen.
    if ((event & ScreenEvent::kConfirm) && season && MayChoose(selection, *season)) return selection;
    // 100 lies outside the entries' 0..17, so the caller can tell it from a choice.
    if (event & ScreenEvent::kThird) return 100;
    if (event & ScreenEvent::kBack) return ScreenResult::kBack;
    return ScreenResult::kNotHandled;
}

void StatusMapScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const Season* season = MapSeason(params);
    const i32 selection = std::clamp(params.Int(kSelection), 0, kEntries - 1);
    // Full at transition 0 and gone at 1 or -1; at -0.25 it is 0.75, an alpha of 191.
    const f32 a = std::clamp(1.0f - std::fabs(transition), 0.0f, 1.0f);
    const u8 alpha = u8(255.0f * a);
    char line[160];
    if (g_drawMap.Get()) {
        // Moves past mesh 0, the rest of the world.
        const i32 country = kEntryCountry[selection] + 1;
        const FrontendModels::MeshView view = MapView(camera);
        const Vec2 lens = LensCentre();
        // The flags found on entry without the stencil test, the common base the helpers below add
        // to and StencilOff returns to.
        const u32 flags = Render::GetRenderFlags() & ~RenderFlags::kStencil;
        // The stencil: 1 everywhere.
        MarkStencil(1, flags, [] { WholeScreen(Colours::black); });
        // The whole map dimmed.
        for (i32 m = 0; m < kMeshes; ++m) FrontendModels::DrawMesh(meshes[m], view, m == 0 ? kDimLand : kDimCountry);
        // The lens: its circle cleared to 0, the cover over what stays 1.
        MarkStencil(0, flags, [&] { LensFans(lens); });
        DrawWhereStencil(1, flags);
        // At most half black, and fading with the screen.
        WholeScreen(Colour{0, 0, 0, u8(128.0f * a)});
        // The map in its colours through the lens, the round's country lit,
        // and the disc on the round's circuit.
        DrawWhereStencil(0, flags);
        for (i32 m = 0; m < kMeshes; ++m) {
            // Left out here because it is drawn after the loop in the highlight colour.
            if (m != country) FrontendModels::DrawMesh(meshes[m], view, shapeColours[m]);
        }
        FrontendModels::DrawMesh(meshes[country], view, kHighlight);
        const i32 round = RoundOfEntry(selection);
        // Guards the array as well: a round without a record in the centres file, and the new
        // season's -1, get no disc.
        if (round >= 0 && round < centreCount) {
            // Radius zoom x 10 x 0.002 on the map.
            const Vec2 marker = Project(camera, centres[round]);
            // A second point on the rim is projected to measure the radius on the screen. At zoom
            // 0.1 it lies 0.1 x 10 x 0.002 = 0.002 map units from the centre.
            const Vec2 edge = Project(camera, Vec2{centres[round].x + camera.zoom * 10.0f * 0.002f, centres[round].y});
            MapDisc(marker, std::hypot(edge.x - marker.x, edge.y - marker.y), 23, kMarker);
        }
        StencilOff(flags);
        // Sixty segments need 61 points: the last falls on the first and closes the ring.
        Vec2 ring[61];
        for (i32 k = 0; k <= 60; ++k) {
            const f32 t = 6.2831853f * f32(k) / 60.0f;
            ring[k] = Vec2{lens.x + kLensRadius * std::cos(t), lens.y + kLensRadius * std::sin(t)};
        }
        UiLine::DrawStrip(ring, 61, 0.002f, Colour{255, 255, 255, u8(200.0f * a)}, 0);
        // Narrower than the white strip beneath it, which therefore shows as an edge on both
        // sides.
        UiLine::DrawStrip(ring, 61, 0.0012f, Colour{255, 220, 80, alpha}, 0);
    }
    // The title over the map.
    Ui::DrawFadeBox(Text::Lookup(TextIds::Career::kMapTitle), transition);
    if (season) {
        std::snprintf(line, sizeof line, "%s %d", Text::Lookup(TextIds::Career::kSeason), int(season->number + 1));
        UiText::DrawLine(Vec2{UiSafeArea::Left(false) + 0.02f, UiSafeArea::Top() + 0.085f},
                         TextStyle::Sized(16.0f, Colour{255, 220, 80, alpha}), line, UiText::kShadow);
    }
    // The list of rounds, below the top bar and closed up to fit above the
    // bottom bar.
    const f32 top = MenuScreen::BelowTopBar(g_mapMenuY.Get() - 0.105f);
    // The space between the bars shared among the 18 rows. Without the top bar 1.0 stands for no
    // limit, as the font's own height is far smaller.
    const f32 room = MenuScreen::belowTopBar ? (UiBars::bottomBarYTop.Get() - top) / f32(kEntries) : 1.0f;
    // A font of 15.54 gives 0.3 x 15.54 x 0.0057, about 0.0266; if the bars leave only 0.45, room
    // is 0.025 and wins.
    const f32 rowHeight = std::fmin(0.3f * g_mapMenuFont.Get() * 0.0057f, room);
    for (i32 i = 0; i < kEntries; ++i) {
        const f32 y = top + f32(i) * rowHeight;
        const bool mine = i == selection;
        // Affects the ink alone. An unreached round can still be selected and looked at, but Input
        // refuses to choose it.
        const bool reached = season && MayChoose(i, *season);
        if (mine) {
            UiRect::DrawEx(Vec2{UiSafeArea::Left(false) + 0.01f, y - 0.002f},
                           Vec2{UiSafeArea::Left(false) + 0.01f + g_mapMenuWidth.Get(), y + rowHeight - 0.002f},
                           Colour{200, 40, 30, u8(220.0f * a)}, Colour{200, 40, 30, 0}, 0.6f, 0);
        }
        const Colour ink = mine ? Colour{255, 255, 255, alpha} : reached ? Colour{204, 204, 204, alpha}
                                                                       : Colour{128, 128, 128, alpha};
        char text[120];
        UiMenu::ItemText(items[i], text, sizeof text);
        // The entry number doubles as the round's number counted from 1; the first and last
        // entries are not rounds and get none.
        if (i >= 1 && i <= 16) {
            std::snprintf(line, sizeof line, "%2d  %s", int(i), text);
        } else {
            std::snprintf(line, sizeof line, "%s", text);
        }
        UiText::DrawLine(Vec2{UiSafeArea::Left(false) + 0.02f, y}, TextStyle::Sized(g_mapMenuFont.Get() * 0.8f, ink), line,
                         UiText::kShadow);
    }
    // The bars at the right.
    const f32 x = 0.67f;
    // y runs down the column: each bar returns where the next one starts, so the order of the
    // calls is the order on the screen.
    f32 y = MenuScreen::BelowTopBar(UiSafeArea::Top() + 0.15f);
    if (selection == kTrainingEntry) {
        y = TrackInfoBars::DrawCaptionBar(x, y, Text::Lookup(TextIds::Fe::kStatusMapTrainingTitle),
                                          Text::Lookup(TextIds::Fe::kStatusMapTrainingBody));
    } else if (selection == kNewSeasonEntry) {
        y = TrackInfoBars::DrawCaptionBar(x, y, Text::Lookup(TextIds::Fe::kStatusMapOtherTitle),
                                          Text::Lookup(TextIds::Fe::kStatusMapOtherBody));
    } else if (const CircuitRow* row = CircuitTable::Row(selection - 1); row && season) {
        y = TrackInfoBars::DrawRoundName(x, y, *row, selection - 1);
        y = TrackInfoBars::DrawRoundStatus(x, y, selection - 1, *season);
    }
    // Follows whichever bar was drawn above, and is left out for the new season, which has no
    // standings to show.
    if (season && selection != kNewSeasonEntry) TrackInfoBars::DrawStandings(x, y, *season, PlayerOf(*season));
    if (isTop) {
        ButtonPrompts::AddAt(0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::Career::kPromptChooseRound), 'u', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
        // The same test as in Input, so the prompt appears just when a confirm would be taken.
        if (season && MayChoose(selection, *season)) ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::Career::kPromptCareerOptions), 'Y', 0.0f);
        ButtonPrompts::Draw();
    }
}
