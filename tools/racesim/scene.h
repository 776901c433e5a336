// Effect scenes (--scene NAME): bike 0 set where the scene needs it and
// ridden by the scene's input script (tools/racesim/scenes/NAME.txt, played
// as VELKOR_SCRIPT plays a script) through the real race step and drawing;
// at the end the live particles per type, the skid trails and vertices
// laid and the objects moved are printed, and the chase picture is taken.
#pragma once

#include <cstdio>
#include <string>

#include "core/types.h"

namespace RaceSim {

struct Options;

struct Scene {
    const char* name;
    i32 steps;          // race steps the scene runs
    const char* weather;  // "game/weather" for the scene
    const char* setting;  // one more settings line, or null
};

// The scene of that name; false for an unknown one.
bool FindScene(const std::string& name, Scene* out);
// The script file of the scene.
std::string SceneScript(const std::string& name);
// Before the game starts: the scene's script and settings into the options.
void PrepareScene(const Scene& scene, Options* options);
// In the race just entered: places bike 0, runs the scene, prints the
// figures and writes the picture (empty path: none).
bool RunScene(const Scene& scene, const std::string& picture, std::FILE* out, std::string* why);

}  // namespace RaceSim
