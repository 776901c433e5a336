// Fuzz target of the UTF-8 string routines with text from outside (names,
// texts, console lines): any bytes as a zero-ended string go through the
// walks, searches, edits, case maps and conversions, each on a buffer of
// exactly the size it may use. Checks: the walk and the length agree, a
// code point encodes back to what decodes from it, the case maps keep the
// length, an edit changes the length by what it reports, Latin-1 and 16-bit
// texts convert there and back unchanged, and a string equals itself.
//
// Input: the string (cut at its first zero byte). Build as a libFuzzer
// target with -DVELKOR_FUZZ_UTF8; the tests below replay the corpus
// tests/fuzz/corpus/utf8/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/text/utf8.h"
#include "tests/support/fuzz_corpus.h"

namespace Utf8Fuzz {

std::string Run(const u8* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string text = input.c_str();
    // Each routine works on a copy of exactly the text and its terminator.
    std::vector<char> s(text.begin(), text.end());
    s.push_back(0);

    size_t walked = 0;
    for (const char* p = s.data(); *p;) {
        const u32 length = Utf8::CharLength(p);
        const u32 decoded = Utf8::Decode(p);
        const char* before = p;
        const u32 c = Utf8::Next(p);
        if (c != decoded || u32(p - before) != length || p == before) return "Next, Decode and CharLength disagree";
        char encoded[8];
        const u32 n = Utf8::Encode(encoded, c);
        if (n != Utf8::EncodedLength(c) || n > 7) return "Encode and EncodedLength disagree";
        encoded[n] = 0;
        if (c != 0 && Utf8::Decode(encoded) != c) return "a code point does not decode from its encoding";
        ++walked;
    }
    const size_t length = Utf8::Length(s.data());
    if (length != walked) return "Length differs from the walk";

    if (Utf8::CompareNoCase(s.data(), s.data()) != 0 || Utf8::CompareN(s.data(), s.data(), length) != 0) {
        return "a string differs from itself";
    }
    if (Utf8::FindString(s.data(), s.data()) != s.data()) return "a string is not found in itself";
    if (length > 0) {
        const i32 last = Utf8::ByteOffset(s.data(), -1);
        if (last < 0 || size_t(last) >= text.size()) return "the last code point lies outside";
        if (Utf8::ByteOffset(s.data(), i32(length)) != i32(text.size())) return "the end is not at the terminator";
        Utf8::GetAt(s.data(), i32(length / 2));
        Utf8::FindLastChar(s.data(), Utf8::Decode(s.data() + last));
    }

    std::vector<char> upper = s, lower = s;
    Utf8::ToUpperInPlace(upper.data());
    Utf8::ToLowerInPlace(lower.data());
    if (std::strlen(upper.data()) != text.size() || std::strlen(lower.data()) != text.size()) {
        return "a case map changed the length";
    }
    if (Utf8::CompareNoCase(upper.data(), lower.data()) != 0) return "upper and lower case compare unequal";

    if (length > 0) {
        // Replacing the middle code point by a 3-byte one: room for 3 more.
        std::vector<char> edited(s.size() + 3, 0);
        std::memcpy(edited.data(), s.data(), s.size());
        const i32 grown = Utf8::SetAt(edited.data(), i32(length / 2), 0x20AC);
        if (i32(std::strlen(edited.data())) != i32(text.size()) + grown) return "SetAt reports another change";
        const i32 shrunk = Utf8::RemoveAt(edited.data(), 0);
        if (i32(std::strlen(edited.data())) != i32(text.size()) + grown + shrunk) return "RemoveAt reports another change";
    }

    // Latin-1 there and back.
    std::vector<char> utf(text.size() * 2 + 1);
    Utf8::FromLatin1(utf.data(), utf.size(), s.data());
    std::vector<char> latin(text.size() + 1);
    Utf8::ToLatin1(latin.data(), latin.size(), utf.data());
    if (std::strcmp(latin.data(), s.data()) != 0) return "Latin-1 text does not convert back";

    // 16-bit units there and back, for text whose code points fit.
    std::vector<u16> wide(length + 1);
    Utf8::ToWide(wide.data(), wide.size(), s.data());
    std::vector<char> back(length * 3 + 1);
    Utf8::FromWide(back.data(), back.size(), wide.data());
    bool fits = true;
    for (const char* p = s.data(); *p;) {
        const u32 c = Utf8::Next(p);
        if (c > 0xFFFF || c == 0) fits = false;
    }
    if (fits) {
        std::vector<u16> again(length + 1);
        Utf8::ToWide(again.data(), again.size(), back.data());
        if (again != wide) return "16-bit text does not convert back";
    }
    return "";
}

std::map<std::string, std::vector<u8>> Seeds() {
    return {
        {"ascii", TestSupport::FuzzBytes("Player 1: Big Al")},
        {"latin", TestSupport::FuzzBytes("\xC3\x89t\xC3\xA9 \xC3\x9F \xC5\xB8\xC3\xBF \xC4\x80\xC4\x81")},
        {"three_and_four_bytes", TestSupport::FuzzBytes("\xE2\x82\xAC \xE3\x81\x82 \xF0\x9F\x8F\x8D")},
        {"malformed", TestSupport::FuzzBytes("a\x80" "b\xC3(\xE2\x82" "A\xC0\x80z\xFE\xFF")},
        {"long_leads", TestSupport::FuzzBytes("\xF8\x88\x80\x80\x80\xFC\x84\x80\x80\x80\x80")},
        {"empty", {}},
    };
}

}  // namespace Utf8Fuzz

#ifdef VELKOR_FUZZ_UTF8
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(Utf8Fuzz::Run(data, size));
    return 0;
}
#endif

namespace {

TEST(Utf8Fuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("utf8")) {
        EXPECT_EQ(Utf8Fuzz::Run(bytes.data(), bytes.size()), "") << name;
        ++replayed;
    }
    EXPECT_GE(replayed, 6);
}

TEST(Utf8Fuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("utf8", Utf8Fuzz::Seeds());
}

}  // namespace
