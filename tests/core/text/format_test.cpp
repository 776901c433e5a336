/*
 * Pins down what Format::Sprintf writes by comparing its output with literal texts. Most tests
 * fill a table through F, which formats into a local buffer, and hand the table to Check. The
 * tables run from plain conversions through broken UTF-8, floats and slot lists to directives
 * whose arguments do not suit them. The slot test runs under a fixture whose lookup hook supplies
 * the texts that %S asks for by number. The last test calls Sprintf with small sizes instead,
 * because there the returned count and the bytes past the end matter too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/text/format.h"
#include "core/text/text.h"

namespace {

// Formats into a roomy buffer and returns the text.
template <typename... T>
std::string F(const char* format, const T&... args) {
    // The longest text expected through F is the largest negative double: a minus sign and 309
    // digits. That is far below 1024, so no case here is cut by the buffer.
    char buf[1024];
    Format::Sprintf(buf, sizeof buf, format, args...);
    return buf;
}

// The got text is made while the table is being built, so all F calls of a table have run before
// its first comparison.
struct Case {
    const char* what;
    std::string got;
    std::string want;
};

// EXPECT rather than ASSERT: one wrong case does not hide the ones after it.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The high 16 bits of an id are the table and the low 16 the index, so 0x10007 is text 7 of table
// 1. A null return stands for no text, which is distinct from the empty text given for unknown
// ids.
const char* TestTexts(u32 id) {
    switch (id) {
        case 5: return "Lap %1 of %2";
        case 6: return "Plain";
        case 0x10007: return "Table one";
        case 0xFFFFFFFFu: return nullptr;
        default: return "";
    }
}

// Installs the test texts for the duration of a test.
struct FormatWithTexts : ::testing::Test {
    void SetUp() override { Text::SetLookupHook(TestTexts); }
    // The hook outlives the fixture object, so without this the test texts would stay in force for
    // whatever test runs next.
    void TearDown() override { Text::SetLookupHook(nullptr); }
};

}  // namespace

TEST(Format, IntegersWidthsFlagsAndPrecision) {
    // Precision pads the digits, then the sign is set, then width pads the whole: -7 under %8.4d
    // becomes 0007, -0007, and three blanks in front. A prefix counts towards the width, so %#06x
    // of 255 has room for only two zeros. %hd keeps the low 16 bits: 70000 - 65536 = 4464.
    Check({
        {"width", F("%5d", 42), "   42"},
        {"left", F("%-5d|", 42), "42   |"},
        {"zero after sign", F("%05d", -42), "-0042"},
        {"plus", F("%+d %+d", 5, -5), "+5 -5"},
        {"blank", F("% d", 5), " 5"},
        {"precision", F("%.4d", 7), "0007"},
        {"width and precision", F("%8.4d", -7), "   -0007"},
        {"star width", F("%*d", 4, 1), "   1"},
        {"negative star width", F("%*d|", -4, 1), "1   |"},
        {"star precision", F("%.*d", 3, 7), "007"},
        {"negative star precision", F("%.*d", -3, 7), "7"},
        {"i and D", F("%i %D", -3, 4), "-3 4"},
        {"int min", F("%d", INT32_MIN), "-2147483648"},
        {"unsigned", F("%u %U", 4294967295u, 1u), "4294967295 1"},
        {"hex", F("%x %X", 255, 255), "ff FF"},
        {"hex prefix", F("%#x %#X", 255, 255), "0xff 0xFF"},
        {"zero after prefix", F("%#06x", 255), "0x00ff"},
        {"octal", F("%o %#o", 8, 8), "10 010"},
        {"short", F("%hd %hu", 70000, 65537), "4464 1"},
        {"long", F("%ld", -5000000000L), "-5000000000"},
        {"long long", F("%lld %llu", -5000000000LL, 18446744073709551615ULL),
         "-5000000000 18446744073709551615"},
        {"pointer", F("%p %#p", reinterpret_cast<void*>(0x1234), reinterpret_cast<void*>(0xabc)), "1234 0xabc"},
    });
}

TEST(Format, CharactersStringsAndLiterals) {
    // Typed as const char*, so the null arrives as a string argument; a bare nullptr would bring
    // the type std::nullptr_t.
    const char* nothing = nullptr;
    // %c takes a code point and writes it as UTF-8, so 0x20AC becomes three bytes. Width and
    // precision count code points as well: a two-byte character under %4s still gets three blanks,
    // five bytes in all.
    Check({
        {"char", F("%c%c%c", 'A', 0xE9, 0x20AC), "A\xC3\xA9\xE2\x82\xAC"},
        {"char width", F("%3c|%-3c|", 'x', 'y'), "  x|y  |"},
        {"string", F("[%s]", "abc"), "[abc]"},
        {"string width", F("%5s|%-5s|", "ab", "cd"), "   ab|cd   |"},
        {"width counts code points", F("%4s|", "\xC3\xA9"), "   \xC3\xA9|"},
        {"precision counts code points", F("%.2s", "\xC3\xA9\xC3\xA8\xC3\xAA"), "\xC3\xA9\xC3\xA8"},
        {"null string", F("%s", nothing), "(null)"},
        {"placeholders only with slots", F("%s", "%1 %%"), "%1 %%"},
        {"percent", F("100%%"), "100%"},
        {"unknown conversion", F("a%qb"), "ab"},
        {"lone percent at the end", F("a%"), "a"},
        {"utf-8 literal", F("\xE2\x82\xAC%d", 1), "\xE2\x82\xAC" "1"},
        {"broken literal", F("\xC3(x"), "?(x"},
    });
}

// Bytes that are no UTF-8 print as one "?" each, and the text after them,
// its line end included, is still written.
TEST(Format, MalformedBytesPrintAsQuestionMarksAndFormattingGoesOn) {
    // A sequence that begins well and breaks off gives a single mark: E2 82 before A prints one,
    // while the stray bytes BF 8A print two. Some literals are split because a \x escape swallows
    // every hex digit after it, so the b may not follow \x80 directly.
    Check({
        {"stray continuation byte", F("%s|%d\n", "a\x80" "b", 7), "a?b|7\n"},
        {"only a continuation byte", F("%s\n", "\x80"), "?\n"},
        {"two stray bytes", F("[%s]", "\xBF\x8A"), "[??]"},
        {"sequence cut short", F("%s!", "\xE2\x82" "A"), "?A!"},
        {"lead byte at the end", F("%s!", "x\xC3"), "x?!"},
        {"a zero spelt long", F("%s.", "\xC0\x80" "z"), "?z."},
        {"width counts each as one", F("%3s|", "\x80"), "  ?|"},
        {"precision counts each as one", F("%.2s|", "\x80\x80\x80"), "??|"},
        {"in the format itself", F("x\x80y%d\n", 5), "x?y5\n"},
        {"in a slot", F("%(%s)s", "\x80", "<%1>"), "<?>"},
    });
}

TEST(Format, FixedPointFloats) {
    // Without a precision the digits total eight: 123.456 has three before the point and gets five
    // after it, and 12345678.9 has no room left for a fraction. Rounding touches the last digit
    // only and stops at 9, so 0.26 gives 0.3 but 0.96 stays 0.9.
    Check({
        {"last digit rounded", F("%.1f", 0.26), "0.3"},
        {"no carry", F("%.1f", 0.96), "0.9"},
        {"clamped, not carried", F("%.3f", 0.9999), "0.999"},
        {"eight digits in all", F("%f", 123.456), "123.45600"},
        {"below one", F("%f", 0.26), "0.2600000"},
        {"e is f", F("%e", 1.5), F("%f", 1.5)},
        {"E g G are f", F("%E|%g|%G", 1.5, 1.5, 1.5), "1.5000000|1.5000000|1.5000000"},
        {"nan", F("%f %f", NAN, -NAN), "NaN NaN"},
        {"inf", F("%f %f %+f", INFINITY, -INFINITY, INFINITY), "Inf -Inf +Inf"},
        {"precision zero truncates", F("%.0f", 2.75), "2"},
        {"negative", F("%.2f", -1.5), "-1.50"},
        {"negative zero", F("%f", -0.0), "0.0000000"},
        {"plus", F("%+.1f", 2.0), "+2.0"},
        {"width", F("%8.2f|%-8.2f|", 3.14159, 3.14159), "    3.14|3.14    |"},
        {"zero pad after sign", F("%08.2f", -3.14159), "-0003.14"},
        {"eight integer digits", F("%f", 12345678.9), "12345678"},
        {"more integer digits", F("%f", 123456789.0), "123456789"},
        {"beyond 64 bits", F("%f", 1e20), "100000000000000000000"},
        {"long double", F("%Lf", static_cast<long double>(1.5)), "1.5000000"},
    });
    // The integer part of any double is exact.
    char want[400];
    // 1e300 has 301 digits, so the expected text comes from the C library. With more than eight
    // integer digits %f prints no point, hence %.0f on this side.
    std::snprintf(want, sizeof want, "%.0f", 1e300);
    EXPECT_EQ(F("%f", 1e300), want);
    // The minus sign stands in the format and the value is positive, which gives the same text as
    // the negative value below.
    std::snprintf(want, sizeof want, "-%.0f", 1.7976931348623157e308);
    EXPECT_EQ(F("%f", -1.7976931348623157e308), want);
}

TEST_F(FormatWithTexts, SlotsFillPlaceholders) {
    std::string big;
    for (int i = 0; i < 100; ++i) big += "\xC3\xA9";  // 200 bytes
    std::string cut;
    // A 64th character would bring the slot to 128 bytes, so this length fixes the limit: 126
    // bytes fit, 128 do not.
    for (int i = 0; i < 63; ++i) cut += "\xC3\xA9";  // 126 bytes: the slot ends on a code point
    // The directives in the brackets take their arguments first and fill slots 1 to 4; the text
    // with the placeholders, or its number for %S, is the argument after them. A fifth directive
    // fills no slot but still uses up its argument, otherwise the closing %d would print 5 instead
    // of 6.
    Check({
        {"one slot", F("%(%d)s", 3, "Lap %1 of 5"), "Lap 3 of 5"},
        {"two slots, any order", F("%(%s%s)s", "Ann", "Bob", "%2 beat %1 by 100%%"), "Bob beat Ann by 100%"},
        {"missing slots print nothing", F("%(%d)s", 7, "[%1][%2][%3][%4]"), "[7][][][]"},
        {"empty slot", F("%(%s%d)s", "", 2, "<%1|%2>"), "<|2>"},
        {"other placeholders print nothing", F("%(%d)s", 1, "a%xb%5c%"), "abc"},
        {"inner percent optional", F("%(d)s", 9, "%1"), "9"},
        {"inner flags and width", F("%(%5d%-3s)s", 42, "ab", "<%1|%2>"), "<   42|ab >"},
        {"four slots", F("%(%d%d%d%d)s", 1, 2, 3, 4, "%4%3%2%1"), "4321"},
        {"a fifth keeps the arguments in step", F("%(%d%d%d%d%d)s|%d", 1, 2, 3, 4, 5, "%1%4", 6), "14|6"},
        {"slot cut on a code point", F("%(%s)s", big.c_str(), "%1"), cut},
        {"slot text is not expanded again", F("%(%s)s", "%1", "<%1>"), "<%1>"},
        {"width over the whole text", F("%(%d)6s|", 5, "x%1"), "    x5|"},
        {"precision over the whole text", F("%(%s).3s", "abcdef", "<%1>"), "<ab"},
        {"unterminated list", F("%(%d", 5), ""},
        {"text number", F("%S", 6u), "Plain"},
        {"text number in another table", F("%S", 0x10007u), "Table one"},
        {"no text", F("[%S]", 0xFFFFFFFFu), "[]"},
        {"text number with slots", F("%(%d%s)S", 2, "3", 5u), "Lap 2 of 3"},
    });
}

TEST(Format, ReturnsCodePoints) {
    // The accented letter takes two bytes and the digit one, so a count of bytes would be 3.
    char buf[64];
    EXPECT_EQ(Format::Sprintf(buf, sizeof buf, "\xC3\xA9%d", 5), 2);
}

// Formats also come from files: the formatter knows the arguments it was
// given, and a directive without a suitable one prints its own text.
TEST(Format, DirectivesWithoutSuitableArgumentsPrintAsText) {
    const char* text = "abc";
    int target = 7;
    // An argument of the wrong kind is still consumed, so in "%d %s" the string y goes to %s. %n
    // consumes nothing, and the %d after it gets the 5. A misfit inside a slot list puts the
    // directive's own text in that slot; a list left without its text prints whole.
    Check({
        {"beyond the arguments", F("%s|%s|%d", "a"), "a|%s|%d"},
        {"none given", F("%s%s%s%s%s"), "%s%s%s%s%s"},
        {"a string for %d", F("%d%d%d%d", text), "%d%d%d%d"},
        {"a number for %s", F("[%s]", 5), "[%s]"},
        {"the wrong one is used up", F("%d %s", "x", "y"), "%d y"},
        {"a float for %d", F("%d", 1.5), "%d"},
        {"an integer for %f", F("%.1f", 2), "%.1f"},
        {"flags and width kept in the text", F("%-08.3lld|", "x"), "%-08.3lld|"},
        {"star without a number", F("%*d", "w", 5), "%*d"},
        {"star beyond the arguments", F("%.*f", 3), "%.*f"},
        {"n is never written", F("ab%n%d", 5), "ab%n5"},
        {"n takes no pointer", F("%n", &target), "%n"},
        {"n without arguments", F("%d%d%d%d%n"), "%d%d%d%d%n"},
        {"slot without its argument", F("%(%d%s)s", 1, "<%1|%2>"), "%(%d%s)s"},
        {"inner directive of the wrong kind", F("%(%d)s", "a", "<%1>"), "<%d>"},
        {"any pointer for p", F("%p", static_cast<const void*>(nullptr)), "0"},
        {"a string for p", F("%#p", reinterpret_cast<const char*>(0x10)), "0x10"},
    });
    // In C, %n would store a count through the pointer passed above; the old value shows that
    // nothing was written.
    EXPECT_EQ(target, 7);
}

// Integers keep the width they were passed at, as C's promotions give them.
TEST(Format, IntegersOfEveryWidthAndSignedness) {
    // A short is widened to int before formatting, so i16(-1) prints eight f's, and only the h
    // modifier cuts it back to four. 64-bit values keep their width without l: 5000000000 does not
    // fit in 32 bits and would come out changed.
    Check({
        {"-1 as unsigned", F("%u %x", -1, -1), "4294967295 ffffffff"},
        {"all ones as signed", F("%d", 0xFFFFFFFFu), "-1"},
        {"char", F("%d %c", char('A'), char('A')), "65 A"},
        {"short promoted", F("%x", i16(-1)), "ffffffff"},
        {"h cuts to 16 bits", F("%hx", -1), "ffff"},
        {"64 bits without l", F("%d %u", i64(-5000000000LL), u64(5000000000ULL)), "-5000000000 5000000000"},
        {"bool", F("%d%d", true, false), "10"},
        {"size_t", F("%u", size_t(12)), "12"},
        {"float promoted", F("%.2f", 0.25f), "0.25"},
        {"text number from a signed int", F("[%S]", -1), "[]"},
    });
}

TEST(Format, CutAtTheBufferSize) {
    std::string longText(300, 'a');
    char buf[64];
    // Returns Sprintf's count after checking that no byte from size onwards has lost its X. The
    // text stays in buf for the caller to compare.
    auto run = [&](size_t size, const char* format, auto... args) {
        std::memset(buf, 'X', sizeof buf);
        const i32 n = Format::Sprintf(buf, size, format, args...);
        for (size_t i = size; i < sizeof buf; ++i)
            if (buf[i] != 'X') ADD_FAILURE() << format << ": byte " << i << " overwritten";
        return n;
    };
    // The count is of what was written, not of what the whole text would have needed, as snprintf
    // would return: three digits and the terminator fill the four bytes.
    EXPECT_EQ(run(4, "%d", 123456), 3);
    EXPECT_STREQ(buf, "123");
    EXPECT_EQ(run(5, "ab\xE2\x82\xAC"), 2);  // the euro sign would need bytes 2..4
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(run(1, "abc"), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(run(8, "%100d", 1), 7);
    EXPECT_STREQ(buf, "       ");
    // Seven characters fit before the terminator, and the requested hundred decimals stop there.
    EXPECT_EQ(run(8, "%.100f", 0.5), 7);
    EXPECT_STREQ(buf, "0.50000");
    EXPECT_EQ(run(8, "%-50s|", "x"), 7);
    EXPECT_STREQ(buf, "x      ");
    EXPECT_EQ(run(8, "%s", longText.c_str()), 7);
    EXPECT_EQ(run(8, "%f", 1e300), 7);
    EXPECT_EQ(run(8, "%(%s)s", longText.c_str(), "%1%1"), 7);
    // Two euro signs take six of the seven bytes. The letter a would still fit in the seventh, but
    // once a character has been dropped nothing later may be written, or the text would have a
    // hole.
    EXPECT_EQ(run(8, "%c%c%c%c", 0x20AC, 0x20AC, 0x20AC, 'a'), 2);  // nothing after the first cut
    EXPECT_STREQ(buf, "\xE2\x82\xAC\xE2\x82\xAC");
    // Size 0 writes nothing at all.
    std::memset(buf, 'X', sizeof buf);
    // With no room even for a terminator the buffer must stay untouched.
    EXPECT_EQ(Format::Sprintf(buf, 0, "abc"), 0);
    EXPECT_EQ(buf[0], 'X');
}
