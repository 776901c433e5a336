// ".tex" loading in MB/s of file read: the direct path (a 512x512 A8R8G8B8
// file with its full mip chain copied row by row into the locked levels)
// beside the conversion path (the same file loaded as A4R4G4B4, pixel by
// pixel through the image classes), on the recording backend, whose levels
// are plain memory, so the figures are the loader's own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/files/file_system.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/texture.h"
#include "graphics/texture_settings.h"
#include "graphics/video_mode.h"
#include "platform/gfx/backend.h"
#include "platform/gfx/recording/recorder.h"
#include "platform/time.h"
#include "tools/textures/tex_writer.h"

namespace {

constexpr i32 kEdge = 512;

// Loads the file `rounds` times, each on a memory level of its own; MB/s.
f64 LoadRate(const char* path, u64 bytes, int rounds) {
    const i64 start = Plat::PerfCounter();
    for (int i = 0; i < rounds; ++i) {
        Mem::MainContext().Push(0);
        {
            FileReader reader;
            if (!reader.Open(path) || !Texture::Load(reader.Stream(), false)) {
                std::fprintf(stderr, "bench_texture_load: cannot load %s\n", path);
                std::exit(1);
            }
        }
        Mem::MainContext().Pop();
    }
    const f64 seconds = f64(Plat::PerfCounter() - start) / f64(Plat::PerfFrequency());
    return f64(bytes) * rounds / seconds / 1e6;
}

}  // namespace

int main() {
    setenv("VELKOR_HEADLESS", "1", 0);
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("velkor_bench_texture_" + std::to_string(getpid()));
    fs::create_directories(folder / "pcdata");
    TexWriter::TexDesc recipe;
    recipe.type = 10;
    recipe.width = recipe.height = kEdge;
    recipe.levels = TexWriter::FullChain(kEdge, kEdge);
    recipe.pixel = [](u32 level, u32, i32 x, i32 y, i32, i32) {
        return TexWriter::Rgba{u8(x * 3 + level), u8(y * 5), u8(x ^ y), u8(x + y)};
    };
    std::string error;
    if (!TexWriter::Write(recipe, (folder / "pcdata/bench.tex").string(), &error)) {
        std::fprintf(stderr, "bench_texture_load: %s\n", error.c_str());
        return 1;
    }
    const u64 bytes = fs::file_size(folder / "pcdata/bench.tex");
    FileSystem::SetProgramFolder(folder.string().c_str());
    FileSystem::Start();
    Render::StartWith(Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full()));
    Vmode::requested.windowed.Set(true);
    if (!Device::SetVideoMode()) return 1;
    if (Gfx::Recorder* recorder = Gfx::RecorderOf(Render::d3d)) recorder->SetLogLimit(64);

    TextureSettings::TypeVar(TextureSettings::kRgba32)->index = TextureSettings::kRgba32;
    const f64 direct = LoadRate("data|bench.tex", bytes, 40);
    TextureSettings::TypeVar(TextureSettings::kRgba32)->index = TextureSettings::kRgba4444;
    const f64 converted = LoadRate("data|bench.tex", bytes, 10);

    std::printf(".tex loading, a %dx%d A8R8G8B8 file with %u levels (%.2f MB), recording backend\n", kEdge, kEdge,
                recipe.levels, f64(bytes) / 1e6);
    std::printf("  direct copy (A8R8G8B8):        %8.1f MB/s\n", direct);
    std::printf("  conversion (into A4R4G4B4):    %8.1f MB/s\n", converted);
    std::printf("  direct / conversion: %.2f\n", direct / converted);
    FileSystem::ClearMounts();
    fs::remove_all(folder);
    return 0;
}
