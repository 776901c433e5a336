#include "core/files/archive_decoder.h"

#include <bit>
#include <cstring>

#include "core/files/file_driver.h"
#include "core/files/file_error.h"
#include "core/files/file_path.h"
#include "core/files/file_system.h"
#include "core/files/lzhuf_tree.h"
#include "core/files/stream.h"

namespace {

constexpr u32 kWindow = 4096;
constexpr u32 kMask = kWindow - 1;
constexpr u32 kOutputBuffer = 1024;
constexpr u32 kInputBuffer = 16384;

class LzDecoder : public Stream {
public:
    LzDecoder(FileDriver* driver, FileTask* owner, bool ownsChild) : Stream(driver, owner), ownsChild_(ownsChild) {
        directReads_ = true;
    }
    // A child that belongs to someone else is not deleted with the decoder.
    ~LzDecoder() override {
        if (!ownsChild_) child_ = nullptr;
    }

    bool CanSeek() const override { return false; }

    bool Seek(i64 position, bool relative) override {
        const i64 target = relative ? position + i64(Tell()) : position;
        if (target >= 0 && current_ && u64(target) < end_ - current_->valid) {
            // Behind the current buffer: decode again from the block start.
            if (!Restart()) return false;
        }
        return Stream::Seek(target, false);
    }

    bool DeviceRead(void* buffer, u32 count) override { return Decode(static_cast<u8*>(buffer), count); }

    // Opens over an open child (CreateDecoder).
    void OpenOver(Stream* child, const char* qualifiers) {
        if (qualifiers) {
            size_t n = 0;
            // Copy the word list up to its closing empty word.
            while (n + 1 < sizeof(qualifiers_) && (qualifiers[n] || qualifiers[n + 1])) ++n;
            std::memcpy(qualifiers_, qualifiers, n);
            qualifiers_[n] = 0;
            if (n + 1 < sizeof(qualifiers_)) qualifiers_[n + 1] = 0;
        }
        child_ = child;
        error_ = FileError::OK;
        Begin();
        open_ = error_ == FileError::OK ? 1 : 0;
    }

protected:
    void DoOpen(const char* fullPath) override {
        ResetPositions(0);
        FileObject::DoOpen(fullPath);  // the filter open: the block's file
        if (error_ != FileError::OK) return;
        if (!child_) {
            SetError(FileError::INVALID_ARGUMENT);
            return;
        }
        Begin();
    }

    void DoClose() override {
        if (ownsChild_) {
            FileObject::DoClose();
            return;
        }
        // The child's owner keeps it (an archive member under its task).
        FileObject* child = child_;
        child_ = nullptr;
        if (child && !child->Close()) SetError(child->Error());
    }

    // Forgets all decoding state: a fresh window.
    virtual void ResetDecoder() = 0;
    // The most bytes one packed byte can unpack to.
    virtual u32 MostPerByte() const = 0;
    // Decodes the next count bytes; false after recording an error.
    virtual bool Decode(u8* out, u32 count) = 0;

    // The next compressed byte, or -1 (error recorded) when there is none.
    int NextByte() {
        if (inPos_ < inLength_) return in_[inPos_++];
        return RefillByte();
    }
    bool InputLeft() const { return inPos_ < inLength_ || inLeft_ > 0; }
    // The next 8 compressed bytes when the input buffer holds them (null
    // otherwise); Consume takes bytes from them.
    const u8* NextEight() const { return inLength_ - inPos_ >= 8 ? in_ + inPos_ : nullptr; }
    void Consume(u32 n) { inPos_ += n; }
    // The input buffer, its length and the place in it, for a decoder that
    // keeps the place in a register over many symbols.
    const u8* InputBuffer() const { return in_; }
    u32 InputLength() const { return inLength_; }
    u32 InputPosition() const { return inPos_; }
    void SetInputPosition(u32 at) { inPos_ = at; }

    u8 window_[kWindow];

private:
    Stream* ChildStream() const { return static_cast<Stream*>(child_); }

    // Reads the size word at the child's position and starts decoding.
    void Begin() {
        Stream* child = ChildStream();
        blockStart_ = child->Tell();
        if (!AllocBuffer(kOutputBuffer)) return;
        Start();
    }

    bool Start() {
        Stream* child = ChildStream();
        ResetPositions(0);
        u8 size[4];
        if (child->Read(size, 4) != 4) {
            SetError(child->Error() != FileError::OK ? child->Error() : FileError::END_OF_FILE);
            return false;
        }
        inLeft_ = child->Size();
        inPos_ = inLength_ = 0;
        ResetDecoder();
        const u32 unpacked = u32(size[0]) | (u32(size[1]) << 8) | (u32(size[2]) << 16) | (u32(size[3]) << 24);
        // A size its packed bytes cannot reach is a damaged size word: said
        // so now, before a whole-file reader reserves memory for it.
        if (unpacked > inLeft_ * MostPerByte()) {
            SetError(FileError::BAD_CHECKSUM);
            return false;
        }
        ResetPositions(unpacked);
        return true;
    }

    bool Restart() {
        Stream* child = ChildStream();
        if (!child) {
            SetError(FileError::INVALID_ARGUMENT);
            return false;
        }
        if (!child->Seek(i64(blockStart_), false)) {
            SetError(child->Error() != FileError::OK ? child->Error() : FileError::INVALID_ARGUMENT);
            return false;
        }
        return Start();
    }

    int RefillByte() {
        Stream* child = ChildStream();
        const u32 n = inLeft_ < kInputBuffer ? u32(inLeft_) : kInputBuffer;
        if (n == 0 || !child) {
            // The data ends before the unpacked size is reached.
            SetError(FileError::END_OF_FILE);
            return -1;
        }
        // Judged by the count: an error the child kept from earlier is no
        // failure of this read.
        const u32 got = child->Read(in_, n);
        if (got != n) {
            SetError(child->Error() != FileError::OK ? child->Error() : FileError::END_OF_FILE);
            return -1;
        }
        inLeft_ -= n;
        inLength_ = n;
        inPos_ = 1;
        return in_[0];
    }

    bool ownsChild_;
    u64 blockStart_ = 0;
    u64 inLeft_ = 0;
    u32 inPos_ = 0;
    u32 inLength_ = 0;
    u8 in_[kInputBuffer];
};

class LzssDecoder : public LzDecoder {
public:
    using LzDecoder::LzDecoder;

protected:
    // A reference of two bytes copies at most 18.
    u32 MostPerByte() const override { return 9; }
    void ResetDecoder() override {
        std::memset(window_, 0, sizeof(window_));
        r_ = kWindow - 18;
        flags_ = 0;
        copyPos_ = 0;
        copyLeft_ = 0;
    }

    bool Decode(u8* out, u32 count) override {
        u8* const window = window_;
        u32 r = r_, flags = flags_, copyPos = copyPos_, copyLeft = copyLeft_;
        bool ok = true;
        while (count > 0) {
            if (copyLeft > 0) {
                u32 n = copyLeft < count ? copyLeft : count;
                copyLeft -= n;
                count -= n;
                while (n--) {
                    const u8 c = window[copyPos];
                    copyPos = (copyPos + 1) & kMask;
                    window[r] = c;
                    r = (r + 1) & kMask;
                    *out++ = c;
                }
                continue;
            }
            flags >>= 1;
            if ((flags & 0x100) == 0) {
                // Eight more items; the high byte counts them out.
                const int b = NextByte();
                if (b < 0) {
                    ok = false;
                    break;
                }
                flags = u32(b) | 0xFF00;
            }
            if (flags & 1) {
                const int c = NextByte();
                if (c < 0) {
                    ok = false;
                    break;
                }
                window[r] = u8(c);
                r = (r + 1) & kMask;
                *out++ = u8(c);
                --count;
            } else {
                const int b1 = NextByte();
                const int b2 = b1 < 0 ? -1 : NextByte();
                if (b2 < 0) {
                    ok = false;
                    break;
                }
                copyPos = u32(b1) | ((u32(b2) & 0xF0) << 4);
                copyLeft = (u32(b2) & 0x0F) + 3;
            }
        }
        r_ = r;
        flags_ = flags;
        copyPos_ = copyPos;
        copyLeft_ = copyLeft;
        return ok;
    }

private:
    u32 r_ = 0, flags_ = 0, copyPos_ = 0, copyLeft_ = 0;
};

class LzhufDecoder : public LzDecoder {
public:
    using LzDecoder::LzDecoder;

protected:
    // A match takes at least ten bits (one for its symbol, eight and one or
    // more for its position) and copies at most 60 bytes.
    u32 MostPerByte() const override { return 48; }
    void ResetDecoder() override {
        std::memset(window_, 0, sizeof(window_));
        tree_.Reset();
        r_ = Lzhuf::kStart;
        copyPos_ = 0;
        copyLeft_ = 0;
        bits_ = 0;
        bitCount_ = 0;
    }

    bool Decode(u8* out, u32 count) override {
        u8* const window = window_;
        u32 r = r_;
        bool ok = true;
        while (count > 0) {
            if (copyLeft_ > 0) {
                u32 n = copyLeft_ < count ? copyLeft_ : count;
                copyLeft_ -= n;
                count -= n;
                u32 p = copyPos_;
                if (n >= 4 && r + n <= kWindow &&
                    (p + 8 <= r || (r + n <= p && p + n <= kWindow))) {
                    // Neither end wraps, and the source lies at least eight
                    // bytes behind or wholly after the copy: whole chunks,
                    // the last one ending at the copy's end (it copies some
                    // bytes again, from sources already final).
                    CopyChunks(window + p, window + r, out, n);
                    copyPos_ = (p + n) & kMask;
                    r = (r + n) & kMask;
                    out += n;
                    continue;
                }
                // Eight bytes at a time while neither end wraps and the
                // source lies at least eight bytes behind (each chunk is
                // then whole before it is read).
                if (((r - p) & kMask) >= 8) {
                    while (n >= 8 && p <= kWindow - 8 && r <= kWindow - 8) {
                        u8 chunk[8];
                        std::memcpy(chunk, window + p, 8);
                        std::memcpy(window + r, chunk, 8);
                        std::memcpy(out, chunk, 8);
                        p = (p + 8) & kMask;
                        r = (r + 8) & kMask;
                        out += 8;
                        n -= 8;
                    }
                }
                while (n--) {
                    const u8 c = window[p];
                    p = (p + 1) & kMask;
                    window[r] = c;
                    r = (r + 1) & kMask;
                    *out++ = c;
                }
                copyPos_ = p;
                continue;
            }
            // Symbols with the bit buffer, its count and the input position
            // in registers while the input buffer holds eight bytes ahead:
            // a top-up then leaves 56 bits or more, enough for the longest
            // code and a position. A match ends the run for its copy.
            if (NextEight()) {
                const u8* const in = InputBuffer();
                const u32 lastLoad = InputLength() - 8;
                u32 inPos = InputPosition();
                u64 bits = bits_;
                u32 bitCount = bitCount_;
                bool slowly = false;
                do {
                    u64 word;
                    std::memcpy(&word, in + inPos, 8);
                    bits |= LoadBigEndian(word) >> bitCount;
                    const u32 bytes = (63 - bitCount) >> 3;
                    bitCount += bytes * 8;
                    inPos += bytes;
                    u32 used = 0;
                    const u32 symbol = tree_.DecodeAndUpdate(bits, &used);
                    if (symbol >= Lzhuf::kNodes) [[unlikely]] {
                        slowly = true;
                        break;
                    }
                    bits <<= used;
                    bitCount -= used;
                    if (symbol < 256) {
                        window[r] = u8(symbol);
                        r = (r + 1) & kMask;
                        *out++ = u8(symbol);
                        --count;
                        continue;
                    }
                    StartMatch(symbol, r, bits, bitCount);
                    break;
                } while (count > 0 && inPos <= lastLoad);
                bits_ = bits;
                bitCount_ = bitCount;
                SetInputPosition(inPos);
                if (slowly && !DecodeSlowly(window, r, out, count)) {
                    ok = false;
                    break;
                }
                continue;
            }
            // One symbol and, for a match, its position. With bits enough
            // for the longest code and a position at hand, the tree reads
            // the code in one go, from a copy of the bit buffer kept in
            // registers; near the end of the data, bit by bit, so that a
            // code cut short fails where it is cut.
            if (!TopUp()) {
                ok = false;
                break;
            }
            u64 bits = bits_;
            u32 used = 0;
            const u32 symbol = bitCount_ >= kFastBits ? tree_.DecodeAndUpdate(bits, &used) : Lzhuf::kNodes;
            if (symbol >= Lzhuf::kNodes) [[unlikely]] {
                if (!DecodeSlowly(window, r, out, count)) {
                    ok = false;
                    break;
                }
                continue;
            }
            bits <<= used;
            u32 bitCount = bitCount_ - used;
            if (symbol < 256) {
                bits_ = bits;
                bitCount_ = bitCount;
                window[r] = u8(symbol);
                r = (r + 1) & kMask;
                *out++ = u8(symbol);
                --count;
                continue;
            }
            StartMatch(symbol, r, bits, bitCount);
            bits_ = bits;
            bitCount_ = bitCount;
        }
        r_ = r;
        return ok;
    }

private:
    // The bits a symbol's code and a match position take at most.
    static constexpr u32 kFastBits = Lzhuf::kMaxCodeLength + 14;

    // Copies n (4 or more) bytes from from to to and out in chunks of 8
    // (of 4 below 8 bytes), the last chunk ending at the end; from lies at
    // least 8 bytes before to or wholly after to + n.
    static void CopyChunks(const u8* from, u8* to, u8* out, u32 n) {
        if (n < 8) {
            u8 head[4], tail[4];
            std::memcpy(head, from, 4);
            std::memcpy(tail, from + n - 4, 4);
            std::memcpy(to, head, 4);
            std::memcpy(to + n - 4, tail, 4);
            std::memcpy(out, head, 4);
            std::memcpy(out + n - 4, tail, 4);
            return;
        }
        u8 chunk[8];
        for (u32 k = 0; k + 8 < n; k += 8) {
            std::memcpy(chunk, from + k, 8);
            std::memcpy(to + k, chunk, 8);
            std::memcpy(out + k, chunk, 8);
        }
        std::memcpy(chunk, from + n - 8, 8);
        std::memcpy(to + n - 8, chunk, 8);
        std::memcpy(out + n - 8, chunk, 8);
    }

    // Takes a match's position from the bits (at least 14 held) and sets
    // up the copy of the match of symbol, written from r.
    void StartMatch(u32 symbol, u32 r, u64& bits, u32& bitCount) {
        u32 first = u32(bits >> 56);
        const u32 extra = Lzhuf::PositionLength(first) - 2;
        first = u32(bits >> (56 - extra));
        bits <<= 8 + extra;
        bitCount -= 8 + extra;
        copyPos_ = (r - PositionOf(first, extra) - 1) & kMask;
        copyLeft_ = symbol - 253;
    }

    // A position from its first 8 + extra bits (code, then the lower 6).
    static u32 PositionOf(u32 bits, u32 extra) {
        return (Lzhuf::PositionUpper(bits >> extra) << 6) | (bits & 0x3F);
    }

    // One symbol and its match position, loading bytes only as each bit is
    // needed; false (error recorded) when the data ends first.
    bool DecodeSlowly(u8* window, u32& r, u8*& out, u32& count) {
        u32 symbol = 0;
        if (!DecodeBitByBit(&symbol)) return false;
        tree_.Update(symbol);
        if (symbol < 256) {
            window[r] = u8(symbol);
            r = (r + 1) & kMask;
            *out++ = u8(symbol);
            --count;
            return true;
        }
        if (!Fill(8)) return false;
        const u32 first = u32(bits_ >> 56);
        bits_ <<= 8;
        bitCount_ -= 8;
        const u32 extra = Lzhuf::PositionLength(first) - 2;
        if (!Fill(extra)) return false;
        const u32 low = u32(bits_ >> (64 - extra));
        bits_ <<= extra;
        bitCount_ -= extra;
        copyPos_ = (r - PositionOf((first << extra) | low, extra) - 1) & kMask;
        copyLeft_ = symbol - 253;
        return true;
    }

    // Walks the tree a bit at a time, loading bytes as they are needed.
    bool DecodeBitByBit(u32* symbol) {
        u32 node = tree_.RootChild();
        while (node < Lzhuf::kNodes) {
            if (bitCount_ == 0 && !Fill(1)) return false;
            node += u32(bits_ >> 63);
            bits_ <<= 1;
            --bitCount_;
            node = tree_.Child(node);
        }
        *symbol = Lzhuf::Tree::SymbolOf(node);
        return true;
    }

    // Eight bytes read in memory order as a number whose first byte is the
    // most significant.
    static u64 LoadBigEndian(u64 word) {
        if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(word);
        return word;
    }

    // Loads bytes into the bit buffer (bits most significant first) up to
    // 56 bits or more, while there is input left; false (error recorded)
    // when the input cannot be read. Called before every symbol, so the
    // usual case takes no branch on the bit count.
    [[gnu::always_inline]] bool TopUp() {
        if (const u8* eight = NextEight()) [[likely]] {
            // The bytes that fit whole below the bits held (none when 56
            // or more are held). The bits below them are the following
            // bytes' own, so loading those again later changes nothing.
            // The buffer never holds all 64 bits, so the shift stays in
            // range.
            u64 word;
            std::memcpy(&word, eight, 8);
            word = LoadBigEndian(word);
            const u32 bytes = (63 - bitCount_) >> 3;
            bits_ |= word >> bitCount_;
            bitCount_ += bytes * 8;
            Consume(bytes);
            return true;
        }
        return TopUpByBytes();
    }

    // TopUp near the end of the input buffer: a byte at a time, up to 56
    // bits or more (never 64).
    [[gnu::noinline]] bool TopUpByBytes() {
        while (bitCount_ < 56) {
            if (!InputLeft()) break;
            const int b = NextByte();
            if (b < 0) return false;
            bits_ |= u64(b) << (56 - bitCount_);
            bitCount_ += 8;
        }
        return true;
    }

    // TopUp, then at least need bits; false (error recorded) when the data
    // ends first.
    bool Fill(u32 need) {
        if (!TopUp()) return false;
        if (bitCount_ >= need) return true;
        SetError(FileError::END_OF_FILE);
        return false;
    }

    Lzhuf::Tree tree_;
    u32 r_ = 0, copyPos_ = 0, copyLeft_ = 0;
    u64 bits_ = 0;
    u32 bitCount_ = 0;
};

template <class Decoder>
class DecoderDriver : public FileDriver {
public:
    explicit DecoderDriver(const char* name) : FileDriver(name, '/', 0) {}
    FileObject* OpenRead(FileTask* owner) override { return new Decoder(this, owner, true); }
};

DecoderDriver<LzssDecoder> g_lzssDriver("lzss");
DecoderDriver<LzhufDecoder> g_lzhufDriver("lzhuf");

const bool g_decodersProvided = (Archive::ProvideDecoderDrivers(), true);

}  // namespace

namespace Archive {

Stream* CreateDecoder(Stream* stream, u32 method, bool ownsStream, const char* qualifiers) {
    LzDecoder* decoder = nullptr;
    if (method == kLzss) {
        decoder = new LzssDecoder(nullptr, nullptr, ownsStream);
    } else if (method == kLzhuf) {
        decoder = new LzhufDecoder(nullptr, nullptr, ownsStream);
    } else {
        return stream;
    }
    if (!decoder) return nullptr;
    decoder->OpenOver(stream, qualifiers);
    return decoder;
}

void ProvideDecoderDrivers() {
    FileSystem::Provide(&g_lzssDriver);
    FileSystem::Provide(&g_lzhufDriver);
}

}  // namespace Archive
