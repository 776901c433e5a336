/*
 * Loads what the race needs to draw its bikes, riders, shadows, grid girl and cockpit, and drops
 * it again. Load works once until Forget clears its mark, and takes the models from the bike
 * table, so the bikes and their entrants must be in place first. A part that does not read is
 * logged and the rest still loads.
 */
#include "race/race_drawing.h"

#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device.h"
#include "graphics/lod/lod.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/bikes.h"
#include "racers/cockpit.h"
#include "racers/grid_girl.h"
#include "racers/livery/livery_race.h"
#include "racers/rider_draw.h"
#include "track/drawing/track_switches.h"
#include "track/effects/reflections.h"
#include "track/effects/shadows.h"

namespace RaceDrawing {

namespace {

bool g_loaded = false;

// The wet road's reflection of the view being drawn.
TrackSwitches::ReflectionTarget ReflectionPicture() {
    // Installed as a callback, so the target and its switch are read anew at each call.
    TrackSwitches::ReflectionTarget out;
    out.texture = Reflections::Target();
    out.exists = Reflections::Enabled();
    return out;
}

}  // namespace

void Load() {
    // Without a device the mark stays unset, so a later call can still load.
    if (!Device::device || g_loaded) return;
    TrackSwitches::reflectionSource = ReflectionPicture;
    if (!BikeDraw::LoadShared(kPrefix)) Log::Printf("Race: the shared bike textures do not read\n");
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (b && b->entrant && !BikeModel::Load(b, kPrefix, b->entrant->model, b->entrant->customLivery != 0)) {
            Log::Printf("Race: the model %s does not read\n", b->entrant->model);
        }
    }
    Shadow::LoadBikeShadows(kPrefix);
    RiderDraw::Load(kPrefix);
    // The custom liveries, built in full now that every bike model and every
    // rider's own suit is loaded: they take their places.
    if (const i32 custom = Livery::BuildForRace()) Log::Printf("Race: %d bikes in custom liveries\n", int(custom));
    GridGirl::LoadDrawing(kPrefix);
    if (!Cockpit::Create(kPrefix)) Log::Printf("Race: the cockpit does not read\n");
    // Set even when some parts did not read; they are not tried again until Forget.
    g_loaded = true;
}

void Forget() {
    Lod::bikes = nullptr;
    Lod::bikeCount = 0;
    BikeModel::Forget();
    Shadow::Forget();
    RiderDraw::Forget();
    Cockpit::Forget();
    for (Texture*& t : BikeDraw::shared) t = nullptr;
    // Load installs the callback again.
    TrackSwitches::reflectionSource = nullptr;
    g_loaded = false;
}

bool Loaded() { return g_loaded; }

}  // namespace RaceDrawing
