// velkor_turntable_probe: feeds a scripted stick track to the menus' model
// turntable and prints, a frame a line, the stick, the angle, the tilt and
// both speeds. The tests hold its table.
//
//   velkor_turntable_probe [TRACK]
//
// TRACK is a list of "FRAMESxX,Y" runs separated by spaces (a run of FRAMES
// frames with the stick at X, Y); without one the built-in track: 40 frames
// untouched, 10 pushed fully right, 60 let go, 20 pushed up past the dead
// zone, 20 at 64 up, 140 let go.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/model_turntable.h"

namespace {

struct Run {
    int frames;
    int x, y;
};

bool Parse(const char* text, std::vector<Run>* out) {
    const std::string s = text;
    size_t at = 0;
    while (at < s.size()) {
        while (at < s.size() && s[at] == ' ') ++at;
        if (at >= s.size()) break;
        Run r{};
        int used = 0;
        if (std::sscanf(s.c_str() + at, "%dx%d,%d%n", &r.frames, &r.x, &r.y, &used) != 3 || r.frames < 0 ||
            r.frames > 100000 || r.x < -127 || r.x > 127 || r.y < -127 || r.y > 127) {
            return false;
        }
        out->push_back(r);
        at += size_t(used);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Run> track;
    if (argc > 2 || (argc == 2 && !Parse(argv[1], &track))) {
        std::fprintf(stderr, "usage: velkor_turntable_probe [\"FRAMESxX,Y ...\"] (X and Y in -127..127)\n");
        return 2;
    }
    if (argc == 1) track = {{40, 0, 0}, {10, 127, 0}, {60, 0, 0}, {20, 0, 65}, {20, 0, 64}, {140, 0, 0}};
    ModelTurntable t;
    t.Init(0.0f, 0.0f);
    std::printf("frame stick_x stick_y angle tilt spin_speed tilt_speed idle\n");
    int frame = 0;
    for (const Run& r : track) {
        for (int i = 0; i < r.frames; ++i) {
            t.Stick(r.x, r.y);
            t.Update();
            std::printf("%d %d %d %.6f %.6f %.6f %.6f %d\n", frame, r.x, r.y, double(t.angle), double(t.tilt),
                        double(t.spinSpeed), double(t.tiltSpeed), t.idleCounter);
            ++frame;
        }
    }
    return 0;
}
