// The memory levels against a plain model: an address-ordered vector of
// free blocks searched from the front, merged on every free. Long random
// runs of allocations and frees (raw and with headers, growth, a pushed
// level borrowing and giving back) must hand out the same address at every
// step and leave the same free list.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/memory/memory_context.h"

namespace {

uintptr_t FitAddr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

struct FitBlock {
    uintptr_t address;
    u32 size;
    bool operator==(const FitBlock&) const = default;
};

// One level as the simplest first fit does it.
struct FirstFitModel {
    std::vector<FitBlock> free;  // ascending addresses, merged

    // The walk from the front: the first block of at least need, whole when
    // at most 16 bytes would be left. 0 when none fits.
    uintptr_t Take(size_t need, size_t* taken) {
        for (size_t i = 0; i < free.size(); ++i) {
            FitBlock& b = free[i];
            if (b.size < need) continue;
            const uintptr_t at = b.address;
            if (b.size - need > 16) {
                b.address += need;
                b.size -= u32(need);
                *taken = need;
            } else {
                *taken = b.size;
                free.erase(free.begin() + std::ptrdiff_t(i));
            }
            return at;
        }
        return 0;
    }

    void Give(uintptr_t address, u32 size) {
        size_t i = 0;
        while (i < free.size() && free[i].address < address) ++i;
        FitBlock block{address, size};
        if (i < free.size() && address + size == free[i].address) {
            block.size += free[i].size;
            free.erase(free.begin() + std::ptrdiff_t(i));
        }
        if (i > 0 && free[i - 1].address + free[i - 1].size == address) {
            free[i - 1].size += block.size;
        } else {
            free.insert(free.begin() + std::ptrdiff_t(i), block);
        }
    }
};

std::vector<FitBlock> ListOf(const Heap& level) {
    std::vector<FitBlock> out;
    for (const Heap::FreeBlock* b = level.FirstFree(); b; b = b->next) out.push_back({FitAddr(b), b->size});
    return out;
}

// A level and its model, with the arenas the model has been told of.
struct ModelledLevel {
    Heap* level;
    FirstFitModel model;
    std::vector<const Heap::Arena*> arenasSeen;

    // An arena the level took since the last look enters the model as
    // AddArena puts it in the free list.
    bool LearnNewArenas() {
        bool learnt = false;
        for (const Heap::Arena* a = level->FirstArena(); a; a = a->next) {
            bool known = false;
            for (const Heap::Arena* k : arenasSeen) known = known || k == a;
            if (known) continue;
            arenasSeen.push_back(a);
            model.Give(FitAddr(a) + Heap::kArenaHeaderSize, u32((a->size - Heap::kArenaHeaderSize) & ~size_t{15}));
            learnt = true;
        }
        return learnt;
    }

    // What the level should hand out for a request of need bytes.
    uintptr_t Expect(size_t need, size_t* taken) {
        uintptr_t at = model.Take(need, taken);
        if (at == 0 && LearnNewArenas()) at = model.Take(need, taken);
        return at;
    }
};

struct LiveBlock {
    int level;  // 0 base, 1 pushed
    bool raw;
    size_t taken;
};

class FirstFitRun {
public:
    FirstFitRun(MemoryContext& context, u32 seed) : context_(context), rng_(seed) {
        levels_[0].level = &context;
        levels_[0].LearnNewArenas();
    }

    size_t Request() {
        const u32 r = rng_() % 100;
        if (r < 3) return 0;
        if (r < 90) return 16 + rng_() % 241;  // 16..256
        if (r < 99) return 256 + rng_() % 4096;
        return 20000 + rng_() % 120000;  // makes the level grow now and then
    }

    void Allocate(int which) {
        ModelledLevel& m = levels_[which];
        const size_t request = Request();
        const bool raw = rng_() % 8 == 0;
        size_t need = ((request + 15) & ~size_t{15}) + (raw ? 0 : Heap::kHeaderSize);
        if (raw && need == 0) need = 16;
        void* p = raw ? m.level->AllocRaw(request) : m.level->Alloc(request);
        size_t taken = 0;
        const uintptr_t expect = m.Expect(need, &taken);
        if (!p) {
            ASSERT_EQ(expect, 0u) << "step " << step_ << ": refused although a block fits";
            ASSERT_FALSE(m.level->CanGrow()) << "a growing level refused " << request;
            return;
        }
        const uintptr_t block = FitAddr(p) - (raw ? 0 : Heap::kHeaderSize);
        ASSERT_EQ(block, expect) << "step " << step_ << ", request " << request << (raw ? " raw" : "");
        if (!raw) {
            ASSERT_EQ(Heap::BlockSize(p), taken);
        }
        live_.push_back({FitAddr(p), LiveBlock{which, raw, taken}});
    }

    void FreeOne(int which) {
        // A random live block of this level (raw blocks go back as FreeRaw
        // of their size, as a level's own bookkeeping would).
        if (live_.empty()) return;
        size_t pick = rng_() % live_.size();
        for (int tries = 0; tries < 8 && live_[pick].second.level != which; ++tries) pick = rng_() % live_.size();
        auto it = live_.begin() + std::ptrdiff_t(pick);
        if (it->second.level != which) return;
        ModelledLevel& m = levels_[which];
        void* p = reinterpret_cast<void*>(it->first);
        if (it->second.raw) {
            m.level->FreeRaw(p, it->second.taken);
            m.model.Give(it->first, u32(it->second.taken));
        } else {
            m.level->Free(p);
            m.model.Give(it->first - Heap::kHeaderSize, u32(it->second.taken));
        }
        *it = live_.back();
        live_.pop_back();
    }

    // Push(0): the record from the base, then every base block above the
    // borrowing threshold becomes an arena of the new level.
    void Push() {
        ModelledLevel& base = levels_[0];
        size_t taken = 0;
        const uintptr_t record = base.Expect(((sizeof(Heap) + 15) & ~size_t{15}) + Heap::kHeaderSize, &taken);
        Heap* level = context_.Push(0);
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(FitAddr(level) - Heap::kHeaderSize, record);
        recordTaken_ = taken;
        borrowed_.clear();
        ModelledLevel& top = levels_[1];
        top = ModelledLevel{level, {}, {}};
        std::vector<FitBlock> keep;
        for (const FitBlock& b : base.model.free) {
            if (b.size - Heap::kHeaderSize > Heap::kBorrowThreshold) {
                borrowed_.push_back(b);
            } else {
                keep.push_back(b);
            }
        }
        base.model.free = keep;
        top.LearnNewArenas();
        ASSERT_EQ(ListOf(*level), top.model.free);
        ASSERT_EQ(ListOf(context_), base.model.free);
    }

    // Pop: the borrowed blocks and the record go back to the base.
    void Pop() {
        ModelledLevel& base = levels_[0];
        const uintptr_t record = FitAddr(&context_.Current()) - Heap::kHeaderSize;
        ASSERT_TRUE(context_.Pop());
        for (const FitBlock& b : borrowed_) base.model.Give(b.address, b.size);
        base.model.Give(record, u32(recordTaken_));
        std::erase_if(live_, [](const auto& entry) { return entry.second.level == 1; });
    }

    void Check(int which) {
        ModelledLevel& m = levels_[which];
        m.LearnNewArenas();
        ASSERT_EQ(ListOf(*m.level), m.model.free) << "step " << step_;
        size_t total = 0, count = 0;
        size_t largest = 0;
        for (const FitBlock& b : m.model.free) {
            total += b.size;
            largest = std::max<size_t>(largest, b.size - Heap::kHeaderSize);
        }
        count = m.model.free.size();
        size_t gotTotal = 0, gotCount = 0;
        EXPECT_EQ(m.level->LargestFree(&gotTotal, &gotCount), count ? largest : 0);
        EXPECT_EQ(gotTotal, total);
        EXPECT_EQ(gotCount, count);
    }

    // steps of random work: allocations slightly ahead of frees, or (tides)
    // long stretches of mostly allocations and then mostly frees, which
    // grow and drain the free list; a pushed level now and then that the
    // base keeps working beside.
    void Run(int steps, bool withLevels, u32 allocPermille = 540, bool tides = false) {
        for (step_ = 0; step_ < steps; ++step_) {
            const bool pushed = context_.Depth() > 0;
            const int which = pushed && rng_() % 4 != 0 ? 1 : 0;
            const u32 r = rng_() % 1000;
            const u32 allocs = tides ? ((step_ / 4000) % 2 ? 50 : 800) : allocPermille;
            if (r < allocs) {
                Allocate(which);
            } else if (r < 996) {
                FreeOne(which);
            } else if (withLevels && !pushed) {
                Push();
            } else if (pushed) {
                Pop();
                Check(0);
            }
            if (::testing::Test::HasFatalFailure()) return;
            if (step_ % 1024 == 0) {
                Check(0);
                if (pushed && context_.Depth() > 0) Check(1);
            }
        }
        if (context_.Depth() > 0) Pop();
        Check(0);
    }

private:
    MemoryContext& context_;
    std::mt19937 rng_;
    ModelledLevel levels_[2];
    std::vector<std::pair<uintptr_t, LiveBlock>> live_;
    std::vector<FitBlock> borrowed_;
    size_t recordTaken_ = 0;
    int step_ = 0;
};

TEST(MemoryFirstFit, GrowingLevelHandsOutTheModelsAddresses) {
    for (u32 seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        MemoryContext context;
        FirstFitRun run(context, seed);
        run.Run(60000, false, 540, seed == 3);
    }
}

TEST(MemoryFirstFit, PushedLevelsBorrowAndGiveBackAsTheModelDoes) {
    MemoryContext context;
    FirstFitRun run(context, 77);
    run.Run(60000, true);
}

// Caller arenas added out of address order: the first fit runs across them
// in address order, not in the order they came.
TEST(MemoryFirstFit, ArenasAddedOutOfOrderAreSearchedByAddress) {
    std::vector<u8> storage(6 * 65536 + 16);
    u8* base = reinterpret_cast<u8*>((FitAddr(storage.data()) + 15) & ~uintptr_t{15});
    MemoryContext context(false);
    for (int i : {3, 0, 5, 1, 4, 2}) ASSERT_TRUE(context.AddArena(base + i * 65536, 65536 - 256, nullptr, nullptr));
    FirstFitRun run(context, 9);
    run.Run(40000, false, 500);
}

}  // namespace
