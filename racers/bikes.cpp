#include "racers/bikes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/files/file_cache.h"
#include "core/files/le_bytes.h"
#include "core/memory/byte_buffer.h"
#include "core/shell/log.h"
#include "bike/bike_body.h"
#include "bike/bike_contact.h"
#include "bike/bike_files.h"
#include "physics/slipstream.h"
#include "race/state/entrants.h"
#include "race/state/lap_timer.h"
#include "racers/bike.h"
#include "racers/bike_tweaks.h"
#include "racers/race_order.h"

namespace Bikes {

Bike* table[kMax] = {};
i32 count = 0;
u8 pitStart = 0;

namespace {

// Every bike's slipstream record, kept between steps by bike index.
SlipstreamBike g_slip[kMax];

// Occupied entrants first, by model name byte by byte, so that bikes of one
// model are built one after another; then by index.
bool BuildsBefore(i32 a, i32 b) {
    const Entrant& ea = Entrants::table[a];
    const Entrant& eb = Entrants::table[b];
    if (ea.IsEmpty() != eb.IsEmpty()) return !ea.IsEmpty();
    if (!ea.IsEmpty()) {
        const int c = std::strncmp(ea.model, eb.model, Entrant::kModelNameSize);
        if (c != 0) return c < 0;
    }
    return a < b;
}

// The model's parameter file in the cache, or the fallback's; the model the
// bike is built with.
const char* CacheModel(const char* model) {
    char path[Bike::kParamPathSize];
    if (model && model[0]) {
        std::snprintf(path, sizeof path, BikeFiles::kModelFormat, model);
        if (FileCache::AddRef(path) == 0) return model;
        Log::Printf("Bikes: no parameter file for model \"%s\"; using \"%s\"\n", model, kFallbackModel);
    }
    std::snprintf(path, sizeof path, BikeFiles::kModelFormat, kFallbackModel);
    FileCache::AddRef(path);
    return kFallbackModel;
}

// The word a local player's livery text spells to set the bikes bobbing.
constexpr char kBobbingWord[] = "BRAMBLE";

// Whether a local player's livery text in use spells the word in its
// letters, whatever their case and whatever else stands between them.
bool SpellsBobbingWord(const LiveryText& element) {
    if (element.word == 0) return false;
    char letters[sizeof element.text + 1] = {};
    size_t n = 0;
    for (size_t i = 0; i < sizeof element.text && element.text[i] != '\0'; ++i) {
        const char c = element.text[i];
        if (c >= 'a' && c <= 'z') letters[n++] = char(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') letters[n++] = c;
    }
    return std::strcmp(letters, kBobbingWord) == 0;
}

void SwitchBobbingFromLiveries() {
    for (const Entrant& e : Entrants::table) {
        if (e.kind != kEntrantLocalPlayer) continue;
        for (const LiveryText& element : e.liveryTexts) {
            if (SpellsBobbingWord(element)) bobbingMode = 1;
        }
    }
}

void CountRiders() {
    Entrants::localHumanCount = Entrants::humanCount = Entrants::computerCount = 0;
    for (const Entrant& e : Entrants::table) {
        if (e.kind == kEntrantLocalPlayer) ++Entrants::localHumanCount;
        if (e.IsHuman()) ++Entrants::humanCount;
        if (e.IsComputer()) ++Entrants::computerCount;
    }
}

}  // namespace

bool KeptInPractice(i32 index, i32 bikeCount, i32 numberVisible) {
    // No limit at 0 (rather than a division by zero), nor when every bike fits.
    if (numberVisible <= 0 || numberVisible >= bikeCount) return true;
    const f32 p = f32(bikeCount) / f32(numberVisible);
    const f32 x = f32(index);
    return x - std::trunc(x / p) * p < 1.0f;
}

bool CreateForRace(bool keep) {
    bool ok = true;
    if (keep) {
        for (i32 i = 0; i < count; ++i) {
            if (table[i]) Bike::ResetForRace(table[i]);
        }
    } else {
        DestroyAll();
        FileCache::AddRef(BikeFiles::kGeneric);
        FileCache::AddRef(BikeFiles::kComputerRiders);
        i32 order[kMax];
        for (i32 i = 0; i < kMax; ++i) order[i] = i;
        std::sort(order, order + kMax, BuildsBefore);
        for (i32 i : order) {
            Entrant& e = Entrants::table[i];
            if (e.IsEmpty()) continue;
            const char* model = CacheModel(e.model);
            Bike* bike = new Bike();
            if (!bike || !Bike::Construct(bike, i, &e, model)) {
                Log::Printf("Bikes: the bike of entrant %d could not be made\n", i);
                if (bike) Bike::Destroy(bike);
                delete bike;
                ok = false;
                continue;
            }
            table[i] = bike;
            count = std::max(count, i + 1);
        }
        CountRiders();
        FileCache::FlushAll();
        SwitchBobbingFromLiveries();
    }
    for (SlipstreamBike& slip : g_slip) slip = SlipstreamBike();
    RaceOrder::Reset();
    // A race best is of this race: a restart or the next race starts without one.
    LapTimer::ResetBestSplits();
    PlaceForStart();
    RaceOrder::Sort();
    return ok;
}

void DestroyAll() {
    for (Bike*& bike : table) {
        if (!bike) continue;
        Bike::Destroy(bike);
        delete bike;
        bike = nullptr;
    }
    count = 0;
    RaceOrder::count = 0;
}

void ClearForces() {
    for (i32 i = 0; i < count; ++i) {
        Bike* bike = table[i];
        if (!bike || !bike->body) continue;
        bike->body->ResetForces();
        bike->body->biggestImpulse = 0.0f;
        bike->body->biggestImpulseKind = 0;
        bike->body->biggestImpulseSurface = 0;
        const bool ghost = bike->entrant && bike->entrant->kind == kEntrantGhost;
        if (ghost && bike->ghostData && bike->contact) bike->contact->enabled = 1;
        // A bike nothing drives holds its place rather than fall through
        // the track it no longer touches: a ghost the recording gives no
        // state this step, or a bike its update left out.
        bike->body->Hold(ghost ? !bike->ghostData : bike->inactive != 0);
    }
}

void ApplyControls() {
    for (i32 i = 0; i < count; ++i) {
        Bike* bike = table[i];
        if (bike && !bike->inactive) Bike::ApplyControls(bike);
    }
}

void UpdateAll() {
    for (i32 i = 0; i < count; ++i) {
        if (table[i]) Bike::Update(table[i]);
    }
    RaceOrder::Sort();
}

void UpdateSlipstream() {
    // The records of the bikes there are, one after another; a wake's source
    // is a place in that list while the wakes are found, a bike index else.
    SlipstreamBike compact[kMax];
    i32 indexOf[kMax];
    i32 placeOf[kMax];
    i32 n = 0;
    for (i32 i = 0; i < count; ++i) {
        placeOf[i] = -1;
        if (table[i]) placeOf[i] = n++;
    }
    n = 0;
    for (i32 i = 0; i < count; ++i) {
        const Bike* bike = table[i];
        if (!bike) continue;
        SlipstreamBike& s = compact[n];
        s = g_slip[i];
        s.source = s.source >= 0 && s.source < count ? placeOf[s.source] : -1;
        s.entrantKind = bike->entrant ? bike->entrant->kind : kEntrantEmpty;
        s.position = bike->position;
        s.forward = bike->forward;
        s.up = bike->up;
        s.velocity = bike->velocity;
        indexOf[n++] = i;
    }
    Slipstream::Update(compact, n);
    for (i32 k = 0; k < n; ++k) {
        SlipstreamBike& s = compact[k];
        if (s.source >= 0 && s.source < n) s.source = indexOf[s.source];
        g_slip[indexOf[k]] = s;
        if (BikeBody* body = table[indexOf[k]]->body) body->slipstreamWind = s.wind;
    }
}

const SlipstreamBike* SlipstreamOf(i32 index) {
    return index >= 0 && index < count && table[index] ? &g_slip[index] : nullptr;
}

Bike* FindFirstAi() {
    for (i32 i = 0; i < count; ++i) {
        if (table[i] && Bike::IsComputer(table[i])) return table[i];
    }
    return nullptr;
}

void SaveSlipstream(ByteBuffer* buffer) {
    for (i32 i = 0; i < count; ++i) {
        const SlipstreamBike& s = g_slip[i];
        for (f32 v : {s.wind.x, s.wind.y, s.wind.z, s.alignment}) {
            if (u8* p = ByteBuffer::Write(buffer, 4, 0)) LeBytes::StoreF32(p, v);
        }
        ByteBuffer::PutU32(buffer, u32(s.source));
        ByteBuffer::PutU8(buffer, s.side);
    }
}

bool LoadSlipstream(ByteBuffer* buffer) {
    for (i32 i = 0; i < count; ++i) {
        const u8* p = ByteBuffer::Read(buffer, 20, 4);
        const u8* side = p ? ByteBuffer::Read(buffer, 1, 1) : nullptr;
        if (!side) return false;
        SlipstreamBike& s = g_slip[i];
        s.wind = Vec3(LeBytes::LoadF32(p), LeBytes::LoadF32(p + 4), LeBytes::LoadF32(p + 8));
        s.alignment = LeBytes::LoadF32(p + 12);
        const i32 source = i32(LeBytes::LoadU32(p + 16));
        s.source = source >= 0 && source < kMax ? source : -1;
        s.side = *side != 0;
    }
    return true;
}

}  // namespace Bikes
