/*
 * Builds the painted textures for custom bikes and riders from a record of base, colours and text,
 * with logos on bikes. Build returns the kept texture when nothing has changed; otherwise it loads
 * the font and source picture, lays out the text, writes the mip levels and has the logo applied.
 * Each kind has its own state, holding loaded files and the last result. A preview keeps its
 * texture for the next call, while a final build hands it over and frees the sources. LoadCustom
 * and UnloadCustom clear all of this.
 */
#include "racers/livery/livery.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device_resources.h"
#include "graphics/texture.h"
#include "graphics/texture_opacity.h"
#include "graphics/texture_settings.h"
#include "platform/gfx/device.h"
#include "racers/livery/livery_blocks.h"
#include "racers/livery/livery_logo.h"

namespace Livery {

// Goes in front of every path, so it must be set before the first load.
std::string dataPrefix;
TweakFloat colourH("display/livery/color_h", 0.0f, -360.0f, 360.0f);
TweakFloat colourS("display/livery/color_s", 0.91f, 0.0f, 2.0f);
TweakFloat colourV("display/livery/color_v", 0.85f, 0.0f, 2.0f);
// Counts textures written, so a call answered from the kept texture does not raise it.
u32 buildCount = 0;

namespace livery_build {

// Indexed by a record's base and also used as the file name's stem, so the order has to match
// kRows.
const char* const kNames[kBases] = {"custom_testbike", "custom_sprint",    "custom_apex",
                                    "custom_ridge",    "custom_pulse",     "custom_arrow",
                                    "custom_torrent_a", "custom_torrent_b", "custom_vento"};
// Not one to one: bases 6 and 7 share row 8, and base 8 has row 7.
const i32 kRows[kBases] = {0, 1, 2, 4, 5, 6, 8, 8, 7};

struct KindState {
    std::unique_ptr<Bitmap> sources[kBases];
    std::unique_ptr<Font> font;
    // A plain pointer that is dropped and never deleted here. It is set between preview builds,
    // and null after a final one.
    Texture* built = nullptr;
    Record last;
    // The logo last drawn on the built texture (a bike's; none: all kNone).
    LogoText lastLogo[kLogoElements];
};
// Indexed by Kind, one for bikes and one for riders.
KindState g_state[2];
// The adjustment of the last build that stored it; the start values equal the tweaks' defaults.
f32 g_adjust[3] = {0.0f, 0.91f, 0.85f};

void ResetRecord(KindState* st) {
    st->last = Record{};
    for (LogoText& e : st->lastLogo) e = LogoText{};
}

// No logo at all matches only when every kept element is kNone, so taking a logo off counts as a
// change.
bool SameLogo(const LogoText* logo, const LogoText (&last)[kLogoElements]) {
    for (u32 k = 0; k < kLogoElements; ++k) {
        if (!(logo ? logo[k] == last[k] : last[k].type == LogoText::kNone)) return false;
    }
    return true;
}

void KeepLogo(const LogoText* logo, LogoText (&last)[kLogoElements]) {
    for (u32 k = 0; k < kLogoElements; ++k) last[k] = logo ? logo[k] : LogoText{};
}

// A file that reads but does not hold what it should fails as a short
// file would: the read-error path of the file system.
template <typename Parse>
bool LoadParsed(const std::string& path, Parse parse) {
    FileReader reader;
    if (!reader.Open(path.c_str()) || !reader.Stream()) return false;
    Stream* s = reader.Stream();
    // At most 64 MiB (67,108,864 bytes) is read, which also keeps the size within the u32 that
    // Read takes. An empty file skips the read and reaches the parser with no bytes.
    std::vector<u8> bytes(size_t(std::min<u64>(s->Size(), u64(64) << 20)));
    if (!bytes.empty() && s->Read(bytes.data(), u32(bytes.size())) != u32(bytes.size())) {
        // An error the stream already has is kept, as it says more than the general one set here.
        if (s->Error() == FileError::OK) s->SetError(FileError::END_OF_FILE);
        return false;
    }
    std::string why;
    if (!parse(bytes, &why)) {
        Log::Printf("Livery: %s refused: %s\n", path.c_str(), why.c_str());
        if (s->Error() == FileError::OK) s->SetError(FileError::END_OF_FILE);
        return false;
    }
    return true;
}

// For a bike, "custom_apex" and ".tex" give the prefix, then "bikes_2002/custom/custom_apex.tex".
std::string PathOf(Kind kind, const char* name, const char* ext) {
    return dataPrefix + (kind == kBike ? "bikes_2002/custom/" : "riders/custom/") + name + ext;
}

// Exact comparison is right here, because the kept values are plain copies of the tweaks.
bool AdjustChanged() {
    return colourH.Get() != g_adjust[0] || colourS.Get() != g_adjust[1] || colourV.Get() != g_adjust[2];
}

Texture* CreateBuiltTexture(const Bitmap& source) {
    const u32 format = TextureSettings::TypeVar(TextureSettings::kDxt1)->Get();
    IDirect3DTexture9* tex = Device::CreateTexture(u32(source.width), u32(source.height), u32(source.levels), format);
    // Passes the number of levels below the top one: a source of 10 levels gives 9.
    Texture* t = Texture::WrapDeviceTexture(tex, (source.levels - 1) & 0xFF);
    return t;
}

void WriteTexture(Texture* texture, const Bitmap& source, const Record& record, const Layout& layout0) {
    auto* tex = static_cast<IDirect3DTexture9*>(texture->texture);
    // A wrapper with no device texture behind it is left alone and not counted as a build.
    if (!tex) return;
    Colour adjusted[3];
    ColourParams params[3];
    // The tweaks act on copies, so the record keeps the colours as chosen and can be compared with
    // the next request.
    for (u32 i = 0; i < 3; ++i) {
        adjusted[i] = Adjust(record.colours[i], colourH.Get(), colourS.Get(), colourV.Get());
        params[i] = ParamsOf(adjusted[i]);
    }
    D3DSURFACE_DESC desc{};
    tex->GetLevelDesc(0, &desc);
    const u32 format = TextureSettings::TypeVar(TextureSettings::kDxt1)->Get();
    Layout layout = layout0;
    // The source and the device texture may differ in their number of levels; only those both have
    // are written.
    const i32 levels = std::min<i32>(source.levels, i32(tex->GetLevelCount()));
    for (i32 l = 0; l < levels; ++l) {
        // A level shorter than its size calls for ends the loop before anything is locked, so
        // WriteLevel never reads past the data.
        if (source.level[l].size() < SourceLevelBytes(u32(source.width), u32(source.height), u32(l))) break;
        D3DLOCKED_RECT locked{};
        if (FAILED(tex->LockRect(u32(l), &locked, nullptr, 0)) || !locked.pBits) break;
        LevelTarget target;
        target.bits = static_cast<u8*>(locked.pBits);
        target.pitch = locked.Pitch;
        target.format = format;
        WriteLevel(source.level[l].data(), source.width, source.height, l, params, adjusted[0], adjusted[2], layout,
                   target);
        tex->UnlockRect(u32(l));
        // Each level is half the size of the one above, so the text must shrink with it: a glyph
        // at texel 64 belongs at 32 on the next level.
        HalveLayout(&layout);
    }
    // Judged only after the levels are written and unlocked, since it depends on the new texels.
    texture->opaque = TextureOpacity::Opaque(tex);
    ++buildCount;
}

Texture* Build(Kind kind, const Record& record, const LogoText* logo, bool preview) {
    KindState& st = g_state[kind];
    // Riders carry no logo, so one passed in must not affect the comparison below.
    if (kind != kBike) logo = nullptr;
    // The logo is drawn over the written texture: a changed logo rewrites it.
    if (st.built && SameRecord(record, st.last) && SameLogo(logo, st.lastLogo) && !AdjustChanged()) return st.built;
    const Font* font = LoadFont(kind, preview);
    const Bitmap* source = LoadSource(kind, record.base, preview);
    // A failed load leaves the kept texture and its record as they were, so the next call tries
    // again.
    if (!font || !source) return nullptr;
    // A kept texture is written over in place, so whoever still holds the pointer from an earlier
    // preview sees the new picture.
    if (!st.built) st.built = CreateBuiltTexture(*source);
    if (!st.built) return nullptr;
    // The layout is in texels of the loaded source: as many halvings as the
    // source lost to preview, down-size or the size cap.
    const i32 full = kind == kBike ? 512 : 256;
    // For a bike source 128 texels wide, 512 is halved twice to reach 128, so the shift is 2. The
    // limit of 9 ends the search for a source of no width.
    i32 shift = 0;
    while ((full >> shift) > source->width && shift < 9) ++shift;
    char text[kTextChars + 1];
    DrawnText(record, text);
    Layout layout;
    if (kind == kRider) {
        LayOut(RiderPlacement(), text, *font, shift, &layout);
    } else {
        // A bike shows the same text in three places, all put into the one layout.
        const TextPlacement* p = BikePlacements(record.base);
        for (u32 i = 0; i < 3; ++i) LayOut(p[i], text, *font, shift, &layout);
    }
    WriteTexture(st.built, *source, record, layout);
    Texture* result = st.built;
    if (logo) result = ApplyLogo(logo, st.built, record.base, preview);
    // Stored only after the texture is written, so a build that failed earlier is never taken for
    // a match.
    CopyRecord(&st.last, record);
    KeepLogo(logo, st.lastLogo);
    if (kind == kBike) {
        g_adjust[0] = colourH.Get();
        g_adjust[1] = colourS.Get();
        g_adjust[2] = colourV.Get();
    }
    // The caller keeps the final texture, so the slot lets go of it and the next build creates
    // another instead of painting over it. The sources of both kinds are freed, but the fonts
    // stay.
    if (!preview) {
        FreeSources();
        st.built = nullptr;
    }
    return result;
}

}  // namespace livery_build

using namespace livery_build;

const char* CustomName(u32 base) { return base < kBases ? kNames[base] : nullptr; }

// Row 0 is a real answer, for base 0; a base that is not custom gives -1, so the result cannot be
// tested as true or false.
i32 IsCustom(u32 base) { return base < kBases ? kRows[base] : -1; }

void LoadCustom(bool preload) {
    for (KindState& st : g_state) {
        // The built textures belonged to the previous mode's memory level:
        // forgotten, not freed.
        for (auto& s : st.sources) s.reset();
        st.font.reset();
        st.built = nullptr;
        ResetRecord(&st);
    }
    ForgetPreviewTargets();
    // Without preload this only clears the state, and files are read when a build first needs
    // them.
    if (!preload) return;
    for (Kind kind : {kBike, kRider}) {
        LoadFont(kind, true);
        // A failure here is passed over: nothing is kept for that base, so a later build reads the
        // file again.
        for (u32 b = 0; b < kBases; ++b) LoadSource(kind, b, true);
    }
}

void UnloadCustom() {
    FreeSources();
    for (KindState& st : g_state) {
        st.font.reset();
        st.built = nullptr;
        ResetRecord(&st);
    }
    ForgetPreviewTargets();
}

// Ends the life of every pointer given out by LoadSource and BikeLogoArea.
void FreeSources() {
    for (KindState& st : g_state) {
        for (auto& s : st.sources) s.reset();
    }
}

const Bitmap* LoadSource(Kind kind, u32 base, bool preview) {
    if (base >= kBases) return nullptr;
    KindState& st = g_state[kind];
    // Kept by kind and base alone, so a source already loaded is returned whatever the preview
    // argument says.
    if (st.sources[base]) return st.sources[base].get();
    // Held locally until the picture and, for a bike, both logo areas have been read; a failure
    // part way leaves nothing half filled in the state.
    auto bitmap = std::make_unique<Bitmap>();
    const i32 downsize = TextureSettings::downsize.Get(), maxSize = TextureSettings::MaxSize();
    const bool ok = LoadParsed(PathOf(kind, kNames[base], ".tex"), [&](const std::vector<u8>& b, std::string* why) {
        return ParseSource(b.data(), b.size(), downsize, maxSize, preview, bitmap.get(), why);
    });
    if (!ok) return nullptr;
    if (kind == kBike) {
        // Side 0 comes from the ".logol" file and side 1 from ".logor"; both are required.
        for (u32 side = 0; side < 2; ++side) {
            const bool read = LoadParsed(PathOf(kind, kNames[base], side == 0 ? ".logol" : ".logor"),
                                         [&](const std::vector<u8>& b, std::string* why) {
                                             return ParseLogoArea(b.data(), b.size(), &bitmap->logo[side], why);
                                         });
            if (!read) return nullptr;
        }
        bitmap->hasLogo = true;
    }
    st.sources[base] = std::move(bitmap);
    return st.sources[base].get();
}

const Font* LoadFont(Kind kind, bool preview) {
    KindState& st = g_state[kind];
    if (st.font) return st.font.get();
    auto font = std::make_unique<Font>();
    const i32 downsize = TextureSettings::downsize.Get(), maxSize = TextureSettings::MaxSize();
    // The two kinds have fonts with different numbers of glyphs, and the parser is told which to
    // expect.
    const u32 glyphs = kind == kBike ? kBikeGlyphs : kRiderGlyphs;
    const bool ok = LoadParsed(PathOf(kind, "custom", ".font"), [&](const std::vector<u8>& b, std::string* why) {
        return ParseFont(b.data(), b.size(), glyphs, downsize, maxSize, preview, font.get(), why);
    });
    if (!ok) return nullptr;
    st.font = std::move(font);
    return st.font.get();
}

// Does not load anything: null until the base's bike source is in memory. The area returned is
// side 1, and it is valid only until the sources are freed.
const LogoArea* BikeLogoArea(u32 base) {
    if (base >= kBases || !g_state[kBike].sources[base]) return nullptr;
    return &g_state[kBike].sources[base]->logo[1];
}

Texture* BuildForBike(const Record& record, const LogoText* logo, bool preview) {
    return Build(kBike, record, logo, preview);
}

Texture* BuildForRider(const Record& record, bool preview) { return Build(kRider, record, nullptr, preview); }

}  // namespace Livery
