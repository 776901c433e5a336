// Building textures from ".tex" streams: the size and format choice, and the
// two ways of filling the levels (straight copy of the file's rows into the
// locked levels, or conversion through the image classes and filters).
#include <cstring>
#include <new>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/device_vars.h"
#include "graphics/image.h"
#include "graphics/image_dxtn.h"
#include "graphics/image_filter.h"
#include "graphics/image_palette.h"
#include "graphics/texture.h"
#include "graphics/texture_file.h"
#include "graphics/texture_opacity.h"
#include "graphics/texture_settings.h"

namespace texture_load {

using TextureSettings::Format;

constexpr u32 kCubeFaces = 6;

// An edge of 6 with a minimum of 4 gives 4, not 3, and an edge at the minimum stays there, so long
// chains repeat the smallest size.
i32 HalveEdge(i32 edge, i32 minimum) { return edge / 2 < minimum ? minimum : edge / 2; }

bool IsDxt(u32 format) { return format == TextureSettings::kDxt1 || format == TextureSettings::kDxt5; }

// Levels of a full mip chain of w x h.
i32 FullChain(i32 w, i32 h) {
    // One level for the size itself and one for each halving of the longer edge: 256x64 halves 8
    // times down to 1, so 9 levels.
    i32 n = 1;
    for (i32 edge = w > h ? w : h; edge > 1; edge /= 2) ++n;
    return n;
}

// One locked level (or cube face level) of the texture being filled.
struct LockedLevel {
    // Lock keeps its arguments here so that Unlock can release the same face and level. There is
    // no destructor, so a successful Lock must be paired with an Unlock by hand.
    IDirect3DBaseTexture9* texture = nullptr;
    bool cube = false;
    u32 face = 0;
    u32 level = 0;
    D3DLOCKED_RECT rect{};
    D3DSURFACE_DESC desc{};

    // isCube must match the real kind of t, since it alone picks the static_cast. The description
    // is fetched along with the lock because CopyLevel needs the level's true height.
    bool Lock(IDirect3DBaseTexture9* t, bool isCube, u32 f, u32 l) {
        texture = t;
        cube = isCube;
        face = f;
        level = l;
        HRESULT hr;
        if (cube) {
            auto* c = static_cast<IDirect3DCubeTexture9*>(t);
            hr = c->GetLevelDesc(l, &desc);
            // The face number casts directly: Direct3D numbers the faces 0 to 5, positive X first.
            if (SUCCEEDED(hr)) hr = c->LockRect(D3DCUBEMAP_FACES(f), l, &rect, nullptr, 0);
        } else {
            auto* t2 = static_cast<IDirect3DTexture9*>(t);
            hr = t2->GetLevelDesc(l, &desc);
            if (SUCCEEDED(hr)) hr = t2->LockRect(l, &rect, nullptr, 0);
        }
        return SUCCEEDED(hr) && rect.pBits;
    }
    void Unlock() {
        if (cube) {
            static_cast<IDirect3DCubeTexture9*>(texture)->UnlockRect(D3DCUBEMAP_FACES(face), level);
        } else {
            static_cast<IDirect3DTexture9*>(texture)->UnlockRect(level);
        }
    }
    // Rows are found by the pitch, not the width, because a driver may pad them.
    u8* Row(u32 row) const { return static_cast<u8*>(rect.pBits) + size_t(row) * size_t(rect.Pitch); }
};

// Reads exactly count bytes; a short read leaves the stream's error set.
bool ReadExactly(Stream& stream, void* buffer, u64 count) {
    if (count == 0) return true;
    // The cast below would cut a larger count to 32 bits, so it is refused before anything is
    // read.
    if (count > 0xFFFFFFFFull) return false;
    return stream.Read(buffer, u32(count)) == u32(count);
}

// Moves on by seeking rather than reading. A count too large for the signed offset is refused, as
// the cast would make it negative.
bool SkipBytes(Stream& stream, u64 count) {
    if (count == 0) return true;
    if (count > u64(INT64_MAX)) return false;
    return stream.Seek(i64(count), true);
}

// Copies `level` of the file into a locked level: rows straight to the
// locked rows; an RGB24 source into RGB32 pixel by pixel with a zero
// fourth byte. The file's rows beyond the locked level are skipped.
bool CopyLevel(Stream& stream, const LockedLevel& locked, u32 type, u32 format, i32 w, i32 h,
               std::vector<u8>& scratch) {
    // w and h are the size of the level in the file, which sets how many bytes are consumed. The
    // locked level's own height and pitch set how many of those rows are kept.
    const u32 rowBytes = TexFile::RowBytes(type, w), rows = TexFile::RowCount(type, h);
    const u32 lockedRows = TexFile::RowCount(format, i32(locked.desc.Height));
    const u32 pitch = u32(locked.rect.Pitch);
    const bool widen = type == TextureSettings::kRgb24 && format == TextureSettings::kRgb32;
    // Widening makes the stored row longer than the file's: 5 RGB24 pixels are 15 bytes in the
    // file and 20 in the level, and it is the 20 that must fit the pitch.
    const u32 lockedRowBytes = widen ? u32(w) * 4 : rowBytes;
    for (u32 row = 0; row < rows; ++row) {
        const bool fits = row < lockedRows && lockedRowBytes <= pitch;
        // Both sides have the same layout here, so the row is read in place and the padding up to
        // the pitch is left alone.
        if (!widen && fits) {
            if (!ReadExactly(stream, locked.Row(row), rowBytes)) return false;
            continue;
        }
        scratch.resize(rowBytes);
        if (!ReadExactly(stream, scratch.data(), rowBytes)) return false;
        // The row has been read even though it has no place, so the stream still stands at the
        // start of the next one.
        if (!fits) continue;
        u8* out = locked.Row(row);
        if (widen) {
            for (i32 x = 0; x < w; ++x) {
                out[x * 4 + 0] = scratch[size_t(x) * 3 + 0];
                out[x * 4 + 1] = scratch[size_t(x) * 3 + 1];
                out[x * 4 + 2] = scratch[size_t(x) * 3 + 2];
                out[x * 4 + 3] = 0;
            }
        } else {
            std::memcpy(out, scratch.data(), rowBytes);
        }
    }
    return true;
}

// What the constructor decides and the fill functions carry out. The header describes the source;
// format, width, height and levels describe the texture being made. skipTop + levels + dropBottom
// must equal the header's level count, or the stream would not end up just past the texture.
struct LoadPlan {
    TexFile::Header header;
    u32 format = 0;
    i32 width = 0, height = 0, levels = 0, skipTop = 0, dropBottom = 0;
    bool resample = false;
    bool cube = false;
    u32 faces = 1;
};

// The palette of a type-4 file: count and entries.
bool ReadPaletteBytes(Stream& stream, u32* count, u8 entries[1024]) {
    // At most 256 entries of 4 bytes follow, which is exactly the 1024 the array holds. Entries
    // past the count are left unset, so callers must use the count.
    u8 countByte = 0;
    if (!ReadExactly(stream, &countByte, 1)) return false;
    *count = TexFile::PaletteCount(countByte);
    return ReadExactly(stream, entries, u64(*count) * 4);
}

// Skips `n` stored levels from the source size (w, h), halving it.
bool SkipLevels(Stream& stream, const LoadPlan& plan, i32 n, i32* w, i32* h) {
    // On success w and h hold the size of the first level not skipped, ready for the caller's next
    // read. SkipLevel takes all six faces of a cube map in one step.
    for (i32 i = 0; i < n; ++i) {
        if (!Texture::SkipLevel(&stream, plan.header.type, w, h, plan.header.flags)) return false;
    }
    return true;
}

// For a source whose kept levels already have the texture's size and layout. It follows the order
// of the file: palette, skipped top levels, kept levels face by face, dropped bottom levels. The
// palette outputs are written only when the format is the palette one.
bool DirectCopy(Stream& stream, IDirect3DBaseTexture9* texture, const LoadPlan& plan, u32* paletteCount,
                u8 paletteBytes[1024]) {
    const u32 type = plan.header.type;
    if (plan.format == TextureSettings::kPal && !ReadPaletteBytes(stream, paletteCount, paletteBytes)) return false;
    i32 w = plan.header.width, h = plan.header.height;
    if (!SkipLevels(stream, plan, plan.skipTop, &w, &h)) return false;
    std::vector<u8> scratch;
    const i32 minimum = TexFile::MinEdge(type);
    for (i32 level = 0; level < plan.levels; ++level) {
        for (u32 face = 0; face < plan.faces; ++face) {
            LockedLevel locked;
            // A level that does not lock stays unfilled and is not a failure. Its bytes are still
            // passed over, or the following levels would be read from the wrong place.
            if (!locked.Lock(texture, plan.cube, face, u32(level))) {
                Log::Printf("Texture: level %d cannot be locked\n", level);
                if (!SkipBytes(stream, TexFile::LevelBytes(type, w, h))) return false;
                continue;
            }
            const bool ok = CopyLevel(stream, locked, type, plan.format, w, h, scratch);
            // Unlocked before the result is looked at, so a short read does not leave the level
            // locked.
            locked.Unlock();
            if (!ok) return false;
        }
        w = HalveEdge(w, minimum);
        h = HalveEdge(h, minimum);
    }
    // Passing over the dropped levels leaves the stream at whatever follows the texture.
    return SkipLevels(stream, plan, plan.dropBottom, &w, &h);
}

// Converts one level (face) from the file into a locked level.
bool ConvertLevel(Stream& stream, const LockedLevel* locked, const LoadPlan& plan, ImagePalette* palette, i32 sw,
                  i32 sh, i32 dw, i32 dh) {
    // Reads an sw x sh level into a source image and filters it into a dw x dh image laid over the
    // locked memory. A null locked still consumes the level's bytes. When an image cannot be made
    // the level stays unfilled and loading goes on; false means that the read or skip failed or
    // that the canvas has an unexpected size.
    const u32 type = plan.header.type;
    Image* src = Image::CreateForFormat(type);
    if (!src || !src->Create(sw, sh, 0, nullptr)) {
        delete src;
        Log::Printf("Texture: out of memory converting a %dx%d level\n", sw, sh);
        return SkipBytes(stream, TexFile::LevelBytes(type, sw, sh));
    }
    src->SetPalette(palette);
    src->SetWrapX((plan.header.flags & TexFile::kWrapU) != 0);
    src->SetWrapY((plan.header.flags & TexFile::kWrapV) != 0);
    u32 canvasSize = 0;
    u8* canvas = src->Canvas(&canvasSize);
    const u64 bytes = TexFile::LevelBytes(type, sw, sh);
    // The file's bytes go into the canvas in one piece, with no row step, so the two sizes must
    // agree exactly.
    if (bytes != canvasSize || !ReadExactly(stream, canvas, bytes)) {
        delete src;
        return false;
    }
    // Nothing to write to, but the read above has moved the stream past this level.
    if (!locked) {
        delete src;
        return true;
    }
    Image* dst = Image::CreateForFormat(plan.format);
    // The destination gets the locked memory and its pitch, so the filter's output needs no copy
    // afterwards.
    if (!dst || !dst->Create(dw, dh, locked->rect.Pitch, locked->rect.pBits)) {
        delete dst;
        delete src;
        return true;
    }
    auto* srcDxt = dynamic_cast<Image_DXTn*>(src);
    auto* dstDxt = dynamic_cast<Image_DXTn*>(dst);
    // DXT1 to DXT5 at the same size has a filter of its own, and neither image is decompressed or
    // compressed here.
    if (type == TextureSettings::kDxt1 && plan.format == TextureSettings::kDxt5 && sw == dw && sh == dh) {
        Filters::Dxtn().Apply(*dst, 0, 0, dw, dh, *src, 0, 0, sw, sh);
    } else {
        // The other filters need pixels, so a DXT source is decompressed first and a DXT
        // destination compressed last. Compressing before the filter had run would encode an
        // unfilled picture.
        if (srcDxt) srcDxt->Decompress();
        if (sw == dw && sh == dh) {
            Filters::None().Apply(*dst, 0, 0, dw, dh, *src, 0, 0, sw, sh);
        } else {
            Filter_Clamped clamped(1.0f);
            clamped.Apply(*dst, 0, 0, dw, dh, *src, 0, 0, sw, sh);
        }
        if (dstDxt) dstDxt->Compress();
    }
    // The destination must be gone before the caller unlocks the level, as it was created on that
    // memory.
    delete dst;
    delete src;
    return true;
}

// Walks two sizes side by side, the source's through the file and the destination's through the
// texture. The source starts at the first level not skipped, the destination at the planned size.
bool Convert(Stream& stream, IDirect3DBaseTexture9* texture, const LoadPlan& plan) {
    const u32 type = plan.header.type;
    ImagePalette* palette = nullptr;
    if (type == TextureSettings::kPal) {
        u32 count = 0;
        u8 entries[1024];
        if (!ReadPaletteBytes(stream, &count, entries)) return false;
        palette = ImagePalette::Create();
        for (u32 i = 0; palette && i < count; ++i) {
            palette->At(i) = {entries[i * 4], entries[i * 4 + 1], entries[i * 4 + 2], entries[i * 4 + 3]};
        }
    }
    i32 sw = plan.header.width, sh = plan.header.height;
    bool ok = SkipLevels(stream, plan, plan.skipTop, &sw, &sh);
    i32 dw = plan.width, dh = plan.height;
    // The two chains can have different minimums: an 8x8 DXT source goes 8, 4, 4 while an RGBA
    // destination goes 8, 4, 2, so the last step is filtered from 4 to 2.
    const i32 sourceMin = TexFile::MinEdge(type), destMin = IsDxt(plan.format) ? 4 : 1;
    for (i32 level = 0; ok && level < plan.levels; ++level) {
        for (u32 face = 0; ok && face < plan.faces; ++face) {
            LockedLevel locked;
            const bool isLocked = locked.Lock(texture, plan.cube, face, u32(level));
            if (!isLocked) Log::Printf("Texture: level %d cannot be locked\n", level);
            // Called even without a lock, because the level's bytes have to be consumed either
            // way.
            ok = ConvertLevel(stream, isLocked ? &locked : nullptr, plan, palette, sw, sh, dw, dh);
            if (isLocked) locked.Unlock();
        }
        sw = HalveEdge(sw, sourceMin);
        sh = HalveEdge(sh, sourceMin);
        dw = HalveEdge(dw, destMin);
        dh = HalveEdge(dh, destMin);
    }
    // Failures inside the loops clear ok instead of returning, so the palette is released on those
    // paths too.
    if (palette) palette->Release();
    ok = ok && SkipLevels(stream, plan, plan.dropBottom, &sw, &sh);
    // PreLoad comes after the last level is filled and unlocked; it has Direct3D move a managed
    // texture to video memory ahead of its first use.
    if (ok) texture->PreLoad();
    return ok;
}

// Bytes of the texture's data after its header: palette and every stored level.
u64 DataBytes(const TexFile::Header& header, u64 paletteBytes) {
    // Sums the levels by the same halving the readers use. A 64x64 DXT1 texture of two levels
    // takes 16 rows of 128 bytes and 8 rows of 64, 2560 in all; a cube map takes six times its
    // level bytes.
    u64 total = paletteBytes;
    i32 w = header.width, h = header.height;
    const i32 minimum = TexFile::MinEdge(header.type);
    const u64 faces = (header.flags & i32(TexFile::kCube)) ? kCubeFaces : 1;
    for (u32 i = 0; i < header.levels; ++i) {
        total += TexFile::LevelBytes(header.type, w, h) * faces;
        w = HalveEdge(w, minimum);
        h = HalveEdge(h, minimum);
    }
    return total;
}

// A texture whose data the stream cannot hold is refused before anything is
// made: a read error of the stream, as the short read would have been.
bool StreamHoldsData(Stream& stream, const TexFile::Header& header) {
    u64 paletteBytes = 0;
    if (header.type == TextureSettings::kPal) {
        // The count byte is the only byte of the data read ahead of the check.
        paletteBytes = 1 + 4;
    }
    if (stream.Size() >= DataBytes(header, paletteBytes)) return true;
    Log::Printf("Texture: the stream ends before the texture's data does\n");
    stream.SetError(FileError::END_OF_FILE);
    return false;
}

}  // namespace texture_load

// RGB24 into RGB32 adds just a zero byte to each pixel, which CopyLevel does while copying, so it
// counts as a straight copy.
bool Texture::NeedsConversion(u32 type, u32 format) {
    if (type == TextureSettings::kRgb24 && format == TextureSettings::kRgb32) return false;
    return type != format;
}

// Picks the size to make and which stored levels supply it. levels comes in as the file's count
// and goes out as the count to make. The result is true when the chosen size differs from stored
// level skipTop, so that filtering is needed. With downsize 1 and the other limits out of play,
// 1024x512 with 11 levels becomes 512x256 with skipTop 1 and 10 levels, and needs none.
bool Texture::ChooseSize(i32 sw, i32 sh, i32* width, i32* height, i32* levels, i32* skipTop, i32* dropBottom,
                         bool keepOwnSize) {
    i32 w = sw, h = sh;
    // keepOwnSize leaves out the downsize shift; the maximum and minimum below apply regardless.
    if (!keepOwnSize) {
        w >>= TextureSettings::downsize.value;
        h >>= TextureSettings::downsize.value;
    }
    const i32 maxSize = TextureSettings::maxSize.value;
    // Both edges halve together, so the shape is kept while the longer one comes under the limit.
    while (w > maxSize || h > maxSize) {
        w /= 2;
        h /= 2;
    }
    const i32 minSize = TextureSettings::minSize.value;
    if (w < minSize) w = minSize;
    if (h < minSize) h = minSize;
    const i32 a = TextureSettings::maxAspect.value;
    // keepOwnSize grows the shorter edge, the other case shrinks the longer. With a limit of 4,
    // 256x16 becomes 256x64 when growing and 64x16 when shrinking.
    if (keepOwnSize) {
        while (w / a > h) h *= 2;
        while (h / a > w) w *= 2;
    } else {
        while (w / a > h) w /= 2;
        while (h / a > w) h /= 2;
    }
    i32 n = *levels, k = 0, d = 0;
    if (n > 1) {
        bool stopped = false;
        // Skips a stored level while the next is still at least as large as wanted in both
        // directions. At least one level is kept to fill from.
        while ((sw >> k) >= 2 * w && (sh >> k) >= 2 * h) {
            ++k;
            --n;
            if (n < 2) {
                stopped = true;
                break;
            }
        }
        const i32 minMip = TextureSettings::minMipmap.value;
        // Drops levels from the small end while both edges are under the limit: 64x64 with 7
        // levels and a limit of 4 loses the 1x1 and 2x2 levels, so d is 2 and n is 5.
        while (!stopped && n > 1 && (w >> (n - 1)) < minMip && (h >> (n - 1)) < minMip) {
            ++d;
            --n;
        }
    }
    // A device takes no more levels than the chain down to 1x1 has.
    const i32 chain = texture_load::FullChain(w, h);
    if (n > chain) {
        d += n - chain;
        n = chain;
    }
    *width = w;
    *height = h;
    *levels = n;
    *skipTop = k;
    *dropBottom = d;
    return (sw >> k) != w || (sh >> k) != h;
}

// The byte count is taken before the halving, since width and height describe the level being
// skipped and come back as the next one's.
bool Texture::SkipLevel(Stream* stream, u32 type, i32* width, i32* height, i32 flags) {
    u64 bytes = TexFile::LevelBytes(type, *width, *height);
    if (flags & i32(TexFile::kCube)) bytes *= texture_load::kCubeFaces;
    const i32 minimum = TexFile::MinEdge(type);
    *width = texture_load::HalveEdge(*width, minimum);
    *height = texture_load::HalveEdge(*height, minimum);
    return texture_load::SkipBytes(*stream, bytes);
}

// Moves the stream past a whole texture without making one, by the same walk over palette and
// levels as loading.
bool Texture::Skip(Stream* stream) {
    TexFile::Header header;
    if (!stream || !TexFile::ReadHeader(*stream, &header)) return false;
    if (header.type == TextureSettings::kPal) {
        u8 count = 0;
        // The count byte has to be read, not skipped, as it sets the palette's length: 0 stands
        // for 256 entries, 1024 bytes.
        if (!texture_load::ReadExactly(*stream, &count, 1)) return false;
        if (!texture_load::SkipBytes(*stream, u64(TexFile::PaletteCount(count)) * 4)) return false;
    }
    i32 w = header.width, h = header.height;
    for (u32 i = 0; i < header.levels; ++i) {
        if (!SkipLevel(stream, header.type, &w, &h, header.flags)) return false;
    }
    return true;
}

// A null result means that memory ran out. A bad stream still gives an object, one whose
// constructor returned before assigning texture.
Texture* Texture::Load(Stream* stream, bool keepOwnSize) {
    void* memory = Mem::MainContext().AllocRaw(sizeof(Texture));
    if (!memory) return nullptr;
    return new (memory) Texture(stream, keepOwnSize);
}

// Settles the plan step by step, makes the device texture and then fills it. Size comes after the
// first choice of format, and the later format changes depend on that size. texture is assigned at
// the very end, so a failure on the way leaves it unassigned.
Texture::Texture(Stream* stream, bool keepOwnSize) {
    using namespace texture_load;
    LoadPlan plan;
    if (!stream || !TexFile::ReadHeader(*stream, &plan.header)) return;
    if (!StreamHoldsData(*stream, plan.header)) return;
    const u32 type = plan.header.type;
    // ReadHeader has kept the type within 1..10, where TypeVar has a variable to return.
    plan.format = TextureSettings::TypeVar(type)->index;
    if (plan.format < TextureSettings::kDxt1 || plan.format > TextureSettings::kRgba32) {
        // A format without an image class cannot be filled: load the source's own.
        Log::Printf("Texture: no load format %s for TEX_%s, loading as TEX_%s\n",
                    TextureSettings::FormatName(plan.format), TextureSettings::FormatName(type),
                    TextureSettings::FormatName(type));
        plan.format = type;
    }
    extra = plan.header.extra;
    sourceWidth = plan.header.width;
    sourceHeight = plan.header.height;
    // Must be set before ChooseSize, which reads the file's count through the pointer and writes
    // back the count to make.
    plan.levels = i32(plan.header.levels);
    plan.resample = ChooseSize(plan.header.width, plan.header.height, &plan.width, &plan.height, &plan.levels,
                               &plan.skipTop, &plan.dropBottom, keepOwnSize);
    // Palette indices cannot be blended: halfway between entries 10 and 20 lies entry 15, an
    // unrelated colour. A resized palette texture therefore takes the format set for RGB16.
    if (plan.resample && plan.format == TextureSettings::kPal) plan.format = TextureSettings::TypeVar(TextureSettings::kRgb16)->index;
    // This looks at the chosen size, not the file's, so it has to follow ChooseSize. A 100x50
    // texture fails because 50 % 4 is 2.
    if (IsDxt(plan.format) && (plan.width % 4 != 0 || plan.height % 4 != 0)) {
        // A device makes block-compressed textures only in whole blocks.
        u32 whole = TextureSettings::TypeVar(TextureSettings::kRgba32)->index;
        // The RGBA32 setting may itself name a block format or one outside the loadable range, so
        // plain RGBA32 is the last resort.
        if (IsDxt(whole) || whole < TextureSettings::kDxt1 || whole > TextureSettings::kRgba32) {
            whole = TextureSettings::kRgba32;
        }
        Log::Printf("Texture: %dx%d is not whole blocks, loading TEX_%s as TEX_%s\n", plan.width, plan.height,
                    TextureSettings::FormatName(plan.format), TextureSettings::FormatName(whole));
        plan.format = whole;
    }
    // At most 16 levels are kept, so levels - 1 is 15 or less and stays below the named flag bits,
    // which start at 0x100.
    flags = plan.header.flags | (plan.levels - 1);
    plan.cube = (plan.header.flags & i32(TexFile::kCube)) != 0;
    plan.faces = plan.cube ? kCubeFaces : 1;
    IDirect3DBaseTexture9* made = nullptr;
    if (plan.cube) {
        if (!Dx::cubeMipmap.Get()) {
            // The levels given up move to dropBottom, so their bytes are still passed over in the
            // stream.
            plan.dropBottom += plan.levels - 1;
            plan.levels = 1;
        }
        // One edge is enough: ReadHeader refuses cube maps that are not square, and ChooseSize
        // treats equal edges alike.
        made = Device::CreateCubeTexture(u32(plan.width), u32(plan.levels), plan.format);
    } else {
        made = Device::CreateTexture(u32(plan.width), u32(plan.height), u32(plan.levels), plan.format);
    }
    if (!made) return;
    bool ok;
    // A change of size needs the filters even when the formats agree.
    if (NeedsConversion(type, plan.format) || plan.resample) {
        ok = Convert(*stream, made, plan);
    } else {
        u32 count = 0;
        u8 entries[1024];
        ok = DirectCopy(*stream, made, plan, &count, entries);
        if (ok && plan.format == TextureSettings::kPal) {
            // SetPaletteEntries reads 256 entries whatever the file holds, so the table has full
            // length and the unused tail is zero. The file's red, green, blue, alpha order matches
            // PALETTEENTRY, which lets the bytes be copied as they are.
            paletteEntries = static_cast<PALETTEENTRY*>(Mem::MainContext().AllocRaw(256 * sizeof(PALETTEENTRY)));
            if (paletteEntries) {
                std::memset(paletteEntries, 0, 256 * sizeof(PALETTEENTRY));
                std::memcpy(paletteEntries, entries, size_t(count) * 4);
                paletteNumber = Device::NextPaletteNumber();
                if (Device::device) Device::device->SetPaletteEntries(paletteNumber, paletteEntries);
                Device::AddResource(this);
            }
        }
    }
    if (ok) {
        texture = made;
        // This locks and reads the levels, so it has to wait until they are filled and unlocked.
        opaque = TextureOpacity::Opaque(made);
    }
}
