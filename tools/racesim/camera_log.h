// The race program's camera log: a line a race step of what the first
// camera did, for tests that read how the views move:
//   step kind cut eye.x eye.y eye.z forward.x forward.y forward.z fov blur
//   wall ground bikestep down
// cut is 1 when the camera changed kind or bike in the step, or its bike was
// put back; blur is the
// view's blur (0..255); wall is the eye's signed distance to the nearest
// wall face (negative inside it, kReach when none is that near); ground its
// height above the surface below (kReach when none); bikestep how far the
// camera's bike moved in the step; down is 1 while that bike has fallen
// (the camera then watches the fall, its rider as often as the bike).
#pragma once

#include <cstdio>
#include <string>

#include "core/maths/vec3.h"
#include "core/types.h"

struct Bike;

namespace RaceSim {

class CameraLog {
public:
    static constexpr f32 kReach = 10.0f;

    // False with why when the file cannot be made.
    bool Open(const std::string& path, std::string* why);
    void Line(i32 step);
    ~CameraLog();

private:
    std::FILE* file_ = nullptr;
    i32 kind_ = -1;
    const Bike* target_ = nullptr;
    i32 resets_ = 0;
};

}  // namespace RaceSim
