#include "core/memory/free_index.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/system_memory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// A bulk build fills three quarters of each node, so that blocks freed
// later mostly find room without a split.
constexpr u32 kFreeIndexFill = FreeIndex::kFan * 3 / 4;
}  // namespace

namespace {

// The range of one index: the index itself, then its nodes.
constexpr size_t kFreeIndexHead = 256;

// The range of the index last destroyed, kept for the next one: a level is
// pushed and popped once a mode, and its index with it.
std::atomic<FreeIndex*> g_spareFreeIndex{nullptr};

}  // namespace

size_t FreeIndex::RangeBytes() { return kFreeIndexHead + size_t(kMaxNodes) * sizeof(Node); }

FreeIndex* FreeIndex::Create() {
    static_assert(sizeof(FreeIndex) <= kFreeIndexHead && sizeof(Node) % 64 == 0);
    if (FreeIndex* spare = g_spareFreeIndex.exchange(nullptr)) return spare;
    void* range = Plat::MapPages(RangeBytes());
    if (!range) return nullptr;
    auto* index = new (range) FreeIndex();
    index->nodes_ = reinterpret_cast<Node*>(static_cast<u8*>(range) + kFreeIndexHead);
    return index;
}

void FreeIndex::Destroy(FreeIndex* index) {
    if (!index) return;
    index->FreeAllNodes();
    index->stale_ = true;
    if (FreeIndex* old = g_spareFreeIndex.exchange(index)) Plat::UnmapPages(old, RangeBytes());
}

bool FreeIndex::Reserve(u32 count) {
    if (freeCount_ >= count) return true;
    // Into the range's untouched pages: a page or so first, then doubling.
    const u32 grow = std::max({capacity_, count, u32(4096 / sizeof(Node))});
    if (grow > kMaxNodes - capacity_) return false;
    const u32 capacity = capacity_ + grow;
    for (u32 i = capacity; i-- > capacity_;) {
        nodes_[i].parent = freeNodes_;
        freeNodes_ = i;
    }
    freeCount_ += grow;
    capacity_ = capacity;
    return true;
}

u32 FreeIndex::NewNode(bool leaf) {
    const u32 id = freeNodes_;
    Node& n = nodes_[id];
    freeNodes_ = n.parent;
    --freeCount_;
    n.count = 0;
    n.parent = kNone;
    n.slot = 0;
    n.prev = kNone;
    n.next = kNone;
    n.leaf = leaf ? 1 : 0;
    for (u32 i = 0; i < kFan; ++i) {
        n.key[i] = kNoAddress;
        n.val[i] = 0;
    }
    if (leaf) ++leaves_;
    return id;
}

void FreeIndex::FreeNode(u32 id) {
    if (nodes_[id].leaf) --leaves_;
    nodes_[id].parent = freeNodes_;
    freeNodes_ = id;
    ++freeCount_;
}

void FreeIndex::FreeAllNodes() {
    freeNodes_ = kNone;
    for (u32 i = capacity_; i-- > 0;) {
        nodes_[i].parent = freeNodes_;
        freeNodes_ = i;
    }
    freeCount_ = capacity_;
    root_ = kNone;
    height_ = 0;
    entries_ = 0;
    leaves_ = 0;
}

namespace {

static_assert(FreeIndex::kFan % 16 == 0);

// The node scans, over every slot (unused ones hold 0, and no val reaches
// 2^31, so signed lanes compare them).
#if defined(__SSE2__)
__m128i FreeIndexMax(__m128i a, __m128i b) {
    const __m128i above = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(above, a), _mm_andnot_si128(above, b));
}

// Pairs of lanes, then pairs of pairs, then the two halves: no chain runs
// through all sixteen slots, and the result never leaves the registers.
u32 FreeIndexLargest(const u32* val) {
    static_assert(FreeIndex::kFan == 16);
    const __m128i* v = reinterpret_cast<const __m128i*>(val);
    __m128i largest = FreeIndexMax(FreeIndexMax(_mm_load_si128(v), _mm_load_si128(v + 1)),
                                   FreeIndexMax(_mm_load_si128(v + 2), _mm_load_si128(v + 3)));
    largest = FreeIndexMax(largest, _mm_shuffle_epi32(largest, 0x4E));
    largest = FreeIndexMax(largest, _mm_shuffle_epi32(largest, 0xB1));
    return static_cast<u32>(_mm_cvtsi128_si32(largest));
}

// Bit i set when val[i] >= need (need above 0).
u32 FreeIndexAtLeast(const u32* val, u32 need) {
    const __m128i* v = reinterpret_cast<const __m128i*>(val);
    const __m128i below = _mm_set1_epi32(static_cast<int>(need - 1));
    u32 mask = 0;
    for (u32 i = 0; i < FreeIndex::kFan / 16; ++i) {
        const __m128i a = _mm_cmpgt_epi32(_mm_load_si128(v + 4 * i), below);
        const __m128i b = _mm_cmpgt_epi32(_mm_load_si128(v + 4 * i + 1), below);
        const __m128i c = _mm_cmpgt_epi32(_mm_load_si128(v + 4 * i + 2), below);
        const __m128i d = _mm_cmpgt_epi32(_mm_load_si128(v + 4 * i + 3), below);
        const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        mask |= static_cast<u32>(_mm_movemask_epi8(bytes)) << (16 * i);
    }
    return mask;
}
#else
u32 FreeIndexLargest(const u32* val) {
    u32 largest = 0;
    for (u32 i = 0; i < FreeIndex::kFan; ++i) largest = std::max(largest, val[i]);
    return largest;
}

u32 FreeIndexAtLeast(const u32* val, u32 need) {
    u32 mask = 0;
    for (u32 i = 0; i < FreeIndex::kFan; ++i) mask |= (val[i] >= need ? 1u : 0u) << i;
    return mask;
}
#endif

}  // namespace

u32 FreeIndex::Largest(u32 id) const { return FreeIndexLargest(nodes_[id].val); }

// Children from a place on moved within their parent: their slots follow.
void FreeIndex::Renumber(u32 parent, u32 from) {
    const Node& p = nodes_[parent];
    for (u32 i = from; i < p.count; ++i) nodes_[p.child[i]].slot = i;
}

// The node of a depth being built that takes the next entry: the last one,
// or a new one linked behind it when that is full (kNone when memory ran
// out).
u32 FreeIndex::NodeToFill(u32* first, u32* last, u32* count, bool leaf) {
    if (*last != kNone && nodes_[*last].count < kFreeIndexFill) return *last;
    if (!Reserve(1)) return kNone;
    const u32 id = NewNode(leaf);
    if (*last == kNone) {
        *first = id;
    } else {
        nodes_[*last].next = id;
        nodes_[id].prev = *last;
    }
    *last = id;
    ++*count;
    return id;
}

bool FreeIndex::Build(const Heap::FreeBlock* first) {
    stale_ = true;
    FreeAllNodes();
    // The leaves, in list order.
    u32 firstOfLevel = kNone, last = kNone;
    u32 nodesOfLevel = 0;
    for (const Heap::FreeBlock* block = first; block; block = block->next) {
        if (NodeToFill(&firstOfLevel, &last, &nodesOfLevel, true) == kNone) return false;
        Node& leaf = nodes_[last];
        leaf.key[leaf.count] = reinterpret_cast<uintptr_t>(block);
        leaf.val[leaf.count] = block->size >> 4;
        ++leaf.count;
        ++entries_;
    }
    if (firstOfLevel == kNone) {
        if (!Reserve(1)) return false;
        firstOfLevel = NewNode(true);
        nodesOfLevel = 1;
    }
    height_ = 1;
    // Each level above groups the one below until one node is left.
    while (nodesOfLevel > 1) {
        u32 upperFirst = kNone, upper = kNone, upperCount = 0;
        for (u32 id = firstOfLevel; id != kNone; id = nodes_[id].next) {
            if (NodeToFill(&upperFirst, &upper, &upperCount, false) == kNone) return false;
            Node& p = nodes_[upper];
            p.key[p.count] = nodes_[id].key[0];
            p.val[p.count] = Largest(id);
            p.child[p.count] = id;
            nodes_[id].slot = p.count;
            nodes_[id].parent = upper;
            ++p.count;
        }
        firstOfLevel = upperFirst;
        nodesOfLevel = upperCount;
        ++height_;
    }
    root_ = firstOfLevel;
    stale_ = false;
    return true;
}

bool FreeIndex::FirstFit(u32 need, Cursor* at) {
    if (root_ == kNone) return false;
    // Every size below a node is counted in its parent's entry, so the
    // first entry that admits the request leads straight to the block.
    const u32 granules = need >> 4;
    u32 id = root_;
    for (u32 depth = height_;; --depth) {
        // The line read after the sizes, fetched alongside them: the child
        // numbers, or a leaf's addresses.
        if (depth > 1) {
            __builtin_prefetch(nodes_[id].child);
        } else {
            __builtin_prefetch(nodes_[id].key);
            __builtin_prefetch(nodes_[id].key + kFan / 2);
        }
        const u32 fits = FreeIndexAtLeast(nodes_[id].val, granules);
        if (fits == 0) return false;
        const u32 i = static_cast<u32>(__builtin_ctz(fits));
        if (depth == 1) {
            *at = Cursor{id, i};
            return true;
        }
        id = nodes_[id].child[i];
    }
}

// How many of a node's addresses lie below the address (unused slots hold
// kNoAddress, above every address). The addresses rise along the node, so
// the last of each group of four tells how many groups lie wholly below,
// and three more in the group that holds the place finish the count: all
// the loads of one round are independent, unlike a bisection's.
static u32 FreeIndexCountBelow(const uintptr_t* key, uintptr_t address) {
    static_assert(FreeIndex::kFan == 16);
    const u32 groups = (key[3] < address ? 1u : 0u) + (key[7] < address ? 1u : 0u) + (key[11] < address ? 1u : 0u) +
                       (key[15] < address ? 1u : 0u);
    if (groups == 4) return FreeIndex::kFan;
    const uintptr_t* group = key + 4 * groups;
    return 4 * groups + (group[0] < address ? 1u : 0u) + (group[1] < address ? 1u : 0u) + (group[2] < address ? 1u : 0u);
}

FreeIndex::Cursor FreeIndex::LowerBound(uintptr_t address) const {
    u32 id = root_;
    for (u32 depth = height_; depth > 1; --depth) {
        __builtin_prefetch(nodes_[id].child);
        // The last child whose first address is at or below the address.
        const u32 below = FreeIndexCountBelow(nodes_[id].key, address + 1);
        id = nodes_[id].child[below > 0 ? below - 1 : 0];
    }
    return Cursor{id, FreeIndexCountBelow(nodes_[id].key, address)};
}

// The first address of a node changed: the entries above it follow.
void FreeIndex::RefreshFirst(u32 id) {
    const uintptr_t first = nodes_[id].key[0];
    while (nodes_[id].parent != kNone) {
        const u32 parent = nodes_[id].parent;
        const u32 i = nodes_[id].slot;
        Node& p = nodes_[parent];
        if (p.key[i] == first) return;
        p.key[i] = first;
        if (i > 0) return;
        id = parent;
    }
}

// A size below the node grew to size.
void FreeIndex::RaiseLargest(u32 id, u32 size) {
    while (nodes_[id].parent != kNone) {
        Node& p = nodes_[nodes_[id].parent];
        u32& largest = p.val[nodes_[id].slot];
        if (largest >= size) return;
        largest = size;
        id = nodes_[id].parent;
    }
}

// An entry of the node that held oldSize shrank or went. Each entry above
// that held oldSize may have been counting it, and is worked out again;
// the first one that did not hold it (or keeps it) ends the walk.
void FreeIndex::RefreshLargest(u32 id, u32 oldSize) {
    while (nodes_[id].parent != kNone) {
        u32& entry = nodes_[nodes_[id].parent].val[nodes_[id].slot];
        if (entry != oldSize) return;
        const u32 largest = Largest(id);
        if (largest == oldSize) return;
        entry = largest;
        id = nodes_[id].parent;
    }
}

void FreeIndex::Set(Cursor at, uintptr_t address, u32 size) {
    size >>= 4;
    Node& n = nodes_[at.node];
    const uintptr_t oldAddress = n.key[at.pos];
    const u32 oldSize = n.val[at.pos];
    n.key[at.pos] = address;
    n.val[at.pos] = size;
    if (at.pos == 0 && address != oldAddress) RefreshFirst(at.node);
    if (size > oldSize) {
        RaiseLargest(at.node, size);
    } else if (size < oldSize) {
        RefreshLargest(at.node, oldSize);
    }
}

// Moves the upper half of a full node into a new node behind it, which
// joins the parent (splitting that too when it is full, or making a new
// root). The caller reserved the nodes. Returns the new node.
u32 FreeIndex::Split(u32 id) {
    const u32 rightId = NewNode(nodes_[id].leaf != 0);
    Node& left = nodes_[id];
    Node& right = nodes_[rightId];
    const u32 mid = left.count / 2;
    right.count = left.count - mid;
    for (u32 i = 0; i < right.count; ++i) {
        right.key[i] = left.key[mid + i];
        right.val[i] = left.val[mid + i];
        left.key[mid + i] = kNoAddress;
        left.val[mid + i] = 0;
    }
    if (!left.leaf) {
        for (u32 i = 0; i < right.count; ++i) {
            right.child[i] = left.child[mid + i];
            nodes_[right.child[i]].parent = rightId;
            nodes_[right.child[i]].slot = i;
        }
    }
    left.count = mid;
    right.prev = id;
    right.next = left.next;
    if (left.next != kNone) nodes_[left.next].prev = rightId;
    left.next = rightId;

    if (left.parent == kNone) {
        const u32 rootId = NewNode(false);
        Node& root = nodes_[rootId];
        root.count = 2;
        root.key[0] = left.key[0];
        root.val[0] = Largest(id);
        root.child[0] = id;
        root.key[1] = right.key[0];
        root.val[1] = Largest(rightId);
        root.child[1] = rightId;
        left.parent = rootId;
        left.slot = 0;
        right.parent = rootId;
        right.slot = 1;
        root_ = rootId;
        ++height_;
        return rightId;
    }
    if (nodes_[left.parent].count == kFan) Split(left.parent);
    const u32 parentId = left.parent;
    Node& p = nodes_[parentId];
    const u32 i = left.slot;
    std::memmove(p.key + i + 2, p.key + i + 1, (kFan - i - 2) * sizeof(p.key[0]));
    std::memmove(p.val + i + 2, p.val + i + 1, (kFan - i - 2) * sizeof(p.val[0]));
    std::memmove(p.child + i + 2, p.child + i + 1, (kFan - i - 2) * sizeof(p.child[0]));
    p.val[i] = Largest(id);
    p.key[i + 1] = right.key[0];
    p.val[i + 1] = Largest(rightId);
    p.child[i + 1] = rightId;
    ++p.count;
    right.parent = parentId;
    Renumber(parentId, i + 1);
    // The parent's largest is unchanged: the two halves hold what the one
    // node held.
    return rightId;
}

bool FreeIndex::Insert(Cursor at, uintptr_t address, u32 size) {
    size >>= 4;
    // At most one split a level and a new root.
    if (!Reserve(height_ + 1)) return false;
    u32 id = at.node;
    u32 pos = at.pos;
    if (nodes_[id].count == kFan) {
        const u32 right = Split(id);
        const u32 leftCount = nodes_[id].count;
        if (pos > leftCount) {
            pos -= leftCount;
            id = right;
        }
    }
    Node& n = nodes_[id];
    // The last slot is unused, so shifting the whole tail drops nothing.
    std::memmove(n.key + pos + 1, n.key + pos, (kFan - pos - 1) * sizeof(n.key[0]));
    std::memmove(n.val + pos + 1, n.val + pos, (kFan - pos - 1) * sizeof(n.val[0]));
    n.key[pos] = address;
    n.val[pos] = size;
    ++n.count;
    ++entries_;
    if (pos == 0) RefreshFirst(id);
    RaiseLargest(id, size);
    return true;
}

// Unlinks an emptied node from its depth and its parent, and the parent
// too when that empties; a root left with one child hands over to it.
void FreeIndex::Remove(u32 id) {
    const Node& n = nodes_[id];
    if (n.prev != kNone) nodes_[n.prev].next = n.next;
    if (n.next != kNone) nodes_[n.next].prev = n.prev;
    const u32 parentId = n.parent;
    const u32 i = n.slot;
    FreeNode(id);
    Node& p = nodes_[parentId];
    const u32 removedSize = p.val[i];
    std::memmove(p.key + i, p.key + i + 1, (kFan - i - 1) * sizeof(p.key[0]));
    std::memmove(p.val + i, p.val + i + 1, (kFan - i - 1) * sizeof(p.val[0]));
    std::memmove(p.child + i, p.child + i + 1, (kFan - i - 1) * sizeof(p.child[0]));
    p.key[kFan - 1] = kNoAddress;
    p.val[kFan - 1] = 0;
    --p.count;
    Renumber(parentId, i);
    if (p.count == 0 && parentId != root_) {
        Remove(parentId);
        return;
    }
    if (i == 0 && p.count > 0) RefreshFirst(parentId);
    RefreshLargest(parentId, removedSize);
    while (!nodes_[root_].leaf && nodes_[root_].count == 1) {
        const u32 old = root_;
        root_ = nodes_[old].child[0];
        nodes_[root_].parent = kNone;
        FreeNode(old);
        --height_;
    }
}

void FreeIndex::Erase(Cursor at) {
    Node& n = nodes_[at.node];
    const u32 size = n.val[at.pos];
    std::memmove(n.key + at.pos, n.key + at.pos + 1, (kFan - at.pos - 1) * sizeof(n.key[0]));
    std::memmove(n.val + at.pos, n.val + at.pos + 1, (kFan - at.pos - 1) * sizeof(n.val[0]));
    n.key[kFan - 1] = kNoAddress;
    n.val[kFan - 1] = 0;
    --n.count;
    --entries_;
    if (n.count == 0) {
        if (at.node != root_) Remove(at.node);
    } else {
        if (at.pos == 0) RefreshFirst(at.node);
        RefreshLargest(at.node, size);
    }
    // Thin leaves make every search longer: build afresh from the list.
    if (leaves_ > 8 && entries_ < leaves_ * (kFan / 8)) stale_ = true;
}
