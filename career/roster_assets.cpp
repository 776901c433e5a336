/*
 * Loads the roster's frontend pictures and keeps a second listing of the riders sorted by number
 * and key. Pictures are stored in roster order, so an index into the sorted list must not be used
 * to fetch them. Loading also sorts, but the listing can be had without it.
 */
#include "career/roster_assets.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "career/roster.h"
#include "core/files/file_task.h"
#include "graphics/texture.h"

namespace roster_assets {

Roster::FrontendPictures g_pictures[Roster::kRiders];
RosterRider* g_byNumberKey[Roster::kRiders] = {};

// The zero in front makes string order follow the numbers: "04_rider01" sorts before "11_rider03",
// while a bare "4" would come after "11". Riders with equal numbers are ordered by key.
std::string NumberKey(const RosterRider* rider) {
    char key[40];
    std::snprintf(key, sizeof key, "%02d_%s", int(rider->RaceNumber()), rider->Key());
    return key;
}

void SortByNumberKey() {
    Roster::ListAll(g_byNumberKey);
    std::stable_sort(std::begin(g_byNumberKey), std::end(g_byNumberKey),
                     [](const RosterRider* a, const RosterRider* b) { return NumberKey(a) < NumberKey(b); });
}

// Null when the file does not open or has no stream; the caller simply counts it as not loaded.
Texture* Load(const std::string& path) {
    FileReader reader;
    if (!reader.Open(path.c_str(), 1) || !reader.Stream()) return nullptr;
    return Texture::Load(reader.Stream(), true);
}

}  // namespace roster_assets

namespace Roster {

i32 LoadFrontendAssets(const char* prefix) {
    RosterRider* riders[kRiders];
    ListAll(riders);
    roster_assets::SortByNumberKey();
    const std::string base = prefix ? prefix : "";
    i32 loaded = 0;
    for (i32 i = 0; i < kRiders; ++i) {
        const std::string key = riders[i]->Key();
        FrontendPictures& p = roster_assets::g_pictures[i];
        p.suit = roster_assets::Load(base + "riders/textures/" + key + ".tex");
        p.face = roster_assets::Load(base + "frontend/" + key + ".tex");
        p.logo = roster_assets::Load(base + "frontend/logo_" + key + ".tex");
        loaded += (p.suit != nullptr) + (p.face != nullptr) + (p.logo != nullptr);
    }
    return loaded;
}

// Only drops the pointers and frees nothing; the sorted listing stays valid.
void ForgetFrontendAssets() {
    for (FrontendPictures& p : roster_assets::g_pictures) p = FrontendPictures{};
}

const FrontendPictures& Pictures(i32 rider) {
    return roster_assets::g_pictures[rider >= 0 && rider < kRiders ? rider : 0];
}

i32 ByNumberKey(RosterRider** out) {
    // A null first entry means the list was never sorted. out needs room for kRiders pointers.
    if (!roster_assets::g_byNumberKey[0]) roster_assets::SortByNumberKey();
    std::copy(std::begin(roster_assets::g_byNumberKey), std::end(roster_assets::g_byNumberKey), out);
    return kRiders;
}

}  // namespace Roster
