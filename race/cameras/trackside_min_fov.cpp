// The trackside cameras' narrowest field of view on each circuit: one
// variable a circuit for the first set ("camera/track/min_fov/<name>") and
// one for the second ("camera/tolvar/min_fov/<name>"), the name the
// circuit's identifier ("circuit01_2002", "training_2002"). The first set's
// are 0 (no limit) unless settings say otherwise; every race start sets the
// second set's to 0.4, so that its cameras never zoom in narrower than that.
#include <array>
#include <memory>

#include "core/tweak/tweak_kinds.h"
#include "race/cameras.h"
#include "race/cameras/trackside_vars.h"
#include "track/circuit_table.h"

namespace trackside_min_fov {

constexpr f32 kSecondSetMinFov = 0.4f;

struct Tables {
    std::array<std::unique_ptr<TweakFloat>, CircuitTable::kRows> sets[2];
};

Tables& Vars() {
    static Tables tables = [] {
        Tables t;
        const char* const kFormats[2] = {"camera/track/min_fov/%s", "camera/tolvar/min_fov/%s"};
        for (i32 set = 0; set < 2; ++set) {
            for (i32 row = 0; row < CircuitTable::kRows; ++row) {
                t.sets[set][size_t(row)] = std::make_unique<TweakFloat>(
                    TweakName::Format(kFormats[set], CircuitTable::Row(row)->identifier), 0.0f, 0.0f, 3.0f);
            }
        }
        return t;
    }();
    return tables;
}
// Made with the program, so the settings file and the console find them.
const bool g_made = (Vars(), true);

}  // namespace trackside_min_fov

f32 TracksideMinFov(i32 set, i32 circuit) {
    if (set < 0 || set > 1 || circuit < 0 || circuit >= CircuitTable::kRows) return 0.0f;
    return trackside_min_fov::Vars().sets[set][size_t(circuit)]->Get();
}

namespace Cameras {

void PrepareMinFov() {
    for (auto& var : trackside_min_fov::Vars().sets[1]) var->Set(trackside_min_fov::kSecondSetMinFov);
}

}  // namespace Cameras
