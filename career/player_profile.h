// One local player's profile: the saved record and what the profile keeps
// while the game runs (sign-on state, its save folder, the bike set-up being
// edited, the last race) with the bytes last loaded or saved, against which
// a save that would change nothing is skipped.
//
// A profile is saved to "%s/profile" in its folder "save(noassert)|Player
// NAME"; a guest (signed on without a name), a profile not in use or one
// without a folder is never read or written.
#pragma once

#include <cstdint>
#include <string>

#include "career/profile_record.h"
#include "core/types.h"

// What a race tells the profiles about itself.
struct RaceFacts {
    i32 gameMode = 0;          // "game/mode"
    i32 circuit = -1;          // 0..16
    i32 aiDifficulty = 0;      // 0 off .. 4 legend
    i32 position = -1;         // the player's finishing place from 0; -1 not finished
    i32 activeLocalPlayers = 1;
    bool cheat = false;        // a cheat was on
    bool replay = false;       // the race was a replay's playback
    bool demo = false;         // the race was a demonstration
};

// What the profile hands to the race's controller of its player.
struct ControllerChoice {
    i32 player = 0;
    bool alternativeControls = false;
    i32 controlOption = 4;
    BikeSetupFields setup;
};

class RosterRider;
namespace Roster {
struct Selectable;
}

class PlayerProfile {
public:
    static constexpr i32 kGameModeScore = 2;
    static constexpr i32 kGameModeChallenge = 6;
    static constexpr i32 kNoTimeCountsAs = 54000;  // 15 minutes
    static constexpr size_t kFolderSize = 128;

    using DoneCallback = void (*)(void* context, i32 result);

    // Builds the record's defaults, the local player index and the run-time
    // part (not in use, no folder).
    explicit PlayerProfile(i32 localIndex);
    PlayerProfile(const PlayerProfile&) = delete;
    PlayerProfile& operator=(const PlayerProfile&) = delete;

    // Every saved field to its default, set-up 0 current, the run-time words
    // cleared: not in use, no guest, no folder.
    void Reset(i32 argument = 0);

    // Sum of the 17 best times of the first (or the second) table, a circuit
    // without a time counting as 15 minutes.
    i64 TotalTime(bool secondTable) const;
    // Sum of the positive best scores of the 17 circuits.
    i64 TotalScore() const;

    // Fills the player's block of per-player settings from the profile; for
    // a race also the camera, best lap and high score of the race's circuit.
    // Returns the choices the race's controller takes.
    ControllerChoice ApplyOptions(const RaceFacts& race, bool frontend);
    // The profile's 18 pad bindings into the player's block, which the
    // player's pad reads while the profile is signed on: at sign-on, when
    // the profile has loaded and with the options.
    void ApplyBindings();
    // After a race: the camera choice comes back; the race's best lap and
    // (in score mode with one player) its high score are recorded when they
    // beat the profile's and no guest, cheat, replay or demonstration was
    // involved (and, for times, no challenge).
    void RecordRaceResult(const RaceFacts& race, const RaceRider& rider);

    // A best time or score into its record (set and new flags, the value);
    // posted under the profile's name to the settings record's table of the
    // circuit when circuit >= 0.
    void RecordBestTime(BestTime* record, i32 circuit, i32 time, u8 newFlag, u8 setFlag);
    void RecordBestScore(BestScore* record, i32 circuit, i32 score, u8 newFlag, u8 setFlag);

    // Set-up i (0..31) as the current one, not modified; and the current
    // one packed into set-up i with a name.
    void LoadBikeSetup(i32 index);
    void StoreBikeSetup(i32 index, const char* name);

    // The folder "save(noassert)|Player NAME" of a profile name into out;
    // false (out empty) when the name does not fit the record's name field
    // or the path does not fit the folder field.
    static bool FolderOf(const char* name, char (&out)[kFolderSize]);
    // Names the profile and sets its folder; false (and no folder) when the
    // folder's path would not fit.
    bool SetNameAndFolder(const char* name);
    void SetFolder(const char* folder);

    // Reads the record from the folder ("%s/profile"); a missing file is
    // written with the record as it stands (with confirm, the player is
    // asked first). On completion: set-up 0 current, the name first among
    // the recent names, the shadow taken, the best times and scores that
    // hold a result (above 0) posted, this player's entries of the seasons' tables renumbered; then
    // done(context, result), result 0 when loaded. A profile that cannot be
    // read (guest, not in use, no folder) completes at once with 0.
    void Load(DoneCallback done, void* context, bool confirm);
    // The same for a profile that must be there as it is (the source of a
    // copy): a missing or damaged file is never written over; the load
    // completes quietly with SaveFile::kGivenUp.
    void LoadExisting(DoneCallback done, void* context);
    // Writes the record when in use, not a guest and with a folder; the
    // shadow takes it only when the write succeeded. True when written (or
    // saving is switched off). A failed write leaves the file system's
    // error in *error when given.
    bool Save(u32* error = nullptr);
    // Saves when the record differs from the shadow: false when nothing was
    // written; *error (when given) is FileError::OK unless a write failed.
    bool SaveIfChanged(u32* error = nullptr);
    bool Changed() const;
    // In use, not a guest and with a folder: the profile has a file.
    bool HasFile() const { return inUse && !guest && folder[0]; }

    // The chosen rider's place in a rider selection list: the first
    // selectable entry (kind 0) whose rider is the chosen one; -1 when none.
    i32 FindRiderIndex(const Roster::Selectable* list, i32 count) const;
    // The rider chosen for the coming play (a roster index or a season's
    // identity); null changes nothing.
    void SetRider(const RosterRider* rider);

    // The path of the record's file; empty without a folder.
    std::string FilePath() const;

    ProfileRecord record;

    // Run-time part.
    i32 localIndex;
    i32 slot = -1;  // among the active players
    i32 resetArgument = 0;
    u8 inUse = 0;
    u8 guest = 0;
    i32 word = -1;
    char folder[kFolderSize] = {};
    BikeSetupFields setup;  // the set-up being edited
    i32 setupIndex = 0;
    i32 setupModified = 0;
    i32 lastGameMode = 0;
    i32 lastCircuit = -1;
    i32 lastBikeData = 0;
    i32 lastAiDifficulty = 0;
    i32 lastPosition = -1;  // the finishing place from 0 of the last race; -1 not finished
    ProfileBytes::Bytes shadow{};

private:
    friend void ProfileRecordLoaded(PlayerProfile* profile, i32 result);
    void TakeShadow();
    void StartLoad();
    void FinishLoad(i32 result);

    DoneCallback done_ = nullptr;
    void* doneContext_ = nullptr;
    bool mustExist_ = false;
};
