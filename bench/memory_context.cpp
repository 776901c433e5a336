// Memory context against the system allocator.
//  1. Mode load: 200k mixed allocations of 16 B to 4 KB in a freshly pushed
//     level, then one pop (goal: allocation within 2x of malloc, pop under
//     1 ms).
//  2. Fragmenting: a live set with interleaved frees and allocations. First
//     fit over an address-ordered list is linear in the free-list length;
//     the figures show how far that goes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/memory/memory_context.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::vector<size_t> MixedSizes(size_t n, u32 seed) {
    // Log-uniform from 16 B to 4 KB: many small records, some buffers.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> exponent(4.0, 12.0);
    std::vector<size_t> sizes(n);
    for (size_t& s : sizes) s = static_cast<size_t>(std::exp2(exponent(rng)));
    return sizes;
}

// Touches every block so neither allocator is measured on untouched pages only.
void Touch(void* p) { static_cast<volatile u8*>(p)[0] = 1; }

void ModeLoad() {
    const std::vector<size_t> sizes = MixedSizes(200000, 1);
    size_t total = 0;
    for (size_t s : sizes) total += s;
    std::printf("mode load: %zu allocations, %.1f MB requested\n", sizes.size(), total / 1048576.0);
    std::vector<void*> blocks(sizes.size());
    MemoryContext& context = Mem::MainContext();
    // Something long-lived in the base level, as after game initialisation.
    void* baseData = Mem::Alloc(8 << 20);
    for (int round = 0; round < 5; ++round) {
        const auto t0 = Clock::now();
        for (size_t i = 0; i < sizes.size(); ++i) {
            blocks[i] = std::malloc(sizes[i]);
            Touch(blocks[i]);
        }
        const auto t1 = Clock::now();
        for (void* p : blocks) std::free(p);
        const auto t2 = Clock::now();

        context.Push(0);
        const auto t3 = Clock::now();
        for (size_t i = 0; i < sizes.size(); ++i) {
            blocks[i] = Mem::Alloc(sizes[i]);
            Touch(blocks[i]);
        }
        const auto t4 = Clock::now();
        int arenas = 0;
        for (const Heap::Arena* a = context.Current().FirstArena(); a; a = a->next) ++arenas;
        context.Pop();
        const auto t5 = Clock::now();
        std::printf(
            "  round %d%s: malloc %.2f ms (free all %.2f ms) | context %.2f ms = %.2fx malloc, pop %.3f ms "
            "(%d arenas)\n",
            round, round == 0 ? " (cold pages)" : "", Ms(t1 - t0), Ms(t2 - t1), Ms(t4 - t3), Ms(t4 - t3) / Ms(t1 - t0), Ms(t5 - t4), arenas);
    }
    Mem::Free(baseData);
}

void Fragmenting() {
    std::printf("fragmenting: live set with interleaved frees (first fit is linear in the free list)\n");
    for (size_t live : {1000u, 10000u, 50000u}) {
        const size_t steps = live >= 50000 ? 10000 : 100000;
        const std::vector<size_t> sizes = MixedSizes(live + steps, 2);
        std::mt19937 rng(3);

        std::vector<void*> set(live);
        auto run = [&](auto alloc, auto release) {
            for (size_t i = 0; i < live; ++i) set[i] = alloc(sizes[i]);
            const auto t0 = Clock::now();
            for (size_t i = 0; i < steps; ++i) {
                const size_t victim = rng() % live;
                release(set[victim]);
                set[victim] = alloc(sizes[live + i]);
                Touch(set[victim]);
            }
            const auto t1 = Clock::now();
            return t1 - t0;
        };
        const auto sys = run([](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
        for (void* p : set) std::free(p);

        MemoryContext& context = Mem::MainContext();
        context.Push(0);
        const auto ours = run([](size_t n) { return Mem::Alloc(n); }, [](void* p) { Mem::Free(p); });
        size_t freeBytes = 0, freeBlocks = 0;
        context.Current().LargestFree(&freeBytes, &freeBlocks);
        context.Pop();
        std::printf("  live %6zu: malloc %.1f ns/op | context %.1f ns/op (%.1fx), free list %zu blocks, %.1f MB\n",
                    live, Ms(sys) * 1e6 / steps, Ms(ours) * 1e6 / steps, Ms(ours) / Ms(sys), freeBlocks,
                    freeBytes / 1048576.0);
    }
}

}  // namespace

int main() {
    ModeLoad();
    Fragmenting();
    return 0;
}
