// Profiles on real files: sign-on, loading and saving, new and copied
// profiles, the list of saved profiles and deleting a profile's folder, and
// the signed-on player's pad bindings at work on a game controller.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "career/player_settings.h"
#include "career/profile_folders.h"
#include "career/record_bytes.h"
#include "career_fixture.h"
#include "core/input/controller_record.h"
#include "core/input/pads.h"
#include "core/shell/app.h"
#include "platform/input/virtual_controller.h"
#include "tests/support/tweak_values_guard.h"

namespace {

namespace fs = std::filesystem;
using CareerTest::FileBytes;
using CareerTest::Fixture;

// Takes player profiles from sign-on to file and back in the fixture's save folder. A test either
// signs players on, which makes missing files, or first plants a file with PutProfile; it then
// changes a loaded record, saves and looks at the bytes on disk. SignOn has to fill the places
// before LoadAll reads their files and brings bad values into range. The places in PlayerProfiles
// and the scoreboards in SavedSettings are global, and a load changes both. A second fixture adds
// a virtual controller to see the bindings work.
class ProfileFiles : public Fixture {
protected:
    // A missing file reads as an empty string, and the tests of profiles that must not be made
    // rely on that.
    std::string ProfileFile(const std::string& name) const {
        return FileBytes(Mounts(), "save/Player " + name + "/profile");
    }
    // Signs the named players on and loads them.
    void SignOnAndLoad(std::vector<const char*> names) {
        // The places not named are filled with null, which leaves them free, while an empty name
        // signs on a guest. The two must not be exchanged.
        names.resize(PlayerProfiles::kCount, nullptr);
        PlayerProfiles::SignOn(names.data(), 0);
        loaded_ = 0;
        // The callback is a plain function, so the fixture travels as its argument. The count has
        // to be 1 straight afterwards: loading finishes before LoadAll returns, and it reports
        // once for all players together, not once for each.
        PlayerProfiles::LoadAll([](void* self) { ++static_cast<ProfileFiles*>(self)->loaded_; }, this);
        ASSERT_EQ(loaded_, 1);
    }
    // Gives the record's bytes alone; what a save file has before and after them is added in
    // PutProfile.
    static std::string RecordBytesOf(const ProfileRecord& record) {
        auto bytes = std::make_unique<ProfileBytes::Bytes>();
        ProfileBytes::Encode(record, bytes->data());
        return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    // Plants a file without going through the profile's own saving. The bytes around the record
    // are well formed, so a record with bad values gets as far as the range checks and is not
    // turned away as damaged.
    void PutProfile(const std::string& name, const ProfileRecord& record) {
        Mounts().Put("save/Player " + name + "/profile",
                     CareerTest::SaveFileAround(ProfileLayout::kSaveKind, RecordBytesOf(record)));
    }
    std::vector<std::string> Listed() {
        PlayerProfiles::ListEntry list[PlayerProfiles::kListSize];
        // The result tells whether there were more folders than the list has room for; it is kept
        // so that a test can check it after the names.
        more_ = PlayerProfiles::Enumerate(list);
        std::vector<std::string> names;
        for (const auto& e : list) {
            if (!e.present) continue;
            EXPECT_TRUE(RecordBytes::IsTerminated(e.name));
            names.emplace_back(e.name);
        }
        // The order in which a folder gives its entries is not fixed, so the names are sorted
        // before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    int loaded_ = 0;
    bool more_ = false;
};

TEST_F(ProfileFiles, SignedOnPlayersAreLoadedSavedWhenChangedAndListed) {
    // Place 1 stays free between a named player and a guest, so the active list has to close the
    // gap and hold 0 and 2.
    SignOnAndLoad({"Ann", nullptr, ""});
    EXPECT_EQ(PlayerProfiles::activeCount, 2);
    EXPECT_EQ(PlayerProfiles::active[0], 0);
    EXPECT_EQ(PlayerProfiles::active[1], 2);
    PlayerProfile& ann = PlayerProfiles::Get(0);
    EXPECT_STREQ(ann.folder, "save(noassert)|Player Ann");
    EXPECT_STREQ(PlayerProfiles::Get(2).record.name, "Player");  // the only guest: no number
    EXPECT_EQ(PlayerProfiles::Get(2).guest, 1);
    // The missing file was written; the player is the most recent name.
    const std::string first = ProfileFile("Ann");
    // Two bytes and then four come before the record, and four after it, which puts the record's
    // first byte at 6.
    ASSERT_EQ(first.size(), 2u + 4 + ProfileLayout::kSize + 4);
    EXPECT_STREQ(SavedSettings::game.record.recentNames[0], "Ann");
    EXPECT_EQ(Listed(), std::vector<std::string>{"Ann"});

    PlayerProfiles::SaveAll();  // nothing changed
    EXPECT_EQ(ProfileFile("Ann"), first);
    ann.record.bestTimes[3].time = 1234;
    ann.record.rumble = 9;
    PlayerProfiles::ForEachLocal();
    EXPECT_NE(ProfileFile("Ann"), first);
    EXPECT_FALSE(fs::exists(SaveFolder() / "Player Player"));  // guests are never saved

    // Signed on again, the profile reads back what was saved.
    SignOnAndLoad({nullptr, "Ann"});
    EXPECT_EQ(PlayerProfiles::Get(1).record.bestTimes[3].time, 1234);
    EXPECT_EQ(PlayerProfiles::Get(1).record.rumble, 9);
    EXPECT_FALSE(PlayerProfiles::Get(1).Changed());
}

TEST_F(ProfileFiles, SignOnNamesGuestsAndChecksTheModesPlayerCount) {
    const char* twoGuests[4] = {"", nullptr, "", nullptr};
    EXPECT_EQ(PlayerProfiles::SignOn(twoGuests, 0), PlayerProfiles::SignOnResult::kNoSaveWarning);
    EXPECT_STREQ(PlayerProfiles::Get(0).record.name, "Player 1");
    EXPECT_STREQ(PlayerProfiles::Get(2).record.name, "Player 2");
    // The slot is not the place: the guest in place 2 is the second to sign on and gets 1.
    EXPECT_EQ(PlayerProfiles::Get(2).slot, 1);
    // An empty folder is what keeps a profile from being written, for guests here and for a
    // damaged file that is kept.
    EXPECT_EQ(PlayerProfiles::Get(0).folder[0], 0);
    EXPECT_EQ(PlayerProfiles::SignOn(twoGuests, PlayerProfiles::kSignOnOnePlayer),
              PlayerProfiles::SignOnResult::kNeedOnePlayer);
    const char* one[4] = {"Ann", nullptr, nullptr, nullptr};
    EXPECT_EQ(PlayerProfiles::SignOn(one, PlayerProfiles::kSignOnTwoPlayers),
              PlayerProfiles::SignOnResult::kNeedTwoPlayers);
    EXPECT_EQ(PlayerProfiles::SignOn(one, PlayerProfiles::kSignOnOnePlayer), PlayerProfiles::SignOnResult::kSignedOn);
    // With saving switched off there is nothing to warn the guests about, so the same two sign on
    // with the plain result.
    Tweak::ApplyLine("load/do_save=off", false, false);
    EXPECT_EQ(PlayerProfiles::SignOn(twoGuests, 0), PlayerProfiles::SignOnResult::kSignedOn);
    PlayerProfiles::SignOffAll(nullptr, nullptr);
    EXPECT_EQ(PlayerProfiles::activeCount, 0);
    EXPECT_EQ(PlayerProfiles::Get(0).inUse, 0);
}

TEST_F(ProfileFiles, ALoadFixesTheSeasonsEntriesOfThePlayerToItsIndex) {
    auto record = std::make_unique<ProfileRecord>();
    record->SetDefaults(&RiderStats::nationalityDraws);
    RecordBytes::SetText(record->name, "Ann");
    // The key holds the player's place in its low 16 bits and the season slot above them: 0 | 4 <<
    // 16 is 262144, saved from place 0.
    record->seasons[4].standings[2][7] = StandingsEntry{0 | 4 << 16, StandingsEntry::kPlayerRider, 25};
    record->seasons[4].results[0][0] = StandingsEntry{3, StandingsEntry::kRosterRider, 5000};
    PutProfile("Ann", *record);
    SignOnAndLoad({nullptr, nullptr, nullptr, "Ann"});
    const Season& season = PlayerProfiles::Get(3).record.seasons[4];
    // Loaded into place 3, the low half must become 3 while the season slot above it stays 4. A
    // stale 0 would give the result to whoever sits in place 0.
    EXPECT_EQ(season.standings[2][7].PlayerIndex(), 3);
    EXPECT_EQ(season.standings[2][7].SeasonSlot(), 4);
    EXPECT_EQ(season.results[0][0].key, 3);
}

TEST_F(ProfileFiles, ALoadPostsOnlyTheResultsTheProfileHolds) {
    // Every table full of real entries: a posted empty result would push
    // the last of them out.
    SavedSettings::Record& boards = SavedSettings::game.record;
    for (u32 c = 0; c < SettingsLayout::kCircuitCount; ++c) {
        for (u32 i = 0; i < SettingsLayout::kTableEntries; ++i) {
            const std::string name = "R" + std::to_string(i);
            RecordBytes::SetText(boards.times[c][i].name, name.c_str());
            // Times rise from 3000 and scores fall from 10000 in steps of 100, so both tables
            // start in rank order and a new result has one clear place.
            boards.times[c][i].value = 3000 + 100 * i32(i);
            RecordBytes::SetText(boards.scores[c][i].name, name.c_str());
            boards.scores[c][i].value = 10000 - 100 * i32(i);
        }
    }
    auto before = std::make_unique<SavedSettings::Record>(boards);
    auto record = std::make_unique<ProfileRecord>();
    record->SetDefaults(&RiderStats::nationalityDraws);
    RecordBytes::SetText(record->name, "Ann");
    // 1234 beats the best time of 3000 and takes rank 0, which pushes R19 out and leaves R18 last.
    // The score of 9950 falls between 10000 and 9900 and takes rank 1.
    record->bestTimes[3].time = 1234;
    record->bestScores[5].score = 9950;
    PutProfile("Ann", *record);
    SignOnAndLoad({"Ann"});

    for (u32 c = 0; c < SettingsLayout::kCircuitCount; ++c) {
        // Circuit 3 is passed over for its times only. Its scores must stay as they were, since
        // the profile holds no score there, and circuit 5 is the other way round.
        if (c != 3) {
            EXPECT_EQ(boards.times[c], before->times[c]) << "times of circuit " << c;
        }
        if (c != 5) {
            EXPECT_EQ(boards.scores[c], before->scores[c]) << "scores of circuit " << c;
        }
    }
    EXPECT_STREQ(boards.times[3][0].name, "Ann");
    EXPECT_EQ(boards.times[3][0].value, 1234);
    EXPECT_STREQ(boards.times[3][19].name, "R18");
    EXPECT_STREQ(boards.scores[5][1].name, "Ann");
    EXPECT_EQ(boards.scores[5][1].value, 9950);
}

TEST_F(ProfileFiles, ADamagedProfileKeptIsNeverWrittenOver) {
    Mounts().Put("save/Player Ann/profile", "damaged");
    // Alerts are answered from this list with the number of a choice, so the test never waits for
    // a player.
    CareerTest::g_answers = {1};  // keep
    SignOnAndLoad({"Ann"});
    ASSERT_EQ(CareerTest::g_alerts.size(), 1u);
    EXPECT_EQ(CareerTest::g_alerts[0], "Damaged: Profile Ann");
    PlayerProfile& ann = PlayerProfiles::Get(0);
    EXPECT_EQ(ann.folder[0], 0);
    // The record is changed on purpose: a save that asked only whether it had changed would now
    // write over the damaged file.
    ann.record.bestTimes[0].time = 5;
    PlayerProfiles::SaveAll();
    EXPECT_EQ(ProfileFile("Ann"), "damaged");
}

TEST_F(ProfileFiles, AskedAboutAMissingFileNoLeavesItUnmade) {
    PlayerProfile& p = PlayerProfiles::Get(0);
    // The place is filled by hand in place of SignOn, so that Load can be called alone. Its last
    // argument, true, makes it ask before it creates a missing file.
    p.inUse = 1;
    p.SetNameAndFolder("Ann");
    struct Outcome {
        int calls = 0;
        i32 result = -1;
    } outcome;
    CareerTest::g_answers = {1};  // no
    p.Load([](void* o, i32 result) {
        ++static_cast<Outcome*>(o)->calls;
        static_cast<Outcome*>(o)->result = result;
    }, &outcome, true);
    EXPECT_EQ(outcome.calls, 1);
    // A refusal still calls back, once, with a result other than 0; a caller that waits for the
    // load is not left waiting.
    EXPECT_NE(outcome.result, 0);
    EXPECT_EQ(CareerTest::g_alerts, std::vector<std::string>{"Make Profile Ann?"});
    EXPECT_EQ(ProfileFile("Ann"), "");
    CareerTest::g_answers = {0};  // yes
    p.Load([](void* o, i32 result) { static_cast<Outcome*>(o)->result = result; }, &outcome, true);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_NE(ProfileFile("Ann"), "");
}

// A save that fails must not count as done: the record stays changed and
// the next save writes it.
TEST_F(ProfileFiles, AFailedWriteIsTriedAgainByTheNextSave) {
    SignOnAndLoad({"Ann"});
    const std::string before = ProfileFile("Ann");
    PlayerProfile& ann = PlayerProfiles::Get(0);
    ann.record.bestScores[1].score = 300;
    // A folder under the temporary file's name stops the save from opening that file, which makes
    // the write fail on any system.
    fs::create_directories(SaveFolder() / "Player Ann" / "profile.tmp");
    EXPECT_FALSE(ann.SaveIfChanged());
    EXPECT_TRUE(ann.Changed());
    // The old file is still whole, as the new bytes go to the temporary name first.
    EXPECT_EQ(ProfileFile("Ann"), before);
    fs::remove(SaveFolder() / "Player Ann" / "profile.tmp");
    PlayerProfiles::SaveAll();
    EXPECT_NE(ProfileFile("Ann"), before);
    EXPECT_FALSE(ann.Changed());
}

// A profile edited by hand with a good checksum: texts without their
// terminator and indexes out of range are mended before anything uses them.
TEST_F(ProfileFiles, AHandEditedProfileHasItsTextsEndedAndItsIndexesClamped) {
    auto record = std::make_unique<ProfileRecord>();
    record->SetDefaults(&RiderStats::nationalityDraws);
    // Fills the field to its last byte and leaves no zero in it. The load has to put one there,
    // which turns 120 letters into 119.
    std::memset(record->name, 'A', sizeof record->name);
    std::memset(record->bikeSetups[7].name, 'B', sizeof record->bikeSetups[7].name);
    // A season slot out of range becomes -1, no season, and not the nearest slot, which would open
    // a season the player had not chosen.
    record->currentSeason = 42;
    record->bindings[3] = 99;
    record->bindings[4] = -2;
    record->rumble = 11;
    record->nameDisplay = -1;
    record->singleRace.track = 17;
    record->arcade.weather = 9;
    record->arcade.simulation = 101;
    // The time trial's track may be -1, so -5 comes up to -1 and no further, whereas a nameDisplay
    // of -1 goes to 0.
    record->timeTrial.track = -5;
    record->timeTrial.ghostRider = 2;
    record->timeTrial.simulation = 500;  // saved in 16 bits
    Season& season = record->seasons[9];
    season.stats.nationality = 99;
    season.rider.number.style = 200;
    std::memset(season.rider.initials.code, 'Z', sizeof season.rider.initials.code);
    std::memset(season.rider.nickname, 'N', sizeof season.rider.nickname);
    // Rounds run from 0 to 15, so 16 is the first value past the end and comes back as 15.
    season.roundIndex = 16;
    season.weather[16][2] = 3;
    // An entry that names a player or rider who does not exist is emptied whole. Bringing its
    // number into range would hand the result to somebody else.
    season.standings[15][22] = StandingsEntry{7, StandingsEntry::kPlayerRider, 1};  // player 7
    season.results[1][1] = StandingsEntry{22, StandingsEntry::kRosterRider, 1};    // rider 22
    PutProfile("Ann", *record);

    SignOnAndLoad({"Ann"});
    const ProfileRecord& r = PlayerProfiles::Get(0).record;
    EXPECT_EQ(std::strlen(r.name), 119u);
    EXPECT_EQ(std::strlen(r.bikeSetups[7].name), 119u);
    EXPECT_EQ(r.currentSeason, -1);
    EXPECT_EQ(r.bindings[3], 15);
    EXPECT_EQ(r.bindings[4], 0);
    EXPECT_EQ(r.rumble, 10);
    EXPECT_EQ(r.nameDisplay, 0);
    EXPECT_EQ(r.singleRace.track, 16);
    EXPECT_EQ(r.arcade.weather, 4);
    EXPECT_EQ(r.arcade.simulation, 100);
    EXPECT_EQ(r.timeTrial.track, -1);
    EXPECT_EQ(r.timeTrial.ghostRider, 1);
    EXPECT_EQ(r.timeTrial.simulation, 100);
    const Season& s = r.seasons[9];
    EXPECT_EQ(s.stats.nationality, 41);
    EXPECT_EQ(s.rider.number.style, 8u);
    EXPECT_EQ(std::strlen(s.rider.initials.code), 3u);
    EXPECT_EQ(std::strlen(s.rider.nickname), 119u);
    EXPECT_EQ(s.roundIndex, 15);
    EXPECT_EQ(s.weather[16][2], 2);
    EXPECT_TRUE(s.standings[15][22] == StandingsEntry{});
    EXPECT_TRUE(s.results[1][1] == StandingsEntry{});
    // The scoreboards got a name they can hold.
    EXPECT_EQ(std::strlen(SavedSettings::game.record.recentNames[0]), 119u);
    // A current season slot of the range is kept.
    auto good = std::make_unique<ProfileRecord>();
    good->SetDefaults(&RiderStats::nationalityDraws);
    good->currentSeason = 9;
    PutProfile("Bea", *good);
    SignOnAndLoad({"Bea"});
    EXPECT_EQ(PlayerProfiles::Get(0).record.currentSeason, 9);
}

// --- the list of saved profiles ----------------------------------------------

TEST_F(ProfileFiles, AFolderWhoseNameWouldNotFitIsLeftOutOfTheList) {
    // "save(noassert)|Player " is 22 characters: a name of 105 gives a path
    // of 127, the longest the 128-byte field holds with its terminator.
    const std::string fits(105, 'f');
    // With 106 letters the path has 128 characters, which leaves no byte for the terminator.
    const std::string tooLong(106, 'g');
    const std::string farTooLong(200, 'h');
    for (const std::string& name : {fits, tooLong, farTooLong, std::string("Ann")}) {
        fs::create_directories(SaveFolder() / ("Player " + name));
    }
    // Three things that must not be listed: the prefix with no name after it, a folder without the
    // prefix, and a plain file whose name has it.
    fs::create_directories(SaveFolder() / "Player ");  // no name
    fs::create_directories(SaveFolder() / "Other");
    Mounts().Put("save/Player Bob", "a file, not a folder");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Ann", fits}));
    // Folders left out because of their names do not count as more profiles than the list can
    // hold.
    EXPECT_FALSE(more_);
    // The listed long name signs on with its whole folder.
    const char* names[4] = {fits.c_str(), nullptr, nullptr, nullptr};
    PlayerProfiles::SignOn(names, 0);
    EXPECT_EQ(std::string(PlayerProfiles::Get(0).folder), "save(noassert)|Player " + fits);
    // A name too long for the folder field gets no folder and is never saved.
    const char* longNames[4] = {tooLong.c_str(), nullptr, nullptr, nullptr};
    PlayerProfiles::SignOn(longNames, 0);
    EXPECT_EQ(PlayerProfiles::Get(0).folder[0], 0);
}

TEST_F(ProfileFiles, MoreThan24FoldersAreReported) {
    // The list has 24 places. Filling it exactly must not report more; the next folder does, and
    // the list still gives 24.
    for (int i = 0; i < 24; ++i) fs::create_directories(SaveFolder() / ("Player P" + std::to_string(i)));
    EXPECT_EQ(Listed().size(), 24u);
    EXPECT_FALSE(more_);
    fs::create_directories(SaveFolder() / "Player P24");
    EXPECT_EQ(Listed().size(), 24u);
    EXPECT_TRUE(more_);
}

// --- new and deleted profiles ----------------------------------------------

TEST_F(ProfileFiles, ANewProfileIsWrittenAtOnceAndACopyTakesTheSourcesRecord) {
    auto source = std::make_unique<ProfileRecord>();
    source->SetDefaults(&RiderStats::nationalityDraws);
    RecordBytes::SetText(source->name, "Ann");
    source->bestTimes[2].time = 777;
    // The default is 2, so a 0 in the copy can only have come from this source.
    source->rumble = 0;
    PutProfile("Ann", *source);

    struct Made {
        int calls = 0;
        bool made = false;
    } made;
    auto done = [](void* m, bool ok) {
        ++static_cast<Made*>(m)->calls;
        static_cast<Made*>(m)->made = ok;
    };
    // True means that the request was taken up. Whether a profile was made is told through done,
    // which has already run when the call returns.
    ASSERT_TRUE(ProfileFolders::CreateProfile(0, "Neo", nullptr, done, &made));
    EXPECT_EQ(made.calls, 1);
    EXPECT_TRUE(made.made);
    ASSERT_TRUE(ProfileFolders::CreateProfile(2, "Bea", "Ann", done, &made));
    EXPECT_EQ(made.calls, 2);
    // The slot's profile and the scratch are left reset.
    for (i32 i = 0; i < 4; ++i) EXPECT_EQ(PlayerProfiles::Get(i).inUse, 0) << i;

    auto read = [&](const std::string& name) {
        auto r = std::make_unique<ProfileRecord>();
        const std::string file = ProfileFile(name);
        EXPECT_EQ(file.size(), 2u + 4 + ProfileLayout::kSize + 4) << name;
        // A wrong length is reported without ending the test, so it is asked again here: Decode
        // reads a whole record from byte 6 and would run past the end of a short file.
        if (file.size() == 2u + 4 + ProfileLayout::kSize + 4) {
            ProfileBytes::Decode(reinterpret_cast<const u8*>(file.data()) + 6, r.get());
        }
        return r;
    };
    const auto neo = read("Neo");
    EXPECT_STREQ(neo->name, "Neo");
    EXPECT_EQ(neo->bestTimes[2].time, -1);
    EXPECT_EQ(neo->rumble, 2);
    const auto bea = read("Bea");
    // The copy carries its own name, while the best time and the rumble come from the source.
    EXPECT_STREQ(bea->name, "Bea");
    EXPECT_EQ(bea->bestTimes[2].time, 777);
    EXPECT_EQ(bea->rumble, 0);
    EXPECT_TRUE(ProfileFolders::ProfileExists("Bea"));

    // An existing profile is never made again over itself; nor is an empty
    // or too long a name made.
    EXPECT_FALSE(ProfileFolders::CreateProfile(1, "Ann", nullptr, done, &made));
    EXPECT_FALSE(ProfileFolders::CreateProfile(1, "", nullptr, done, &made));
    EXPECT_FALSE(ProfileFolders::CreateProfile(1, std::string(106, 'x').c_str(), nullptr, done, &made));
    // The count is still 2: a request refused at the start returns false and never calls done, so
    // a caller must not wait for it.
    EXPECT_EQ(made.calls, 2);
    EXPECT_EQ(ProfileFile("Ann").size(), 2u + 4 + ProfileLayout::kSize + 4);
}

// A copy is made only of a source that loads as it is: a damaged or a
// vanished source makes no profile (once, a profile of defaults was written
// under the new name, and the damaged source was offered to be overwritten),
// and the source's file stays as it was.
TEST_F(ProfileFiles, ACopyOfASourceThatDoesNotLoadIsRefused) {
    auto source = std::make_unique<ProfileRecord>();
    source->SetDefaults(&RiderStats::nationalityDraws);
    RecordBytes::SetText(source->name, "Ann");
    PutProfile("Ann", *source);
    // The untouched source is readable, so the refusals below come from the damage alone.
    EXPECT_TRUE(ProfileFolders::ProfileReadable("Ann"));
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"a changed byte", [&] {
             std::string bytes = ProfileFile("Ann");
             // Byte 100 lies inside the record. The exclusive-or flips four of its bits, so the
             // byte differs whatever it held before and the checksum no longer fits.
             bytes[100] = char(bytes[100] ^ 0x55);
             std::ofstream(SaveFolder() / "Player Ann" / "profile", std::ios::binary | std::ios::trunc) << bytes;
         }},
        {"a short file", [&] {
             const std::string bytes = ProfileFile("Ann");
             std::ofstream(SaveFolder() / "Player Ann" / "profile", std::ios::binary | std::ios::trunc)
                 << bytes.substr(0, 1000);
         }},
        {"gone since it was listed", [&] { fs::remove(SaveFolder() / "Player Ann" / "profile"); }},
    };
    for (const Case& c : cases) {
        // Each case needs a whole source again, because the one before has spoilt or removed it.
        PutProfile("Ann", *source);
        c.spoil();
        // Read after the damage is done. For the removed file it is empty, so the comparison
        // further down also shows that the copy did not make the source anew.
        const std::string before = ProfileFile("Ann");
        EXPECT_FALSE(ProfileFolders::ProfileReadable("Ann")) << c.what;
        CareerTest::g_alerts.clear();
        struct Made {
            int calls = 0;
            // Starts as true, so the check passes only when the callback itself delivers false.
            bool made = true;
        } made;
        // The call returns true even for a bad source; the failure comes only through the
        // callback.
        ASSERT_TRUE(ProfileFolders::CreateProfile(0, "Neo", "Ann", [](void* m, bool ok) {
            ++static_cast<Made*>(m)->calls;
            static_cast<Made*>(m)->made = ok;
        }, &made)) << c.what;
        EXPECT_EQ(made.calls, 1) << c.what;
        EXPECT_FALSE(made.made) << c.what;
        EXPECT_TRUE(CareerTest::g_alerts.empty()) << c.what << ": nothing asked of the source";
        EXPECT_FALSE(ProfileFolders::ProfileExists("Neo")) << c.what;
        EXPECT_TRUE(ProfileFile("Ann") == before) << c.what;
        for (i32 i = 0; i < 4; ++i) EXPECT_EQ(PlayerProfiles::Get(i).inUse, 0) << c.what << " " << i;
    }
}

TEST_F(ProfileFiles, TheProposedNameCountsUpFromTwo) {
    PlayerProfiles::ListEntry list[PlayerProfiles::kListSize];
    auto set = [&](i32 i, const char* name) {
        RecordBytes::SetText(list[i].name, name);
        list[i].present = 1;
    };
    char name[120];
    // A count of 0 means that no entry of the list is looked at, so the name is free and comes
    // back unchanged.
    ProfileFolders::ProposeName("Rider", list, 0, name);
    EXPECT_STREQ(name, "Rider");
    set(0, "rider");
    set(1, "Rider2");
    set(2, "Rider4");
    // "rider" already takes "Rider", as case makes no difference, and Rider2 is taken too. The
    // first free number is 3; the higher Rider4 plays no part.
    ProfileFolders::ProposeName("Rider", list, 3, name);
    EXPECT_STREQ(name, "Rider3");
}

TEST_F(ProfileFiles, DeletingAProfileRemovesItsFolderWithoutFollowingLinks) {
    const fs::path folder = SaveFolder() / "Player Ann";
    Mounts().Put("save/Player Ann/profile", "p");
    Mounts().Put("save/Player Ann/ghost_3", "g");
    Mounts().Put("save/Player Ann/ghosts/old/ghost_4", "g");
    // Outside the save folder: a folder and a file that links point at.
    Mounts().Put("outside/keep/precious", "keep me");
    Mounts().Put("outside/alone", "keep me too");
    // A delete that went through this link would empty outside/keep, so the link has to be removed
    // as an entry and its target left alone.
    fs::create_directory_symlink(Mounts().Folder() / "outside/keep", folder / "linked_folder");
    fs::create_symlink(Mounts().Folder() / "outside/alone", folder / "linked_file");
    // This link lies one level down and points at the folder that holds the other targets, so
    // links must be recognised below the top level too.
    fs::create_directory_symlink(Mounts().Folder() / "outside", folder / "ghosts" / "up");
    // Points at nothing. A check that follows links calls it absent, yet it is an entry and would
    // keep the folder from being removed.
    fs::create_symlink(Mounts().Folder() / "nowhere", folder / "dangling");

    EXPECT_TRUE(SaveFolder::DeleteTree("save(noassert)|Player Ann"));
    // symlink_status looks at the entry itself, so even a link left under this name would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
    EXPECT_EQ(Mounts().Get("outside/keep/precious"), "keep me");
    EXPECT_EQ(Mounts().Get("outside/alone"), "keep me too");
    EXPECT_TRUE(fs::exists(Mounts().Folder() / "outside/keep"));
    EXPECT_FALSE(SaveFolder::DeleteTree("save(noassert)|Player Ann"));  // nothing left to delete
}

// Player 0 with a game controller besides the keyboard, signed on.
class ProfilePad : public ProfileFiles {
protected:
    // The order matters: the controller is attached before its identifier is read, and the
    // settings that give it to player 0 are in place before Pads::Init.
    void SetUp() override {
        ProfileFiles::SetUp();
        App::active = 1;
        Plat::Input::Init();
        ASSERT_TRUE(pad_.Attach(true));
        i32 portions[4];
        // The controller just attached is taken from the end of the device list. Its identifier is
        // split into four numbers, each stored under a key of its own.
        Controller::PortionsFromGuid(Plat::Input::EnumDevices().back().instance, portions);
        Tweak::ApplyLine("PCcontrol/0/count = 1", false, false);
        for (int k = 0; k < 4; ++k) {
            Tweak::ApplyLine((Controller::PortionKey(0, 0, k) + " = " + std::to_string(portions[k])).c_str(), false,
                             false);
        }
        Pads::Init();
        Plat::Input::SetForeground(true);
        Pads::Update();
    }
    // Takes things down in the reverse order: the pads go before the controller and the input
    // layer under them, and the base fixture goes last.
    void TearDown() override {
        Pads::Shutdown();
        pad_.Detach();
        Plat::Input::SetForeground(false);
        Plat::Input::Shutdown();
        App::active = 0;
        ProfileFiles::TearDown();
    }
    // Player 0's pad state while the A button is held, then released.
    PadState WithA() {
        pad_.SetButton(Plat::Input::kButtonA, true);
        Pads::Update();
        // Copied while A is down, because the next Update brings in the release. That second
        // Update leaves the pad at rest for the next call.
        const PadState held = Pads::Get(0)->state;
        pad_.SetButton(Plat::Input::kButtonA, false);
        Pads::Update();
        return held;
    }

    TestSupport::TweakValuesGuard settings_{"PCcontrol/", "gamedata/player/"};
    Plat::Input::VirtualController pad_;
};

TEST_F(ProfilePad, TheSignedOnProfilesBindingsDriveThePad) {
    // Nobody signed on: A selects, and accelerates nothing.
    EXPECT_EQ(WithA().accelerate, 0);

    // A profile whose A button shifts up, saved, signed on and loaded.
    auto record = std::make_unique<ProfileRecord>();
    record->SetDefaults(&RiderStats::nationalityDraws);
    RecordBytes::SetText(record->name, "Ann");
    record->bindings[6] = 1;  // a: gear_up
    PutProfile("Ann", *record);
    SignOnAndLoad({"Ann"});
    PadState s = WithA();
    EXPECT_NE(s.buttons & PadButton::kShiftUp, 0u);
    EXPECT_EQ(s.accelerate, 0);

    // Changed in the profile (the options), A accelerates; the right stick
    // pushed up, bound to accelerate and brake, accelerates too.
    PlayerProfile& ann = PlayerProfiles::Get(0);
    ann.record.bindings[6] = 7;  // a: digiaccel
    // Puts the edited bindings to work at once, without a save or a new load.
    ann.ApplyOptions(RaceFacts{}, true);
    s = WithA();
    EXPECT_EQ(s.accelerate, 255);
    EXPECT_EQ(s.buttons & PadButton::kShiftUp, 0u);
    // The negative end of this axis is up. The stick gives 254 there where the button gave 255, so
    // full throttle is not the same byte from both.
    pad_.SetAxis(Plat::Input::kRightY, -32768);
    Pads::Update();
    EXPECT_EQ(Pads::Get(0)->state.accelerate, 254);
    pad_.SetAxis(Plat::Input::kRightY, 0);
    // The brakes the profile puts on the triggers reach the pad's brake bytes.
    pad_.SetAxis(Plat::Input::kTriggerRight, 32767);
    pad_.SetAxis(Plat::Input::kTriggerLeft, 32767);
    Pads::Update();
    EXPECT_EQ(Pads::Get(0)->state.trigger[0], 255);  // right_trig: front_brake
    EXPECT_EQ(Pads::Get(0)->state.trigger[1], 255);  // left_trig: rear_brake
    // The triggers are let go before the player signs off, so that the last reading depends on the
    // bindings and the A button alone.
    pad_.SetAxis(Plat::Input::kTriggerRight, 0);
    pad_.SetAxis(Plat::Input::kTriggerLeft, 0);

    // Signed off, the pad is the controller's own again.
    PlayerProfiles::SignOffAll(nullptr, nullptr);
    // A gives neither throttle nor a gear change, as at the start: bindings must not outlast the
    // player who brought them.
    s = WithA();
    EXPECT_EQ(s.accelerate, 0);
    EXPECT_EQ(s.buttons & PadButton::kShiftUp, 0u);
}

}  // namespace
