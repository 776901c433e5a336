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
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_files.h"
#include "frontend/track_info_bars.h"
#include "graphics/mesh.h"
#include "platform/gfx/device.h"
#include "track/circuit_table.h"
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

struct CountryVars {
    TweakFloat xpos, ypos, zoom;
};
#define COUNTRY(name, x, y, z)                                                                 \
    {TweakFloat("frontend/gp_status/" name "/xpos", x, -1.0f, 1.0f),                          \
     TweakFloat("frontend/gp_status/" name "/ypos", y, -1.0f, 1.0f),                          \
     TweakFloat("frontend/gp_status/" name "/zoom", z, 0.01f, 0.4f)}
CountryVars g_countries[kCountries] = {
    COUNTRY("japan", -0.5154f, 0.1601f, 0.1811f),      COUNTRY("south_africa", -0.03f, -0.182f, 0.2f),
    COUNTRY("spain", 0.0773f, 0.1457f, 0.1077f),       COUNTRY("france", 0.054f, 0.1797f, 0.0994f),
    COUNTRY("italy", 0.0129f, 0.1579f, 0.1053f),       COUNTRY("netherlands", 0.0445f, 0.205f, 0.0529f),
    COUNTRY("gb", 0.0722f, 0.2232f, 0.1034f),          COUNTRY("germany", 0.0249f, 0.2063f, 0.0914f),
    COUNTRY("czech_republic", 0.0091f, 0.1982f, 0.0491f), COUNTRY("australia", -0.566f, -0.1544f, 0.37f),
    COUNTRY("portugal", 0.0868f, 0.1416f, 0.1068f),    COUNTRY("brazil", 0.33f, -0.09f, 0.2f),
    COUNTRY("malaysia", -0.36f, 0.02f, 0.12f),
};
#undef COUNTRY

const Colour kDimLand{30, 30, 30, 255};
const Colour kDimCountry{45, 45, 45, 255};
const Colour kHighlight{255, 220, 80, 255};
const Colour kPlainLand{62, 92, 66, 255};
const Colour kPlainCountry{112, 150, 96, 255};
const Colour kMarker{230, 40, 30, 255};

const Season* MapSeason(const ScreenParams& p) { return p.Pointer<const Season>(StatusMapScreen::kSeason); }

// The mesh's triangles (its first vertex and index buffers) on the map's
// plane, three points each.
std::vector<Vec2> MapTriangles(const Mesh& mesh) {
    std::vector<Vec2> out;
    if (mesh.vertexBufferCount < 1 || mesh.indexBufferCount < 1 || !mesh.vertexBuffers || !mesh.indexBuffers) {
        return out;
    }
    IDirect3DVertexBuffer9* vb = mesh.vertexBuffers[0];
    IDirect3DIndexBuffer9* ib = mesh.indexBuffers[0];
    const i32 stride = mesh.vertexStrides ? mesh.vertexStrides[0] : 0;
    const i32 count = mesh.vertexCounts ? mesh.vertexCounts[0] : 0;
    D3DINDEXBUFFER_DESC desc{};
    if (!vb || !ib || stride < 12 || count <= 0 || FAILED(ib->GetDesc(&desc))) return out;
    void* vertices = nullptr;
    void* indices = nullptr;
    if (FAILED(vb->Lock(0, 0, &vertices, D3DLOCK_READONLY))) return out;
    if (FAILED(ib->Lock(0, 0, &indices, D3DLOCK_READONLY))) {
        vb->Unlock();
        return out;
    }
    const u32 indexCount = desc.Size / 2;
    for (u32 i = 0; i + 2 < indexCount + 2 && i < indexCount; ++i) {
        u16 index = 0;
        std::memcpy(&index, static_cast<const u8*>(indices) + 2 * i, 2);
        if (index >= u32(count)) {
            out.clear();
            break;
        }
        f32 xy[2];
        std::memcpy(xy, static_cast<const u8*>(vertices) + size_t(index) * size_t(stride), sizeof xy);
        out.push_back(Vec2{xy[0], xy[1]});
    }
    out.resize(out.size() / 3 * 3);
    ib->Unlock();
    vb->Unlock();
    return out;
}

void MapShape(const std::vector<Vec2>& triangles, const Camera& camera, const Colour& colour) {
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 a = Project(camera, triangles[i]), b = Project(camera, triangles[i + 1]),
                   c = Project(camera, triangles[i + 2]);
        const Vec2 corners[4] = {a, b, c, c};
        UiRect::DrawQuad(corners, colour);
    }
}

// A filled disc of n triangles.
void MapDisc(Vec2 centre, f32 radius, i32 n, const Colour& colour) {
    const f32 step = 6.2831853f / f32(n);
    for (i32 k = 0; k < n; ++k) {
        const Vec2 a{centre.x + radius * std::cos(step * f32(k)), centre.y + radius * std::sin(step * f32(k))};
        const Vec2 b{centre.x + radius * std::cos(step * f32(k + 1)), centre.y + radius * std::sin(step * f32(k + 1))};
        const Vec2 corners[4] = {centre, a, b, b};
        UiRect::DrawQuad(corners, colour);
    }
}

// The lens as a convex polygon of 40 sides (screen units).
constexpr i32 kLensSides = 40;
void LensPolygon(Vec2 centre, Vec2 out[kLensSides]) {
    for (i32 k = 0; k < kLensSides; ++k) {
        const f32 a = 6.2831853f * f32(k) / f32(kLensSides);
        out[k] = Vec2{centre.x + kLensRadius * std::cos(a), centre.y + kLensRadius * std::sin(a)};
    }
}

// A screen triangle cut to the lens (Sutherland-Hodgman over its sides),
// drawn as a fan.
void DrawClipped(const Vec2 tri[3], const Vec2 lens[kLensSides], Vec2 centre, const Colour& colour) {
    std::vector<Vec2> poly(tri, tri + 3), next;
    for (i32 k = 0; k < kLensSides && !poly.empty(); ++k) {
        const Vec2 a = lens[k], b = lens[(k + 1) % kLensSides];
        // Inside: the side of the edge the centre is on.
        auto side = [&](Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        const f32 inner = side(centre) >= 0.0f ? 1.0f : -1.0f;
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
            const f32 sp = side(p) * inner, sq = side(q) * inner;
            if (sp >= 0.0f) next.push_back(p);
            if ((sp >= 0.0f) != (sq >= 0.0f)) {
                const f32 t = sp / (sp - sq);
                next.push_back(Vec2{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
            }
        }
        poly.swap(next);
    }
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        const Vec2 corners[4] = {poly[0], poly[i], poly[i + 1], poly[i + 1]};
        UiRect::DrawQuad(corners, colour);
    }
}

void MapShapeInLens(const std::vector<Vec2>& triangles, const Camera& camera, const Vec2 lens[kLensSides],
                    Vec2 centre, const Colour& colour) {
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 tri[3] = {Project(camera, triangles[i]), Project(camera, triangles[i + 1]),
                             Project(camera, triangles[i + 2])};
        DrawClipped(tri, lens, centre, colour);
    }
}

// The screen outside the lens: quads from each side of the lens out past
// the screen's edges.
void CoverOutsideLens(const Vec2 lens[kLensSides], Vec2 centre, const Colour& colour) {
    for (i32 k = 0; k < kLensSides; ++k) {
        const Vec2 a = lens[k], b = lens[(k + 1) % kLensSides];
        const Vec2 fa{centre.x + (a.x - centre.x) * 20.0f, centre.y + (a.y - centre.y) * 20.0f};
        const Vec2 fb{centre.x + (b.x - centre.x) * 20.0f, centre.y + (b.y - centre.y) * 20.0f};
        const Vec2 corners[4] = {a, b, fb, fa};
        UiRect::DrawQuad(corners, colour);
    }
}


}  // namespace status_map

namespace StatusMap {

using namespace status_map;

const i32 kEntryCountry[kEntries] = {6, 0, 1, 2, 3, 4, 2, 5, 6, 7, 8, 10, 11, 0, 12, 9, 2, 0};

i32 RoundOfEntry(i32 entry) {
    if (entry == kTrainingEntry) return kTrainingRound;
    if (entry >= 1 && entry <= 16) return entry - 1;
    return -1;
}

i32 EntryOfRound(i32 round, bool finished) {
    if (round >= kTrainingRound) return finished ? kNewSeasonEntry : kTrainingEntry;
    return std::max(round, 0) + 1;
}

bool MayChoose(i32 entry, const Season& season) {
    if (entry < 0 || entry >= kEntries) return false;
    if (entry == kNewSeasonEntry || g_freeRounds.Get()) return true;
    return entry - 1 <= season.roundCounter;
}

Camera TargetOf(i32 entry) {
    const CountryVars& c = g_countries[kEntryCountry[std::clamp(entry, 0, kEntries - 1)]];
    return Camera{-c.xpos.Get(), -c.ypos.Get(), c.zoom.Get()};
}

void Ease(Camera& camera, const Camera& target) {
    camera.x += (target.x - camera.x) * kEase;
    camera.y += (target.y - camera.y) * kEase;
    camera.zoom += (target.zoom - camera.zoom) * kEase;
}

i32 ReadCentres(const u8* data, size_t size, Vec2 out[kCircuits]) {
    const size_t records = std::min(size / FrontendFiles::kCentreRecordBytes, size_t(kCircuits));
    for (size_t i = 0; i < records; ++i) {
        const u8* r = data + i * FrontendFiles::kCentreRecordBytes;
        f32 x = LeBytes::LoadF32(r + 4), y = LeBytes::LoadF32(r + 8);
        if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0.0f;
        out[i] = Vec2{std::clamp(x, -10.0f, 10.0f), std::clamp(y, -10.0f, 10.0f)};
    }
    return i32(records);
}

Vec2 LensCentre() { return Vec2{kLensX, 0.5f * (UiSafeArea::Top() + UiSafeArea::Bottom())}; }

Vec2 Project(const Camera& camera, Vec2 p) {
    const f32 scale = kScale / std::max(camera.zoom, 0.001f);
    const Vec2 lens = LensCentre();
    return Vec2{lens.x + (p.x + camera.x) * scale, lens.y - (p.y + camera.y) * scale};
}

}  // namespace StatusMap

using namespace StatusMap;

StatusMapScreen::StatusMapScreen() : FadingScreen("StatusMap", 1, 3) {
    InitFading();
    items[0] = UiMenuItem{UiMenuFlag::kTextId, TextIds::Career::kMapTraining, 0};
    for (i32 r = 0; r < 16; ++r) items[r + 1] = UiMenuItem{UiMenuFlag::kTextId, TextIds::kCircuitNameFirst + u32(r), u32(r)};
    items[kNewSeasonEntry] = UiMenuItem{UiMenuFlag::kTextId, TextIds::Career::kMapNewSeason, 0};
    items[kEntries] = UiMenuItem{};
    for (Colour& c : shapeColours) c = kPlainCountry;
    shapeColours[0] = kPlainLand;
}

void StatusMapScreen::Load() {
    if (loaded) return;
    loaded = true;
    size_t count = 0;
    const FrontendFiles::File* files = FrontendFiles::All(&count);
    for (size_t i = 0; i < count; ++i) {
        const FrontendFiles::File& f = files[i];
        const std::string path = std::string("data(noassert)|") + f.path;
        if (f.kind == FrontendFiles::Kind::kMapMesh && f.index >= 0 && f.index < kMeshes) {
            Mesh mesh;
            if (mesh.Build(path.c_str(), nullptr, 1, 0, 0)) shapes[f.index] = MapTriangles(mesh);
        } else if (f.kind == FrontendFiles::Kind::kMapCentres) {
            FileReader reader;
            ::Stream* stream = reader.Open(path.c_str()) ? reader.Stream() : nullptr;
            if (!stream) continue;
            const u64 size = std::min<u64>(stream->Size(), u64(kCircuits) * FrontendFiles::kCentreRecordBytes);
            std::vector<u8> bytes(size);
            const u32 got = size ? stream->Read(bytes.data(), u32(size)) : 0;
            centreCount = ReadCentres(bytes.data(), got, centres);
        }
    }
}

void StatusMapScreen::Enter(ScreenParams& params) {
    Load();
    const Season* season = MapSeason(params);
    i32 round = params.Int(kRound);
    if (round == -1 && season) round = std::clamp(season->roundCounter, 0, kTrainingRound);
    const i32 entry = EntryOfRound(round, season && season->finished);
    params.SetInt(kRound, round);
    params.SetInt(kSelection, entry);
    params.SetFloat(kScroll, f32(entry));
    camera = TargetOf(entry);
    alertPending = false;
}

void StatusMapScreen::Tick(ScreenParams& params) {
    i32 selection = params.Int(kSelection);
    f32 scroll = params.Float(kScroll);
    UiMenu::UpdateScroll(items, selection, scroll);
    params.SetInt(kSelection, selection);
    params.SetFloat(kScroll, scroll);
    Ease(camera, TargetOf(params.Int(kSelection)));
}

i32 StatusMapScreen::Input(ScreenParams& params, u32 event) {
    i32 selection = params.Int(kSelection);
    UiMenu::HandleInput(items, selection, params.Float(kScroll), event, false);
    params.SetInt(kSelection, selection);
    params.SetInt(kRound, RoundOfEntry(selection));
    const Season* season = MapSeason(params);
    if ((event & ScreenEvent::kConfirm) && season && MayChoose(selection, *season)) return selection;
    if (event & ScreenEvent::kThird) return 100;
    if (event & ScreenEvent::kBack) return ScreenResult::kBack;
    return ScreenResult::kNotHandled;
}

void StatusMapScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    const Season* season = MapSeason(params);
    const i32 selection = std::clamp(params.Int(kSelection), 0, kEntries - 1);
    const f32 a = std::clamp(1.0f - std::fabs(transition), 0.0f, 1.0f);
    const u8 alpha = u8(255.0f * a);
    char line[160];
    if (g_drawMap.Get()) {
        const i32 country = kEntryCountry[selection] + 1;
        // The whole map dimmed.
        for (i32 m = 0; m < kMeshes; ++m) MapShape(shapes[m], camera, m == 0 ? kDimLand : kDimCountry);
        // The lens: the cover over everything outside it, and the map in
        // its colours cut to it, the round's country lit.
        const Vec2 lens = LensCentre();
        Vec2 lensSides[kLensSides];
        LensPolygon(lens, lensSides);
        CoverOutsideLens(lensSides, lens, Colour{0, 0, 0, u8(128.0f * a)});
        for (i32 m = 0; m < kMeshes; ++m) {
            if (m != country) MapShapeInLens(shapes[m], camera, lensSides, lens, shapeColours[m]);
        }
        MapShapeInLens(shapes[country], camera, lensSides, lens, kHighlight);
        // The round's circuit and the lens's ring.
        const i32 round = RoundOfEntry(selection);
        const Vec2 marker = round >= 0 && round < centreCount ? Project(camera, centres[round]) : Vec2{-1.0f, -1.0f};
        if (std::hypot(marker.x - lens.x, marker.y - lens.y) < kLensRadius) {
            // Radius zoom x 10 x 0.002 on the map.
            const f32 radius = camera.zoom * 10.0f * 0.002f * kScale / std::max(camera.zoom, 0.001f);
            MapDisc(marker, radius, 23, kMarker);
        }
        Vec2 ring[61];
        for (i32 k = 0; k <= 60; ++k) {
            const f32 t = 6.2831853f * f32(k) / 60.0f;
            ring[k] = Vec2{lens.x + kLensRadius * std::cos(t), lens.y + kLensRadius * std::sin(t)};
        }
        UiLine::DrawStrip(ring, 61, 0.002f, Colour{255, 255, 255, u8(200.0f * a)}, 0);
        UiLine::DrawStrip(ring, 61, 0.0012f, Colour{255, 220, 80, alpha}, 0);
    }
    // The title over the map.
    Ui::DrawFadeBox(Text::Lookup(TextIds::Career::kMapTitle), transition);
    if (season) {
        std::snprintf(line, sizeof line, "%s %d", Text::Lookup(TextIds::Career::kSeason), int(season->number + 1));
        UiText::DrawLine(Vec2{UiSafeArea::Left(false) + 0.02f, UiSafeArea::Top() + 0.085f},
                         TextStyle::Sized(16.0f, Colour{255, 220, 80, alpha}), line, UiText::kShadow);
    }
    // The list of rounds.
    const f32 rowHeight = 0.3f * g_mapMenuFont.Get() * 0.0057f;
    const f32 top = g_mapMenuY.Get() - 0.105f;
    for (i32 i = 0; i < kEntries; ++i) {
        const f32 y = top + f32(i) * rowHeight;
        const bool mine = i == selection;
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
    f32 y = UiSafeArea::Top() + 0.15f;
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
    if (season && selection != kNewSeasonEntry) {
        const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
        const i32 slot = [&] {
            const ProfileRecord& r = PlayerProfiles::Get(player).record;
            for (i32 s = 0; s < i32(ProfileLayout::kSeasonCount); ++s) {
                if (&r.seasons[s] == season) return s;
            }
            return 0;
        }();
        TrackInfoBars::DrawStandings(x, y, *season, Seasons::PlayerEntry(player, slot).key);
    }
    if (isTop) {
        ButtonPrompts::AddAt(0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::Career::kPromptChooseRound), 'u', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::kPromptBack), 'B', 0.0f);
        if (season && MayChoose(selection, *season)) ButtonPrompts::Add(Text::Lookup(TextIds::kPromptSelect), 'A', 0.0f);
        ButtonPrompts::Add(Text::Lookup(TextIds::Career::kPromptCareerOptions), 'Y', 0.0f);
        ButtonPrompts::Draw();
    }
}
