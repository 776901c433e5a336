// The palette that palettised images share: a growable array of four-byte
// entries (red, green, blue, alpha), the images that use it and a reference
// count. The match flags shape the nearest-colour search.
#pragma once

#include <vector>

#include "core/types.h"

class Image;

class ImagePalette {
public:
    // Match flags: an opaque colour never matches a translucent entry; a fully
    // transparent colour matches only transparent entries; colour distance
    // weighted by the colour's alpha.
    static constexpr u32 kOpaqueOnly = 1;
    static constexpr u32 kClearOnly = 2;
    static constexpr u32 kAlphaWeighted = 4;

    struct Entry {
        u8 r = 0, g = 0, b = 0, a = 0;
    };

    // A new palette with one reference (the caller's), from the game's
    // memory; null when memory is exhausted.
    static ImagePalette* Create();

    void AddRef() { ++refCount_; }
    // Drops a reference; at zero the palette empties itself and is freed.
    void Release();
    // Adds an image to the users (and takes a reference).
    void AddUser(Image* image);
    // Removes an image from the users (and drops a reference).
    void RemoveUser(Image* image);
    // The index of the entry nearest the colour (0 for an empty palette).
    i32 FindNearest(i32 r, i32 g, i32 b, i32 a) const;
    // The weighted distance of a colour from an entry, or limit when the
    // flags rule the entry out; stops early once the sum reaches limit.
    static i32 Distance(i32 r, i32 g, i32 b, i32 a, const Entry& entry, u32 flags, i32 weight, i32 limit);
    // Entry i; reading beyond the end first grows the array with zero
    // entries up to i.
    Entry& At(u32 index);
    u32 Count() const { return u32(entries_.size()); }
    u32 Users() const { return u32(users_.size()); }
    u32 References() const { return refCount_; }

    u32 matchFlags = kOpaqueOnly | kClearOnly | kAlphaWeighted;
    u32 scratch = 0;

private:
    ImagePalette() = default;
    ~ImagePalette() = default;

    std::vector<Entry> entries_;
    std::vector<Image*> users_;
    u32 refCount_ = 1;
};
