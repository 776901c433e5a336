// The racing splines of our generated circuits: "pcdata/tracks/oval/" (an
// oval of 220 samples) and "pcdata/tracks/loop/" (a procedural closed loop of
// 1,000 samples), each with its ".spline", ".spline_turns" and
// ".spline_splits".
#include <cstdio>
#include <string>

#include "tools/circuit/spline_files.h"
#include "tools/datagen/generator.h"

namespace {

bool WriteTrackSplines(const std::string& root) {
    for (const Circuit::SplinePlan& plan : {Circuit::OvalPlan(), Circuit::LoopPlan()}) {
        std::string error;
        if (!Circuit::WriteSplineFiles(plan, root + "pcdata", &error)) {
            std::fprintf(stderr, "datagen: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

DataGen::Generator g_trackSplines("track splines", WriteTrackSplines);

}  // namespace
