// Fuzz target of the game's formatter with formats that come from outside
// (a localised text shown as a message, a line of a file): any format is
// formatted with arguments of the kinds the input chooses into a buffer of
// the size it chooses. The output stays inside the buffer and ends there,
// formatting again gives the same text, and a smaller buffer gives a prefix
// of what a larger one holds. Text numbers ("%S") look up texts with
// placeholders of their own.
//
// Input: the buffer size (byte 0), the kinds of up to eight arguments (two
// bits each in bytes 1 and 2: integer, float, string, pointer), then the
// format. Build as a libFuzzer target with -DVELKOR_FUZZ_FORMAT; the tests
// below replay the corpus tests/fuzz/corpus/format/.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/text/format.h"
#include "core/text/text.h"
#include "tests/support/fuzz_corpus.h"

namespace FormatFuzz {

const char* FuzzTexts(TextId id) {
    switch (id & 3) {
    case 0: return "Lap %1 of %2, 100%%";
    case 1: return "%s%d%n%5";
    case 2: return "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC%3%4";
    default: return id == Text::kNoText ? nullptr : "";
    }
}

// Formats into exactly size bytes; empty string when the output ran out of
// its buffer (ASan sees any write past it).
std::string FormatInto(size_t size, const std::string& format, const Format::Arg* args, size_t count,
                       std::string* problem) {
    std::vector<char> buffer(size, 'X');
    const i32 n = Format::VSprintf(size ? buffer.data() : nullptr, size, format.c_str(), args, count);
    if (size == 0) return "";
    const void* end = std::memchr(buffer.data(), 0, size);
    if (!end) {
        *problem = "the output is not ended inside its buffer";
        return "";
    }
    // "%c" of 0 writes a zero byte, which ends the text early as C reads it.
    if (n < 0) *problem = "a negative count";
    return std::string(buffer.data());
}

std::string Run(const u8* data, size_t size) {
    const size_t bufferSize = size > 0 ? data[0] : 64;
    const u32 kinds = size > 2 ? u32(data[1]) | u32(data[2]) << 8 : 0;
    const std::string format(reinterpret_cast<const char*>(data + (size > 3 ? 3 : size)),
                             size > 3 ? size - 3 : 0);
    const std::string formatText = format.c_str();  // up to a zero byte, as C text

    static const char* const kStrings[] = {"abc", "", "\xC3\xA9\xE2\x82\xAC", "a\x80z", "%1 and %2", nullptr};
    static const i64 kIntegers[] = {0, -1, 42, 0x7FFFFFFF, -0x80000000LL, 0x10000, 0x7FFFFFFFFFFFFFFFLL, 7};
    static const f64 kFloats[] = {1.5, -0.0, INFINITY, NAN, 1e300, 0.96, -123.456, 1e-7};
    int marker = 0;
    Format::Arg args[8];
    for (u32 i = 0; i < 8; ++i) {
        switch ((kinds >> (2 * i)) & 3) {
        case 0: args[i] = i % 2 ? Format::Arg(kIntegers[i]) : Format::Arg(i32(kIntegers[i])); break;
        case 1: args[i] = Format::Arg(kFloats[i]); break;
        case 2: args[i] = Format::Arg(kStrings[i % 6]); break;
        default: args[i] = Format::Arg(&marker); break;
        }
    }
    const size_t count = size > 1 ? data[1] % 9 : 0;

    Text::SetLookupHook(FuzzTexts);
    std::string problem;
    const std::string first = FormatInto(bufferSize, formatText, args, count, &problem);
    const std::string again = FormatInto(bufferSize, formatText, args, count, &problem);
    const std::string roomy = FormatInto(4096, formatText, args, count, &problem);
    Text::SetLookupHook(nullptr);
    if (!problem.empty()) return problem;
    if (marker != 0) return "an argument was written through";
    if (again != first) return "formatting twice gives two texts";
    if (roomy.compare(0, first.size(), first) != 0) return "a smaller buffer's text is no prefix of a larger one's";
    return "";
}

std::vector<u8> Input(u8 bufferSize, u16 kinds, const std::string& format) {
    // Sized at once: GCC 12 warns wrongly on inserting behind a 3-byte list.
    std::vector<u8> out(3 + format.size());
    out[0] = bufferSize;
    out[1] = u8(kinds);
    out[2] = u8(kinds >> 8);
    std::copy(format.begin(), format.end(), out.begin() + 3);
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    // kinds: two bits per argument, 0 integer, 1 float, 2 string, 3 pointer.
    return {
        {"log_line", Input(200, 0x0002 | 3, "Trying vmode %dx%d, c%d, a%d, %s\n")},
        {"floats", Input(64, 0x5555, "%f %.1f %+8.2e %-6g|%G %Lf %.*f")},
        {"strings_and_slots", Input(128, 0xAAAA, "%(%s%s)s [%-5.2s] %5s %c %S")},
        {"integers", Input(80, 0x0000, "%5d %-5i %05u %#x %#o %hd %lld %.*d %*d %p %%")},
        {"localised_text_as_format", Input(255, 0x0000 | 4, "%s%s%s%s%s %d%d%d%d%n")},
        {"cut_in_a_code_point", Input(5, 0x0002 | 1, "ab\xE2\x82\xAC%s")},
        {"malformed_bytes", Input(32, 0x0002, "\xC3(x\x80%\xC3s%(\xE2%d")},
    };
}

}  // namespace FormatFuzz

#ifdef VELKOR_FUZZ_FORMAT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(FormatFuzz::Run(data, size));
    return 0;
}
#endif

namespace {

TEST(FormatFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("format")) {
        EXPECT_EQ(FormatFuzz::Run(bytes.data(), bytes.size()), "") << name;
        ++replayed;
    }
    EXPECT_GE(replayed, 7);
}

TEST(FormatFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("format", FormatFuzz::Seeds());
}

}  // namespace
