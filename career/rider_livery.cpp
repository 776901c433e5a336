/*
 * Turns a player rider's saved look into the livery data of a race entrant. FillEntrant builds one
 * record for the bike and one for the leathers, both coloured from the rider's number key, then
 * copies the text slots across and marks the entrant as custom.
 */
#include "career/rider_livery.h"

#include <algorithm>
#include <cstring>

#include "career/season_record.h"
#include "race/state/entrant.h"
#include "racers/livery/livery.h"
#include "racers/livery/livery_race.h"

namespace RiderLivery {

namespace rider_livery {

Livery::Record KeyRecord(const RiderKey& key, u32 base, const char* code) {
    Livery::Record r;
    r.base = base;
    for (u32 k = 0; k < 3; ++k) r.colours[k] = Livery::OpaqueColour(key.colours[k]);
    std::memcpy(r.text, code, sizeof r.text);
    return r;
}

}  // namespace rider_livery

u32 BikeBase(u32 style, i32 bike) {
    // The rider's own style is kept only if its custom flag equals bike; otherwise the first base
    // that matches is taken, or kNoBase if there is none. The bound is tested before IsCustom sees
    // the style.
    if (style < Livery::kBases && Livery::IsCustom(style) == bike) return style;
    for (u32 base = 0; base < Livery::kBases; ++base) {
        if (Livery::IsCustom(base) == bike) return base;
    }
    return Livery::kNoBase;
}

Livery::Record BikeRecord(const PlayerRiderRecord& rider, i32 bike) {
    return rider_livery::KeyRecord(rider.number, BikeBase(rider.number.style, bike), rider.number.code);
}

Livery::Record LeathersRecord(const PlayerRiderRecord& rider) {
    // A style past the end becomes the last one. The text comes from the initials, though style
    // and colours are the number's.
    const u32 style = std::min<u32>(rider.number.style, u32(RiderKey::kStyleCount - 1));
    return rider_livery::KeyRecord(rider.number, style, rider.initials.code);
}

void PutSlot(const LiverySlot& slot, LiveryText* out) {
    static_assert(sizeof out->text == sizeof slot.text && sizeof out->spare == sizeof slot.tail);
    // An unknown kind becomes 0, but the slot's text and colours are still copied.
    out->word = slot.kind < LiverySlot::kKinds ? slot.kind : 0;
    std::memcpy(out->text, slot.text, sizeof out->text);
    for (u32 k = 0; k < 4; ++k) out->colour[k] = i8(slot.colour[k]);
    std::memcpy(out->markers, slot.pair, sizeof out->markers);
    std::memcpy(out->spare, slot.tail, sizeof out->spare);
}

void FillEntrant(const PlayerRiderRecord& rider, i32 bike, Entrant* e) {
    // The loop below indexes the saved slots by the entrant's count, so the two must be equal.
    static_assert(u32(Entrant::kLiveryTexts) == SeasonLayout::kLiverySlots);
    Livery::PutRecord(BikeRecord(rider, bike), &e->livery[0]);
    Livery::PutRecord(LeathersRecord(rider), &e->livery[1]);
    for (u32 k = 0; k < u32(Entrant::kLiveryTexts); ++k) PutSlot(rider.livery[k], &e->liveryTexts[k]);
    e->customLivery = 1;
}

}  // namespace RiderLivery
