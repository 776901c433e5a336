#include "tools/racesim/race_options.h"

#include <cstdlib>
#include <sstream>

namespace RaceSim {

namespace {

bool Number(const std::string& text, f64 low, f64 high, f64* out) {
    char* end = nullptr;
    const f64 v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= low && v <= high)) return false;
    *out = v;
    return true;
}

}  // namespace

const char* Usage() {
    return "usage: velkor_racesim [--track ID] [--bikes N] [--start grid|pit|practice]\n"
           "                      [--controls computer|idle|ride|script FILE] [--others computer|same]\n"
           "                      [--seconds S] [--laps N] [--visible N] [--models a,b,...] [--backwards]\n"
           "                      [--set NAME=VALUE]... [--fit] [--png-chase FILE] [--png-cockpit FILE]\n"
           "                      [--trace-rider N]\n"
           "  --controls: the first entrant's riding (computer: a computer rider like the rest)\n"
           "  --others: the other entrants ridden by their computer riders or as the first\n"
           "  --seconds: at most this long (0, the default: until every bike has finished)\n"
           "  --fit: fit the computer riders to the track and print its row of\n"
           "         tools/circuit/ai_fits.cpp\n"
           "  --png-chase, --png-cockpit: pictures of the grid from a chase view and\n"
           "         from bike 0's cockpit\n"
           "  --trace-rider: print the animation rows bike N's rider goes through\n";
}

bool Parse(const std::vector<std::string>& args, Options* out, std::string* why) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        f64 v = 0;
        if (a == "--backwards") {
            o.backwards = true;
            continue;
        }
        if (a == "--fit") {
            o.fit = true;
            continue;
        }
        if (!hasValue) {
            *why = a + ": unknown option or missing value";
            return false;
        }
        ++i;
        if (a == "--track") {
            o.track = value;
        } else if (a == "--bikes" && Number(value, 1, 20, &v)) {
            o.bikes = i32(v);
        } else if (a == "--seconds" && Number(value, 0, 3600, &v)) {
            o.seconds = f32(v);
        } else if (a == "--laps" && Number(value, 1, 50, &v)) {
            o.laps = i32(v);
        } else if (a == "--visible" && Number(value, 0, 20, &v)) {
            o.visible = i32(v);
        } else if (a == "--trace-rider" && Number(value, 0, 19, &v)) {
            o.traceRider = i32(v);
        } else if (a == "--start" && (value == "grid" || value == "pit" || value == "practice")) {
            o.start = value == "grid" ? StartKind::kGrid : value == "pit" ? StartKind::kPitLane : StartKind::kPractice;
        } else if (a == "--controls" && (value == "idle" || value == "ride" || value == "computer")) {
            o.controls = value == "idle" ? ControlKind::kIdle : value == "ride" ? ControlKind::kRide : ControlKind::kComputer;
        } else if (a == "--others" && (value == "computer" || value == "same")) {
            o.computerOthers = value == "computer";
        } else if (a == "--controls" && value == "script" && i + 1 < args.size()) {
            o.controls = ControlKind::kScript;
            o.script = args[++i];
        } else if (a == "--set" && value.find('=') != std::string::npos && value.find('=') > 0) {
            o.settings.push_back(value);
        } else if (a == "--png-chase" && !value.empty()) {
            o.pngChase = value;
        } else if (a == "--png-cockpit" && !value.empty()) {
            o.pngCockpit = value;
        } else if (a == "--models" && !value.empty()) {
            std::stringstream list(value);
            std::string model;
            while (std::getline(list, model, ',')) {
                if (!model.empty()) o.models.push_back(model);
            }
        } else {
            *why = a + " " + value + ": unknown option or bad value";
            return false;
        }
    }
    *out = o;
    return true;
}

}  // namespace RaceSim
