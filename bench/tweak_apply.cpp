// Applying a 1000-line settings file against 6000 registered tweak variables
// (the goal is under 50 ms), and writing them all back out.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    constexpr int kVars = 6000;
    constexpr int kLines = 1000;

    // Long shared prefixes and equal lengths, like the bike parameter paths:
    // the worst case for a name comparison.
    std::vector<std::unique_ptr<TweakVar>> vars;
    vars.reserve(kVars);
    for (int i = 0; i < kVars; ++i) {
        TweakName name = TweakName::Format("bike/data/group%02d/Parameter%04d", i % 50, i);
        switch (i % 4) {
            case 0: vars.push_back(std::make_unique<TweakFloat>(std::move(name), 0.0f, -100.0f, 100.0f)); break;
            case 1: vars.push_back(std::make_unique<TweakInt>(std::move(name), 0, -100, 100)); break;
            case 2: vars.push_back(std::make_unique<TweakBool>(std::move(name), false)); break;
            default: vars.push_back(std::make_unique<TweakVec3>(std::move(name), 0.0f, 0.0f, 0.0f)); break;
        }
    }

    // Lines spread over the registry, the later half near its end, with
    // comments and different case.
    std::string file;
    for (int n = 0; n < kLines; ++n) {
        const int i = (n < kLines / 2) ? (n * 7919) % kVars : kVars - 1 - (n % 500);
        char line[160];
        const char* value = (i % 4 == 2) ? "on" : (i % 4 == 3) ? "(1, 2.5, -3)" : "12.5";
        std::snprintf(line, sizeof line, "BIKE/data/Group%02d/parameter%04d = %s # tuned\r\n", i % 50, i, value);
        file += line;
    }

    constexpr int kRuns = 20;
    double best = 1e9;
    double total = 0.0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        Tweak::LoadText(file.data(), file.size(), true);
        const double ms = MillisecondsSince(start);
        best = ms < best ? ms : best;
        total += ms;
    }
    std::printf("apply %d lines against %u variables: best %.3f ms, mean %.3f ms (goal < 50 ms)\n", kLines,
                TweakRegistry::Count(), best, total / kRuns);

    const auto start = std::chrono::steady_clock::now();
    const std::string saved = Tweak::SaveText(true);
    std::printf("write all %u variables: %.3f ms, %zu bytes\n", TweakRegistry::Count(), MillisecondsSince(start),
                saved.size());
    return 0;
}
