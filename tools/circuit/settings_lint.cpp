/*
 * Checks a settings text against the registered tweak variables and reports each fault as a
 * sentence. CheckSettings cuts the text with SettingLines, looks each name up in TweakRegistry and
 * hands the variable and its value to CheckValue, which tests by the variable's kind and reads
 * arrays through ArrayValues. The tables at the top feed StandInVariables, which registers those
 * names that the registry lacks. Such an object has to be alive during the check, or settings that
 * rely on it are reported as unregistered.
 */
#include "tools/circuit/settings_lint.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/tweak/tweak_kinds.h"

namespace Circuit {

namespace settings_lint {

// The tables fill this by position: name, default, lowest, highest. A default and a bound swapped
// by mistake would still compile.
struct FloatVar {
    const char* name;
    f32 value, min, max;
};
struct IntVar {
    const char* name;
    i32 value, min, max;
};

// The start lights' overlay.
const FloatVar kStartLightFloats[] = {
    {"overlays/startlights/size_x", 0.2309f, 0, 1},      {"overlays/startlights/size_y", 0.14f, 0, 1},
    {"overlays/startlights/sizeX", 0, 0, 1},             {"overlays/startlights/sizeY", 0, 0, 1},
    {"overlays/startlights/border_x", 0.0055f, 0, 1},    {"overlays/startlights/border_y", 0.0055f, 0, 1},
    {"overlays/startlights/shift_up", 0.1979f, 0, 1},    {"overlays/startlights/centering_force", 5.3689f, 0, 10},
    {"overlays/startlights/wobble_force", 0.2896f, 0, 4}, {"overlays/startlights/haloSizeX", 0.1f, 0, 1},
    {"overlays/startlights/haloSizeY", 0.1f, 0, 1},
};
const IntVar kStartLightInts[] = {
    {"overlays/startlights/fadeout_start", 90, 0, 300},
    {"overlays/startlights/fadeout_duration", 15, 0, 300},
    {"overlays/startlights/halocount", 0, 0, 10},
};

// The second sun's glow.
const FloatVar kSunFloats[] = {
    {"sun2/glow/width", 1.7929f, 0, 10},  {"sun2/glow/width2", 2.951f, 0, 10}, {"sun2/glow/height", 2.1826f, 0, 10},
    {"sun2/glow/height2", 10, 0, 10},     {"sun2/glow/start", 0, 0, 4},         {"sun2/glow/end", 3.0735f, 0, 4},
    {"sun2/glow/rotate", -0.5473f, -3, 3}, {"sun2/height", 0, -2, 2},           {"sun2/fovadjust", 2.337f, -10, 10},
    {"sun2/fov_mod", 0.4f, 0, 1},         {"sun2/fov_center", 1.15f, 0, 1},     {"sun2/vistest_zset", 0.997f, 0, 1},
    {"sun2/vistest_w", 0.05f, 0, 10},     {"sun2/vistest_h", 0.2f, 0, 10},      {"sun2/fade_speed", 0.2f, 0, 1},
};
const IntVar kSunInts[] = {
    {"sun2/glow/segments", 20, 1, 20}, {"sun2/glow/center_r", 214, 0, 255}, {"sun2/glow/center_g", 255, 0, 255},
    {"sun2/glow/center_b", 255, 0, 255}, {"sun2/glow/center_a", 255, 0, 255}, {"sun2/glow/end_r", 111, 0, 255},
    {"sun2/glow/end_g", 11, 0, 255},    {"sun2/glow/end_b", 0, 0, 255},     {"sun2/glow/end_a", 0, 0, 255},
    {"sun2/glow/end2_r", 0, 0, 255},    {"sun2/glow/end2_g", 0, 0, 255},    {"sun2/glow/end2_b", 0, 0, 255},
    {"sun2/glow/end2_a", 0, 0, 255},    {"sun2/glow/zmode", 0, 0, 3},       {"sun2/fade_start", 100, 0, 4096},
};
const char* const kSunBools[] = {"sun2/on", "sun2/show_vistest"};
// Paired by index with kSunBools, so both must keep the same order and length; the constructor's
// loop runs over exactly two.
const bool kSunBoolDefaults[] = {true, false};

// The computer riders' curve table.
const FloatVar kAiFloats[] = {{"ai/speed/curvature_to_speed_max_curve", 0.4f, 0, 1},
                               {"ai/speed/dist_multiplier", 1.5f, 0, 5}};
const char* const kAiCurve = "ai/speed/curvature_to_speed";
// Leaves room beyond the 21 defaults and the kAiTableSize entries that AiParamsText writes;
// CheckValue rejects an array of 31.
constexpr u32 kAiCurveCapacity = 30;
const std::initializer_list<f32> kAiCurveDefaults = {200.0f,     200.0f,    200.0f,    193.96f,    185.906f,
                                                     173.826f,   162.416f,  140.94f,   111.409f,   95.302002f,
                                                     76.510002f, 66.443001f, 57.047001f, 49.664001f, 46.308998f,
                                                     42.282001f, 40.268002f, 38.925999f, 36.912998f, 34.228001f,
                                                     20.805f};

// Line ends need no test here, because SettingLines has already cut the text at them.
bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && Blank(s[a])) ++a;
    while (b > a && Blank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// The whole text is one number.
bool WholeNumber(const std::string& text, double* out) {
    // Without this an empty text would pass as 0, since strtod would stop at once on the
    // terminating null that the test below looks for.
    if (text.empty()) return false;
    // strtod sets errno on a range error but does not clear it on success, so an older error would
    // otherwise fail a good number.
    errno = 0;
    char* end = nullptr;
    *out = std::strtod(text.c_str(), &end);
    // The end test turns away trailing text such as "12 mph", errno catches overflow such as
    // "1e999", and isfinite stops "inf" and "nan", which strtod reads as numbers.
    return errno == 0 && end && *end == '\0' && std::isfinite(*out);
}

// Returns an empty string when the value is acceptable, else the fault without its line or name,
// which CheckSettings puts in front. Bounds are inclusive. A variable that matches none of the
// casts returns empty as well. The variable must not be null, as it is used straight away.
std::string CheckValue(TweakVar* var, const std::string& value) {
    const std::string range = var->RangeText();
    double v = 0;
    if (auto* f = dynamic_cast<TweakFloat*>(var)) {
        if (!WholeNumber(value, &v)) return "\"" + value + "\" is not a number";
        if (v < f->min || v > f->max) return value + " lies outside " + range;
    } else if (auto* i = dynamic_cast<TweakInt*>(var)) {
        // Judged by value and not by spelling: "3.0" passes as 3, while "15.5" fails.
        if (!WholeNumber(value, &v) || v != std::floor(v)) return "\"" + value + "\" is not a whole number";
        if (v < i->min || v > i->max) return value + " lies outside " + range;
    } else if (auto* e = dynamic_cast<TweakEnum*>(var)) {
        const int index = e->IndexOf(value.c_str());
        // A negative index means the word is unknown, and has to be ruled out before the
        // conversion to unsigned. A known word can still be refused by IsAllowed.
        if (index < 0 || !e->IsAllowed(u32(index))) return "\"" + value + "\" is not one of " + range;
    } else if (auto* a = dynamic_cast<TweakFloatArray*>(var)) {
        const std::vector<double> values = ArrayValues(value);
        if (values.empty()) return "no numbers in \"" + value + "\"";
        if (values.size() > a->capacity) {
            return std::to_string(values.size()) + " values, more than " + std::to_string(a->capacity);
        }
        for (double x : values) {
            // The finite test is needed for a value such as "-nan", which ArrayValues reads as a
            // number and which would slip through both comparisons, as they are false for NaN.
            if (!std::isfinite(x) || x < a->min || x > a->max) return "a value outside " + range + " in " + value;
        }
    }
    return {};
}

}  // namespace settings_lint

// Each name is looked up just before its variable is made, so one that is already registered keeps
// its own range and is not counted. Making the variable is what registers it, and vars_ owns it
// from then on.
StandInVariables::StandInVariables() {
    using namespace settings_lint;
    auto missing = [](const char* name) { return TweakRegistry::Find(name) == nullptr; };
    auto addFloat = [&](const FloatVar& v) {
        if (missing(v.name)) vars_.push_back(std::make_unique<TweakFloat>(v.name, v.value, v.min, v.max));
    };
    auto addInt = [&](const IntVar& v) {
        if (missing(v.name)) vars_.push_back(std::make_unique<TweakInt>(v.name, v.value, v.min, v.max));
    };
    for (const FloatVar& v : kStartLightFloats) addFloat(v);
    for (const IntVar& v : kStartLightInts) addInt(v);
    if (missing("overlays/startlights/halo_override")) {
        vars_.push_back(std::make_unique<TweakBool>("overlays/startlights/halo_override", false));
    }
    // Ten lamps match the upper bound of halocount in kStartLightInts, although StartLightsText
    // sets five. Two axes each make up to 20 variables.
    for (int lamp = 1; lamp <= 10; ++lamp) {
        for (const char* axis : {"x", "y"}) {
            const std::string name = "overlays/startlights/" + std::to_string(lamp) + "/" + axis;
            // The tables' names are literals that last as long as the program; this one is a local
            // string that ends with each pass, so it goes in as a TweakName and not as a bare
            // pointer.
            if (missing(name.c_str())) vars_.push_back(std::make_unique<TweakFloat>(TweakName(name), 0.0f, 0.0f, 1.0f));
        }
    }
    for (const FloatVar& v : kSunFloats) addFloat(v);
    for (const IntVar& v : kSunInts) addInt(v);
    for (size_t k = 0; k < 2; ++k) {
        if (missing(kSunBools[k])) vars_.push_back(std::make_unique<TweakBool>(kSunBools[k], kSunBoolDefaults[k]));
    }
    for (const FloatVar& v : kAiFloats) addFloat(v);
    if (missing(kAiCurve)) {
        // The upper bound of 200 equals the cap in CurvatureSpeedTable, so a generated table's
        // fastest entries sit on the bound and pass.
        vars_.push_back(std::make_unique<TweakFloatArray>(kAiCurve, kAiCurveCapacity, 0.0f, 200.0f, kAiCurveDefaults));
    }
}

// Emptied by hand because a vector's own destructor promises no order for its elements.
StandInVariables::~StandInVariables() {
    // Last registered first, as they came.
    while (!vars_.empty()) vars_.pop_back();
}

std::vector<SettingLine> SettingLines(const std::string& text) {
    std::vector<SettingLine> out;
    size_t at = 0;
    int number = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        std::string line = text.substr(at, end - at);
        ++number;
        at = end < text.size() ? end + 1 : end;
        if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
        const size_t hash = line.find('#');
        // Only the first "#" is looked at, so when "!" follows it the whole line stays, including
        // any later "#". A "#" at the very end of the line is cut.
        if (hash != std::string::npos && (hash + 1 >= line.size() || line[hash + 1] != '!')) line.resize(hash);
        // Searched after the comment is cut, so "# a = b" sets nothing.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // "a b = 3" gives the name "a", and a line that begins with a blank gives an empty name.
        size_t nameEnd = 0;
        while (nameEnd < equals && !settings_lint::Blank(line[nameEnd])) ++nameEnd;
        SettingLine setting;
        setting.line = number;
        setting.name = line.substr(0, nameEnd);
        setting.value = settings_lint::Trimmed(line.substr(equals + 1));
        out.push_back(setting);
    }
    return out;
}

// Whatever cannot start a number is stepped over, brackets, commas and words alike, so "[ 1, 2.5,
// 3 ]" gives 1, 2.5 and 3, and "1-2" gives 1 and -2. A text without numbers gives an empty list,
// which CheckValue reports.
std::vector<double> ArrayValues(const std::string& value) {
    std::vector<double> out;
    const char* p = value.c_str();
    while (*p) {
        if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            // A lone sign or dot looks like a start but strtod takes nothing from it; without this
            // step the loop would stay on it for ever.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

std::vector<std::string> CheckSettings(const std::string& text) {
    std::vector<std::string> failures;
    const std::vector<SettingLine> lines = SettingLines(text);
    // A text with no settings counts as a fault in itself, so an empty or fully commented file
    // does not pass.
    if (lines.empty()) failures.push_back("sets nothing");
    for (const SettingLine& s : lines) {
        const std::string where = "line " + std::to_string(s.line) + ": ";
        TweakVar* var = TweakRegistry::Find(s.name.c_str());
        if (!var) {
            failures.push_back(where + "\"" + s.name + "\" is no registered variable");
            // CheckValue uses the variable at once, so an unknown name must stop here; the
            // remaining lines are still checked.
            continue;
        }
        const std::string fault = settings_lint::CheckValue(var, s.value);
        if (!fault.empty()) failures.push_back(where + s.name + ": " + fault);
    }
    return failures;
}

}  // namespace Circuit
