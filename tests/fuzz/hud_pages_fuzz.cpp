// Fuzz target of the HUD's zoned pages in their drawing: a race of the
// sample data on the recording device, under way, whose speedometer page,
// arrows page, replay screen button pages, progress bar and light pages or
// replay logo page is read from the input as the race's load list reads it
// (ZonedTexture::Read over the file, the slot emptied first); then the race
// frame's screen pass draws it: the HUD's overlays (the speedometer's dial,
// needle and lights, the arrow sign the input asks for) and the replay
// screen's logo, buttons and strip. The bar and its light are read but
// drawn by nothing. After each input the race's own page is back. Besides
// "no crash" (and no undefined behaviour in the sanitizer builds): the
// screen pass leaves the 2D drawing's alpha as it found it, and the tests
// check that the sample data's pages are drawn from (their textures bound).
//
// Input: the page (a byte, modulo the pages: 0 the speedometer, 1 the
// arrows, 2 to 15 the replay buttons, 16 the bar, 17 its light, 18 the
// logo), a byte of what the page is drawn as (the arrow's sign modulo six
// and its mirror bit 3; the replay panel's cursor column modulo six and row
// bit 3), then the page's file.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_HUD_PAGES (the sample data
// must stand beside the build, as for the tests); the tests below replay
// the corpus tests/fuzz/corpus/hud_pages/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/texture.h"
#include "hud/arrows.h"
#include "hud/overlays.h"
#include "hud/race_load_list.h"
#include "hud/replay_screen.h"
#include "race/race_hud.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/kept_race.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/zoned_page_input.h"
#include "platform/gfx/recording/recorder.h"
#include "tools/racesim/race_options.h"
#include "tools/racesim/race_run.h"
#include "ui/draw_2d.h"
#include "ui/screen_stack.h"
#include "ui/zoned_texture.h"

namespace HudPagesFuzz {

constexpr i32 kStepsBefore = 240;  // past the HUD's fade-in
constexpr i32 kSpeedometer = 0, kArrows = 1, kFirstButton = 2, kBar = 16, kLight = 17, kLogo = 18, kPages = 19;

struct Page {
    std::string path;  // the race's load list's path
    RaceLoadList::Entry entry;
};

struct Race {
    bool started = false;
    std::string why;
    std::vector<Page> pages;  // by the input's page number
    std::filesystem::path folder;
    ~Race() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

// The race, started once for every input, on the recording device; the
// pages' load list entries found as the race's load queues them.
Race& TheRace() {
    static Race race;
    static bool tried = false;
    if (tried) return race;
    tried = true;
    race.folder = TestSupport::MountTempFolder("hud_pages_fuzz", "save|", &race.why);
    if (race.folder.empty()) return race;
    RaceSim::Options o;
    o.bikes = 2;
    o.laps = 1;
    o.ridersDrawn = false;
    if (!RaceSim::Start(o, &race.why) || !TestSupport::RaceOnItsCircuit(&race.why)) return race;
    // After the start: starting the race ends one an earlier suite of this
    // program left running, and with it a device made in that race's level.
    TestSupport::EnsureSharedGraphics();
    for (i32 s = 0; s < kStepsBefore && RaceSim::Step(); ++s) {
    }
    // The pages' entries: the HUD's as the race starts it, the replay
    // screen's as it queues them (read again here, as the race read them).
    RaceLoadList hud;
    Overlays::Start(hud);
    RaceLoadList& replay = RaceLoadList::race;
    replay.Clear();
    ReplayUi::QueuePages();
    // In the input's order: the speedometer and the arrows, then the
    // replay screen's pages as it queues them (buttons, bar, light, logo).
    for (const char* path : {"overlays/speedo.tpage", "overlays/arrows.tpage"}) {
        for (i32 i = 0; i < hud.Count(); ++i) {
            if (std::strcmp(hud.At(i).path, path) == 0) race.pages.push_back(Page{path, hud.At(i)});
        }
    }
    for (i32 i = 0; i < replay.Count(); ++i) race.pages.push_back(Page{replay.At(i).path, replay.At(i)});
    hud.LoadAll();
    replay.LoadAll();
    if (race.pages.size() != size_t(kPages)) {
        race.why = "the HUD and the replay screen queue other pages";
        return race;
    }
    // The replay panel as a playback after the race shows it, at full fade.
    ReplayScreen::Get().panel.Enter(false, true);
    ReplayScreen::Get().fade = 1.0f;
    race.started = true;
    return race;
}

std::vector<u8> SampleFile(const std::string& path) {
    std::ifstream in(std::string(VELKOR_BINARY_DIR) + "/pcdata/" + path, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Outcome {
    bool raced = false;
    bool taken = false;  // the reader took the page whole
    bool drawn = false;  // its texture was bound in the pass
    std::string problem;
};

// The race frame's screen pass, as the race's render calls it, and the
// replay screen's draw as the screen stack calls it while it is shown.
void DrawScreenPass() {
    Ui2D::Reset();
    RaceHud::hooks.drawScreen(1.0f);
    ScreenParams params;
    ReplayScreen::Get().Draw(params, 0.0f, true);
    Ui2D::End();
}

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    Race& race = TheRace();
    if (!race.started) return out;
    out.raced = true;
    const i32 number = size > 0 ? data[0] % kPages : 0;
    const u8 how = size > 1 ? data[1] : 0;
    const size_t at = size > 2 ? 2 : size;
    {
        std::ofstream(race.folder / "page.tpage", std::ios::binary)
            .write(reinterpret_cast<const char*>(data + at), std::streamsize(size - at));
    }
    // As the load list reads a page: the slot emptied, then the file (in a
    // memory level of the input's own, which goes after the draw with the
    // page; the race's page is put back).
    const Page& page = race.pages[size_t(number)];
    ZonedTexture* slot = static_cast<ZonedTexture*>(page.entry.target);
    const ZonedTexture racePage = *slot;
    Mem::MainContext().Push(0);
    *slot = ZonedTexture{};
    {
        FileReader reader;
        if (reader.Open("save(noassert)|page.tpage") && reader.Stream())
            out.taken = ZonedTexture::Read(*slot, reader.Stream(), false) && slot->texture;
    }
    // What the page is drawn as.
    if (number == kArrows) {
        Arrows::View& view = Arrows::At(0);
        view.Stop();
        view.Step((how & 7) % 6, (how & 8) != 0, 128, false);
    } else if (number >= kFirstButton && number < kFirstButton + 14) {
        ReplayScreen::Get().panel.column = (how & 7) % 6;
        ReplayScreen::Get().panel.row = (how >> 3) & 1;
    }
    const f32 alpha = Ui2D::alphaFactor;
    Gfx::Recorder* recorder = Gfx::RecorderOf(Render::d3d);
    if (recorder) recorder->Log().Clear();
    DrawScreenPass();
    if (Ui2D::alphaFactor != alpha) out.problem = "the screen pass left another 2D alpha";
    if (recorder && slot->texture && slot->texture->texture) {
        out.drawn = recorder->Log().Count(Gfx::Call("SetTexture").Arg(1, slot->texture->texture)) > 0;
    }
    *slot = racePage;
    Mem::MainContext().Pop();
    return out;
}

// Input: the page, how it is drawn, its file.
std::vector<u8> Input(i32 page, u8 how, const std::vector<u8>& file) {
    std::vector<u8> bytes{u8(page), how};
    bytes.insert(bytes.end(), file.begin(), file.end());
    return bytes;
}

// Each kind of page as the sample data has it (the speedometer, an arrow,
// a button under the cursor, the logo), with its zones turned to no
// numbers and to huge ones, with fewer zones than the drawing asks for,
// cut short, and none.
std::map<std::string, std::vector<u8>> Seeds() {
    const Race& race = TheRace();
    std::map<std::string, std::vector<u8>> seeds;
    if (!race.started) return seeds;
    const auto file = [&](i32 number) { return TestSupport::SmallPage(SampleFile(race.pages[size_t(number)].path)); };
    using TestSupport::WithZoneValues;
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    seeds["speedometer"] = Input(kSpeedometer, 0, file(kSpeedometer));
    seeds["speedometer_one_zone"] = Input(kSpeedometer, 0, TestSupport::WithZoneCount(file(kSpeedometer), 1));
    seeds["arrow_wrong_way"] = Input(kArrows, 5, file(kArrows));
    seeds["arrow_zones_of_no_number"] = Input(kArrows, 3 | 8, WithZoneValues(file(kArrows), nan, 1));
    seeds["button_under_the_cursor"] = Input(kFirstButton + 9, 0 | 8, file(kFirstButton + 9));
    seeds["button_zones_of_huge_size"] = Input(kFirstButton + 3, 3, WithZoneValues(file(kFirstButton + 3), 3e38f, 2));
    const std::vector<u8> bar = file(kBar);
    seeds["bar_cut_short"] = Input(kBar, 0, std::vector<u8>(bar.begin(), bar.begin() + long(bar.size() / 2)));
    seeds["logo"] = Input(kLogo, 0, file(kLogo));
    seeds["logo_none"] = Input(kLogo, 0, {});
    return seeds;
}

}  // namespace HudPagesFuzz

#ifdef VELKOR_FUZZ_HUD_PAGES
// Without its race no page could be drawn: said once, then stop.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TestSupport::FuzzNeedsRace(HudPagesFuzz::TheRace().started, "hud_pages", HudPagesFuzz::TheRace().why);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(HudPagesFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(HudPagesFuzz, ReplaysTheCorpus) {
    ASSERT_TRUE(HudPagesFuzz::TheRace().started) << HudPagesFuzz::TheRace().why;
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("hud_pages")) {
        const HudPagesFuzz::Outcome out = HudPagesFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        // The sample data's pages are taken and drawn from.
        if (name == "speedometer" || name == "arrow_wrong_way" || name == "button_under_the_cursor" ||
            name == "logo") {
            EXPECT_TRUE(out.taken) << name;
            EXPECT_TRUE(out.drawn) << name;
        }
        if (name == "logo_none" || name == "bar_cut_short") {
            EXPECT_FALSE(out.taken) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 9);
}

TEST(HudPagesFuzz, TheCorpusHoldsTheSeeds) {
    ASSERT_TRUE(HudPagesFuzz::TheRace().started) << HudPagesFuzz::TheRace().why;
    TestSupport::ExpectCorpusHoldsSeeds("hud_pages", HudPagesFuzz::Seeds());
}

}  // namespace
