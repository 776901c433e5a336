// The adaptive tree against a plain model of the coder: the sibling search
// by a walk over the counts, the code read a bit at a time. Both must give
// the same code for every symbol after every update, and decoding through
// the prefix table and the path must count the tree the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/files/lzhuf_tree.h"

namespace {

using namespace Lzhuf;

class PlainLzhufTree {
public:
    PlainLzhufTree() {
        for (u32 i = 0; i < kSymbols; ++i) {
            freq_[i] = 1;
            son_[i] = i + kNodes;
            parent_[i + kNodes] = i;
        }
        for (u32 i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
            freq_[j] = freq_[i] + freq_[i + 1];
            son_[j] = i;
            parent_[i] = parent_[i + 1] = j;
        }
        freq_[kNodes] = 0xFFFF;
        parent_[kRoot] = 0;
    }

    void Update(u32 symbol) {
        if (freq_[kRoot] == kMaxFreq) Rebuild();
        u32 c = parent_[symbol + kNodes];
        do {
            const u32 k = ++freq_[c];
            if (k > freq_[c + 1]) {
                u32 l = c + 1;
                while (k > freq_[++l]) {
                }
                --l;
                freq_[c] = freq_[l];
                freq_[l] = k;
                const u32 i = son_[c];
                parent_[i] = l;
                if (i < kNodes) parent_[i + 1] = l;
                const u32 s = son_[l];
                son_[l] = i;
                parent_[s] = c;
                if (s < kNodes) parent_[s + 1] = c;
                son_[c] = s;
                c = l;
            }
            c = parent_[c];
        } while (c != 0);
    }

    // The code, root first, in the low bits.
    u64 Code(u32 symbol, u32* length) const {
        u64 code = 0;
        u32 n = 0;
        for (u32 k = parent_[symbol + kNodes]; k != kRoot; k = parent_[k]) code |= u64(k & 1) << n++;
        *length = n;
        return code;
    }

private:
    void Rebuild() {
        u32 j = 0;
        for (u32 i = 0; i < kNodes; ++i) {
            if (son_[i] >= kNodes) {
                freq_[j] = (freq_[i] + 1) / 2;
                son_[j] = son_[i];
                ++j;
            }
        }
        for (u32 i = 0, n = kSymbols; n < kNodes; i += 2, ++n) {
            const u32 f = freq_[i] + freq_[i + 1];
            u32 k = n - 1;
            while (f < freq_[k]) --k;
            ++k;
            std::memmove(&freq_[k + 1], &freq_[k], (n - k) * sizeof(freq_[0]));
            freq_[k] = f;
            std::memmove(&son_[k + 1], &son_[k], (n - k) * sizeof(son_[0]));
            son_[k] = i;
        }
        for (u32 i = 0; i < kNodes; ++i) {
            const u32 k = son_[i];
            if (k >= kNodes) {
                parent_[k] = i;
            } else {
                parent_[k] = parent_[k + 1] = i;
            }
        }
    }

    u32 freq_[kNodes + 1];
    u32 parent_[kNodes + kSymbols];
    u32 son_[kNodes];
};

// The code as it stands in the bit stream (its highest bit, the root's
// branch, first), then noise behind it.
u64 StreamBits(u64 code, u32 length, u64 noise) { return (code << (64 - length)) | (noise >> length); }

struct SymbolMix {
    const char* name;
    std::vector<u32> symbols;
};

std::vector<SymbolMix> Mixes() {
    std::mt19937 random(35);
    const size_t n = 150000;  // several halvings of the counts
    std::vector<SymbolMix> mixes = {{"uniform", {}}, {"text-like", {}}, {"bursts", {}}, {"fibonacci", {}}};
    u32 burst = 0;
    for (size_t i = 0; i < n; ++i) {
        mixes[0].symbols.push_back(random() % kSymbols);
        mixes[1].symbols.push_back(
            u32(std::min(313.0, -std::log(1.0 - double(random() % 1000000) / 1e6) * 12.0)));
        if (random() % 64 == 0) burst = random() % kSymbols;
        mixes[2].symbols.push_back(random() % 4 == 0 ? random() % kSymbols : burst);
    }
    // Counts in Fibonacci proportion make deep trees.
    std::vector<u32> counts = {1, 1};
    while (counts.size() < 22) counts.push_back(counts[counts.size() - 1] + counts[counts.size() - 2]);
    for (int round = 0; round < 3; ++round) {
        for (u32 s = 0; s < counts.size(); ++s) {
            for (u32 k = 0; k < counts[s]; ++k) mixes[3].symbols.push_back(s * 13 % kSymbols);
        }
    }
    return mixes;
}

TEST(LzhufTree, CountsLikeThePlainTree) {
    for (const SymbolMix& mix : Mixes()) {
        SCOPED_TRACE(mix.name);
        std::mt19937 random(7);
        Tree tree;
        PlainLzhufTree plain;
        u32 longest = 0;
        for (size_t i = 0; i < mix.symbols.size(); ++i) {
            const u32 symbol = mix.symbols[i];
            u32 plainLength = 0;
            const u64 plainCode = plain.Code(symbol, &plainLength);
            u32 length = 0;
            ASSERT_EQ(tree.Code(symbol, &length), plainCode) << "symbol " << i;
            ASSERT_EQ(length, plainLength) << "symbol " << i;
            longest = std::max(longest, length);
            // Decoding counts the symbol; some symbols are counted the way
            // the encoder and the end of the data count them.
            if (random() % 8 == 0) {
                tree.Update(symbol);
            } else {
                u32 used = 0;
                ASSERT_EQ(tree.DecodeAndUpdate(StreamBits(plainCode, plainLength, u64(random()) << 32), &used), symbol)
                    << "symbol " << i;
                ASSERT_EQ(used, plainLength);
            }
            plain.Update(symbol);
            if (i % 4096 == 0) {
                for (u32 s = 0; s < kSymbols; ++s) {
                    const u64 code = plain.Code(s, &plainLength);
                    ASSERT_EQ(tree.Code(s, &length), code) << "symbol " << i;
                    // Every code decodes through the decoder's table as
                    // the swaps so far have left it (on a copy, since
                    // decoding counts the symbol).
                    Tree copy = tree;
                    u32 used = 0;
                    ASSERT_EQ(copy.DecodeAndUpdate(StreamBits(code, plainLength, 0), &used), s) << "symbol " << i;
                    ASSERT_EQ(used, plainLength) << "symbol " << i;
                }
            }
        }
        EXPECT_LE(longest, kMaxCodeLength);
        if (mix.name == std::string("fibonacci")) {
            EXPECT_GE(longest, 12u);  // well past the prefix table
        }
    }
}

}  // namespace
