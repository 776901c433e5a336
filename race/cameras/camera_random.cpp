/*
 * Keeps four separate generators, so that drawing from one leaves the others' sequences untouched.
 */
#include "race/cameras/camera_random.h"

#include "core/shell/main_loop.h"

namespace CameraRandom {

Random chase;
Random shake;
Random switching;
Random director;

u32 Next(Random& generator) {
    generator.state += u64(u32(MainLoop::stepCount));
    return generator.Next();
}

}  // namespace CameraRandom
