// Fuzz target for the launcher's video settings reader: whatever the
// settings file holds, the settings load within the surveyed card's limits
// (an adapter on the list, a mode the card has, an antialiasing value its
// format allows), and what they save loads back to the same keys.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_LAUNCHER_VIDEO; the test
// below replays the corpus tests/fuzz/corpus/launcher_video/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/config_store.h"
#include "launcher/video/adapter_survey.h"
#include "launcher/video/video_settings.h"
#include "platform/gfx/caps_profile.h"
#include "platform/gfx/recording/recorder.h"
#include "tests/support/fuzz_corpus.h"

namespace LauncherVideoFuzz {

// Two capable adapters, surveyed once.
const std::vector<Launcher::AdapterInfo>& Adapters() {
    static const std::vector<Launcher::AdapterInfo> adapters = [] {
        std::vector<Launcher::AdapterInfo> list;
        IDirect3D9* d3d = Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full().WithAdapters(2));
        Launcher::SurveyAdapters(d3d, 1500, &list);
        d3d->Release();
        return list;
    }();
    return adapters;
}

struct Outcome {
    int adapter = -1;
    bool withinTheCard = false;
    bool sameAfterSaving = false;
};

Outcome Run(const std::uint8_t* bytes, std::size_t size) {
    Launcher::Config config;
    config.LoadText(std::string_view(reinterpret_cast<const char*>(bytes), size));
    Launcher::VideoSettings settings(Adapters(), 1500);
    settings.Load(config);
    const Launcher::VideoRecord& r = settings.record;
    Outcome out;
    out.adapter = r.adapter.current;
    const Launcher::AdapterInfo& a = settings.Adapter();
    const auto mode = a.resolutions.find({r.width.current, r.height.current});
    out.withinTheCard = r.adapter.current >= 0 && r.adapter.current < int(Adapters().size()) &&
                        mode != a.resolutions.end() && mode->second.colourFormats.count(r.colourFormat) == 1;
    if (out.withinTheCard) {
        const std::vector<int>& aa = mode->second.colourFormats.at(r.colourFormat).antialiasing;
        out.withinTheCard = std::find(aa.begin(), aa.end(), r.antialiasing.current) != aa.end() ||
                            (r.antialiasing.current == Launcher::Antialiasing::kSpecial && settings.SpecialPossible());
    }
    Launcher::Config saved;
    settings.Save(saved);
    Launcher::VideoSettings again(Adapters(), 1500);
    again.Load(saved);
    Launcher::Config savedAgain;
    again.Save(savedAgain);
    out.sameAfterSaving = saved.Text() == savedAgain.Text();
    return out;
}

}  // namespace LauncherVideoFuzz

#ifdef VELKOR_FUZZ_LAUNCHER_VIDEO
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const LauncherVideoFuzz::Outcome out = LauncherVideoFuzz::Run(data, size);
    if (!out.withinTheCard || !out.sameAfterSaving) __builtin_trap();
    return 0;
}
#endif

namespace {

TEST(LauncherVideoFuzz, ReplaysTheCorpus) {
    // What the named seeds must give: the adapter chosen.
    const std::map<std::string, int> expected = {
        {"first_run", 0}, {"game_settings", 1}, {"odd_values", 0}, {"binary", 0},
    };
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("launcher_video")) {
        const LauncherVideoFuzz::Outcome out = LauncherVideoFuzz::Run(bytes.data(), bytes.size());
        EXPECT_TRUE(out.withinTheCard) << name;
        EXPECT_TRUE(out.sameAfterSaving) << name;
        if (const auto it = expected.find(name); it != expected.end()) {
            EXPECT_EQ(out.adapter, it->second) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, int(expected.size()));
}

}  // namespace
