// The bike sound objects: binding, presence, placement and the nearest-five
// assignment. The engine is bike_sound_engine.cpp; wind, rumble, skids,
// scrapes and impacts bike_sound_surfaces.cpp.
#include "sound/bike_sound.h"

#include <algorithm>

#include "core/shell/log.h"
#include "core/tweak/owned_tweak.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "sound/bike_sound_rules.h"
#include "sound/listener.h"
#include "sound/sound.h"
#include "sound/sound_state.h"
#include "sound/voice.h"
#include "track/spline_pos.h"

namespace BikeSounds {

// Array position and listener index are the same number once Create has run.
BikeSound objects[kObjects];

namespace {

NamedSwitch g_mirror("cheats/render/mirror_track");

// Whether this race's first racing step has logged who hears what.
bool g_heardLogged = false;

// The velocity is the bike's displacement, so it is a distance per step.
BikeSoundRules::Source SourceOf(const Bike* b) {
    BikeSoundRules::Source s;
    s.position = b->position;
    s.forward = b->forward;
    s.up = b->up;
    s.velocity = b->displacement;
    s.crashTime = b->crashCount;
    return s;
}

// A null bike counts as out too, so the test may come before any use of the pointer.
bool OutOfRace(const Bike* b) { return !b || b->hidden; }

// The squared distance at which view c hears bike b: from the camera, or
// from its target for the trackside and helicopter cameras, 0 for its own.
f32 HearingDistance2(const Camera* c, const Bike* b) {
    if (c->target == b) return 0.0f;
    Vec3 from = c->position;
    if ((c->kind == Camera::kTrackside || c->kind == Camera::kHelicopter) && c->target) from = c->target->position;
    const Vec3 d = b->position - from;
    return Vec3::Dot(d, d);
}

// A bike with the view that hears it best. AssignNearest makes at most one per bike, so two views
// never claim two objects for the same bike.
struct Wanted {
    Bike* bike;
    Camera* view;
    f32 distance2;
};

}  // namespace

// The index is set before Clear, which carries it over its reset.
void Create() {
    for (i32 i = 0; i < kObjects; ++i) {
        objects[i].listenerIndex = u32(i);
        objects[i].Clear();
    }
}

// Also rearms the log, so that the next race reports its listeners again.
void DetachAll() {
    for (BikeSound& o : objects) o.Attach(nullptr, nullptr);
    g_heardLogged = false;
}

namespace {

// Once a race, at its first racing step: which bike each view's listeners
// hear, in view order, and whether its engine loops, wind and rumble play
// (wind and rumble belong to the view's own bike only).
void LogHeard() {
    if (g_heardLogged || RaceClock::phase < 6) return;
    g_heardLogged = true;
    i32 heard = 0;
    for (const BikeSound& o : objects) heard += o.bike ? 1 : 0;
    Log::Printf("Sound: at the start, %d bikes heard by %d views\n", int(heard), int(Cameras::activeCount));
    for (i32 v = 0; v < Cameras::activeCount; ++v) {
        const Camera* c = Cameras::active[v];
        for (const BikeSound& o : objects) {
            if (!o.bike || !c || o.view != c) continue;
            Log::Printf("Sound: view %d hears %s %d through listener %u: engine %d, wind %d, rumble %d\n", int(v),
                        c->target == o.bike ? "its own bike" : "bike", int(o.bike->index), unsigned(o.listenerIndex),
                        int(o.accel != nullptr), int(o.wind != nullptr), int(o.rumble.voices[o.rumble.current] != nullptr));
        }
    }
}

}  // namespace

// Phases 1 and 5 upwards. BikeSound::Update holds the presence at 0 in the others, so the two
// tests must change together.
bool EngineHeard() { return RaceClock::phase >= 5 || RaceClock::phase == 1; }

// Works in a fixed order: pair each bike with its nearest view, rank the pairs, mark the objects
// that keep or leave, give free objects to pairs without one, then run every bound object.
void AssignNearest() {
    Wanted records[Bikes::kMax];
    i32 count = 0;
    for (i32 i = 0; i < Bikes::count; ++i) {
        Bike* b = Bikes::table[i];
        if (!b) continue;
        // Cleared before the hidden test, so a hidden bike does not keep an old flag.
        // UpdateBackfire may set it again later in this pass.
        b->backfire = 0;
        if (OutOfRace(b)) continue;
        Wanted best{b, nullptr, 0.0f};
        for (i32 v = 0; v < Cameras::activeCount; ++v) {
            Camera* c = Cameras::active[v];
            if (!c) continue;
            const f32 d2 = HearingDistance2(c, b);
            // The comparison is strict, so of two views at the same distance the earlier one keeps
            // the bike.
            if (!best.view || d2 < best.distance2) best = {b, c, d2};
        }
        if (best.view) records[count++] = best;
    }
    // The views' own bikes all tie at distance 0. A stable sort leaves ties in table order, so
    // they do not change rank from step to step.
    std::stable_sort(records, records + count,
                     [](const Wanted& a, const Wanted& b) { return a.distance2 < b.distance2; });
    const i32 wanted = std::min(count, kObjects);

    bool leaving[kObjects] = {};
    bool held[kObjects] = {};  // wanted pair i is held by an object
    for (i32 o = 0; o < kObjects; ++o) {
        BikeSound& obj = objects[o];
        if (!obj.bike) continue;
        bool listed = false, keep = false;
        // Searches all the records, not just the nearest five: a bike that is ranked but too far
        // fades out, while one that is not ranked at all is cut off at once.
        for (i32 r = 0; r < count; ++r) {
            if (records[r].bike != obj.bike) continue;
            listed = true;
            if (r < wanted && records[r].view == obj.view) {
                keep = true;
                held[r] = true;
            }
        }
        if (!listed) {
            // The object is free from here and can take a new pair in the loop below, in this same
            // step.
            obj.Attach(nullptr, nullptr);
        } else if (!keep) {
            // It keeps its bike while it fades. If the pair is wanted again before the end, the
            // presence climbs back from where it stands.
            leaving[o] = true;
        }
    }
    for (i32 o = 0; o < kObjects; ++o) {
        BikeSound& obj = objects[o];
        if (obj.bike) continue;
        for (i32 r = 0; r < wanted; ++r) {
            if (held[r]) continue;
            // A bike another (leaving) object still has waits for it.
            bool taken = false;
            // Also covers a bike whose nearest view has changed: the object with the old view must
            // fade out first, and only then is the new pair bound, so the bike is not heard twice.
            for (const BikeSound& other : objects) taken = taken || other.bike == records[r].bike;
            if (taken) continue;
            obj.Attach(records[r].bike, records[r].view);
            held[r] = true;
            break;
        }
    }
    for (i32 o = 0; o < kObjects; ++o) {
        // An object that finishes its fade here is freed after the binding loop, so it takes its
        // next bike one step later.
        if (objects[o].bike) objects[o].Update(leaving[o]);
    }
    LogHeard();
}

void RefreshAll() {
    for (BikeSound& obj : objects) {
        if (!obj.bike) continue;
        Listener* l = obj.GetListener();
        if (l) {
            l->SetVolume(l->requestedVolume);
            l->Update3D(l->position, l->velocity);
        }
        // Bindings stay as they are and nothing is leaving, so an object that was fading out rises
        // again during these steps.
        obj.Update(false);
    }
}

}  // namespace BikeSounds

Listener* BikeSound::GetListener() const { return Sound::GetListener(listenerIndex); }

void BikeSound::Clear() {
    const u32 index = listenerIndex;
    *this = BikeSound();
    listenerIndex = index;
    for (u32 c = 0; c < 4; ++c) {
        // The ids run on by size within class: class index 2, size 1 is the first id plus 7.
        for (u32 s = 0; s < 3; ++s) impactIds[c][s] = kSampleImpactMetalSmall + c * 3 + s;
    }
    for (u32 k = 0; k < 4; ++k) objectIds[k] = kSampleRoadcone + k;
    scrapeIds[0] = kSampleScrapeGrass;
    scrapeIds[1] = kSampleScrapeGravel;
}

void BikeSound::Attach(Bike* newBike, Camera* newView) {
    if (!newBike) {
        // The voices must be stopped before Clear, which forgets the pointers to them.
        if (Listener* l = GetListener()) l->StopAll();
        Clear();
        return;
    }
    // Nothing is reset here. A new binding starts silent because the object was cleared when it
    // was last detached, so bind only an object without a bike.
    bike = newBike;
    view = newView;
}

void BikeSound::Place() {
    Listener* l = GetListener();
    if (!l || !bike || !view) return;
    BikeSoundRules::View v;
    v.kind = view->kind;
    v.position = view->position;
    v.forward = view->forward;
    v.up = view->up;
    v.velocity = view->velocity;
    // A view without a target is treated as following this bike, which keeps the pointer valid
    // below.
    const Bike* target = view->target ? view->target : bike;
    const BikeSoundRules::Source b = BikeSounds::SourceOf(bike);
    const BikeSoundRules::Source t = BikeSounds::SourceOf(target);
    const BikeSoundRules::Placed placed = BikeSoundRules::Place(v, b, t, target == bike, presence, l->velocity,
                                                                Sound::minDistance.value, BikeSounds::g_mirror.On());
    l->Update3D(placed.position, placed.velocity);
    // A product of two shares, so it is 0 unless both bikes have some: 255 and 51 give 0.2.
    l->SetParamA((target->tunnelAmount / 255.0f) * (bike->tunnelAmount / 255.0f));
}

void BikeSound::Update(bool leaving) {
    if (!bike) return;
    const i32 phase = RaceClock::phase;
    if (phase < 5 && phase != 1) {
        presence = 0.0f;
    } else if (phase == 5 && presence == 0.0f && bike->entrant && bike->entrant->IsHuman() &&
               (Bikes::count < 5 || bike->go)) {
        // Tested before leaving, so a human's bike still at 0 starts to sound here even when its
        // pair is no longer wanted.
        presence = 0.1f;
    } else if (leaving) {
        presence -= 0.1f;
        // From full presence this takes ten steps. The small margin absorbs the rounding left by
        // repeated subtraction of 0.1.
        if (presence <= 1e-4f) {
            Attach(nullptr, nullptr);
            return;
        }
    } else {
        presence = std::min(presence + 0.1f, 1.0f);
    }
    // Damping and presence multiply: damping 51 at presence 0.5 gives 204 * 0.5 / 255 = 0.4.
    if (Listener* l = GetListener()) l->SetVolume(f32(255 - bike->soundDamping) * presence / 255.0f);
    Place();
    UpdateEngine();
    if (view && view->target == bike) {
        UpdateWind();
        UpdateRumble();
    }
    UpdateSkid();
    UpdateCollisions();
    UpdateScrape();
    UpdateBackfire();
}
