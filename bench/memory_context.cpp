// Memory context against the system allocator, on the same sequences in one
// run (times as ratios to malloc's):
//  1. Mode load: 200k mixed allocations of 16 B to 4 KB in a freshly pushed
//     level, then one pop, against malloc and freeing every block (goal:
//     allocation within 2x of malloc, pop under 1 ms).
//  2. Mode load with temporaries: 200k allocations, 90% of 16 to 256 bytes,
//     every fifth block freed three allocations later, then one pop (goal:
//     within 2x of malloc).
//  3. In-mode churn: a live set of 1,000, 10,000 and 50,000 blocks in which
//     a random block is freed and a new one allocated, step after step
//     (goal: within 2x of malloc; best of three rounds each).
// An argument runs only the part whose name starts with it ("load",
// "temporaries", "churn").
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// 90% records of 16 to 256 bytes, the rest buffers up to 4 KB.
std::vector<size_t> MostlySmallSizes(size_t n, u32 seed) {
    std::mt19937 rng(seed);
    std::vector<size_t> sizes(n);
    for (size_t& s : sizes) s = rng() % 10 != 0 ? 16 + rng() % 241 : 256 + rng() % 3841;
    return sizes;
}

// Touches every block so neither allocator is measured on untouched pages only.
void Touch(void* p) { static_cast<volatile u8*>(p)[0] = 1; }

int CountArenas(const Heap& level) {
    int arenas = 0;
    for (const Heap::Arena* a = level.FirstArena(); a; a = a->next) ++arenas;
    return arenas;
}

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
        const int arenas = CountArenas(context.Current());
        const auto t5 = Clock::now();
        context.Pop();
        const auto t6 = Clock::now();
        std::printf(
            "  round %d%s: malloc %.2f ms (free all %.2f ms) | context %.2f ms = %.2fx malloc, pop %.3f ms "
            "(%d arenas)\n",
            round, round == 0 ? " (cold pages)" : "", Ms(t1 - t0), Ms(t2 - t1), Ms(t4 - t3), Ms(t4 - t3) / Ms(t1 - t0),
            Ms(t6 - t5), arenas);
    }
    Mem::Free(baseData);
}

// A mode's loading code with its temporaries: block i is allocated, and the
// block allocated three steps before a multiple of five is freed again.
template <class Alloc, class Release>
void LoadWithTemporaries(const std::vector<size_t>& sizes, std::vector<void*>& blocks, Alloc alloc, Release release) {
    for (size_t i = 0; i < sizes.size(); ++i) {
        blocks[i] = alloc(sizes[i]);
        Touch(blocks[i]);
        if (i >= 3 && (i - 3) % 5 == 0) {
            release(blocks[i - 3]);
            blocks[i - 3] = nullptr;
        }
    }
}

void ModeLoadWithTemporaries() {
    const std::vector<size_t> sizes = MostlySmallSizes(200000, 4);
    std::printf("mode load with temporaries: %zu allocations, every fifth freed three later\n", sizes.size());
    std::vector<void*> blocks(sizes.size());
    MemoryContext& context = Mem::MainContext();
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto t0 = Clock::now();
        LoadWithTemporaries(sizes, blocks, [](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
        const auto t1 = Clock::now();
        for (void* p : blocks) std::free(p);
        const auto t2 = Clock::now();

        context.Push(0);
        const auto t3 = Clock::now();
        LoadWithTemporaries(sizes, blocks, [](size_t n) { return Mem::Alloc(n); }, [](void* p) { Mem::Free(p); });
        const auto t4 = Clock::now();
        size_t freeBlocks = 0;
        context.Current().LargestFree(nullptr, &freeBlocks);
        const auto t5 = Clock::now();
        context.Pop();
        const auto t6 = Clock::now();
        const double ratio = Ms(t4 - t3) / Ms(t1 - t0);
        if (round > 0 && ratio < best) best = ratio;
        std::printf(
            "  round %d%s: malloc %.2f ms (free all %.2f ms) | context %.2f ms = %.2fx malloc, pop %.3f ms, "
            "free list %zu blocks\n",
            round, round == 0 ? " (cold pages)" : "", Ms(t1 - t0), Ms(t2 - t1), Ms(t4 - t3), ratio, Ms(t6 - t5),
            freeBlocks);
    }
    std::printf("  best warm round: %.2fx malloc (goal: within 2x)\n", best);
}

void Churn() {
    std::printf("in-mode churn: a live set in which a random block is freed and a new one allocated\n");
    for (size_t live : {1000u, 10000u, 50000u}) {
        const size_t steps = 200000;
        const std::vector<size_t> sizes = MixedSizes(live + steps, 2);

        std::vector<void*> set(live);
        auto run = [&](auto alloc, auto release) {
            std::mt19937 rng(3);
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
        // The best of three rounds each, taken in turns, so that a busy
        // machine weighs on both alike.
        Clock::duration sys = Clock::duration::max(), ours = Clock::duration::max();
        size_t freeBytes = 0, freeBlocks = 0;
        for (int round = 0; round < 3; ++round) {
            sys = std::min(sys, run([](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); }));
            for (void* p : set) std::free(p);

            MemoryContext& context = Mem::MainContext();
            context.Push(0);
            ours = std::min(ours, run([](size_t n) { return Mem::Alloc(n); }, [](void* p) { Mem::Free(p); }));
            context.Current().LargestFree(&freeBytes, &freeBlocks);
            context.Pop();
        }
        std::printf(
            "  live %6zu: malloc %.1f ns/step | context %.1f ns/step = %.2fx malloc (goal: within 2x), "
            "free list %zu blocks, %.1f MB\n",
            live, Ms(sys) * 1e6 / double(steps), Ms(ours) * 1e6 / double(steps), Ms(ours) / Ms(sys), freeBlocks,
            freeBytes / 1048576.0);
    }
}

bool Selected(const char* part, int argc, char** argv) {
    return argc < 2 || std::strncmp(part, argv[1], std::strlen(argv[1])) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (Selected("load", argc, argv)) ModeLoad();
    if (Selected("temporaries", argc, argv)) ModeLoadWithTemporaries();
    if (Selected("churn", argc, argv)) Churn();
    return 0;
}
