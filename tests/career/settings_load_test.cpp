// The settings record's load and save on real files: missing, good,
// damaged (kept or overwritten), unchanged, failing writes and hand-edited
// files with good checksums.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "career/record_bytes.h"
#include "career_fixture.h"
#include "ui/alert_screen.h"

namespace {

using CareerTest::FileBytes;
using CareerTest::Fixture;

class SettingsLoad : public Fixture {
protected:
    // The record's bytes as the encoder writes them.
    static std::string RecordBytesOf(const SavedSettings::Record& record) {
        auto bytes = std::make_unique<SavedSettings::Bytes>();
        SavedSettings::Encode(record, bytes->data());
        return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    void Load() {
        loads_ = 0;
        SavedSettings::Load([](void* self) { ++static_cast<SettingsLoad*>(self)->loads_; }, this);
    }
    std::string File() const { return FileBytes(Mounts(), "save/settings"); }

    int loads_ = 0;
};

TEST_F(SettingsLoad, AMissingFileIsWrittenWithTheDefaults) {
    Load();
    EXPECT_EQ(loads_, 1);
    EXPECT_EQ(SavedSettings::game.loaded, 1);
    EXPECT_EQ(SavedSettings::game.doNotSave, 0);
    EXPECT_TRUE(CareerTest::g_alerts.empty());
    auto defaults = std::make_unique<SavedSettings::Record>();
    SavedSettings::SetDefaults(defaults.get());
    EXPECT_EQ(File(), CareerTest::SaveFileAround(SettingsLayout::kSaveKind, RecordBytesOf(*defaults)));
    EXPECT_FALSE(SavedSettings::Changed());
}

TEST_F(SettingsLoad, AGoodFileIsTakenButTheSixModeBlocksKeepTheirDefaults) {
    auto onDisk = std::make_unique<SavedSettings::Record>();
    SavedSettings::SetDefaults(onDisk.get());
    onDisk->modes[2].bytes[78] = 42;
    RecordBytes::SetText(onDisk->modes[4].name, "Edited");
    onDisk->modes[9] = ModeSettings::FromName("My rules");
    onDisk->sound.effectsVolume = 3;
    onDisk->splitOrientation = 1;
    // Two times out of order: the load sorts them.
    RecordBytes::SetText(onDisk->times[0][5].name, "Fast");
    onDisk->times[0][5].value = 10;
    RecordBytes::SetText(onDisk->recentNames[0], "Fast");
    Mounts().Put("save/settings", CareerTest::SaveFileAround(SettingsLayout::kSaveKind, RecordBytesOf(*onDisk)));

    Load();
    const SavedSettings::Record& r = SavedSettings::game.record;
    EXPECT_EQ(loads_, 1);
    EXPECT_EQ(SavedSettings::game.doNotSave, 0);
    EXPECT_EQ(r.modes[2].bytes[78], 5);
    EXPECT_STREQ(r.modes[4].name, "Stunt");
    EXPECT_STREQ(r.modes[9].name, "My rules");
    EXPECT_EQ(SavedSettings::sound.effectsVolume, 3);
    EXPECT_EQ(r.splitOrientation, 1);
    EXPECT_STREQ(r.times[0][0].name, "Fast");
    EXPECT_STREQ(r.times[0][1].name, "Ada Brennan");
    EXPECT_STREQ(r.recentNames[0], "Fast");
    // What the load changed is not written until something else changes.
    EXPECT_FALSE(SavedSettings::Changed());
}

TEST_F(SettingsLoad, ADamagedFileKeptIsNeverWrittenThatRun) {
    Mounts().Put("save/settings", "not a save at all");
    CareerTest::g_answers = {1};  // keep
    Load();
    EXPECT_EQ(loads_, 1);
    ASSERT_EQ(CareerTest::g_alerts.size(), 1u);
    EXPECT_EQ(CareerTest::g_alerts[0], "Damaged: Settings");
    EXPECT_EQ(SavedSettings::game.loaded, 1);
    EXPECT_EQ(SavedSettings::game.doNotSave, 1);
    // The defaults stay; changes are never saved over the kept file.
    EXPECT_EQ(SavedSettings::sound.effectsVolume, 10);
    SavedSettings::PushRecentName(&SavedSettings::game.record, "Someone");
    EXPECT_TRUE(SavedSettings::Changed());
    EXPECT_FALSE(SavedSettings::SaveIfChanged());
    EXPECT_FALSE(SavedSettings::Save());
    EXPECT_EQ(File(), "not a save at all");
}

TEST_F(SettingsLoad, ADamagedFileOverwrittenStartsAfresh) {
    Mounts().Put("save/settings", "not a save at all");
    CareerTest::g_answers = {0};  // overwrite
    Load();
    EXPECT_EQ(SavedSettings::game.doNotSave, 0);
    EXPECT_EQ(File().size(), 2u + 4 + SettingsLayout::kSize + 4);
}

// The frontend asks for the record while the start-up's load still waits on
// the damaged-file question: the question is asked once, and its answer
// completes the newer request.
TEST_F(SettingsLoad, ALoadAskedForWhileOneWaitsTakesTheNewCompletionAndAsksOnce) {
    Mounts().Put("save/settings", "not a save at all");
    CareerTest::g_answers = {-1};  // the question stays open
    Load();
    int second = 0;
    SavedSettings::Load([](void* n) { ++*static_cast<int*>(n); }, &second);
    EXPECT_EQ(CareerTest::g_alerts.size(), 1u);
    ASSERT_TRUE(ScreenStack::AnswerAlert(0));
    EXPECT_EQ(loads_, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(SavedSettings::game.loaded, 1);
    EXPECT_EQ(CareerTest::g_alerts.size(), 1u);
}

TEST_F(SettingsLoad, OnlyAChangedLoadedRecordIsWritten) {
    // Before the load nothing is written, changed or not.
    SavedSettings::PushRecentName(&SavedSettings::game.record, "Early");
    EXPECT_FALSE(SavedSettings::SaveIfChanged());
    Load();
    std::filesystem::remove(SaveFolder() / "settings");
    EXPECT_FALSE(SavedSettings::SaveIfChanged());  // equal to the shadow
    EXPECT_EQ(File(), "");
    SavedSettings::PostTime(&SavedSettings::game.record, "Quick", 4, 99);
    EXPECT_TRUE(SavedSettings::SaveIfChanged());
    EXPECT_NE(File(), "");
    EXPECT_FALSE(SavedSettings::Changed());
}

// A save that fails must not count as done: the record stays changed and
// the next save writes it.
TEST_F(SettingsLoad, AFailedWriteIsTriedAgainByTheNextSave) {
    Load();
    const std::string before = File();
    SavedSettings::PostTime(&SavedSettings::game.record, "Quick", 4, 99);
    // A folder where the temporary file goes makes every write fail.
    std::filesystem::create_directories(SaveFolder() / "settings.tmp");
    EXPECT_FALSE(SavedSettings::SaveIfChanged());
    EXPECT_EQ(File(), before);
    EXPECT_TRUE(SavedSettings::Changed());
    std::filesystem::remove(SaveFolder() / "settings.tmp");
    EXPECT_TRUE(SavedSettings::SaveIfChanged());
    EXPECT_NE(File(), before);
    EXPECT_FALSE(SavedSettings::Changed());
}

TEST_F(SettingsLoad, WithSavingSwitchedOffNothingIsWrittenAndTheSaveCountsAsDone) {
    Load();
    std::filesystem::remove(SaveFolder() / "settings");
    Tweak::ApplyLine("load/do_save=off", false, false);
    SavedSettings::PostTime(&SavedSettings::game.record, "Quick", 4, 99);
    EXPECT_TRUE(SavedSettings::SaveIfChanged());
    EXPECT_FALSE(SavedSettings::Changed());
    EXPECT_EQ(File(), "");
}

// A file edited by hand with a good checksum: names without their
// terminator and indexes out of range are mended before anything uses them.
TEST_F(SettingsLoad, AHandEditedFileHasItsNamesEndedAndItsIndexesClamped) {
    auto onDisk = std::make_unique<SavedSettings::Record>();
    SavedSettings::SetDefaults(onDisk.get());
    std::memset(onDisk->times[3][0].name, 'T', sizeof onDisk->times[3][0].name);
    std::memset(onDisk->scores[16][19].name, 'S', sizeof onDisk->scores[16][19].name);
    std::memset(onDisk->recentNames[23], 'R', sizeof onDisk->recentNames[23]);
    for (u32 preset = 6; preset < 14; ++preset) onDisk->modes[preset] = ModeSettings::FromName("Preset");
    std::memset(onDisk->modes[13].name, 'M', sizeof onDisk->modes[13].name);
    onDisk->modes[7].bytes[81] = 250;   // nine rules choices
    onDisk->modes[7].bytes[72] = 200;   // more races than fit
    onDisk->modes[7].bytes[73] = 199;
    onDisk->modes[7].bytes[10] = 230;   // a race on circuit 19
    onDisk->sound.musicVolume = 1000;
    onDisk->sound.effectsVolume = -4;
    onDisk->musicSource = 7;
    Mounts().Put("save/settings", CareerTest::SaveFileAround(SettingsLayout::kSaveKind, RecordBytesOf(*onDisk)));
    Load();
    const SavedSettings::Record& r = SavedSettings::game.record;
    EXPECT_EQ(SavedSettings::game.doNotSave, 0);
    EXPECT_EQ(std::strlen(r.times[3][0].name), 119u);
    EXPECT_EQ(std::strlen(r.scores[16][19].name), 119u);
    EXPECT_EQ(std::strlen(r.recentNames[23]), 119u);
    EXPECT_EQ(std::strlen(r.modes[13].name), 119u);
    EXPECT_EQ(r.modes[7].bytes[81], 8);
    EXPECT_EQ(r.modes[7].bytes[72], 68);
    EXPECT_EQ(r.modes[7].bytes[73], 67);
    EXPECT_EQ(ModeSettingsByte::GetModeIndex(r.modes[7].bytes[10]), 16u);
    EXPECT_EQ(SavedSettings::sound.musicVolume, 10);
    EXPECT_EQ(SavedSettings::sound.effectsVolume, 0);
    EXPECT_EQ(r.musicSource, 2);
    // The preset chooser can list the mended name.
    SavedSettings::ResetNameSlots(r, false);
    EXPECT_EQ(std::strlen(SavedSettings::nameSlots[13].name), 119u);
}

}  // namespace
