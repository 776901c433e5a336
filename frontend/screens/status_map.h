// The championship status map: a world map built from the country meshes,
// with the sixteen rounds listed beside it (the training ground first, a
// new season last). Browsing glides the map camera to the selected round's
// country, which is shown through a lens in the middle of the screen in its
// highlight colour; a disc marks the round's circuit.
//
// Words: 0 the season, 6 the selection (entry 0..17), 7 the selected round
// (0..15, 16 the training ground, -1 none), 12 the scroll (a float).
#pragma once

#include <cstddef>
#include "core/types.h"
#include "frontend/frontend_models.h"
#include "ui/colour.h"
#include "ui/menu.h"
#include "ui/screen.h"

struct Season;

namespace StatusMap {

constexpr i32 kEntries = 18;
constexpr i32 kTrainingEntry = 0;
constexpr i32 kNewSeasonEntry = 17;
constexpr i32 kTrainingRound = 16;
constexpr i32 kCountries = 13;
constexpr i32 kMeshes = kCountries + 1;
constexpr i32 kCircuits = 17;
constexpr f32 kEase = 0.1f;
constexpr f32 kLensRadius = 0.15f;
constexpr f32 kLensX = 0.5f;
// How far the map's units spread on the screen at zoom 1.
constexpr f32 kScale = 0.25f;

// The country (0 japan .. 12 malaysia) each entry shows.
extern const i32 kEntryCountry[kEntries];

// The round an entry stands for: 16 for entry 0, entry - 1 for the rounds,
// -1 for the new season's entry.
i32 RoundOfEntry(i32 entry);
// The entry a round selects: 16 selects the last entry when the season is
// finished, else the training ground.
i32 EntryOfRound(i32 round, bool finished);
// Whether confirm may choose an entry: a round already reached, the new
// season's entry, or any entry while "debugcheat/free_rounds" is on.
bool MayChoose(i32 entry, const Season& season);

// The map camera and its targets.
struct Camera {
    f32 x = 0.0f, y = 0.0f, zoom = 0.1f;
};
// The camera over an entry's country: (-xpos, -ypos, zoom).
Camera TargetOf(i32 entry);
// A tenth of the way to the target.
void Ease(Camera& camera, const Camera& target);

// The circuits' centres from "map/tracks.centers": records of three floats
// (the second and third the centre); a short file gives fewer records, and
// a circuit without one gets no marker. Returns the count read.
i32 ReadCentres(const u8* data, size_t size, Vec2 out[kCircuits]);

// Where a map point lands on the screen under the camera (the camera's
// point in the lens's middle).
Vec2 Project(const Camera& camera, Vec2 point);
// The middle of the lens.
Vec2 LensCentre();

}  // namespace StatusMap

class StatusMapScreen : public FadingScreen {
public:
    enum Word : u32 { kSeason = 0, kSelection = 6, kRound = 7, kScroll = 12 };

    StatusMapScreen();

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // Reads the meshes and the centres (once for each memory level of the
    // frontend: the meshes' textures live in it).
    void Load();

    UiMenuItem items[StatusMap::kEntries + 1] = {};
    StatusMap::Camera camera;
    bool alertPending = false;
    bool loaded = false;
    u32 loadedLevel = 0;
    // The rest of the world and the thirteen countries, and the colour of
    // each in the lens.
    FrontendModels::FlatMesh meshes[StatusMap::kMeshes];
    Colour shapeColours[StatusMap::kMeshes];
    Vec2 centres[StatusMap::kCircuits] = {};
    i32 centreCount = 0;
};
