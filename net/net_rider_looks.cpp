/*
 * Carries a rider's look between the race's riders and its network form. FromRider reads a rider
 * into a RiderLook. PoolRider goes the other way: it takes the next free pool entry, lets ToSeason
 * fill that entry's season and binds the entry's rider to it. The pool is static and shared by its
 * callers, so after ResetPool the riders handed out earlier are overwritten as the pool refills.
 */
#include "net/net_rider_looks.h"

#include <algorithm>
#include <cstring>

#include "career/roster.h"
#include "career/season_record.h"
#include "net/net_race_rules.h"

namespace net_rider_looks {

// Identities of the pool's riders: negative, as every player's rider's,
// and far from those a profile's seasons take.
constexpr i32 kFirstIdentity = -5000;

void KeyToScheme(const RiderKey& key, RiderLook::Scheme& scheme) {
    scheme.scheme = u8(std::min<u32>(key.style, 255));
    for (u32 k = 0; k < 3; ++k) {
        // Red sits highest: 0x102030 gives the bytes 0x10, 0x20 and 0x30, and SchemeToKey shifts
        // them back.
        const u32 c = key.colours[k];
        scheme.rgb[k][0] = u8(c >> 16);
        scheme.rgb[k][1] = u8(c >> 8);
        scheme.rgb[k][2] = u8(c);
    }
    for (u32 i = 0; i < 3; ++i) scheme.rgb[3][i] = u8(key.code[i]);
}

void SchemeToKey(const RiderLook::Scheme& scheme, RiderKey& key) {
    // Any byte can arrive from a peer, so a style past the last one becomes the last.
    key.style = std::min<u32>(scheme.scheme, RiderKey::kStyleCount - 1);
    for (u32 k = 0; k < 3; ++k)
        key.colours[k] = u32(scheme.rgb[k][0]) << 16 | u32(scheme.rgb[k][1]) << 8 | scheme.rgb[k][2];
    // The text comes from the wire without a terminator.
    for (u32 i = 0; i < 3; ++i) key.code[i] = char(scheme.rgb[3][i]);
    key.code[3] = 0;
}

Season g_seasons[NetRiderLooks::kPoolSize];
PlayerRider g_riders[NetRiderLooks::kPoolSize];
i32 g_used = 0;

}  // namespace net_rider_looks

namespace NetRiderLooks {

using namespace net_rider_looks;

RiderLook FromRider(const RosterRider* rider) {
    RiderLook look;
    if (!rider) return look;
    const RiderStats& stats = rider->Stats();
    for (u32 i = 0; i < 4; ++i) look.ratings[i] = u8(std::clamp(stats.rating[i], 0, 255));
    // A roster rider leaves here with its index and ratings only; the schemes and livery keep
    // their defaults.
    if (!rider->IsCreatedRider()) {
        look.rider = i8(std::clamp(rider->Identifier(), 0, Roster::kRiders - 1));
        return look;
    }
    look.rider = RiderLook::kOwnRider;
    const Season* season = static_cast<const PlayerRider*>(rider)->Bound();
    if (!season) return look;
    KeyToScheme(season->rider.initials, look.schemes[0]);
    KeyToScheme(season->rider.number, look.schemes[1]);
    for (u32 s = 0; s < 8; ++s) {
        const LiverySlot& from = season->rider.livery[s];
        RiderLook::Livery& to = look.livery[s];
        // Nine bytes are cleared and eight copied, so the text stays terminated even when all
        // eight are used.
        std::memset(to.text, 0, sizeof to.text);
        std::memcpy(to.text, from.text, 8);
        std::memcpy(to.rgb, from.colour, 3);
        // The seven extra bytes are the pair's two followed by the tail's five; ToSeason splits
        // them at the same place.
        std::memcpy(to.extra, from.pair, 2);
        std::memcpy(to.extra + 2, from.tail, 5);
    }
    return look;
}

void ToSeason(const RiderLook& look, Season& season, i32 identity) {
    season.rider = PlayerRiderRecord::Make(nullptr);
    std::strcpy(season.rider.nickname, "unknown");
    season.rider.identity = identity;
    SchemeToKey(look.schemes[0], season.rider.initials);
    SchemeToKey(look.schemes[1], season.rider.number);
    for (u32 s = 0; s < 8; ++s) {
        const RiderLook::Livery& from = look.livery[s];
        LiverySlot& to = season.rider.livery[s];
        std::memset(to.text, 0, sizeof to.text);
        std::memcpy(to.text, from.text, 8);
        std::memcpy(to.colour, from.rgb, 3);
        // The look carries three colour bytes, so the fourth is filled in here.
        to.colour[3] = 255;
        std::memcpy(to.pair, from.extra, 2);
        std::memcpy(to.tail, from.extra + 2, 5);
    }
    season.stats = RiderStats{};
    // Needs the number key that SchemeToKey rebuilt above, since the race number is read from its
    // text.
    season.stats.number = NetRaceRules::RiderNumber(season.rider.number.code, sizeof season.rider.number.code);
    for (u32 i = 0; i < 4; ++i) season.stats.rating[i] = season.stats.level[i] = look.ratings[i];
}

void ResetPool() { g_used = 0; }

RosterRider* PoolRider(const RiderLook& look) {
    if (g_used >= kPoolSize) return nullptr;
    // k picks the season, the rider and the identity together, so identities run from -5000 down
    // to -5015 and do not repeat until a reset.
    const i32 k = g_used++;
    ToSeason(look, g_seasons[k], kFirstIdentity - k);
    g_riders[k].Bind(&g_seasons[k]);
    return &g_riders[k];
}

}  // namespace NetRiderLooks
