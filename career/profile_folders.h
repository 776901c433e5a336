// Profile folders in the save folder: making a new profile (optionally as a
// copy of a saved one), the name first proposed for it, and deleting a
// profile with its whole folder. Each profile lives in
// "save(noassert)|Player NAME" with its record in the file "profile" and
// its ghosts beside it.
#pragma once

#include "career/player_profiles.h"
#include "core/types.h"

namespace ProfileFolders {

// True when a saved profile of that name has its record file.
bool ProfileExists(const char* name);
// True when that record file would load as it is (checksum, kind and size
// right): a profile that may be copied.
bool ProfileReadable(const char* name);

// The name proposed for a new profile: base, or base followed by 2, 3, ...,
// the first that no entry of the list holds (compared without case).
void ProposeName(const char* base, const PlayerProfiles::ListEntry* list, i32 count, char (&out)[120]);

// The player whose profile object holds a copy's source while the profile
// of the player slot is made.
i32 ScratchPlayer(i32 slot);

// Makes the profile NAME for the player slot 0..3: a new profile, or a copy
// of the saved profile copyFrom when it is not null, written to its folder
// at once. Then done(context, made), while a profile made and its source
// are still loaded in the slot's and the scratch player's profiles (their
// folders set, in use); both are left reset once done returns. False at
// once (done is not called) when the name is empty, does not fit, or a
// profile of that name already exists.
bool CreateProfile(i32 slot, const char* name, const char* copyFrom, void (*done)(void* context, bool made),
                   void* context);

}  // namespace ProfileFolders

namespace SaveFolder {

// Deletes a folder of the save mount ("save(noassert)|Player NAME") with
// every file and folder in it. A symbolic link inside is removed itself,
// never followed, so nothing outside the folder is touched. True when the
// folder is gone.
bool DeleteTree(const char* path);

}  // namespace SaveFolder
