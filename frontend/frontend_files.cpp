/*
 * Builds the frontend's file table on first use and answers lookups in it. The constructor
 * collects path strings and entries in two parallel vectors and links them in a last pass, so
 * callers get plain C pointers. PathFor turns an entry into the name to open, filling in the
 * language where the entry asks for one.
 */
#include "frontend/frontend_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/text/utf8.h"

namespace FrontendFiles {

// PathFor lower-cases these words, so French leads to locked_256x64_french.tex.
const char* const kLanguages[kLanguageCount] = {"English", "French", "German", "Italian", "Spanish", "Japanese"};

namespace {

// By nationality index (career/nationalities.h).
const char* const kFlagCodes[kFlagCount] = {
    "afg", "aus", "aut", "bel", "bra", "can", "chi", "cub", "cze", "den", "est", "fin", "fra", "ger",
    "gbr", "gre", "hun", "ice", "ind", "ini", "ire", "ita", "jam", "jpn", "lit", "mal", "mex", "mon",
    "ned", "new", "nor", "pak", "pol", "por", "rom", "rus", "sin", "spa", "sui", "swe", "tha", "usa",
};

}  // namespace

// Position i here is mesh i + 1, as mesh 0 is the rest of the world: spain, at 2, is mesh 3.
const char* const kMapCountries[kMapMeshCount - 1] = {"japan",       "south_africa", "spain",     "france",
                                                      "italy",       "netherlands",  "gb",        "germany",
                                                      "czech_republic", "australia", "portugal",  "brazil",
                                                      "malaysia"};

namespace {

// Paths built once, kept for the program's life.
struct Table {
    // files[i].path points into paths[i], so the two must keep the same order and length.
    std::vector<File> files;
    std::vector<std::string> paths;

    // Appends to both vectors together; the entry's path stays null until the constructor's last
    // step.
    void Add(std::string path, Art art, When when, u8 createFlag, i32 index = 0, Kind kind = Kind::kTexture) {
        paths.push_back(std::move(path));
        files.push_back(File{nullptr, kind, art, when, createFlag, index});
    }

    Table() {
        // Only saves regrowth: the 114 entries fit, and a longer table would still work because no
        // pointer is taken before the last loop.
        paths.reserve(128);
        // Both layouts are listed under the same art; the when field tells which pair applies.
        Add("frontend/frontend_bar_top_wide.tex", Art::kBarTop, When::kWide, 1);
        Add("frontend/frontend_bar_bottom_wide.tex", Art::kBarBottom, When::kWide, 1);
        Add("frontend/frontend_bar_top.tex", Art::kBarTop, When::kNarrow, 1);
        Add("frontend/frontend_bar_bottom.tex", Art::kBarBottom, When::kNarrow, 1);
        for (i32 i = 0; i < kFlagCount; ++i) {
            Add(std::string("frontend/flag_") + kFlagCodes[i] + ".tex", Art::kFlag, When::kAlways, 0, i);
        }
        Add("frontend/weather_sunny.tex", Art::kWeatherSunny, When::kAlways, 1, 0);
        Add("frontend/weather_cloudy.tex", Art::kWeatherCloudy, When::kAlways, 1, 1);
        Add("frontend/weather_rainy.tex", Art::kWeatherRainy, When::kAlways, 1, 2);
        Add("frontend/weather_sunset.tex", Art::kWeatherSunset, When::kAlways, 1, 3);
        Add("frontend/radiosity.tex", Art::kRadiosity, When::kAlways, 0);
        Add("frontend/envmap.tex", Art::kEnvMap, When::kEnvMap, 0);
        char name[64];
        for (i32 i = 0; i < kOutfitLogoCount; ++i) {
            // Names count from 1 but the index from 0: index 0 is logo_outfit_01.tex.
            std::snprintf(name, sizeof name, "frontend/logo_outfit_%02d.tex", int(i + 1));
            Add(name, Art::kOutfitLogo, When::kAlways, 0, i);
        }
        for (i32 i = 0; i < kBikeLogoCount; ++i) {
            std::snprintf(name, sizeof name, "frontend/logo_bike_%02d.tex", int(i + 1));
            Add(name, Art::kBikeLogo, When::kAlways, 0, i);
            // The buffer can be reused at once, since Add was given its own std::string copy.
            std::snprintf(name, sizeof name, "frontend/logo_bike_%02d_small.tex", int(i + 1));
            Add(name, Art::kBikeLogoSmall, When::kAlways, 1, i);
        }
        Add("frontend/face_empty_slot.tex", Art::kEmptyFace, When::kAlways, 1);
        Add("frontend/overlay_ellipse.tex", Art::kEllipse, When::kAlways, 1);
        // Not a finished path: the %s stays in it until PathFor fills it in.
        Add("frontend/locked_256x64_%s.tex", Art::kLockedBanner, When::kLanguage, 1);
        const char* const lobby[kLobbyIconCount] = {"in_menu", "in_race", "finished_race", "ready"};
        for (i32 i = 0; i < kLobbyIconCount; ++i) {
            Add(std::string("frontend/lobbyicon_") + lobby[i] + ".tex", Art::kLobbyIcon, When::kAlways, 1, i);
        }
        // The position becomes the entry's index, so the order must follow kLobbyTalking to
        // kLobbyLogo.
        const char* const marks[kLobbyMarkCount] = {"talking", "not_talking", "arrow_up", "arrow_down", "velkor_logo"};
        for (i32 i = 0; i < kLobbyMarkCount; ++i) {
            Add(std::string("frontend/lobby_") + marks[i] + ".tex", Art::kLobbyMark, When::kAlways, 1, i);
        }
        Add("frontend/tick.tex", Art::kTick, When::kAlways, 1);
        Add("frontend/star.tex", Art::kStar, When::kAlways, 1);
        Add("frontend/challenge_background.tex", Art::kChallengeBackground, When::kAlways, 0);
        Add("map/restofworld.mesh", Art::kMapLand, When::kAlways, 0, 0, Kind::kMapMesh);
        // One step short of kMapMeshCount because the land mesh is not in the list: i runs 0 to
        // 12, the indices 1 to 13.
        for (i32 i = 0; i + 1 < kMapMeshCount; ++i) {
            Add(std::string("map/") + kMapCountries[i] + ".mesh", Art::kMapCountry, When::kAlways, 0, i + 1,
                Kind::kMapMesh);
        }
        Add("map/tracks.centers", Art::kMapCentres, When::kAlways, 0, 0, Kind::kMapCentres);
        // Must come last: growing the vector moves the strings, and a short string may hold its
        // text inside the object, so an earlier pointer could dangle.
        for (size_t i = 0; i < files.size(); ++i) files[i].path = paths[i].c_str();
    }
};

const Table& TheTable() {
    static const Table table;
    return table;
}

}  // namespace

const File* All(size_t* count) {
    const Table& t = TheTable();
    if (count) *count = t.files.size();
    return t.files.data();
}

size_t Count() { return TheTable().files.size(); }

void PathFor(const File& file, const char* language, char* out, size_t size) {
    if (file.when != When::kLanguage) {
        std::snprintf(out, size, "%s", file.path);
        return;
    }
    char lower[32];
    // A null language falls back to English, and a word over 31 characters is cut.
    std::snprintf(lower, sizeof lower, "%s", language ? language : "English");
    Utf8::ToLowerInPlace(lower);
    // The entry's own path is the format here, so a kLanguage path needs exactly one %s and no
    // other percent sign.
    std::snprintf(out, size, file.path, lower);
}

const char* FlagCode(i32 nationality) {
    return nationality >= 0 && nationality < kFlagCount ? kFlagCodes[nationality] : nullptr;
}

}  // namespace FrontendFiles
