// The circuit lint's check of settings files: every line that sets
// something names a registered tweak variable, and its value is one the
// variable takes without clamping (a number within the range, a word of an
// enumeration, an array no longer than its capacity).
//
// Some of the variables our circuits' files set belong to parts of the
// game not built yet (the computer riders' curve table, the start lights'
// halos, the second sun). While a StandInVariables lives they are
// registered with the kinds, defaults and ranges the game gives them,
// unless the game has registered them itself; it unregisters them again
// when it goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/tweak/tweak_var.h"

namespace Circuit {

class StandInVariables {
public:
    StandInVariables();
    ~StandInVariables();
    StandInVariables(const StandInVariables&) = delete;
    StandInVariables& operator=(const StandInVariables&) = delete;

    // How many the game did not register itself.
    size_t Count() const { return vars_.size(); }

private:
    std::vector<std::unique_ptr<TweakVar>> vars_;
};

struct SettingLine {
    int line = 0;  // from 1
    std::string name;
    std::string value;
};

// The settings a text sets, cut as the settings reader cuts them: lines
// end at CR or LF, "#" starts a comment (but "#!" a blend), a line without
// "=" sets nothing, the name ends at the first blank or "=".
std::vector<SettingLine> SettingLines(const std::string& text);

// The numbers of an array value ("[ 1, 2.5, 3 ]").
std::vector<double> ArrayValues(const std::string& value);

// What is wrong with the text's settings; empty when nothing is.
std::vector<std::string> CheckSettings(const std::string& text);

}  // namespace Circuit
