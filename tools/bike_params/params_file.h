// One bike parameter file being written: settings lines of the bike
// parameter set, each checked as it is added against the variable it
// names (the variable exists, has that kind, and every value lies within
// its range and its capacity), so that no file we ship is clamped when the
// game reads it.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace BikeParamsGen {

class ParamsFile {
public:
    explicit ParamsFile(std::string name) : name_(std::move(name)) {}

    // A "# ..." line (an empty text gives an empty line).
    void Comment(const std::string& text);
    void Float(const char* path, f32 value);
    void Int(const char* path, i32 value);
    void Switch(const char* path, bool on);
    void Vector(const char* path, f32 x, f32 y, f32 z);
    void Array(const char* path, const std::vector<f32>& values);
    // A value that lies between low and high by the rider's blend factor
    // (key "ca", "bt", "th" or "tr"); a reader without blending sees high.
    void Blend(const char* path, const char* key, f32 low, f32 high);
    // The same for an array, value by value.
    void BlendArray(const char* path, const char* key, const std::vector<f32>& low, const std::vector<f32>& high);

    const std::string& Name() const { return name_; }
    const std::string& Text() const { return text_; }
    // What the checks found wrong, one line each; empty when all is well.
    const std::vector<std::string>& Problems() const { return problems_; }
    // The paths set, in order.
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    void Line(const char* path, const std::string& value);
    void Problem(const char* path, const std::string& why);
    // Checks the values against a float, integer or array variable.
    void CheckNumbers(const char* path, const std::vector<f32>& values, bool array);

    std::string name_;
    std::string text_;
    std::vector<std::string> problems_;
    std::vector<std::string> paths_;
};

// The text of a float as the game writes it ("0.25", "1.0").
std::string FloatText(f32 value);

}  // namespace BikeParamsGen
