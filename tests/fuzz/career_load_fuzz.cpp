// Fuzz target of the career records' loads as the game makes them: the
// saved settings through SavedSettings::Load and a profile through
// PlayerProfile::Load, from a save file on disk, with the pop-ups a damaged
// or missing file raises answered, then saved back when the load changed
// the record (as the game does whenever a record differs from its last
// copy).
//
// Input: byte 0 picks the record (bit 0: the settings 0, the profile 1);
// byte 1 holds flags: bits 0 and 1 as for the career records' save files
// (tests/support/career_save_input.h: make the checksum right, cut the
// file), bit 2 keeps a damaged file (else it is overwritten), bit 3 asks
// before a missing profile is made, bit 4 leaves the file out. The rest
// changes a fresh record's save file in that format. A load must end
// (its callback called once), leave a record whose every text ends, and
// one that a save and a second load give back unchanged.
//
// Built with -DVELKOR_FUZZ_CAREER_LOAD and -fsanitize=fuzzer it is a
// libFuzzer target; the tests below replay tests/fuzz/corpus/career_load/,
// whose seeds the second test makes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "career/save_file.h"
#include "tests/career/career_fixture.h"
#include "tests/support/career_save_input.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"

namespace career_load_fuzz {

constexpr const char* kName = "Rider";

TempMounts& Folder() {
    static TempMounts* mounts = KeptTempMounts("fuzz_career_load");
    mounts->MakeCurrent();
    return *mounts;
}

int g_done = 0;
i32 g_result = -1;

// Loads the record of the kind from whatever is on disk now; the times its
// callback ran.
int LoadOnce(bool profile, bool confirm) {
    g_done = 0;
    g_result = -1;
    if (profile) {
        PlayerProfile& p = PlayerProfiles::Get(0);
        p.Load(
            [](void*, i32 result) {
                ++g_done;
                g_result = result;
            },
            nullptr, confirm);
    } else {
        SavedSettings::Load([](void*) { ++g_done; }, nullptr);
    }
    return g_done;
}

template <typename Bytes>
std::unique_ptr<Bytes> EncodedNow() {
    auto bytes = std::make_unique<Bytes>();
    if constexpr (std::is_same_v<Bytes, ProfileBytes::Bytes>) {
        ProfileBytes::Encode(PlayerProfiles::Get(0).record, bytes->data());
    } else {
        SavedSettings::Encode(SavedSettings::game.record, bytes->data());
    }
    return bytes;
}

std::string Problem(bool profile, bool confirm) {
    const SavedSettings::Record& settings = SavedSettings::game.record;
    for (const auto& name : settings.recentNames) {
        if (!std::memchr(name, 0, sizeof name)) return "a recent name does not end";
    }
    for (const SavedSettings::Table* tables : {settings.scores, settings.times}) {
        for (u32 c = 0; c < SettingsLayout::kCircuitCount; ++c) {
            for (const SavedSettings::TableEntry& e : tables[c]) {
                if (!std::memchr(e.name, 0, sizeof e.name)) return "a table's name does not end";
            }
        }
    }
    if (profile && !std::memchr(PlayerProfiles::Get(0).record.name, 0, sizeof PlayerProfiles::Get(0).record.name)) {
        return "the profile's name does not end";
    }
    // What was loaded saves and loads again as it is (a damaged file the
    // player kept is not written over).
    if (profile && g_result == SaveFile::kLoaded) {
        PlayerProfiles::Get(0).Save();
        const auto before = EncodedNow<ProfileBytes::Bytes>();
        if (LoadOnce(true, confirm) != 1) return "a second load of the saved profile did not end";
        if (*EncodedNow<ProfileBytes::Bytes>() != *before) return "the saved profile loads back different";
    } else if (!profile && !SavedSettings::game.doNotSave) {
        SavedSettings::Save();
        const auto before = EncodedNow<SavedSettings::Bytes>();
        if (LoadOnce(false, confirm) != 1) return "a second load of the saved settings did not end";
        if (*EncodedNow<SavedSettings::Bytes>() != *before) return "the saved settings load back different";
    }
    return "";
}

bool FuzzOne(const u8* data, size_t size) {
    if (size < 2) return false;
    TempMounts& folder = Folder();
    const bool profile = (data[0] & 1) != 0;
    const u8 flags = data[1];
    const bool confirm = (flags & 8) != 0;
    std::filesystem::remove_all(folder.Folder() / "save");
    std::filesystem::create_directories(folder.Folder() / "save");
    if (!(flags & 16)) {
        const std::vector<u8> file = TestSupport::ChangedSaveFile(profile, flags, data + 2, size - 2);
        const std::string path = profile ? std::string("save/Player ") + kName + "/profile" : "save/settings";
        folder.Put(path, std::string(file.begin(), file.end()));
    }

    Text::SetLookupHook(CareerTest::Texts);
    ScreenStack::SetAlertHandler(CareerTest::ScriptedAnswer);
    CareerTest::g_answers.clear();
    CareerTest::g_alerts.clear();
    // A damaged file is overwritten (0) or kept (1); a missing profile made.
    CareerTest::g_answers = {(flags & 4) ? 1 : 0, 0, (flags & 4) ? 1 : 0, 0};
    SavedSettings::Create();
    for (i32 i = 0; i < PlayerProfiles::kCount; ++i) PlayerProfiles::Get(i).Reset(0);
    PlayerProfile& p = PlayerProfiles::Get(0);
    p.inUse = 1;
    p.SetNameAndFolder(kName);

    const int done = LoadOnce(profile, confirm);
    std::string problem = done == 1 ? "" : "the load did not end with one call of its callback";
    if (problem.empty()) problem = Problem(profile, confirm);

    SavedSettings::Create();
    for (i32 i = 0; i < PlayerProfiles::kCount; ++i) PlayerProfiles::Get(i).Reset(0);
    Text::SetLookupHook(nullptr);
    ScreenStack::SetAlertHandler(nullptr);
    TestSupport::FuzzAbortOn(problem);
    return CareerTest::g_alerts.empty();
}

TEST(CareerLoadFuzz, TheCorpusLoadsIntoWholeRecords) {
    // Taken: loaded without a pop-up.
    const TestSupport::Replayed r = TestSupport::ReplayCorpus(
        "career_load", [](const std::vector<u8>& in) { return FuzzOne(in.data(), in.size()); }, "damaged_");
    EXPECT_GE(r.files, 10);
    EXPECT_GE(r.taken, 4);
}

std::vector<u8> Seed(u8 record, u8 flags, const std::vector<u8>& changes = {}) {
    std::vector<u8> seed(2 + changes.size());
    seed[0] = record;
    seed[1] = flags;
    std::copy(changes.begin(), changes.end(), seed.begin() + 2);
    return seed;
}

// A change: offset, then the bytes written there.
std::vector<u8> Change(u32 offset, const std::vector<u8>& bytes) {
    std::vector<u8> out{u8(offset), u8(offset >> 8), u8(offset >> 16), u8(offset >> 24), u8(bytes.size())};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    constexpr u8 kSettings = 0, kProfile = 1;
    constexpr u8 kFix = 1, kCut = 2, kKeep = 4, kAsk = 8, kMissing = 16;
    const std::vector<u8> ones(200, 0xFF);
    const std::vector<u8> cutAt100 = {100, 0, 0, 0};
    return {
        {"good_settings", Seed(kSettings, kFix)},
        {"good_profile", Seed(kProfile, kFix)},
        {"good_settings_texts_without_ends", Seed(kSettings, kFix, Change(6 + 9000, ones))},
        {"good_profile_texts_without_ends", Seed(kProfile, kFix, Change(6, ones))},
        {"good_settings_missing", Seed(kSettings, kMissing)},
        {"missing_profile_asked", Seed(kProfile, kMissing | kAsk)},
        {"damaged_settings_kept", Seed(kSettings, kKeep, Change(50, {1}))},
        {"damaged_settings_overwritten", Seed(kSettings, 0, Change(50, {1}))},
        {"damaged_profile_kept", Seed(kProfile, kKeep, Change(50, {1}))},
        {"damaged_profile_overwritten", Seed(kProfile, 0, Change(50, {1}))},
        {"damaged_settings_cut", Seed(kSettings, kFix | kCut, cutAt100)},
        {"damaged_profile_wrong_kind", Seed(kProfile, kFix, Change(0, {14, 0}))},
    };
}

TEST(CareerLoadFuzz, TheCorpusHoldsTheSeeds) { TestSupport::ExpectCorpusHoldsSeeds("career_load", Seeds()); }

}  // namespace career_load_fuzz

#ifdef VELKOR_FUZZ_CAREER_LOAD
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    career_load_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
