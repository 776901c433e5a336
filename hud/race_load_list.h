// The files a race loads once its parts have asked for them: each entry a
// path, the slot that receives the object and the callback that makes it.
// The list grows with what is queued; LoadAll runs the entries in byte-wise
// path order. Paths carry no "noassert": a file that cannot be read ends
// the game through the read-error handler. Without a graphics device the
// textures are not made (their slots stay null).
#pragma once

#include <vector>

#include "core/types.h"

class Texture;
struct ZonedTexture;

class RaceLoadList {
public:
    static constexpr u32 kPathSize = 256;

    struct Entry;
    using Callback = void (*)(const Entry& entry);
    struct Entry {
        char path[kPathSize] = {};  // at most 255 characters of the path asked for
        void* target = nullptr;
        Callback callback = nullptr;
    };

    // Queues an entry; a longer path is cut at 255 characters.
    void Add(const char* path, void* target, Callback callback);
    // A ".tex" texture into *slot.
    void AddTexture(const char* path, Texture** slot);
    // A ".tpage" zoned texture into *slot.
    void AddZonedTexture(const char* path, ZonedTexture* slot);
    // Sorts by path and calls every entry's callback in that order; the
    // list is empty afterwards.
    void LoadAll();
    void Clear() { entries_.clear(); }
    i32 Count() const { return i32(entries_.size()); }
    const Entry& At(i32 i) const { return entries_[size_t(i)]; }

    // The race's list.
    static RaceLoadList race;

private:
    std::vector<Entry> entries_;
};
