// The race program's director lines (--director): the director is switched
// on for the first camera once the race runs, and every cut it makes is
// printed as "cut FRAME KIND BIKE", the bike by its number; "filter ON"
// once when every cut also picks a picture filter.
#pragma once

#include <cstdio>

#include "core/types.h"

struct Bike;

namespace RaceSim {

class DirectorLog {
public:
    explicit DirectorLog(std::FILE* out) : out_(out) {}
    // Once a race step: the switches kept on, and the cut printed.
    void Step();

private:
    std::FILE* out_;
    i32 kind_ = -1;
    const Bike* target_ = nullptr;
    bool filterSaid_ = false;
};

// --dump-trackcams: each camera of the circuit's two trackside sets as
// "SET INDEX FLAGS trackPos windowEnd slideFrom zoomPos" (the window from
// trackPos to windowEnd after the chain round the lap), then each
// helicopter point as "helicams INDEX FLAGS trackPos".
void DumpTrackCameras(std::FILE* out);

}  // namespace RaceSim
