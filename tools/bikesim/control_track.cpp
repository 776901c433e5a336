/*
 * Turns script text into timed controls and rides a bike with them. ReadControlTrack passes the
 * whole file to ParseControlTrack, which fills a local track and hands it over only once every
 * line has passed and an end was seen, so a refused script leaves the caller's track untouched.
 * RideScript then looks up the controls by the rider's own clock before each step. That lookup
 * stops at the first later key, so it depends on the time order the parser enforces.
 */
#include "tools/bikesim/control_track.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bike/bike_body.h"

namespace BikeSim {

namespace control_track {

// The whole word has to be used up, so "1.5x" is refused, and so are "nan", "inf" and values too
// large for a float. *out is written only on success.
bool Number(const std::string& word, f32* out) {
    if (word.empty() || word.size() > 32) return false;
    char* end = nullptr;
    const f32 v = std::strtof(word.c_str(), &end);
    if (end != word.c_str() + word.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

}  // namespace control_track

// The last key not later than t wins: with keys at 0 and 6.5, t = 6.5 already gives the second. Of
// keys at the same time the later line counts, and before the first key the controls are the
// defaults.
Controls ControlTrack::At(f32 t) const {
    Controls c;
    for (const ControlKey& k : keys) {
        if (k.time > t) break;
        c = k.controls;
    }
    return c;
}

bool ParseControlTrack(const std::string& text, ControlTrack* track, std::string* why) {
    ControlTrack out;
    std::istringstream lines(text);
    std::string line;
    i32 number = 0;
    bool ended = false;
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Eight words are enough to show that a line exceeds the seven allowed, so the rest is not
        // collected.
        std::string word;
        while (words >> word && w.size() < 8) w.push_back(word);
        if (w.empty()) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (ended) {
            *why = where + "nothing may follow the end";
            return false;
        }
        f32 time;
        if (!control_track::Number(w[0], &time) || time < 0.0f || time > kMaxScriptSeconds) {
            *why = where + "the time is not a number of seconds from 0 to 3600";
            return false;
        }
        // Equal times pass, and the end line is held to the same order because this comes before
        // it is recognised.
        if (!out.keys.empty() && time < out.keys.back().time) {
            *why = where + "the times go backwards";
            return false;
        }
        if (w.size() == 2 && w[1] == "end") {
            out.end = time;
            ended = true;
            continue;
        }
        if (w.size() != 4 && w.size() != 7) {
            *why = where + "a time and three or six controls expected";
            return false;
        }
        // A line with three controls leaves the last three at zero.
        f32 v[6] = {};
        for (size_t i = 1; i < w.size(); ++i) {
            // Words 3 and 6 are steer and rider position, so -0.5 passes there but is refused as a
            // brake. Word i lands in v[i - 1], as word 0 is the time.
            const bool signedValue = i == 3 || i == 6;
            if (!control_track::Number(w[i], &v[i - 1]) || v[i - 1] > 1.0f || v[i - 1] < (signedValue ? -1.0f : 0.0f)) {
                *why = where + "control " + std::to_string(i) + " is out of its range";
                return false;
            }
        }
        if (out.keys.size() >= kMaxControlKeys) {
            *why = where + "too many lines";
            return false;
        }
        ControlKey key;
        key.time = time;
        key.controls.throttle = v[0];
        key.controls.brake = v[1];
        key.controls.steer = v[2];
        key.controls.frontBrake = v[3];
        key.controls.backBrake = v[4];
        key.controls.riderPosition = v[5];
        out.keys.push_back(key);
    }
    if (!ended) {
        *why = "the track has no end line";
        return false;
    }
    *track = std::move(out);
    return true;
}

bool ReadControlTrack(const std::string& path, ControlTrack* track, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot be read";
        return false;
    }
    std::ostringstream text;
    // An empty file yields empty text, which the parser refuses for want of an end line.
    text << in.rdbuf();
    return ParseControlTrack(text.str(), track, why);
}

LapResult RideScript(BikeScene::Circuit& circuit, const std::string& model, const ControlTrack& track) {
    RideLog log;
    LapResult& result = log.result;
    std::unique_ptr<Rider> rider = StartOnPole(circuit, model, result);
    if (!rider) return result;
    // An end of 0 rides no step at all. A crash does not stop the ride, unlike in RideLap.
    while (rider->time() < track.end) {
        rider->Step(track.At(rider->time()));
        log.Note(*rider);
    }
    return result;
}

}  // namespace BikeSim
