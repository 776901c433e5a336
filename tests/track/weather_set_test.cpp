// The weather set: the road's shader kind by weather, switches and views;
// a texture list longer than its table; the light map's rectangle as the
// renderer maps it; the sky's colour from its file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/shader_values.h"
#include "graphics/texture.h"
#include "graphics/video_mode.h"
#include "physics/tri_mesh_shape.h"
#include "tests/support/recording_graphics.h"
#include "tests/track/track_fixture.h"
#include "tools/textures/tex_writer.h"
#include "tools/track_render/sky.h"
#include "track/circuit_table.h"
#include "track/track.h"
#include "track/track_environment.h"
#include "track/weather_files.h"
#include "track/drawing/weather_set.h"

namespace weather_set_test {

using TrackGroupShaders::RoadInputs;
using track_test::TrackFolder;

// The table fixes when a special kind is chosen. Kind 6 goes to weathers 0 and 1 with specular on,
// and kind 4 to weather 2 with reflections on. Both need pixel shaders, four texture layers and at
// most two cameras, and each other row falls back to kind 2. For example, weather 2 with
// reflections gives 4 at two cameras but 2 at four cameras, or at three layers.
TEST(WeatherSet, TheRoadsShaderKindFollowsWeatherSwitchesAndViews) {
    struct Case {
        const char* what;
        i32 weather;
        bool specular, reflections, pixelShaders;
        i32 layers, cameras;
        u32 kind;
    };
    const Case cases[] = {
        {"sunny with specular", 0, true, false, true, 4, 1, 6},
        {"cloudy with specular", 1, true, true, true, 4, 2, 6},
        {"sunny without specular", 0, false, true, true, 4, 1, 2},
        {"rainy with reflections", 2, true, true, true, 4, 1, 4},
        {"rainy without reflections", 2, true, false, true, 4, 1, 2},
        {"rainy, two views", 2, false, true, true, 4, 2, 4},
        {"no pixel shaders", 0, true, true, false, 4, 1, 2},
        {"three texture layers", 2, true, true, true, 3, 1, 2},
        {"three views, sunny", 0, true, true, true, 4, 3, 2},
        {"four views, rainy", 2, true, true, true, 4, 4, 2},
    };
    for (const Case& c : cases) {
        RoadInputs in;
        in.weather = c.weather;
        in.specular = c.specular;
        in.reflections = c.reflections;
        in.pixelShaders = c.pixelShaders;
        in.textureLayers = c.layers;
        in.cameras = c.cameras;
        EXPECT_EQ(TrackGroupShaders::RoadKind(in), c.kind) << c.what;
    }
}

TEST(WeatherSet, TheGroupTableStartsWithGlassAndFaceMeKinds) {
    // Entry 0 is spoilt with a 6 first, so finding 2 there afterwards shows that Init writes the
    // entry itself and does not lean on what the table held before.
    TrackGroupShaders::table[0] = 6;
    TrackGroupShaders::Init();
    const u32 expected[TrackGroupShaders::kGroups] = {2, 2, 2, 2, 8, 2, 2, 2, 2, 2, 2, 17, 2};
    for (u32 g = 0; g < TrackGroupShaders::kGroups; ++g) EXPECT_EQ(TrackGroupShaders::table[g], expected[g]) << g;
}

// The callback ignores its coordinates, so the whole 4 by 4 picture is one opaque grey.
std::vector<u8> TinyTexture(u8 grey) {
    return TexWriter::Encode(TexWriter::MakeDesc(10, 4, 4, 1, [grey](u32, u32, i32, i32, i32, i32) {
        return TexWriter::Rgba{grey, grey, grey, 255};
    }));
}

// The count in the header and the number of textures that follow are separate arguments, so a list
// can claim more than it holds. The grey is the index cut to a byte and repeats from the 257th
// texture on, which is harmless because the test counts textures and never compares their pixels.
std::vector<u8> TextureList(u32 count, u32 stored) {
    std::vector<u8> bytes(4);
    LeBytes::StoreU32(bytes.data(), count);
    for (u32 i = 0; i < stored; ++i) {
        const std::vector<u8> t = TinyTexture(u8(i));
        bytes.insert(bytes.end(), t.begin(), t.end());
    }
    return bytes;
}

// Each texture the list makes, counted; the stream is read on past it.
u32 g_made = 0;
Texture* CountOne(Stream& stream) {
    ++g_made;
    Texture::Skip(&stream);
    // A made-up address, different for each call (0x1001 for the first) and never null. No texture
    // stands behind it, so the table's entries must not be dereferenced or freed.
    return reinterpret_cast<Texture*>(uintptr_t(0x1000 + g_made));
}

// A list that names more textures than the table holds keeps the first
// ones and reads past the rest, writing nothing beyond the table.
TEST(WeatherSet, ATextureListLongerThanItsTableKeepsTheFirstAndReadsPastTheRest) {
    TempMounts mounts("weather_list");
    struct Case {
        const char* what;
        u32 count, stored, limit;
        bool ok;
        u32 kept;
    };
    // In the row with count 6 and 2 stored, the read fails, yet the number kept must still report
    // the 2 textures that were read before the data ran out.
    const Case cases[] = {
        {"within the table", 3, 3, 4, true, 3},
        {"exactly the table", 4, 4, 4, true, 4},
        {"past the table", 7, 7, 4, true, 4},
        {"the whole 256 and more", 300, 300, WeatherFiles::kMaxTrackTextures, true, 256},
        {"a count past the textures stored", 6, 2, 4, false, 2},
        {"an empty list", 0, 0, 4, true, 0},
    };
    for (const Case& c : cases) {
        mounts.Put("pcdata/list.tex", [&] {
            const std::vector<u8> b = TextureList(c.count, c.stored);
            return std::string(b.begin(), b.end());
        }());
        // The table gets one slot more than the limit passed to the reader. That last slot holds a
        // marker, so a write just past the limit shows up as a changed marker instead of damaging
        // other memory.
        std::vector<Texture*> table(c.limit + 1, nullptr);
        Texture* const guard = reinterpret_cast<Texture*>(uintptr_t(0xDEAD));
        table[c.limit] = guard;
        g_made = 0;
        FileReader reader;
        ASSERT_TRUE(reader.Open("data(noassert)|list.tex", 1)) << c.what;
        // No case expects 99, so a match proves that the reader sets the count itself, even to 0
        // for an empty list and to 2 on failure.
        u32 kept = 99;
        EXPECT_EQ(WeatherFiles::ReadTextureList(*reader.Stream(), "list", table.data(), c.limit, &kept, CountOne), c.ok)
            << c.what;
        EXPECT_EQ(kept, c.kept) << c.what;
        // Calls are compared only on success; how often the maker runs before a short list is
        // found out is left open. With 7 textures and a limit of 4 it must run exactly 4 times, so
        // the other 3 are passed over without it.
        if (c.ok) {
            EXPECT_EQ(g_made, c.kept) << c.what;
        }
        EXPECT_EQ(table[c.limit], guard) << c.what << ": nothing written past the table";
        if (c.ok) {
            EXPECT_EQ(reader.Stream()->Size(), 0u) << c.what << ": read to its end";
        }
    }
}

// The circuit generator writes the light map's rectangle in hundredths of
// a world unit; the renderer's mapping takes it so and puts the circuit's
// ground at 0..1 across the light map.
TEST(WeatherSet, TheLightMapsRectangleMapsTheCircuitsGroundOntoTheWholeMap) {
    TrackFolder folder;
    ASSERT_TRUE(Track::LoadCurrent());
    const BBox& b = Track::current->collision->bounds;
    const Render::RadiosityExtent& e = Render::radiosity;
    // The mapping is an offset and then a scale: with x1 at -100 and s1 at 1/400, x = 300 would
    // land on 1. A rectangle read in the wrong unit would push the far edge well away from 1.
    auto u = [&](f32 x) { return (x - e.x1) * e.s1; };
    auto v = [&](f32 z) { return (z - e.x2) * e.s2; };
    EXPECT_NEAR(u(b.min.x), 0.0f, 1e-4f);
    EXPECT_NEAR(u(b.max.x), 1.0f, 1e-4f);
    EXPECT_NEAR(v(b.min.z), 0.0f, 1e-4f);
    EXPECT_NEAR(v(b.max.z), 1.0f, 1e-4f);
    EXPECT_NEAR(u(0.5f * (b.min.x + b.max.x)), 0.5f, 1e-4f);
}

TEST(WeatherSet, TheSkyColourOfEachWeatherComesFromItsFile) {
    for (u32 weather = 0; weather < 3; ++weather) {
        TrackFolder folder;
        // The weather has to be set before the load, because the load picks the sky file by it.
        GameSettings::weather.Set(weather);
        ASSERT_TRUE(Track::LoadCurrent()) << weather;
        // The training circuit's second weather is an evening, its horizon a dusk's.
        const bool dusk = TrackRender::SkyLookOf(CircuitTable::kTrainingRow, i32(weather), Vec3(0, 1, 0)).dusk;
        EXPECT_EQ(dusk, weather == 1);
        const std::array<f32, 3> horizon = TrackRender::SkyHorizon(int(weather), dusk);
        // The horizon's floats are cut to whole numbers before comparing, so 127.9 would match a
        // stored 127.
        EXPECT_EQ(TrackEnvironment::skyR.Get(), i32(horizon[0])) << weather;
        EXPECT_EQ(TrackEnvironment::skyG.Get(), i32(horizon[1])) << weather;
        EXPECT_EQ(TrackEnvironment::skyB.Get(), i32(horizon[2])) << weather;
    }
}

// No weather is set here, so these cases count on the load running with the sunny one. Each
// removal gets a folder of its own, so a failed load can be put down to that single file.
TEST(WeatherSet, EachFileOfTheSetIsRequiredAsFarAsItsStepRuns) {
    for (const char* file : {".sunny_textures", ".track", ".radiosity_size"}) {
        TrackFolder folder;
        folder.Remove(folder.Name() + file);
        EXPECT_FALSE(Track::LoadCurrent()) << file;
    }
    {
        TrackFolder folder;
        folder.Remove("sunny.sky");
        EXPECT_FALSE(Track::LoadCurrent()) << "the sky";
    }
    {
        // Another weather's files are not read.
        TrackFolder folder;
        folder.Remove(folder.Name() + ".rainy_textures");
        folder.Remove("rainy.sky");
        EXPECT_TRUE(Track::LoadCurrent());
    }
}

}  // namespace weather_set_test
