/*
 * Builds a parameter file's text one setting at a time and tests the values against the variable
 * registered under the same path. Each setter first checks, then appends its line through Line. A
 * failed check only records a problem and the line is still written, so a caller has to look at
 * Problems() before using the text. The variables must be in TweakRegistry before a setter runs,
 * or each path is reported as unknown.
 */
#include "tools/bike_params/params_file.h"

#include <cstdio>

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"

namespace BikeParamsGen {

std::string FloatText(f32 value) {
    char text[64];
    TweakVar::FormatFloat(value, text, sizeof text);
    return text;
}

namespace params_file {

// A list as the variables write theirs: "[ 1.0, 2.0 ]", "(0.0, 1.0, 0.0)".
std::string ListText(const std::vector<f32>& values, char open, char close) {
    // Only square brackets get inner spaces. An empty square list comes out with two spaces
    // between its brackets, as both gaps are added.
    const char* gap = open == '[' ? " " : "";
    std::string text(1, open);
    text += gap;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += FloatText(values[i]);
    }
    text += gap;
    text += close;
    return text;
}

}  // namespace params_file

using params_file::ListText;

void ParamsFile::Comment(const std::string& text) { text_ += text.empty() ? "\n" : "# " + text + "\n"; }

// Every setter ends here, so text and paths stay in step. A path set twice appears twice in both.
void ParamsFile::Line(const char* path, const std::string& value) {
    text_ += path;
    text_ += " = ";
    text_ += value;
    text_ += '\n';
    paths_.emplace_back(path);
}

void ParamsFile::Problem(const char* path, const std::string& why) {
    problems_.push_back(name_ + ": " + path + ": " + why);
}

void ParamsFile::CheckNumbers(const char* path, const std::vector<f32>& values, bool array) {
    TweakVar* var = TweakRegistry::Find(path);
    if (!var) return Problem(path, "no such variable");
    f32 min, max;
    if (array) {
        auto* a = dynamic_cast<TweakFloatArray*>(var);
        if (!a) return Problem(path, "not a float array");
        // No return here: the range test still runs, so one pass reports the excess and the bad
        // values together.
        if (values.size() > a->capacity) Problem(path, "more values than the array holds");
        min = a->min;
        max = a->max;
    } else if (auto* f = dynamic_cast<TweakFloat*>(var)) {
        min = f->min;
        max = f->max;
    } else if (auto* n = dynamic_cast<TweakInt*>(var)) {
        min = f32(n->min);
        max = f32(n->max);
    } else {
        return Problem(path, "not a number");
    }
    for (f32 v : values) {
        // Both limits are allowed values. The test is written as a negation so that NaN, for which
        // both comparisons are false, is reported too.
        if (!(v >= min && v <= max)) {
            Problem(path, FloatText(v) + " is outside " + FloatText(min) + " .. " + FloatText(max));
        }
    }
}

void ParamsFile::Float(const char* path, f32 value) {
    CheckNumbers(path, {value}, false);
    Line(path, FloatText(value));
}

void ParamsFile::Int(const char* path, i32 value) {
    TweakVar* var = TweakRegistry::Find(path);
    // CheckNumbers accepts a float variable as well, so the integer kind needs its own test.
    // Find's null for an unknown path also fails the cast, and such a path is then reported twice.
    if (!dynamic_cast<TweakInt*>(var)) Problem(path, "not an integer variable");
    CheckNumbers(path, {f32(value)}, false);
    Line(path, std::to_string(value));
}

void ParamsFile::Switch(const char* path, bool on) {
    TweakVar* var = TweakRegistry::Find(path);
    if (!dynamic_cast<TweakBool*>(var)) Problem(path, "not an on/off variable");
    Line(path, on ? "true" : "false");
}

void ParamsFile::Vector(const char* path, f32 x, f32 y, f32 z) {
    // A dynamic_cast of a null pointer gives null, so this one test catches an unknown path as
    // well as a wrong kind.
    if (!dynamic_cast<TweakVec3*>(TweakRegistry::Find(path))) Problem(path, "not a vector variable");
    Line(path, ListText({x, y, z}, '(', ')'));
}

void ParamsFile::Array(const char* path, const std::vector<f32>& values) {
    CheckNumbers(path, values, true);
    Line(path, ListText(values, '[', ']'));
}

void ParamsFile::Blend(const char* path, const char* key, f32 low, f32 high) {
    CheckNumbers(path, {low, high}, false);
    // The high value stands first as the plain setting, and the clause after it repeats it as the
    // upper end. With key "bt", low 40 and high 50 the line reads "path = 50.0 #! bt: 40.0 50.0".
    Line(path, FloatText(high) + " #! " + key + ": " + FloatText(low) + " " + FloatText(high));
}

void ParamsFile::BlendArray(const char* path, const char* key, const std::vector<f32>& lows,
                            const std::vector<f32>& highs) {
    // Values are paired by position, so both lists need the same length. Each list is then checked
    // by itself against the capacity and range.
    if (lows.size() != highs.size()) Problem(path, "the two lists differ in length");
    CheckNumbers(path, lows, true);
    CheckNumbers(path, highs, true);
    Line(path, ListText(highs, '[', ']') + " #! " + key + ": " + ListText(lows, '[', ']') + " " +
                   ListText(highs, '[', ']'));
}

}  // namespace BikeParamsGen
