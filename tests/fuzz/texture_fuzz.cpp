// Fuzz target of the ".tex" reader.
//
// Input: a settings byte, then a stream of textures. Settings bit 0 loads
// at the file's own size, bits 1-2 are the down-size, bit 3 turns mipmapped
// cube maps off, bit 4 loads every type in another format (the conversion
// path). Up to three textures are loaded one after the other from the
// stream on the recording device, then the stream is read again from the
// start with Texture::Skip. Neither may read outside the input or move the
// stream backwards.
//
// Built with -DVELKOR_FUZZ_TEXTURE and -fsanitize=fuzzer it is a libFuzzer
// target; the test below replays the corpus in tests/fuzz/corpus/texture/,
// which "velkor_textures --corpus" writes.
#include <gtest/gtest.h>

#include <string>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/texture.h"
#include "graphics/texture_settings.h"
#include "graphics/video_mode.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"

namespace texture_fuzz {

namespace TS = TextureSettings;

struct Outcome {
    int loaded = 0;
};

Outcome FuzzOne(TempMounts& folder, const u8* data, size_t size) {
    Outcome outcome;
    if (size < 1) return outcome;
    const u8 settings = data[0];
    folder.Put("pcdata/fuzz/fuzz.tex", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const i32 downsize = TS::downsize.value;
    const bool cubeMipmap = Dx::cubeMipmap.Get();
    u32 formats[11] = {};
    for (u32 t = 1; t <= 10; ++t) {
        formats[t] = TS::TypeVar(t)->index;
        TS::TypeVar(t)->Set((settings & 0x10) ? (t % 10) + 1 : t);
    }
    TS::downsize.value = (settings >> 1) & 3;
    Dx::cubeMipmap.Set((settings & 0x08) == 0);

    Mem::MainContext().Push(0);
    {
        FileReader reader;
        reader.Open("data(noassert)|fuzz/fuzz.tex");
        Stream* stream = reader.Stream();
        u64 before = stream->Tell();
        for (int i = 0; i < 3 && stream->Error() == 0; ++i) {
            const Texture* t = Texture::Load(stream, (settings & 1) != 0);
            if (stream->Tell() < before || stream->Tell() > size - 1) __builtin_trap();
            before = stream->Tell();
            if (t && t->texture) ++outcome.loaded;
        }
    }
    {
        FileReader reader;
        reader.Open("data(noassert)|fuzz/fuzz.tex");
        Stream* stream = reader.Stream();
        for (int i = 0; i < 3 && Texture::Skip(stream); ++i) {
            if (stream->Tell() > size - 1) __builtin_trap();
        }
    }
    Mem::MainContext().Pop();

    for (u32 t = 1; t <= 10; ++t) TS::TypeVar(t)->index = formats[t];
    TS::downsize.value = downsize;
    Dx::cubeMipmap.Set(cubeMipmap);
    return outcome;
}

TEST(TextureFuzz, TheCorpusLoadsWithoutReadingOutsideIt) {
    TempMounts folder("fuzz_texture");
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    int files = 0, loaded = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("texture")) {
        loaded += FuzzOne(folder, bytes.data(), bytes.size()).loaded;
        ++files;
    }
    EXPECT_GE(files, 30);
    EXPECT_GE(loaded, 25);
}

}  // namespace texture_fuzz

#ifdef VELKOR_FUZZ_TEXTURE
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempMounts* folder = KeptTempMounts("fuzz_texture");
    TestSupport::KeptGraphicsRig();
    texture_fuzz::FuzzOne(*folder, data, size);
    return 0;
}
#endif
