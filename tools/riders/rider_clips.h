// The recipes of every rider clip: one for each row of the two animation
// tables (by the row's name) and for the frontend's clips. Fall rows start
// at the key pose of their from-pose and end at that of their to-pose, so
// every chain the falls allow meets pose to pose.
#pragma once

#include <string>
#include <vector>

#include "tools/riders/clip_recipe.h"

namespace RiderClips {

struct Named {
    std::string name;
    bool packed;  // ".animclipz" (action rows, the frontend's clips) or ".animclip" (pose rows)
    ClipRecipe::Recipe recipe;
};

// Every clip the rider's files hold, in table order, then the frontend's.
std::vector<Named> All();

// Builds one (through the rider's skeleton and key poses).
ClipEncoder::Clip Make(const ClipRecipe::Recipe& recipe, std::string* missing = nullptr);

}  // namespace RiderClips
