// The frontend mode's init (its textures from the generated data in the
// archives, every screen, the screen stack, the background and the top of
// the flow) on the OpenGL backend, beside reading the bytes of the same
// texture files alone: the ratio is what turning the files into textures and
// building the screens costs over the reading.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/ui_bench.h"
#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "frontend/frontend_mode.h"
#include "frontend/frontend_textures.h"
#include "graphics/device_vars.h"
#include "graphics/video_mode.h"

namespace {

constexpr int kRounds = 7;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One timed run on a memory level of its own, in seconds.
template <typename Run>
double Once(Run run) {
    Mem::MainContext().Push(0);
    const double start = Now();
    run();
    const double took = Now() - start;
    Mem::MainContext().Pop();
    return took;
}

}  // namespace

int main() {
    std::printf("frontend init: textures, screens and the stack from the generated data (OpenGL backend)\n");
    if (const int started = UiBench::StartGl(640, 480); started != 0) return started == 2 ? 0 : 1;
    // A guest signed on and the settings loaded: the init goes straight to
    // the main menu. No videos: the still picture.
    SavedSettings::Create();
    SavedSettings::game.loaded = 1;
    const char* names[PlayerProfiles::kCount] = {"", nullptr, nullptr, nullptr};
    PlayerProfiles::SignOn(names, 0);
    Dx::videos.Set(false);
    Game::flags = Game::kFlagFrontend;

    const std::vector<FrontendTextures::PlannedFile> files =
        FrontendTextures::Plan(Vmode::current.widescreen.Get(), Dx::cubemap.Get() && Dx::pixelShader.Get(),
                               Language::FromUser());
    std::vector<unsigned char> buffer(1 << 16);
    u64 bytes = 0;
    auto readFiles = [&] {
        bytes = 0;
        for (const FrontendTextures::PlannedFile& f : files) {
            FileReader reader(f.path.c_str());
            Stream* s = reader.Stream();
            if (!s) std::abort();
            while (s->Size() > 0) {
                const u32 got = s->Read(buffer.data(), u32(std::min<u64>(buffer.size(), s->Size())));
                if (got == 0) break;
                bytes += got;
            }
        }
    };
    // The two alternate, so that both meet the same caches; the best of
    // each.
    double read = 1e30, init = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        read = std::min(read, Once(readFiles));
        init = std::min(init, Once([] { FrontendMode::Init(); }));
    }
    std::printf("  %zu texture files, %.1f KB\n", files.size(), double(bytes) / 1024.0);
    std::printf("  FrontendMode::Init       %8.2f ms\n", init * 1000.0);
    std::printf("  the files' bytes alone   %8.2f ms\n", read * 1000.0);
    std::printf("  ratio init / reading     %8.2f\n", init / read);
    return 0;
}
