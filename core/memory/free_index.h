// An index over one memory level's free blocks, so that the first fit and
// the place of a freed block are found without walking the free list.
//
// A B+ tree keyed by block address: leaves hold (address, size) in address
// order, inner entries hold the first address and the largest size below
// them. The first fit descends into the first child whose largest block
// admits the request, which gives exactly the lowest-addressed block of at
// least the size: the block the walk of the address-ordered list finds.
// Nodes keep their unused slots filled (no address, size 0), so that their
// scans run over the whole node without branching on its count.
//
// The free list inside the blocks stays the level's record; the index only
// points into it, and a level keeps one only while its list is long (a
// short list is walked faster). Its memory is a range of pages from the
// system, apart from the C library's heap and the level's arenas, so
// neither any block of the level nor any arena moves for it; the nodes grow
// into the range, and a dropped index is kept for the next one. When no
// range can be had, or it is full, the level drops the index and walks the
// list.
#pragma once

#include "core/memory/heap.h"
#include "core/types.h"

class FreeIndex {
public:
    static constexpr u32 kNone = 0xFFFFFFFFu;
    // Entries a node holds.
    static constexpr u32 kFan = 16;

    // A place in the index: an entry of a leaf, or the place just behind a
    // leaf's last entry (where LowerBound may point and Insert may add).
    struct Cursor {
        u32 node = kNone;
        u32 pos = 0;
    };

    // An empty index in pages of its own (the one kept from the last
    // Destroy, or a new range); null when the system refuses.
    static FreeIndex* Create();
    static void Destroy(FreeIndex* index);
    // Nodes one range holds.
    static constexpr u32 kMaxNodes = 1u << 18;

    FreeIndex(const FreeIndex&) = delete;
    FreeIndex& operator=(const FreeIndex&) = delete;

    // Replaces the contents with the blocks of an address-ordered list.
    // False when memory ran out (the index is then stale).
    bool Build(const Heap::FreeBlock* first);
    // Set when many erases left the leaves thin: searches take longer than
    // after a fresh Build.
    bool Stale() const { return stale_; }

    // The lowest-addressed entry whose size is at least need.
    bool FirstFit(u32 need, Cursor* at);
    // The place of the first entry at or above address (may be just behind
    // a leaf's last entry: use Entry to step onto the next entry).
    Cursor LowerBound(uintptr_t address) const;
    // The entry at or after a place, or one with node kNone at the end.
    Cursor Entry(Cursor at) const {
        // Unused slots hold kNoAddress: the addresses the caller reads next
        // tell whether the place holds an entry, without the node's tail.
        if (at.node == kNone || (at.pos < kFan && nodes_[at.node].key[at.pos] != kNoAddress)) return at;
        return Cursor{nodes_[at.node].next, 0};
    }
    // The entry before a place, or one with node kNone.
    Cursor Before(Cursor at) const {
        if (at.node == kNone) return at;
        if (at.pos > 0) return Cursor{at.node, at.pos - 1};
        // Only the root leaf is ever empty, so a previous leaf has entries.
        const u32 prev = nodes_[at.node].prev;
        if (prev == kNone) return Cursor{};
        return Cursor{prev, nodes_[prev].count - 1};
    }
    // The entry after an entry, or one with node kNone.
    Cursor After(Cursor at) const { return Entry(Cursor{at.node, at.pos + 1}); }

    uintptr_t Address(Cursor at) const { return nodes_[at.node].key[at.pos]; }
    u32 Size(Cursor at) const { return nodes_[at.node].val[at.pos] << 4; }
    // Changes an entry; the address must stay between its neighbours'.
    // Sizes here and in FirstFit are multiples of 16.
    void Set(Cursor at, uintptr_t address, u32 size);
    // Adds an entry at a place from LowerBound(address). False when memory
    // ran out (nothing changed).
    bool Insert(Cursor at, uintptr_t address, u32 size);
    void Erase(Cursor at);

    u32 Count() const { return entries_; }

private:
    FreeIndex() = default;
    ~FreeIndex() = default;

    // Leaves: key = block address, val = block size in 16-byte granules
    // (below 2^28: a signed 32-bit lane holds it). Inner nodes: key = the
    // first address in child i, val = the largest val in child i. Slots from
    // count on hold kNoAddress and 0. prev and next link the nodes of one
    // depth in address order; slot is the node's place in its parent. The
    // arrays a search reads come first, each on whole cache lines.
    struct alignas(64) Node {
        u32 val[kFan];
        u32 child[kFan];
        uintptr_t key[kFan];
        u32 count;
        u32 parent;
        u32 slot;
        u32 prev;
        u32 next;
        u32 leaf;
    };

    static constexpr uintptr_t kNoAddress = ~uintptr_t{0};

    // The pages of one index: the index itself, then its nodes.
    static size_t RangeBytes();

    bool Reserve(u32 count);
    u32 NewNode(bool leaf);
    u32 NodeToFill(u32* first, u32* last, u32* count, bool leaf);
    void FreeNode(u32 id);
    void FreeAllNodes();
    u32 Largest(u32 id) const;
    void Renumber(u32 parent, u32 from);
    void RefreshFirst(u32 id);
    void RaiseLargest(u32 id, u32 size);
    void RefreshLargest(u32 id, u32 oldSize);
    u32 Split(u32 id);
    void Remove(u32 id);

    Node* nodes_ = nullptr;
    u32 capacity_ = 0;  // nodes in use or on the unused list
    u32 freeNodes_ = kNone;  // list of unused nodes, linked through parent
    u32 freeCount_ = 0;
    u32 root_ = kNone;
    u32 height_ = 0;  // 1: the root is a leaf
    u32 entries_ = 0;
    u32 leaves_ = 0;
    bool stale_ = true;
};
