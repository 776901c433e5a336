// The replay's default name: the rider part, the cut to 63 bytes at a
// character boundary, the file-safe characters and the copy suffixes.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "hud/replay_name.h"
#include "tests/hud/race_screens_fixture.h"

namespace replay_name_test {

// Every byte one unit wide.
f32 Bytes(const char* text) { return f32(std::strlen(text)); }

// Parts passes Saved as the name's exists check, so the strings in this set are the names that
// count as taken. The set outlives a test, which is why the tests that build names set or clear it
// first.
std::set<std::string> g_saved;
bool Saved(const char* name) { return g_saved.count(name) > 0; }

// Fills in every field, so a test changes only the one it is about. With nothing changed, "Kai"
// gives "Kai, Harbour Loop, 13 December".
ReplayUi::NameParts Parts(const char* name, const char* second = "") {
    ReplayUi::NameParts p;
    p.name = name;
    p.secondName = second;
    p.circuit = "Harbour Loop";
    p.day = 13;
    p.month = "December";
    p.width = Bytes;
    p.exists = Saved;
    return p;
}

TEST(ReplayName, NamePartCircuitAndDay) {
    g_saved.clear();
    struct Case {
        const char* name;
        const char* second;
        const char* expected;
    } cases[] = {
        {"Kai", "", "Kai, Harbour Loop, 13 December"},
        {"Aleksandra", "Aleks", "Aleks, Harbour Loop, 13 December"},
        {"Aleksandra", "Aleksandra", "Alek., Harbour Loop, 13 December"},
        {"", "", "Harbour Loop, 13 December"},  // a race without a bike
        {"A/B\tC", "", "A_B_C, Harbour Loop, 13 December"},
    };
    // With one unit to a byte, the five units of "Aleks" fit whole as the second name. When the
    // second name is "Aleksandra" as well, it is shortened to four letters and a dot, again five
    // units. An empty name takes its comma with it, and the slash and the tab each become an
    // underscore.
    for (const Case& c : cases) {
        char out[ReplayUi::kNameSize];
        ReplayUi::BuildNameFrom(Parts(c.name, c.second), out);
        EXPECT_STREQ(out, c.expected) << c.name;
    }
}

TEST(ReplayName, CutTo63BytesAtACharacterBoundaryTailIncluded) {
    g_saved.clear();
    ReplayUi::NameParts p = Parts("Kai");
    // A circuit of two-byte characters that overflows the buffer.
    std::string circuit;
    // 40 characters of two bytes make 80 bytes, so the circuit alone passes the limit and the day
    // after it is cut off too.
    for (int i = 0; i < 40; ++i) circuit += "\xC3\xA9";
    p.circuit = circuit.c_str();
    char out[ReplayUi::kNameSize];
    ReplayUi::BuildNameFrom(p, out);
    EXPECT_LE(std::strlen(out), 63u);
    // A character that straddles the limit is dropped whole, which costs at most one byte. Here
    // "Kai, " takes 5 bytes and 29 characters take 58, which makes 63.
    EXPECT_GE(std::strlen(out), 62u);
    // Ends on a whole character.
    const size_t n = std::strlen(out);
    // 0xC3 is the first byte of the pair, so a name ending in it would hold half a character.
    EXPECT_NE(static_cast<unsigned char>(out[n - 1]), 0xC3);
}

TEST(ReplayName, AnExistingNameGetsSuffixesTwoThenThree) {
    g_saved = {"Kai, Harbour Loop, 13 December", "Kai, Harbour Loop, 13 December (2)"};
    char out[ReplayUi::kNameSize];
    ReplayUi::BuildNameFrom(Parts("Kai"), out);
    EXPECT_STREQ(out, "Kai, Harbour Loop, 13 December (3)");
    // With "(2)" free again but the plain name still taken, the lowest free number is used.
    g_saved.erase("Kai, Harbour Loop, 13 December (2)");
    ReplayUi::BuildNameFrom(Parts("Kai"), out);
    EXPECT_STREQ(out, "Kai, Harbour Loop, 13 December (2)");
    // A long name keeps its suffix whole: the name part gives way.
    std::string circuit(70, 'x');
    ReplayUi::NameParts p = Parts("Kai");
    p.circuit = circuit.c_str();
    g_saved.clear();
    ReplayUi::BuildNameFrom(p, out);
    // The cut name is saved exactly as it was built, so the second build collides with it and must
    // give up bytes for the four of " (2)".
    g_saved.insert(out);
    ReplayUi::BuildNameFrom(p, out);
    EXPECT_LE(std::strlen(out), 63u);
    EXPECT_EQ(std::string(out).substr(std::strlen(out) - 4), " (2)") << out;
    g_saved.clear();
}

class ReplayNameBike : public HudTest::RaceScreensTest {};

TEST_F(ReplayNameBike, TheLocalPlayersBikeElseTheFirstElseNone) {
    EXPECT_EQ(ReplayUi::NamedBike(), &bikes_[0]);
    entrants_[0].kind = kEntrantComputer;
    AddBike(2, kEntrantLocalPlayer);
    EXPECT_EQ(ReplayUi::NamedBike(), &bikes_[2]);
    // No local player is left, so the choice falls back to the first bike.
    entrants_[2].kind = kEntrantComputer;
    EXPECT_EQ(ReplayUi::NamedBike(), &bikes_[0]);
    Bikes::count = 0;
    EXPECT_EQ(ReplayUi::NamedBike(), nullptr);
}

}  // namespace replay_name_test
