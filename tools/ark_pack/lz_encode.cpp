/*
 * Compresses a block of bytes by replacing repeats with a length and a distance back, in one of
 * two formats. Both packers write the four-byte size, then walk the data once: they ask
 * MatchFinder for the longest match at the current position, emit a literal or a match, and insert
 * the positions they pass. A search sees only inserted positions, so it has to run before its own
 * position goes in. The formats differ in how an item is written: whole bytes grouped under flag
 * bytes, or a bit stream through BitWriter with codes from an adaptive tree.
 */
#include "tools/ark_pack/lz_encode.h"

#include <cstring>

#include "core/files/lzhuf_tree.h"

namespace ArkPack {

namespace {

constexpr u32 kWindow = 4096;
constexpr u32 kMinMatch = 3;
constexpr u32 kChainDepth = 64;
constexpr u32 kHashBits = 15;
// The links form a ring of 8192 slots, so a slot is reused only 8192 positions later, when its old
// owner is out of reach.
constexpr u32 kChainMask = 8191;  // more than the farthest distance

// Greedy parsing with hash chains over window-sized zero history + data.
class MatchFinder {
public:
    MatchFinder(const u8* data, size_t size, u32 maxMatch, u32 maxDistance)
        : maxMatch_(maxMatch), maxDistance_(maxDistance) {
        buffer_.assign(kWindow, 0);
        buffer_.insert(buffer_.end(), data, data + size);
        head_.assign(size_t(1) << kHashBits, kNone);
        chain_.assign(kChainMask + 1, kNone);
        // The zero history can be matched like any other bytes.
        for (u32 p = 1; p < kWindow; ++p) Insert(p);
    }

    size_t Start() const { return kWindow; }
    size_t End() const { return buffer_.size(); }
    u8 At(size_t p) const { return buffer_[p]; }

    // The longest match at p: length (0 when under kMinMatch) and distance.
    u32 Longest(size_t p, u32* distance) {
        // Call this before Insert(p): with p already at the head of its chain the first distance
        // is 0 and the search ends empty. The distance is meaningful only when the result is not
        // 0.
        const size_t end = buffer_.size();
        const u32 limit = u32(end - p < maxMatch_ ? end - p : maxMatch_);
        // Also keeps Hash from reading past the end of the buffer.
        if (limit < kMinMatch) return 0;
        u32 best = 0;
        u32 candidate = head_[Hash(p)];
        const u8* here = &buffer_[p];
        for (u32 depth = 0; candidate != kNone && depth < kChainDepth; ++depth) {
            const size_t d = p - candidate;
            // Chains run from newest to oldest, so the first candidate too far away ends the
            // search.
            if (d == 0 || d > maxDistance_) break;
            const u8* there = &buffer_[candidate];
            // A longer match must also agree at index best, so one compare rejects hopeless
            // candidates. A match may overlap p: data opening with 20 zeros matches position 4095
            // at distance 1 for the full 18 bytes in PackLzss.
            if (there[best] == here[best]) {
                u32 n = 0;
                while (n < limit && there[n] == here[n]) ++n;
                if (n > best) {
                    best = n;
                    *distance = u32(d);
                    if (n == limit) break;
                }
            }
            const u32 next = chain_[candidate & kChainMask];
            if (next == kNone || next >= candidate) break;
            candidate = next;
        }
        return best >= kMinMatch ? best : 0;
    }

    void Insert(size_t p) {
        // The last two positions have no three bytes to hash and can start no match.
        if (p + kMinMatch > buffer_.size()) return;
        const u32 h = Hash(p);
        chain_[p & kChainMask] = head_[h];
        head_[h] = u32(p);
    }

private:
    static constexpr u32 kNone = 0xFFFFFFFFu;
    u32 Hash(size_t p) const {
        const u32 v = u32(buffer_[p]) | (u32(buffer_[p + 1]) << 8) | (u32(buffer_[p + 2]) << 16);
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    u32 maxMatch_;
    u32 maxDistance_;
    std::vector<u8> buffer_;
    std::vector<u32> head_;
    std::vector<u32> chain_;
};

void PutSize(std::vector<u8>& out, size_t size) {
    for (int i = 0; i < 4; ++i) out.push_back(u8(size >> (8 * i)));
}

// Bits most significant first, the last byte padded with zeros.
class BitWriter {
public:
    explicit BitWriter(std::vector<u8>& out) : out_(out) {}
    void Put(u64 bits, u32 count) {
        while (count > 0) {
            --count;
            // Put(5, 3) appends 1, 0, 1; a Flush straight after it writes 0xA0.
            acc_ = u32((acc_ << 1) | ((bits >> count) & 1));
            if (++n_ == 8) {
                out_.push_back(u8(acc_));
                acc_ = 0;
                n_ = 0;
            }
        }
    }
    void Flush() {
        if (n_ > 0) out_.push_back(u8(acc_ << (8 - n_)));
        acc_ = 0;
        n_ = 0;
    }

private:
    std::vector<u8>& out_;
    u32 acc_ = 0;
    u32 n_ = 0;
};

}  // namespace

std::vector<u8> PackLzss(const u8* data, size_t size) {
    constexpr u32 kMaxMatch = 18;
    std::vector<u8> out;
    out.reserve(size / 2 + 16);
    PutSize(out, size);
    MatchFinder finder(data, size, kMaxMatch, kWindow - kMaxMatch);
    size_t flagAt = 0;
    // Starts full, so the first item opens a flag byte and empty input yields the size alone. A
    // set bit marks a literal, lowest bit first.
    u32 flagBits = 8;
    auto item = [&](bool literal) {
        if (flagBits == 8) {
            // An index, since push_back may move the storage.
            flagAt = out.size();
            out.push_back(0);
            flagBits = 0;
        }
        if (literal) out[flagAt] = u8(out[flagAt] | (1u << flagBits));
        ++flagBits;
    };
    size_t p = finder.Start();
    while (p < finder.End()) {
        u32 distance = 0;
        const u32 length = finder.Longest(p, &distance);
        if (length == 0) {
            item(true);
            out.push_back(finder.At(p));
            finder.Insert(p);
            ++p;
            continue;
        }
        // The window position of the source, with writing from 4078.
        const size_t written = p - finder.Start();
        // The distance is at most 4078, so this cannot drop below 0. With 3 bytes written and
        // distance 3 the position is 4078 (0xFEE); a match of 5 is then stored as EE F2.
        const u32 position = u32((kWindow - kMaxMatch + written - distance) & (kWindow - 1));
        item(false);
        out.push_back(u8(position & 0xFF));
        out.push_back(u8(((position >> 4) & 0xF0) | (length - kMinMatch)));
        for (u32 i = 0; i < length; ++i) finder.Insert(p + i);
        p += length;
    }
    return out;
}

std::vector<u8> PackLzhuf(const u8* data, size_t size) {
    std::vector<u8> out;
    out.reserve(size / 2 + 16);
    PutSize(out, size);
    MatchFinder finder(data, size, Lzhuf::kMaxMatch, Lzhuf::kStart);
    Lzhuf::Tree tree;
    BitWriter bits(out);
    auto symbol = [&](u32 s) {
        u32 length = 0;
        // The code must come from the tree as it was before this symbol, because a decoder can
        // update only after reading it.
        const u64 code = tree.Code(s, &length);
        bits.Put(code, length);
        tree.Update(s);
    };
    size_t p = finder.Start();
    while (p < finder.End()) {
        u32 distance = 0;
        const u32 length = finder.Longest(p, &distance);
        if (length == 0) {
            symbol(finder.At(p));
            finder.Insert(p);
            ++p;
            continue;
        }
        symbol(255 - Lzhuf::kThreshold + length);
        // Distance 200 gives position 199: upper part 3 through the code table, lower six bits 7
        // as they are.
        const u32 position = distance - 1;
        const u32 upper = position >> 6;
        const u32 codeLength = Lzhuf::PositionCodeLength(upper);
        bits.Put(Lzhuf::PositionCode(upper) >> (8 - codeLength), codeLength);
        bits.Put(position & 0x3F, 6);
        for (u32 i = 0; i < length; ++i) finder.Insert(p + i);
        p += length;
    }
    bits.Flush();
    return out;
}

std::vector<u8> Pack(u32 method, const u8* data, size_t size) {
    if (method == 1) return PackLzss(data, size);
    if (method == 2) return PackLzhuf(data, size);
    return std::vector<u8>(data, data + size);
}

}  // namespace ArkPack
