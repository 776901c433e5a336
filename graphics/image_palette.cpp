/*
 * Manages the life of a shared palette and searches it for the closest entry. Each listed user
 * holds one reference, and the last Release destroys the object. FindNearest passes its best
 * distance so far to Distance as the limit, so an entry that is ruled out or no better comes back
 * as the limit and loses.
 */
#include "graphics/image_palette.h"

#include <algorithm>
#include <limits>
#include <new>

#include "core/memory/memory_context.h"

ImagePalette* ImagePalette::Create() {
    void* memory = Mem::Alloc(sizeof(ImagePalette));
    return memory ? new (memory) ImagePalette() : nullptr;
}

void ImagePalette::Release() {
    if (refCount_ > 1) {
        --refCount_;
        return;
    }
    users_.clear();
    entries_.clear();
    this->~ImagePalette();
    Mem::Free(this);
}

void ImagePalette::AddUser(Image* image) {
    users_.push_back(image);
    AddRef();
}

void ImagePalette::RemoveUser(Image* image) {
    const auto it = std::find(users_.begin(), users_.end(), image);
    // An image that is not listed drops no reference. After the Release below the palette may be
    // gone.
    if (it == users_.end()) return;
    users_.erase(it);
    Release();
}

ImagePalette::Entry& ImagePalette::At(u32 index) {
    // Growth can move the entries, so a reference from an earlier call must not be kept across it.
    if (index >= entries_.size()) entries_.resize(size_t(index) + 1);
    return entries_[index];
}

i32 ImagePalette::Distance(i32 r, i32 g, i32 b, i32 a, const Entry& entry, u32 flags, i32 weight, i32 limit) {
    if (a == 0 && (flags & kClearOnly) && entry.a != 0) return limit;
    if (entry.a < 255 && a == 255 && (flags & kOpaqueOnly)) return limit;
    i64 sum = 0;
    const i32 d[3] = {r - entry.r, g - entry.g, b - entry.b};
    for (i32 v : d) {
        sum += i64(weight) * v * v;
        if (sum >= limit) return limit;
    }
    const i32 da = a - entry.a;
    sum += i64(da) * da;
    return sum >= limit ? limit : i32(sum);
}

i32 ImagePalette::FindNearest(i32 r, i32 g, i32 b, i32 a) const {
    const u32 flags = matchFlags;
    // Any transparent entry will do for a transparent colour, so the first one wins whatever its
    // red, green and blue.
    if (a == 0 && (flags & (kClearOnly | kAlphaWeighted))) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].a == 0) return i32(i);
        }
    }
    // Alpha 255 gives a weight of 4080, so one step of red costs 4080 and one step of alpha costs
    // 1.
    const i32 weight = (flags & kAlphaWeighted) ? a * 16 : 16;
    i32 best = std::numeric_limits<i32>::max();
    i32 bestIndex = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const i32 d = Distance(r, g, b, a, entries_[i], flags, weight, best);
        if (d < best) {
            if (d == 0) return i32(i);
            best = d;
            bestIndex = i32(i);
        }
    }
    return bestIndex;
}
