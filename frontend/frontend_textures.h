// The frontend's textures, loaded from the frontend's file table each time
// the mode is entered, into its memory level (they go with it).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/types.h"

class Texture;

namespace FrontendTextures {

// Loads the table's entries that apply (the bars of the screen's layout,
// the environment map only with cube maps and pixel shaders, the locked
// banner of the language) sorted by path without regard to case. A file
// that cannot be read ends the game through the read-error path.
void Load();
// Every slot empty (leaving the mode, tests).
void Forget();

// The order Load reads in: the table's entries that apply, each with its
// path for the language.
struct PlannedFile {
    size_t index;  // in the frontend's file table
    std::string path;
};
std::vector<PlannedFile> Plan(bool wide, bool envMap, const char* language);

// Reads one texture (tests and the lint): null when it does not read.
using Reader = Texture* (*)(const char* path, bool keepOwnSize);
extern Reader reader;

Texture* TopBar();
Texture* BottomBar();
// By nationality index; null outside 0..41.
Texture* Flag(i32 nationality);
// Sunny, cloudy, rainy, sunset.
Texture* Weather(i32 i);
Texture* Radiosity();
Texture* EnvMap();
Texture* OutfitLogo(i32 i);
Texture* BikeLogo(i32 i, bool small);
Texture* EmptyFace();
Texture* Ellipse();
Texture* LockedBanner();
Texture* LobbyIcon(i32 i);
// FrontendFiles::kLobbyTalking ...: the lobby's voice icons and arrows.
Texture* LobbyMark(i32 i);
Texture* Tick();
Texture* Star();
Texture* ChallengeBackground();

}  // namespace FrontendTextures
