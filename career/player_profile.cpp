/*
 * Moves a player's profile between its save file, the player's block of live settings and the
 * shared scoreboards. A load runs from Load or LoadExisting through StartLoad and the file
 * callback to ProfileRecordLoaded, and FinishLoad then decodes, repairs and publishes the record
 * before calling the caller back. The load buffer and g_profileLoading are shared by all profiles,
 * so one load must end before another starts. Around a race, ApplyOptions fills the settings block
 * and RecordRaceResult reads it back. Saving compares encoded bytes with the shadow of the last
 * load or save.
 */
#include "career/player_profile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "career/player_settings.h"
#include "career/record_bytes.h"
#include "career/saved_settings.h"
#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "career/save_file.h"
#include "core/files/save_pair.h"
#include "core/maths/random.h"
#include "core/shell/log.h"
#include "core/text/text_ids.h"
#include "ui/alert_screen.h"

namespace {

constexpr const char* kProfileFolderFormat = "save(noassert)|Player %s";
constexpr const char* kProfileIcon = "misc/player.xbx";

// The buffer a profile's load fills (one load runs at a time); it holds the
// record as it stands when the load starts, so a missing file is written
// with it.
ProfileBytes::Bytes g_profileLoadBuffer;
// Null when no load is under way. The missing-profile question checks it to tell whether its
// answer still belongs to the current load.
PlayerProfile* g_profileLoading = nullptr;

bool ValidProfileCircuit(i32 circuit) { return circuit >= 0 && circuit < i32(ProfileRecord::kCircuits); }

void OnProfileFileLoaded(SaveFile::Record* record, i32 result) {
    // This is the profile pointer that StartLoad handed over as an integer, so the profile must
    // stay alive until its load has ended.
    auto* profile = reinterpret_cast<PlayerProfile*>(record->words[4]);
    ProfileRecordLoaded(profile, result);
}

// Yes and No of the missing-profile question, kept while it shows.
UiMenuItem g_missingAnswers[3];

void OnMissingProfileAnswer(ScreenParams* params, i32 answer) {
    auto* profile = params->Pointer<PlayerProfile>(4);
    // An answer for a profile that is no longer the one loading is dropped, as it would otherwise
    // start or end a load that is not its own.
    if (g_profileLoading != profile) return;
    if (answer == 0) {
        ProfileRecordLoaded(profile, -1);  // yes: start the load
    } else {
        // Any answer but the first item ends the load without reading; FinishLoad still runs and
        // the caller still gets its callback.
        ProfileRecordLoaded(profile, SaveFile::kDeclined);
    }
}

bool ProfileFileThere(const std::string& path) {
    FileReader reader;
    return reader.Open(SavePair::Quiet(path).c_str());
}

}  // namespace

// The completion of every way a load ends; -1 asks to start the read itself
// (the player said yes to making the missing file).
void ProfileRecordLoaded(PlayerProfile* profile, i32 result) {
    if (result == -1) {
        profile->StartLoad();
        return;
    }
    // Cleared before FinishLoad, because the caller's callback runs in there and may start another
    // load, whose pointer a later clearing would wipe.
    g_profileLoading = nullptr;
    profile->FinishLoad(result);
}

PlayerProfile::PlayerProfile(i32 index) : localIndex(index) { Reset(0); }

void PlayerProfile::Reset(i32 argument) {
    record.SetDefaults(&RiderStats::nationalityDraws);
    // Must follow SetDefaults, since it unpacks set-up 0 from the record just filled.
    LoadBikeSetup(0);
    slot = -1;
    resetArgument = argument;
    inUse = 0;
    guest = 0;
    word = -1;
    std::memset(folder, 0, sizeof folder);
    lastGameMode = 0;
    lastCircuit = -1;
    lastBikeData = 0;
    lastAiDifficulty = 0;
    lastPosition = -1;
}

i64 PlayerProfile::TotalTime(bool secondTable) const {
    const BestTime* times = secondTable ? record.ownBestTimes : record.bestTimes;
    i64 total = 0;
    for (u32 i = 0; i < ProfileRecord::kCircuits; ++i) total += times[i].time > 0 ? times[i].time : kNoTimeCountsAs;
    return total;
}

i64 PlayerProfile::TotalScore() const {
    i64 total = 0;
    for (const BestScore& s : record.bestScores) total += s.score > 0 ? s.score : 0;
    return total;
}

ControllerChoice PlayerProfile::ApplyOptions(const RaceFacts& race, bool frontend) {
    PlayerSettings::Block& block = PlayerSettings::For(localIndex);
    ControllerChoice choice;
    choice.player = localIndex;
    choice.alternativeControls = record.controlMode == 1;
    choice.controlOption = record.controlOption;
    choice.setup = setup;
    block.rumble.Set(record.rumble);
    ApplyBindings();
    block.playerAssist.Set(record.playerAssist != 0);
    // The choice is cumulative: 0 shows no names, 1 those of humans, 2 those of the AI riders as
    // well.
    block.displayNamesHumans.Set(record.nameDisplay >= 1);
    block.displayNamesAi.Set(record.nameDisplay >= 2);
    if (!frontend) {
        block.cameraType.Set(record.cameraType);
        // The circuit can be -1, which must not index the tables; best lap and high score then
        // keep what the block already held.
        if (ValidProfileCircuit(race.circuit)) {
            block.bestLap.Set(record.bestTimes[race.circuit].time);
            block.highScore.Set(record.bestScores[race.circuit].score);
        }
    }
    lastGameMode = race.gameMode;
    lastCircuit = race.circuit;
    lastAiDifficulty = race.aiDifficulty;
    lastPosition = race.position;
    return choice;
}

void PlayerProfile::ApplyBindings() {
    PlayerSettings::Block& block = PlayerSettings::For(localIndex);
    for (i32 i = 0; i < PlayerSettings::kBindings; ++i) block.bindings[i].Set(u32(record.bindings[i]));
}

void PlayerProfile::RecordRaceResult(const RaceFacts& race, const RaceRider& rider) {
    PlayerSettings::Block& block = PlayerSettings::For(localIndex);
    if (block.cameraType.value != record.cameraType) record.cameraType = block.cameraType.value;
    const i32 c = race.circuit;
    const i32 lap = block.bestLap.value;
    const bool honest = !guest && !race.cheat && !race.replay;
    // The lap comes from the settings block, not from the race facts, and 0 or less means there is
    // none.
    if (lap > 0 && ValidProfileCircuit(c) && honest && !race.demo && race.gameMode != kGameModeChallenge) {
        // The profile's own table first, then the one the scoreboards show.
        for (BestTime* table : {record.ownBestTimes, record.bestTimes}) {
            BestTime& best = table[c];
            // A negative time marks an empty entry, which any lap beats. Otherwise the lap must be
            // strictly faster: against 5400, a lap of 5400 is skipped and 5399 is recorded. This
            // matters because ApplyOptions puts the entry of bestTimes into the block, so an
            // unbeaten lap comes back equal to it.
            if (best.time >= 0 && lap >= best.time) continue;
            // Circuit -1 keeps the profile's own table from posting, so a lap that improves both
            // tables reaches the scoreboards once.
            RecordBestTime(&best, table == record.bestTimes ? c : -1, lap, 1, 1);
            best.rider = PackRider(rider);
        }
    }
    if (race.gameMode == kGameModeScore && race.activeLocalPlayers == 1 && honest && ValidProfileCircuit(c)) {
        const i32 score = block.highScore.value;
        if (score > 0 && score > record.bestScores[c].score) RecordBestScore(&record.bestScores[c], c, score, 1, 1);
    }
    lastGameMode = race.gameMode;
    lastBikeData = rider.bikeData;
    lastAiDifficulty = race.aiDifficulty;
    lastPosition = race.position;
}

// Overwrites the entry without comparing, so the caller must have checked that the time is better.
// The entry's rider is also left to the caller.
void PlayerProfile::RecordBestTime(BestTime* best, i32 circuit, i32 time, u8 newFlag, u8 setFlag) {
    best->time = time;
    best->isNew = newFlag;
    best->set = setFlag;
    if (circuit >= 0) SavedSettings::PostTime(&SavedSettings::game.record, record.name, circuit, time);
}

void PlayerProfile::RecordBestScore(BestScore* best, i32 circuit, i32 score, u8 newFlag, u8 setFlag) {
    best->score = score;
    best->isNew = newFlag;
    best->set = setFlag;
    if (circuit >= 0) SavedSettings::PostScore(&SavedSettings::game.record, record.name, circuit, score);
}

// An index out of range leaves the current set-up alone. Edits to the unpacked copy reach the
// record only through StoreBikeSetup.
void PlayerProfile::LoadBikeSetup(i32 index) {
    if (index < 0 || index >= i32(ProfileLayout::kBikeSetupCount)) return;
    setup = BikeSetupFields::Unpack(record.bikeSetups[index].word);
    setupIndex = index;
    setupModified = 0;
}

void PlayerProfile::StoreBikeSetup(i32 index, const char* name) {
    if (index < 0 || index >= i32(ProfileLayout::kBikeSetupCount)) return;
    record.bikeSetups[index].word = setup.Pack();
    RecordBytes::SetText(record.bikeSetups[index].name, name);
}

bool PlayerProfile::FolderOf(const char* name, char (&out)[kFolderSize]) {
    std::memset(out, 0, sizeof out);
    if (!name || std::strlen(name) >= ProfileLayout::kNameSize) return false;
    char path[kFolderSize + 1];
    const int length = std::snprintf(path, sizeof path, kProfileFolderFormat, name);
    // snprintf returns the length the whole path needs, even when it had to cut it. The fixed part
    // takes 22 characters, so a name of 105 gives 127 and fits, while 106 gives 128 and is
    // refused, leaving no room for the ending zero.
    if (length < 0 || size_t(length) >= kFolderSize) return false;
    std::memcpy(out, path, size_t(length));
    return true;
}

bool PlayerProfile::SetNameAndFolder(const char* name) {
    RecordBytes::SetText(record.name, name);
    char path[kFolderSize];
    // Built from the stored name, which may have been cut to fit, so that folder and record agree.
    // On failure the empty folder makes HasFile false, which keeps the profile from being read or
    // written.
    if (!FolderOf(record.name, path)) {
        Log::Printf("Profile: the folder of \"%s\" would be too long a path; it is not saved\n", record.name);
        SetFolder(nullptr);
        return false;
    }
    SetFolder(path);
    return true;
}

// A path that is too long leaves the folder empty rather than cut, since a cut path would name
// another folder. The path must not point into this profile's own folder field, which is cleared
// before the path is read.
void PlayerProfile::SetFolder(const char* path) {
    std::memset(folder, 0, sizeof folder);
    if (path && std::strlen(path) < sizeof folder) std::strcpy(folder, path);
}

std::string PlayerProfile::FilePath() const { return folder[0] ? std::string(folder) + "/profile" : std::string(); }

void PlayerProfile::Load(DoneCallback done, void* context, bool confirm) {
    if (!HasFile()) {
        // Here done runs before Load returns, so the caller must have its context ready before the
        // call.
        if (done) done(context, SaveFile::kLoaded);
        return;
    }
    done_ = done;
    doneContext_ = context;
    mustExist_ = false;
    // Set before the question is shown, because the answer's handler compares against it;
    // StartLoad sets it only after a yes.
    g_profileLoading = this;
    if (confirm && !ProfileFileThere(FilePath())) {
        ScreenStack::AlertText message;
        message.format = "%(%s%s)s";
        message.args[0] = Text::Lookup(TextIds::kProfileSaveTitle);
        message.args[1] = record.name;
        message.args[2] = Text::Lookup(TextIds::kProfileMissing);
        g_missingAnswers[0] = UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(Text::Lookup(TextIds::kYes)), 0};
        g_missingAnswers[1] = UiMenuItem{UiMenuFlag::kString, reinterpret_cast<std::uintptr_t>(Text::Lookup(TextIds::kNo)), 0};
        g_missingAnswers[2] = UiMenuItem{};
        ScreenStack::AlertMenu menu;
        menu.items = g_missingAnswers;
        // Yes, making the file, loses nothing: selected first; back answers no.
        menu.flags = ScreenStack::kAlertBackAllowed;
        ScreenStack::ShowAlert(message, menu, OnMissingProfileAnswer, 3, -1, reinterpret_cast<std::uintptr_t>(this), 0);
        return;
    }
    StartLoad();
}

void PlayerProfile::LoadExisting(DoneCallback done, void* context) {
    if (!HasFile()) {
        if (done) done(context, SaveFile::kGivenUp);
        return;
    }
    done_ = done;
    doneContext_ = context;
    mustExist_ = true;
    StartLoad();
}

void PlayerProfile::StartLoad() {
    g_profileLoading = this;
    ProfileBytes::Encode(record, g_profileLoadBuffer.data());
    const u8 mustExist = mustExist_ ? 1 : 0;
    SaveFile::LoadWithChecksum(FilePath().c_str(), g_profileLoadBuffer.data(), ProfileLayout::kSize, nullptr, 0,
                               ProfileLayout::kSaveKind, OnProfileFileLoaded,
                               Text::Lookup(TextIds::kProfileSaveTitle), record.name,
                               reinterpret_cast<std::uintptr_t>(this), 0, mustExist, mustExist, kProfileIcon);
}

// On a result other than kLoaded the record keeps what it held, and all later steps still run with
// it, so the player can go on with the profile in memory.
void PlayerProfile::FinishLoad(i32 result) {
    if (result == SaveFile::kLoaded) {
        std::vector<std::string> notes;
        ProfileBytes::Decode(g_profileLoadBuffer.data(), &record);
        ProfileBytes::Sanitize(&record, &notes);
        for (const std::string& note : notes) Log::Printf("Profile %s: %s\n", folder, note.c_str());
    }
    LoadBikeSetup(0);
    ApplyBindings();
    SavedSettings::Record& settings = SavedSettings::game.record;
    SavedSettings::PushRecentName(&settings, record.name);
    // Taken after Sanitize, so the comparison starts from the repaired record and a repair alone
    // does not count as a change.
    TakeShadow();
    // Only results the player made reach the scoreboards: an empty time or
    // score (-1) posted under a new name would push a real entry out of a
    // table. A race records nothing but a lap above 0 and a score above 0.
    for (u32 c = 0; c < ProfileRecord::kCircuits; ++c) {
        const i32 time = record.bestTimes[c].time;
        const i32 score = record.bestScores[c].score;
        if (time > 0) SavedSettings::PostTime(&settings, record.name, i32(c), time);
        if (score > 0) SavedSettings::PostScore(&settings, record.name, i32(c), score);
    }
    // The seasons' entries of this player carry its current local index.
    for (Season& season : record.seasons) {
        for (Season::Table* table : {&season.results, &season.standings, &season.pointsWon}) {
            for (auto& round : *table) {
                for (StandingsEntry& entry : round) {
                    // The profile may be loaded under another local index than the one it was
                    // saved with. Entries of other kinds are left alone.
                    if (entry.kind == StandingsEntry::kPlayerRider) entry.SetPlayerIndex(localIndex);
                }
            }
        }
    }
    // Comes last, so the callback sees the finished record and may itself start a load.
    if (done_) done_(doneContext_, result);
}

void PlayerProfile::TakeShadow() { ProfileBytes::Encode(record, shadow.data()); }

bool PlayerProfile::Save(u32* failure) {
    if (failure) *failure = FileError::OK;
    if (!HasFile()) return false;
    auto bytes = std::make_unique<ProfileBytes::Bytes>();
    ProfileBytes::Encode(record, bytes->data());
    u32 error = 0;
    if (!SaveFile::SaveWithChecksum(FilePath().c_str(), bytes->data(), ProfileLayout::kSize, nullptr, 0,
                                    ProfileLayout::kSaveKind, &error)) {
        SaveFile::LogWriteFailure(FilePath().c_str(), error);
        // A failed write never reports OK, even if the writer gave no error. False together with
        // OK therefore means the profile has no file to write.
        if (failure) *failure = error != FileError::OK ? error : FileError::UNKNOWN_ERROR;
        return false;
    }
    // Takes the very bytes that were written. After a failed write the shadow stays old, so
    // SaveIfChanged tries again next time.
    shadow = *bytes;
    return true;
}

// Compares the encoded form, so run-time fields do not count, nor does a set-up edited but not yet
// stored.
bool PlayerProfile::Changed() const {
    auto bytes = std::make_unique<ProfileBytes::Bytes>();
    ProfileBytes::Encode(record, bytes->data());
    return *bytes != shadow;
}

bool PlayerProfile::SaveIfChanged(u32* error) {
    if (error) *error = FileError::OK;
    return HasFile() && Changed() && Save(error);
}
