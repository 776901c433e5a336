/*
 * Keeps one texture slot per entry of the frontend's file table, in parallel with that table. Load
 * asks Plan which entries apply, reads each through the replaceable reader and stores the result
 * under the entry's table index. Entries that were left out keep a null slot. The accessors look a
 * texture up by art and index through Find, so they give null before Load and after Forget.
 */
#include "frontend/frontend_textures.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/files/file_task.h"
#include "core/shell/app.h"
#include "core/shell/log.h"
#include "core/text/utf8.h"
#include "frontend/frontend_files.h"
#include "graphics/device_vars.h"
#include "graphics/texture.h"

namespace FrontendTextures {

namespace {

using FrontendFiles::Art;
using FrontendFiles::When;

// One slot per table entry.
std::vector<Texture*> g_slots;

Texture* ReadFromData(const char* path, bool keepOwnSize) {
    FileReader file;
    if (!file.Open(path) || !file.Stream()) return nullptr;
    Texture* t = Texture::Load(file.Stream(), keepOwnSize);
    // A Texture object without a texture inside counts as not read, so Load takes its failure path
    // for it too.
    return t && t->texture ? t : nullptr;
}

// Kinds other than textures share the table but have no place in the plan, so their slots stay
// null.
bool Applies(const FrontendFiles::File& f, bool wide, bool envMap) {
    if (f.kind != FrontendFiles::Kind::kTexture) return false;
    switch (f.when) {
    case When::kWide: return wide;
    case When::kNarrow: return !wide;
    case When::kEnvMap: return envMap;
    case When::kAlways:
    case When::kLanguage: return true;
    }
    return false;
}

// The first loaded slot of an art (with its index).
Texture* Find(Art art, i32 index = 0) {
    size_t count = 0;
    const FrontendFiles::File* files = FrontendFiles::All(&count);
    // The slot vector is empty until it is first assigned, so the loop is bounded by its size as
    // well as the table's.
    for (size_t i = 0; i < count && i < g_slots.size(); ++i) {
        if (files[i].art == art && files[i].index == index && g_slots[i]) return g_slots[i];
    }
    return nullptr;
}

}  // namespace

Reader reader = ReadFromData;

std::vector<PlannedFile> Plan(bool wide, bool envMap, const char* language) {
    size_t count = 0;
    const FrontendFiles::File* files = FrontendFiles::All(&count);
    std::vector<PlannedFile> plan;
    for (size_t i = 0; i < count; ++i) {
        if (!Applies(files[i], wide, envMap)) continue;
        char path[128];
        FrontendFiles::PathFor(files[i], language, path, sizeof path);
        plan.push_back({i, path});
    }
    // Sorting moves entries away from table order, which is why each carries its index; paths
    // equal but for case keep table order.
    std::stable_sort(plan.begin(), plan.end(), [](const PlannedFile& a, const PlannedFile& b) {
        return Utf8::CompareNoCase(a.path.c_str(), b.path.c_str()) < 0;
    });
    return plan;
}

void Load() {
    const FrontendFiles::File* files = FrontendFiles::All(nullptr);
    // Starts from null slots, so an entry that no longer applies cannot leave a pointer from the
    // previous load.
    g_slots.assign(FrontendFiles::Count(), nullptr);
    const bool wide = Vmode::current.widescreen.Get();
    const bool envMap = Dx::cubemap.Get() && Dx::pixelShader.Get();
    for (const PlannedFile& f : Plan(wide, envMap, Language::FromUser())) {
        Texture* t = reader(f.path.c_str(), files[f.index].createFlag != 0);
        if (!t) {
            Log::Printf("Frontend: %s does not read\n", f.path.c_str());
            if (App::readErrorHook) App::readErrorHook();
            App::ReadErrorAbort();
        }
        g_slots[f.index] = t;
    }
}

void Forget() { g_slots.assign(FrontendFiles::Count(), nullptr); }

Texture* TopBar() { return Find(Art::kBarTop); }
Texture* BottomBar() { return Find(Art::kBarBottom); }
Texture* Flag(i32 nationality) {
    return nationality >= 0 && nationality < FrontendFiles::kFlagCount ? Find(Art::kFlag, nationality) : nullptr;
}
Texture* Weather(i32 i) {
    static constexpr Art kArts[FrontendFiles::kWeatherCount] = {Art::kWeatherSunny, Art::kWeatherCloudy,
                                                                Art::kWeatherRainy, Art::kWeatherSunset};
    // The position doubles as the table index: 2 looks for kWeatherRainy with index 2. The range
    // test comes before the array is read.
    return i >= 0 && i < FrontendFiles::kWeatherCount ? Find(kArts[i], i) : nullptr;
}
Texture* Radiosity() { return Find(Art::kRadiosity); }
Texture* EnvMap() { return Find(Art::kEnvMap); }
Texture* OutfitLogo(i32 i) { return Find(Art::kOutfitLogo, i); }
Texture* BikeLogo(i32 i, bool small) { return Find(small ? Art::kBikeLogoSmall : Art::kBikeLogo, i); }
Texture* EmptyFace() { return Find(Art::kEmptyFace); }
Texture* Ellipse() { return Find(Art::kEllipse); }
Texture* LockedBanner() { return Find(Art::kLockedBanner); }
Texture* LobbyIcon(i32 i) { return Find(Art::kLobbyIcon, i); }
Texture* LobbyMark(i32 i) { return Find(Art::kLobbyMark, i); }
Texture* Tick() { return Find(Art::kTick); }
Texture* Star() { return Find(Art::kStar); }
Texture* ChallengeBackground() { return Find(Art::kChallengeBackground); }

}  // namespace FrontendTextures
