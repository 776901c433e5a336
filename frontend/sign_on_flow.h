// Making and deleting profiles from the sign-on screen, and the sign-on's
// confirm mode. A new profile: the name typed in the text entry (a name in
// use is refused and that profile selected instead), the profile to copy
// from when there is one to copy, the save warning while the folder is
// written, then the lists refreshed with the new profile selected. A
// deleted profile: the question, then its folder removed with all in it.
#pragma once

#include "core/types.h"
#include "frontend/sign_on_lists.h"
#include "ui/screen.h"

namespace SignOnFlow {

// Opens the name entry for the slot with a name proposed that no saved
// profile has.
void EnterName(i32 slot);
void OnNameEntered(ScreenParams* params, i32 result);
// Asks which profile to copy (skipped when none can be copied), then makes
// the profile; createAtOnce joins the slot once it is made.
void NewProfile(i32 slot, const char* name, bool createAtOnce);
void OnCopySource(ScreenParams* params, i32 result);
// The new profile's name and the copy's source as last chosen (tests).
const char* PendingName();
const char* PendingCopySource();

void AskDeleteProfile(i32 slot, const SignOnLists::Entry& entry);
void OnDeleteAnswer(ScreenParams* params, i32 answer);
// The alert of a full list.
void ShowListFull();

// The sign-on screen with each slot on the profile (or the guest) its
// player is signed on under: the choices are kept, everybody signs off, and
// the screen shows with the title (null: the sign-on's own) and callback.
void ShowWithSlots(ScreenCallback callback, const char* title, bool pushHistory);
// Several players confirm who plays: the signed-on players' choices are
// kept, everybody signs off, and the sign-on screen shows with the title of
// the purpose (1 to 3). Ready players sign on and continuation runs; back
// signs the kept players on again and goes back one page.
void ShowConfirm(void (*continuation)(), i32 purpose);
void OnConfirm(ScreenParams* params, i32 result);

}  // namespace SignOnFlow
