// What the career tests share: a temporary save folder, texts of their own,
// scripted answers to the save pop-ups, and the game's records put back to
// their defaults afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "core/files/checksum_stream.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_file.h"
#include "tests/support/temp_mounts.h"
#include "ui/alert_screen.h"

namespace CareerTest {

// Stands in for the game's text lookup. The save messages keep their %1%2 markers for the caller
// to fill in, so a test can recognise the message by its fixed part.
inline const char* Texts(TextId id) {
    switch (id) {
    case TextIds::kModeStandardRace: return "Standard Race";
    case TextIds::kModeQuickRace: return "Quick Race";
    case TextIds::kModeEndurance: return "Endurance";
    case TextIds::kModeTag: return "Tag";
    case TextIds::kModeStunt: return "Stunt";
    case TextIds::kModeQualifying: return "Qualifying";
    case TextIds::kGuestPlayer: return "Player";
    case TextIds::kDefaultProfileName: return "Rider";
    case TextIds::kSaveCorrupt: return "Damaged: %1%2";
    case TextIds::kSaveKeep: return "Keep";
    case TextIds::kSaveOverwrite: return "Overwrite";
    case TextIds::kProfileMissing: return "Make %1%2?";
    case TextIds::kProfileSaveTitle: return "Profile ";
    case TextIds::kSettingsSaveTitle: return "Settings";
    // An id not listed gives an empty string rather than null; only kNoText gives null.
    default: return id == Text::kNoText ? nullptr : "";
    }
}

// Answers to give the pop-ups, in order, and the messages they showed.
inline std::deque<i32> g_answers;
// Being inline, the queue and this list are single objects shared by all the test sources that
// include the header, so SetUp must empty them.
inline std::vector<std::string> g_alerts;

// The message is recorded even when no answer is queued. With an empty queue the pop-up gets the
// low two bits of its highlight, so a highlight of 6 answers 2.
inline i32 ScriptedAnswer(const ScreenStack::Alert& alert) {
    g_alerts.push_back(alert.message);
    if (g_answers.empty()) return i32(alert.highlight & 3);
    const i32 answer = g_answers.front();
    g_answers.pop_front();
    return answer;
}

// The bytes of a file below the program folder ("" when missing).
inline std::string FileBytes(const TempMounts& mounts, const std::string& relative) {
    // A missing file and an empty one both give "", so this alone cannot show that a file exists.
    return std::filesystem::exists(mounts.Folder() / relative) ? mounts.Get(relative) : std::string();
}

// A checksummed save's header file around a record's bytes.
inline std::string SaveFileAround(u16 kind, const std::string& record) {
    // Numbers are stored low byte first: two bytes of kind, four of record length, the record,
    // then four of checksum. A 300-byte record has the length bytes 2C 01 00 00 and makes a file
    // of 310 bytes.
    std::string head;
    head += char(u8(kind));
    head += char(u8(kind >> 8));
    for (int i = 0; i < 4; ++i) head += char(u8(record.size() >> (8 * i)));
    head += record;
    // The sum covers the kind and length as well as the record, and must be taken before its own
    // bytes are appended.
    const u32 sum = Checksum::Of(head.data(), head.size());
    for (int i = 0; i < 4; ++i) head += char(u8(sum >> (8 * i)));
    return head;
}

class Fixture : public ::testing::Test {
protected:
    // Profiles, settings and hooks are global, so each test starts by resetting them. A derived
    // fixture that overrides this must call it first, as the save folder exists only afterwards.
    void SetUp() override {
        mounts_ = std::make_unique<TempMounts>("career");
        std::filesystem::create_directories(mounts_->Folder() / "save");
        Text::SetLookupHook(Texts);
        ScreenStack::SetAlertHandler(ScriptedAnswer);
        g_answers.clear();
        g_alerts.clear();
        SavedSettings::Create();
        for (i32 i = 0; i < PlayerProfiles::kCount; ++i) PlayerProfiles::Get(i).Reset(0);
        PlayerProfiles::activeCount = 0;
    }
    void TearDown() override {
        SavedSettings::Create();
        for (i32 i = 0; i < PlayerProfiles::kCount; ++i) PlayerProfiles::Get(i).Reset(0);
        PlayerProfiles::activeCount = 0;
        // A test may have switched saving or loading off; both go back on for the tests that
        // follow.
        Tweak::ApplyLine("load/do_save=on", false, false);
        Tweak::ApplyLine("load/do_load=on", false, false);
        Text::SetLookupHook(nullptr);
        ScreenStack::SetAlertHandler(nullptr);
        // The mounts go last, so the resets above still run with the temporary folder in place.
        mounts_.reset();
    }

    // Valid only between SetUp and TearDown; outside them the pointer is null.
    const TempMounts& Mounts() const { return *mounts_; }
    std::filesystem::path SaveFolder() const { return mounts_->Folder() / "save"; }

private:
    std::unique_ptr<TempMounts> mounts_;
};

}  // namespace CareerTest
