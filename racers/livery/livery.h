// Custom liveries: bike and rider textures built at run time from
// recolourable sources in the player's three colours, with the race number
// at the bike's three places, the initials on the leathers and, on the
// bike, the player's logo (racers/livery/livery_logo.h).
//
// The frontend builds its previews from sources loaded in preview form on
// first use (LoadCustom(true) loads them all at once): a one-level,
// half-size texture rebuilt on each change, reusing its cached texture, and
// skipping the rewrite while neither the record, the logo nor the
// adjustment ("display/livery/color_h", "_s", "_v") changed. The race start
// calls LoadCustom(false), builds each custom entrant's textures in full
// form (every level; the caller owns the result, the sources are freed) and
// then UnloadCustom.
#pragma once

#include <string>

#include "racers/livery/livery_files.h"
#include "racers/livery/livery_record.h"

class Texture;
class TweakFloat;

namespace Livery {

enum Kind : i32 { kBike = 0, kRider = 1 };

// The mount the files are read through (none: the archives, else the data
// folder, a missing file a read error); tools and tests name their own.
extern std::string dataPrefix;
extern TweakFloat colourH, colourS, colourV;

// "custom_" and the model of the bike row the base is built on; null past 8.
const char* CustomName(u32 base);
// The bike model row of a base (-1 past 8).
i32 IsCustom(u32 base);

void LoadCustom(bool preload);
void UnloadCustom();
void FreeSources();
// The cached source or font, loaded when missing; null when its file does
// not read (a read error of the file system).
const Bitmap* LoadSource(Kind kind, u32 base, bool preview);
const Font* LoadFont(Kind kind, bool preview);
// The right logo area of a base's bike source, or null.
const LogoArea* BikeLogoArea(u32 base);

// logo: eight elements, or null for none.
Texture* BuildForBike(const Record& record, const LogoText* logo, bool preview);
Texture* BuildForRider(const Record& record, bool preview);

// How many times a texture was written (tests: the unchanged test).
extern u32 buildCount;

}  // namespace Livery
