// How each kind of tweak variable reads value texts and prints itself.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/tweak/tweak_kinds.h"

namespace {

const char* const kStartModes[] = {"attract", "frontend", "game", "fish", "beast", "pinball", "cupid", nullptr};

// Builds a fresh variable of one kind in a known state.
using Factory = std::function<std::unique_ptr<TweakVar>()>;

// Starts at index 2, "game", which is the value that rows with unknown words expect to keep.
std::unique_ptr<TweakVar> MakeEnum() {
    return std::make_unique<TweakEnum>("tweaktest/kinds/mode", 2u, kStartModes);
}
std::unique_ptr<TweakVar> MakeBool() { return std::make_unique<TweakBool>("tweaktest/kinds/bool", false); }
std::unique_ptr<TweakVar> MakeBoolOn() { return std::make_unique<TweakBool>("tweaktest/kinds/bool", true); }
std::unique_ptr<TweakVar> MakeInt() { return std::make_unique<TweakInt>("tweaktest/kinds/int", 1, 0, 10); }
std::unique_ptr<TweakVar> MakeFloat() {
    return std::make_unique<TweakFloat>("tweaktest/kinds/float", 1.0f, -10.0f, 100.0f);
}
std::unique_ptr<TweakVar> MakeVec() { return std::make_unique<TweakVec3>("tweaktest/kinds/vec", 7.0f, 8.0f, 9.0f); }
std::unique_ptr<TweakVar> MakeArray() {
    return std::make_unique<TweakFloatArray>("tweaktest/kinds/array", 4u, -1.0f, 5.0f, std::initializer_list<f32>{0.5f});
}
// The size of 8 counts the terminator, so seven characters fit.
std::unique_ptr<TweakVar> MakeString() { return std::make_unique<TweakString>("tweaktest/kinds/string", 8u, "start"); }

struct TextCase {
    const char* what;
    // A maker and not a variable, so no state passes from row to row and building the table
    // creates no variables.
    Factory make;
    const char* text;
    const char* value;  // ToString afterwards
    const char* range;  // RangeString afterwards, or null to skip
};

// For enumerations and numbers, a clause in round brackets takes effect before the value is
// settled. "5 (0, 3)" sets the range to 0..3 and then clamps 5 to 3. "pinball (attract, frontend)"
// starts at index 5, steps to 6 and wraps round to 0, attract. A bool acts as an enumeration of
// two values, each with other spellings after semicolons. In the array's range text, 0..3 are the
// indexes of its 4 values.
const TextCase kTextCases[] = {
    // Enumerations: aliases, case, unknown words, allowed-value lists.
    {"enum word any case", MakeEnum, "Beast", "beast", nullptr},
    {"enum upper case", MakeEnum, "FRONTEND", "frontend", nullptr},
    {"enum unknown word keeps value", MakeEnum, "bogus", "game", "( attract, frontend, game, fish, beast, pinball, cupid )"},
    {"enum word must end", MakeEnum, "gamex", "game", nullptr},
    {"enum not allowed moves on, wrapping", MakeEnum, "pinball (attract, frontend)", "attract", "( attract, frontend )"},
    {"enum allowed list alone keeps an allowed index", MakeEnum, "(game, fish)", "game", "( game, fish )"},
    // On purpose the value never stays outside its allowed values, nor are
    // they emptied: a list alone that no longer allows the value moves it
    // on (not left where it was), and a list naming nothing known is
    // ignored (the allowed values are not cleared). Both keep a saved value
    // readable (docs/core.md).
    {"enum allowed list moves the value into it", MakeEnum, "(attract)", "attract", "( attract )"},
    {"enum list naming nothing is ignored", MakeEnum, "fish ()", "fish",
     "( attract, frontend, game, fish, beast, pinball, cupid )"},
    {"enum list of unknown words is ignored", MakeEnum, "(bogus)", "game", nullptr},
    {"enum empty text", MakeEnum, "", "game", nullptr},
    {"bool on", MakeBool, "on", "true", "( false;no;off;n;0, true;yes;on;y;1 )"},
    {"bool ON", MakeBool, "ON", "true", nullptr},
    {"bool yes", MakeBool, "yes", "true", nullptr},
    {"bool y", MakeBool, "y", "true", nullptr},
    {"bool 1", MakeBool, "1", "true", nullptr},
    {"bool off", MakeBoolOn, "off", "false", nullptr},
    {"bool False", MakeBoolOn, "False", "false", nullptr},
    {"bool 0", MakeBoolOn, "0", "false", nullptr},
    {"bool unknown keeps", MakeBoolOn, "maybe", "true", nullptr},
    {"bool only off allowed", MakeBool, "on (off)", "false", "( false;no;off;n;0 )"},
    // Integers: range clause, clamping, junk.
    {"int plain", MakeInt, "7", "7", "(0, 10)"},
    {"int range then clamp", MakeInt, "5 (0, 3)", "3", "(0, 3)"},
    {"int range without comma unchanged", MakeInt, "5 (4)", "5", "(0, 10)"},
    {"int above max", MakeInt, "20", "10", nullptr},
    {"int below min", MakeInt, "-5", "0", nullptr},
    {"int junk reads 0", MakeInt, "abc", "0", nullptr},
    {"int overflowing text", MakeInt, "99999999999", "10", nullptr},
    {"int min above max: min wins", MakeInt, "2 (5, 3)", "5", "(5, 3)"},
    // Floats: the float text and clamping.
    {"float 10", MakeFloat, "10", "10.0", "(-10.0, 100.0)"},
    {"float 0.5", MakeFloat, "0.5", "0.5", nullptr},
    {"float -3.25", MakeFloat, "-3.25", "-3.25", nullptr},
    {"float range clause", MakeFloat, "2 (0, 1.5)", "1.5", "(0.0, 1.5)"},
    {"float infinite text clamps", MakeFloat, "inf", "100.0", nullptr},
    {"float huge text clamps", MakeFloat, "1e300", "100.0", nullptr},
    {"float nan gives min", MakeFloat, "nan", "-10.0", nullptr},
    // Vectors: missing components kept, extra dropped, "#" stops.
    {"vec two of three", MakeVec, "(1, 2)", "(1.0, 2.0, 9.0)", ""},
    {"vec four given", MakeVec, "(1, -2.5, 3, 4)", "(1.0, -2.5, 3.0)", nullptr},
    {"vec stops at hash", MakeVec, "(1 # 2, 3)", "(1.0, 8.0, 9.0)", nullptr},
    {"vec no numbers", MakeVec, "()", "(7.0, 8.0, 9.0)", nullptr},
    // Float arrays: capacity, clamping each value, empty.
    {"array capacity 4 given 6", MakeArray, "[ 1, 2, 3, 4, 5, 6 ]", "[ 1.0, 2.0, 3.0, 4.0 ]", "(-1.0000000, 5.0000000, 0..3)"},
    {"array clamps each value", MakeArray, "[ 9, -9 ]", "[ 5.0, -1.0 ]", nullptr},
    {"array empty", MakeArray, "[ ]", "[ ]", nullptr},
    // Strings: cut to size - 1 characters.
    {"string plain", MakeString, "hello", "hello", ""},
    {"string cut to size", MakeString, "0123456789", "0123456", nullptr},
};

TEST(TweakKinds, ValueTexts) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, because a range clause stays with the variable after the value
        // is set. It is destroyed at the end of the pass, so two variables of one name are not
        // alive together.
        std::unique_ptr<TweakVar> var = c.make();
        var->SetFromText(c.text, false);
        EXPECT_EQ(var->Text(), c.value);
        if (c.range) {
            EXPECT_EQ(var->RangeText(), c.range);
        }
    }
}

// Gives the four shared blend factors distinct values for one test and puts the old ones back
// afterwards. The factors outlive the fixture, and BlendFactorsStartAtZero would fail if it ran
// after a test that left them changed.
class TweakBlend : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) m_saved[i] = Tweak::blendFactors[i];
        Tweak::blendFactors[Tweak::kBlendCa] = 0.25f;
        Tweak::blendFactors[Tweak::kBlendBt] = 0.5f;
        Tweak::blendFactors[Tweak::kBlendTh] = 0.75f;
        Tweak::blendFactors[Tweak::kBlendTr] = 1.0f;
    }
    void TearDown() override {
        for (int i = 0; i < 4; ++i) Tweak::blendFactors[i] = m_saved[i];
    }
    f32 m_saved[4];
};

TEST_F(TweakBlend, EachKeyAndKind) {
    // A number becomes from + (to - from) * factor: ca on 10 and 20 gives 10 + 10 * 0.25 = 12.5,
    // and bt on 1 and 4 gives 2.5, cut to 2 for an integer. Clamping comes after the blend, so 500
    // ends at 100. An enumeration or a string has nothing in between and takes the second value,
    // here even at 0.25.
    const TextCase cases[] = {
        {"ca", MakeFloat, "1 #! ca: 10 20", "12.5", nullptr},
        {"bt", MakeFloat, "1 #! bt: 10 20", "15.0", nullptr},
        {"th", MakeFloat, "1 #! th: 10 20", "17.5", nullptr},
        {"tr", MakeFloat, "1 #! tr: 10 20", "20.0", nullptr},
        {"key case ignored", MakeFloat, "1 #!CA 10 20", "12.5", nullptr},
        {"n means plain value", MakeFloat, "1 #! n 10 20", "1.0", nullptr},
        {"unknown key means plain value", MakeFloat, "1 #! xx 10 20", "1.0", nullptr},
        {"clause without key", MakeFloat, "3 #!", "3.0", nullptr},
        {"blend result clamped", MakeFloat, "1 #! tr 10 500", "100.0", nullptr},
        {"int truncated", MakeInt, "0 #! bt 1 4", "2", nullptr},
        {"vec bracketed values", MakeVec, "(0, 0, 0) #! bt (1, 2, 3) (5, 6, 7)", "(3.0, 4.0, 5.0)", nullptr},
        {"array bracketed values", MakeArray, "[ 0 ] #! bt [0, 2] [2, 4]", "[ 1.0, 3.0 ]", nullptr},
        {"enum takes second value", MakeEnum, "attract #! ca attract fish", "fish", nullptr},
        {"string takes second value", MakeString, "x #! ca first second", "second", nullptr},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TweakVar> var = c.make();
        var->SetFromText(c.text, false);
        EXPECT_EQ(var->Text(), c.value);
    }
}

TEST_F(TweakBlend, ParseBlendSplitsValues) {
    f32 factor = -1.0f;
    const char* from = nullptr;
    const char* to = nullptr;
    // A bracketed value stays whole although it holds a blank. The second value is everything
    // after the first, with its trailing blank.
    ASSERT_TRUE(TweakVar::ParseBlend("  #!  th: [1, 2] rest of line ", &factor, &from, &to));
    EXPECT_EQ(factor, 0.75f);
    EXPECT_STREQ(from, "[1, 2]");
    EXPECT_STREQ(to, "rest of line ");
    // False tells the caller to use the plain value: "n" asks for it, and "#" without "!" is no
    // blend clause.
    EXPECT_FALSE(TweakVar::ParseBlend("#! n 1 2", &factor, &from, &to));
    EXPECT_FALSE(TweakVar::ParseBlend("#", &factor, &from, &to));
    EXPECT_FALSE(TweakVar::ParseBlend("", &factor, &from, &to));

    // Over-long values are cut, never overrun.
    std::string longText = "#! ca " + std::string(2000, '1') + " " + std::string(2000, '2');
    ASSERT_TRUE(TweakVar::ParseBlend(longText.c_str(), &factor, &from, &to));
    // Each value is cut to 511 characters on its own. The rest of the first is skipped and does
    // not spill into the second.
    EXPECT_EQ(std::string(from), std::string(511, '1'));
    EXPECT_EQ(std::string(to), std::string(511, '2'));
}

TEST(TweakKinds, BlendFactorsStartAtZero) {
    for (f32 f : Tweak::blendFactors) EXPECT_EQ(f, 0.0f);
}

TEST(TweakKinds, FloatText) {
    // Small and large values are written out without an exponent, a whole number gets ".0", and
    // minus zero loses its sign. 0.9 is written as such, although the float nearest to it is
    // slightly smaller.
    const struct {
        f32 value;
        const char* text;
    } cases[] = {
        {1.0f, "1.0"},   {2.5f, "2.5"},         {0.25f, "0.25"},       {10.0f, "10.0"},     {0.5f, "0.5"},
        {-3.25f, "-3.25"}, {0.0f, "0.0"},        {100.0f, "100.0"},     {1e6f, "1000000.0"}, {0.000001f, "0.000001"},
        {1e-9f, "0.000000001"},  {-0.0f, "0.0"}, {0.9f, "0.9"}, {0.1f, "0.1"}, {-0.3f, "-0.3"},
        {1234.5677f, "1234.5677"}, {HUGE_VALF, "Inf"}, {-HUGE_VALF, "-Inf"}, {NAN, "NaN"},
    };
    for (const auto& c : cases) {
        char buffer[64];
        TweakVar::FormatFloat(c.value, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.text) << c.value;
    }
    char small[4];
    // Room for three characters and the terminator, so "123.5" ends after the 3.
    TweakVar::FormatFloat(123.5f, small, sizeof small);
    EXPECT_STREQ(small, "123");
    char huge[64];
    TweakVar::FormatFloat(3.4e38f, huge, sizeof huge);
    // The float nearest to 3.4e38 is a little smaller, and its own digits are written, so the text
    // starts with 3399 and not with 34.
    EXPECT_EQ(std::string(huge).substr(0, 4), "3399");
}

TEST(TweakKinds, TypedSettersClamp) {
    TweakInt i("tweaktest/kinds/setint", 50, 0, 10);  // a default may lie outside its range
    EXPECT_EQ(i.value, 50);
    i.Set(20);
    EXPECT_EQ(i.value, 10);
    i.Set(-3);
    EXPECT_EQ(i.value, 0);
    // With min above max no value is in range, and min wins: 4 gives 5.
    i.min = 5;
    i.max = 3;
    EXPECT_EQ(i.Clamp(4), 5);

    TweakFloat f("tweaktest/kinds/setfloat", 0.0f, -1.0f, 1.0f);
    f.Set(2.0f);
    EXPECT_EQ(f.value, 1.0f);
    // NaN compares false with both ends of a range, so the clamp has to treat it on purpose; the
    // result is min.
    f.Set(std::nanf(""));
    EXPECT_EQ(f.value, -1.0f);
    f.Set(0.25f);
    EXPECT_EQ(f.Get(), 0.25f);

    // Bit n of the mask allows value n. A value that is not allowed moves on to the next allowed
    // one: 2 goes to 3 and 4 to 6, while 99 is past the names and ends at 0.
    TweakEnum e("tweaktest/kinds/setenum", 0u, kStartModes, 0b1001011u);  // attract, frontend, fish, cupid
    e.Set(2u);
    EXPECT_EQ(e.index, 3u);
    e.Set(4u);
    EXPECT_EQ(e.index, 6u);
    e.Set(99u);
    EXPECT_EQ(e.index, 0u);
    // With nothing allowed the search still has to end, and it gives 0.
    e.mask = 0;
    EXPECT_EQ(e.FirstAllowedFrom(3), 0u);

    TweakBool b("tweaktest/kinds/setbool", false);
    b.Set(true);
    EXPECT_TRUE(b.Get());
    b.mask = 1;  // the hardware cannot do "on"
    // Only bit 0 is set, so true (index 1) moves on, wraps round and ends at false.
    b.Set(true);
    EXPECT_FALSE(b.Get());

    TweakFloatArray a("tweaktest/kinds/setarray", 2u, 0.0f, 1.0f);
    const f32 values[] = {0.5f, 3.0f, 0.25f};
    a.Set(values, 3);
    EXPECT_EQ(a.count, 2u);
    EXPECT_EQ(a.values[0], 0.5f);
    EXPECT_EQ(a.values[1], 1.0f);

    // The variable starts with the text it finds in this storage, which is declared first and so
    // outlives it.
    char storage[4] = "abc";
    TweakString s("tweaktest/kinds/setstring", storage, sizeof storage);
    EXPECT_STREQ(s.Get(), "abc");
    s.Set("wxyz");
    EXPECT_STREQ(s.Get(), "wxy");
}

TEST(TweakKinds, IndexOfAliases) {
    TweakBool b("tweaktest/kinds/alias", false);
    EXPECT_EQ(b.IndexOf("no"), 0);
    EXPECT_EQ(b.IndexOf("N"), 0);
    // A name may be followed by a blank and more text, but it has to be complete, so "ye" matches
    // nothing. Blanks in front are not skipped here.
    EXPECT_EQ(b.IndexOf("Yes please"), 1);
    EXPECT_EQ(b.IndexOf("ye"), -1);
    EXPECT_EQ(b.IndexOf(" yes"), -1);
    EXPECT_EQ(b.IndexOf(""), -1);
}

TEST(TweakKinds, OutOfRangeIndexPrintsNothing) {
    TweakEnum e("tweaktest/kinds/badindex", 0u, kStartModes);
    // The names end at index 6, so printing has to check the index before it looks up a name.
    e.index = 42;  // a direct write by the owner
    EXPECT_EQ(e.Text(), "");
}

TEST(TweakKinds, LockedAndModifiedFlags) {
    TweakInt i("tweaktest/kinds/flags", 1, 0, 10);
    EXPECT_EQ(i.flags, 0u);
    i.SetFromText("2", false);
    EXPECT_FALSE(i.IsModified());
    i.SetFromText("3", true);
    EXPECT_TRUE(i.IsModified());
    // The lock stops texts only: SetFromText leaves the 3 in place, while Set still changes the
    // value.
    i.Lock();
    i.SetFromText("4", true);
    EXPECT_EQ(i.value, 3);
    i.Set(5);  // the owner still can
    EXPECT_EQ(i.value, 5);
}

}  // namespace
