// The saved records' bytes against a fixture writer that knows nothing of
// the game's code (tests/career/record_fixture.py): a new game's settings
// record and a fresh profile, every default, byte for byte as saved.
#include <cstdlib>
#include <string>

#include "career/profile_record.h"
#include "career_fixture.h"

namespace {

using CareerTest::Fixture;

// Runs the fixture writer ("settings" or "profile SEED"); the file it
// wrote, or "" when it failed.
std::string FixtureFile(const TempMounts& mounts, const std::string& kind, const std::string& extra = "") {
    const std::filesystem::path out = mounts.Folder() / "fixture.bin";
    const std::string command = std::string("python3 '") + VELKOR_SOURCE_DIR + "/tests/career/record_fixture.py' " +
                                kind + " '" + out.string() + "' " + extra;
    if (std::system(command.c_str()) != 0) return "";
    return mounts.Get("fixture.bin");
}

// The first differing byte, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return "offset " + std::to_string(i) + " (record offset " + std::to_string(i - 6) + "): " +
                   std::to_string(u8(a[i])) + " against " + std::to_string(u8(b[i]));
        }
    }
    return "";
}

class RecordLayout : public Fixture {};

TEST_F(RecordLayout, ANewGamesSettingsRecordIsTheFixtureWritersByteForByte) {
    SavedSettings::game.loaded = 1;
    ASSERT_TRUE(SavedSettings::Save());
    const std::string ours = Mounts().Get("save/settings");
    const std::string theirs = FixtureFile(Mounts(), "settings");
    ASSERT_EQ(theirs.size(), 2u + 4 + SettingsLayout::kSize + 4);
    EXPECT_EQ(FirstDifference(ours, theirs), "");
}

TEST_F(RecordLayout, AFreshProfileIsTheFixtureWritersByteForByte) {
    for (u64 seed : {0ull, 0x1234567890ABCDEFull}) {
        RiderStats::nationalityDraws.state = seed;
        PlayerProfile& profile = PlayerProfiles::Get(2);
        profile.Reset(0);
        profile.inUse = 1;
        profile.SetFolder("save(noassert)|Player Fresh");
        std::filesystem::create_directories(SaveFolder() / "Player Fresh");
        ASSERT_TRUE(profile.Save());
        const std::string ours = Mounts().Get("save/Player Fresh/profile");
        const std::string theirs = FixtureFile(Mounts(), "profile", std::to_string(seed));
        ASSERT_EQ(theirs.size(), 2u + 4 + ProfileLayout::kSize + 4) << seed;
        EXPECT_EQ(FirstDifference(ours, theirs), "") << seed;
    }
    RiderStats::nationalityDraws.state = 0;
}

// Whatever the bytes, decoding and encoding again gives the same bytes: no
// field is lost or moved on the way.
TEST_F(RecordLayout, EveryByteSurvivesDecodingAndEncoding) {
    auto settingsIn = std::make_unique<SavedSettings::Bytes>();
    auto profileIn = std::make_unique<ProfileBytes::Bytes>();
    u32 x = 12345;
    for (u8& b : *settingsIn) b = u8((x = x * 1103515245u + 12345u) >> 24);
    for (u8& b : *profileIn) b = u8((x = x * 1103515245u + 12345u) >> 24);
    // The gaps of the layouts hold zeros, as the encoders write them.
    auto settingsGaps = std::make_unique<SavedSettings::Bytes>();
    auto profileGaps = std::make_unique<ProfileBytes::Bytes>();
    {
        auto zero = std::make_unique<SavedSettings::Record>();
        auto ones = std::make_unique<SavedSettings::Bytes>();
        ones->fill(0xFF);
        SavedSettings::Decode(ones->data(), zero.get());
        SavedSettings::Encode(*zero, settingsGaps->data());  // 0xFF where a field is, 0 in gaps
        auto profile = std::make_unique<ProfileRecord>();
        auto profileOnes = std::make_unique<ProfileBytes::Bytes>();
        profileOnes->fill(0xFF);
        ProfileBytes::Decode(profileOnes->data(), profile.get());
        ProfileBytes::Encode(*profile, profileGaps->data());
    }
    for (size_t i = 0; i < settingsIn->size(); ++i) (*settingsIn)[i] &= (*settingsGaps)[i];
    for (size_t i = 0; i < profileIn->size(); ++i) (*profileIn)[i] &= (*profileGaps)[i];

    auto settings = std::make_unique<SavedSettings::Record>();
    auto settingsOut = std::make_unique<SavedSettings::Bytes>();
    SavedSettings::Decode(settingsIn->data(), settings.get());
    SavedSettings::Encode(*settings, settingsOut->data());
    EXPECT_TRUE(*settingsOut == *settingsIn);

    auto profile = std::make_unique<ProfileRecord>();
    auto profileOut = std::make_unique<ProfileBytes::Bytes>();
    ProfileBytes::Decode(profileIn->data(), profile.get());
    ProfileBytes::Encode(*profile, profileOut->data());
    EXPECT_TRUE(*profileOut == *profileIn);

    // The gaps are where the layouts leave room: the settings record has
    // none, a profile has its padding and unused words.
    size_t settingsGapBytes = 0, profileGapBytes = 0;
    for (u8 b : *settingsGaps) settingsGapBytes += b == 0;
    for (u8 b : *profileGaps) profileGapBytes += b == 0;
    EXPECT_EQ(settingsGapBytes, 0u);
    // Two padding bytes in each of the 17 x 3 + 6 best-time and best-score
    // records; 121..123, 754..755, 772..779, 786..787 and the four bytes
    // after the progress words.
    EXPECT_EQ(profileGapBytes, 2u * (17 * 3 + 6) + 3 + 2 + 8 + 2 + 4);
}

}  // namespace
