/*
 * Turns the livery data stored in entrants into textures for a race. RecordOf and LogoTextOf
 * unpack the stored blocks, BuildBikeOf and BuildRiderOf pass the results to the builders, and
 * BuildForRace runs both for each custom entrant between LoadCustom and UnloadCustom.
 */
#include "racers/livery/livery_race.h"

#include <cstring>

#include "core/shell/log.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/bikes.h"
#include "racers/livery/livery.h"
#include "racers/rider.h"

namespace Livery {

namespace livery_race {

// Red is the low byte, so FF102030 hex has red 30 and blue 10; WordOf is the exact inverse.
Colour ColourOf(u32 word) { return Colour{u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)}; }

u32 WordOf(const Colour& c) { return u32(c.r) | u32(c.g) << 8 | u32(c.b) << 16 | u32(c.a) << 24; }

}  // namespace livery_race

using namespace livery_race;

Record RecordOf(const LiveryBlock& block) {
    Record r;
    r.base = block.style;
    for (u32 i = 0; i < 3; ++i) r.colours[i] = ColourOf(block.colours[i]);
    // The size is the destination's, here and in PutRecord, so the two arrays must stay the same
    // length.
    std::memcpy(r.text, block.spare, sizeof r.text);
    return r;
}

void PutRecord(const Record& record, LiveryBlock* block) {
    block->style = record.base;
    for (u32 i = 0; i < 3; ++i) block->colours[i] = WordOf(record.colours[i]);
    std::memcpy(block->spare, record.text, sizeof block->spare);
}

LogoText LogoTextOf(const LiveryText& element) {
    LogoText e;
    e.type = element.word;
    std::memcpy(e.text, element.text, sizeof e.text);
    e.colour = Colour{u8(element.colour[0]), u8(element.colour[1]), u8(element.colour[2]), u8(element.colour[3])};
    e.scaleX = element.markers[0];
    e.scaleY = element.markers[1];
    e.angle = element.spare[0];
    // Slants and offsets are signed bytes: C0 hex is -64, which LogoElementMatrix turns into an
    // offset of -0.25.
    e.slantX = i8(element.spare[1]);
    e.slantY = i8(element.spare[2]);
    e.offsetX = i8(element.spare[3]);
    e.offsetY = i8(element.spare[4]);
    return e;
}

Texture* BuildBikeOf(const Entrant& entrant, bool preview) {
    // Lives only for this call, so the builder must not keep the pointer.
    LogoText logo[kLogoElements];
    bool anyLogo = false;
    for (u32 k = 0; k < kLogoElements; ++k) {
        logo[k] = LogoTextOf(entrant.liveryTexts[k]);
        anyLogo = anyLogo || logo[k].type != LogoText::kNone;
    }
    // Without a shown element the logo pass is skipped.
    return BuildForBike(RecordOf(entrant.livery[0]), anyLogo ? logo : nullptr, preview);
}

Texture* BuildRiderOf(const Entrant& entrant, bool preview) { return BuildForRider(RecordOf(entrant.livery[1]), preview); }

i32 BuildForRace() {
    LoadCustom(false);
    i32 built = 0;
    for (i32 i = 0; i < Bikes::count; ++i) {
        Bike* bike = Bikes::table[i];
        const Entrant* e = bike ? bike->entrant : nullptr;
        if (!e || !e->customLivery) continue;
        Texture* texture = BuildBikeOf(*e, false);
        if (texture && BikeModel::SetLivery(bike, texture)) {
            ++built;
        } else {
            Log::Printf("Livery: entrant %d's bike races in its model's paint\n", int(i));
        }
        // Tried even when the bike's build failed. A null result keeps the rider's present
        // texture, and riders are not counted in the return value.
        if (Rider* rider = Riders::Of(bike)) {
            if (Texture* t = BuildRiderOf(*e, false)) rider->texture = t;
        }
    }
    UnloadCustom();
    return built;
}

}  // namespace Livery
