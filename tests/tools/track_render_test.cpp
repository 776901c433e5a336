// The circuits' drawing files: the texture lists and the track mesh come
// back through the game's texture and mesh readers as they were written,
// and the lint catches each hand-broken file with a message naming the
// file and the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/mesh.h"
#include "graphics/texture.h"
#include "graphics/video_mode.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/circuit_rows.h"
#include "tools/textures/tex_writer.h"
#include "tools/track_render/detail_blur.h"
#include "tools/track_render/render_batch.h"
#include "tools/track_render/render_files.h"
#include "tools/track_render/render_lint.h"
#include "tools/track_render/shade_field.h"
#include "tools/track_render/scenery.h"
#include "tools/track_render/sky.h"
#include "tools/track_render/track_mesh.h"
#include "tools/track_render/weather_textures.h"
#include "track/circuit_table.h"
#include "track/weather_files.h"

namespace track_render_test {

using namespace TrackRender;

constexpr u32 kRow = 2;

std::string Text(const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The generated circuit of kRow, made once.
const Circuit::GeneratedCircuit& Generated() {
    static const Circuit::GeneratedCircuit circuit = [] {
        Circuit::GeneratedCircuit c;
        std::string why;
        EXPECT_TRUE(Circuit::GenerateCircuit(kRow, Circuit::SeedOf(kRow), &c, &why)) << why;
        return c;
    }();
    return circuit;
}

// Every row's generated circuit, made once.
// A circuit of the table as the generator makes it, made when a test first
// asks for it.
const Circuit::GeneratedCircuit& Generated(u32 row) {
    static std::vector<Circuit::GeneratedCircuit> rows(Circuit::kCircuitRows);
    static std::vector<bool> made(Circuit::kCircuitRows, false);
    if (!made[row]) {
        std::string why;
        EXPECT_TRUE(Circuit::GenerateCircuit(row, Circuit::SeedOf(row), &rows[row], &why)) << why;
        made[row] = true;
    }
    return rows[row];
}

// The circuits the checks of every circuit walk. Under the sanitizers the
// first few only: the same code makes each, and making all seventeen there
// takes a minute.
#if defined(__SANITIZE_ADDRESS__)
constexpr u32 kWalkedRows = 4;
#else
constexpr u32 kWalkedRows = Circuit::kCircuitRows;
#endif

TEST(TrackRender, TheLightFieldDarkensByWallsAndUnderCover) {
    ShadeField field(0, 100, 0, 100, 1.0);
    field.Wall(Vec3(10, 0, 10), Vec3(10, 0, 90), 3.0, 0.4);              // a wall along x = 10
    field.Cover(Vec3(50, 0, 50), Vec3(70, 0, 50), Vec3(50, 0, 70), 0.5);  // a roof's footprint
    struct Case {
        const char* where;
        double x, z, light;
    };
    const Case cases[] = {
        {"at the wall's foot", 10, 50, 0.6},
        {"half its reach away", 11.5, 50, 0.8},
        {"past its reach", 14, 50, 1.0},
        {"beyond the wall's end", 10, 95, 1.0},
        {"under the roof", 55, 55, 0.5},
        {"beside the roof", 75, 55, 1.0},
        {"outside the field", -20, 50, 1.0},
    };
    for (const Case& k : cases) EXPECT_NEAR(field.At(k.x, k.z), k.light, 0.02) << k.where;
    // The weathers darken the same light: sun, then cloud, then rain.
    const TexWriter::Rgba sun = WeatherShade(0, 0.8), cloud = WeatherShade(1, 0.8), rain = WeatherShade(2, 0.8);
    EXPECT_GT(sun.r + sun.g + sun.b, cloud.r + cloud.g + cloud.b);
    EXPECT_GT(cloud.r + cloud.g + cloud.b, rain.r + rain.g + rain.b);
}

// The sky's sun stands where the circuit's sun vector points, raised by the
// look's height modifier as the race raises it, once the race turns the dome
// by the sky's rotation; the evening's sky is red low down;
// each climate colours the grass its own way.
TEST(TrackRender, TheSkyShowsTheSunWhereItsVectorPointsAndDuskWhereTheEnvironmentAsks) {
    constexpr f64 kPi = 3.14159265358979;
    const CircuitRow* row = CircuitTable::Row(3);
    ASSERT_NE(row, nullptr);
    const Vec3 sun(0.6f, 0.5f, 0.0f);  // towards +x, 40 degrees up
    const SkyLook look = SkyLookOf(3, 0, sun);
    ASSERT_TRUE(look.sun);
    EXPECT_FALSE(look.dusk);
    EXPECT_NEAR(look.sunElevation, std::atan2(0.5 * row->presets[0].sun.heightMod, 0.6), 1e-6);
    // The picture's heading turned by the rotation lands on the vector's.
    f64 world = look.sunHeading * 2 * kPi + row->presets[0].skyRotate;
    world -= 2 * kPi * std::floor(world / (2 * kPi));
    EXPECT_NEAR(world, kPi / 2, 1e-4);
    // The disc: at its place on the dome (squashed to half its height) the
    // sky is near white; half way round it is the sky's blue.
    const f64 dome = std::atan(2 * std::tan(look.sunElevation)) / (kPi / 2);
    const TexWriter::Rgba at = SkyColour(0, dome, look.sunHeading, look);
    const TexWriter::Rgba away = SkyColour(0, dome, std::fmod(look.sunHeading + 0.5, 1.0), look);
    EXPECT_GT(at.r + at.g + at.b, 720);
    EXPECT_LT(away.r, away.b);
    // No sun in the rain.
    EXPECT_FALSE(SkyLookOf(3, 2, sun).sun);
    // The training circuit's evening: a dusk, its horizon orange, its sun low.
    const SkyLook evening = SkyLookOf(CircuitTable::kTrainingRow, 1, sun);
    EXPECT_TRUE(evening.dusk);
    EXPECT_LT(evening.sunElevation, look.sunElevation * 0.5);
    const TexWriter::Rgba low = SkyColour(1, 0.05, std::fmod(evening.sunHeading + 0.5, 1.0), evening);
    EXPECT_GT(low.r, low.b + 60);
    EXPECT_FALSE(SkyLookOf(CircuitTable::kTrainingRow, 0, sun).dusk);
    // The climates: the circuits' grass comes in more than three colours.
    std::vector<u32> climates;
    for (u32 r = 0; r < 17; ++r) {
        Circuit::GeneratedCircuit c;
        c.row = r;
        c.seed = Circuit::SeedOf(r);
        const u32 climate = StyleOf(c).climate;
        if (std::find(climates.begin(), climates.end(), climate) == climates.end()) climates.push_back(climate);
    }
    EXPECT_GE(climates.size(), 4u);
}

// Whether segments ab and cd cross in plan (x and z), other than at an end
// they share.
bool CrossInPlan(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    auto side = [](const Vec3& p, const Vec3& q, const Vec3& r) {
        return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x);
    };
    const f32 c1 = side(a, b, c), c2 = side(a, b, d), c3 = side(c, d, a), c4 = side(c, d, b);
    return ((c1 > 0 && c2 < 0) || (c1 < 0 && c2 > 0)) && ((c3 > 0 && c4 < 0) || (c3 < 0 && c4 > 0));
}

f32 PlanDistance(const Vec3& a, const Vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

// The hills on the horizon, on every circuit that has them: no spike or
// cliff (no piece's crest rises more than 20 m and 0.8 of its length: the
// waves of the ridge are gentler), and no piece crossing another or itself
// in plan (a ridge looping back inside a tight bend stands a wall across the
// others, a thin spike from afar).
TEST(TrackRender, TheHillsHaveNoSpikeAndNoPieceCrossesAnother) {
    constexpr f32 kRise = 20.0f, kSlope = 0.8f;
    u32 hilly = 0;
    for (u32 row = 0; row < kWalkedRows; ++row) {
        const Circuit::GeneratedCircuit& c = Generated(row);
        const std::vector<HillPiece> pieces = HillPieces(c);
        if (pieces.empty()) continue;
        ++hilly;
        const size_t m = pieces.size();
        for (size_t k = 0; k < m; ++k) {
            const HillPiece& p = pieces[k];
            const f32 rise = std::fabs(p.crest[1].y - p.crest[0].y), run = PlanDistance(p.crest[0], p.crest[1]);
            EXPECT_LT(rise, kRise + kSlope * run)
                << c.name << ": piece " << k << "'s crest rises " << rise << " m over " << run << " m";
            EXPECT_FALSE(CrossInPlan(p.foot[0], p.crest[0], p.foot[1], p.crest[1]))
                << c.name << ": piece " << k << " twisted";
            for (size_t j = k + 1; j < m; ++j) {
                const HillPiece& o = pieces[j];
                EXPECT_FALSE(CrossInPlan(p.foot[0], p.foot[1], o.foot[0], o.foot[1]))
                    << c.name << ": the feet of pieces " << k << " and " << j << " cross";
                EXPECT_FALSE(CrossInPlan(p.crest[0], p.crest[1], o.crest[0], o.crest[1]))
                    << c.name << ": the crests of pieces " << k << " and " << j << " cross";
            }
        }
    }
    EXPECT_GE(hilly, kWalkedRows < Circuit::kCircuitRows ? 1u : 5u) << "too few circuits with hills to test";
}

// What a triangle of the boards shows in the sunny list's billboard
// texture as the game decodes it: the brightest channel, tinted as drawn,
// over points spread inside the triangle, each read as the filter reads
// level 0 (bilinear, wrapping).
f32 BoardBrightness(const TexWriter::Pixels& level, const TrackTriangle& t) {
    auto texel = [&](i32 x, i32 y, int k) {
        const TexWriter::Rgba& c = level.texels[size_t(((y % level.h + level.h) % level.h) * level.w +
                                                       ((x % level.w) + level.w) % level.w)];
        return f32(k == 0 ? c.r : k == 1 ? c.g : c.b);
    };
    constexpr int kSteps = 8;
    f32 sum = 0;
    int count = 0;
    for (int i = 1; i < kSteps; ++i) {
        for (int j = 1; i + j < kSteps; ++j) {
            const f32 a = f32(i) / kSteps, b = f32(j) / kSteps, c = 1 - a - b;
            const f32 u = (a * t.coords[0][0] + b * t.coords[1][0] + c * t.coords[2][0]) * f32(level.w) - 0.5f;
            const f32 v = (a * t.coords[0][1] + b * t.coords[1][1] + c * t.coords[2][1]) * f32(level.h) - 0.5f;
            const i32 x = i32(std::floor(u)), y = i32(std::floor(v));
            const f32 fu = u - f32(x), fv = v - f32(y);
            f32 brightest = 0;
            for (int k = 0; k < 3; ++k) {
                const f32 top = texel(x, y, k) * (1 - fu) + texel(x + 1, y, k) * fu;
                const f32 foot = texel(x, y + 1, k) * (1 - fu) + texel(x + 1, y + 1, k) * fu;
                // Vertex colours are doubled when drawn.
                brightest = std::max(brightest, (top * (1 - fv) + foot * fv) * f32(t.tint[k]) * 2 / 255);
            }
            sum += brightest;
            ++count;
        }
    }
    return sum / f32(count);
}

// Every board shows paint from both sides: its face the board's colours
// and its back the plain grey, neither the dark of the frame (a board
// seen from behind once read as a black slab in the grass).
TEST(TrackRender, EveryBoardShowsPaintFromBothSides) {
    std::vector<TexWriter::Pixels> levels;
    ASSERT_TRUE(TexWriter::DecodeLevels(TexWriter::Encode(WeatherTextures(0)[kBillboard]), &levels));
    ASSERT_FALSE(levels.empty());
    constexpr f32 kLeast = 80;  // the frame's dark grey is 44
    for (u32 row = 0; row < kWalkedRows; ++row) {
        const Circuit::GeneratedCircuit& c = Generated(row);
        u32 boards = 0;
        for (const TrackTriangle& t : TrackTriangles(c)) {
            if (t.kind != kBillboardPart) continue;
            ++boards;
            const f32 brightness = BoardBrightness(levels[0], t);
            EXPECT_GT(brightness, kLeast) << c.name << ": a board's triangle at (" << t.corners[0].x << ", "
                                          << t.corners[0].y << ", " << t.corners[0].z << ") shows " << brightness;
        }
        EXPECT_GE(boards, 8u) << c.name;
    }
}

// Graphics on the recording device and a memory level for the test.
class TrackRenderTest : public testing::Test {
protected:
    void SetUp() override {
        rig_.Start();
        ASSERT_TRUE(Device::SetVideoMode());
        Mem::MainContext().Push(0);
    }
    void TearDown() override { Mem::MainContext().Pop(); }

    TestSupport::GraphicsRig rig_;
};

TEST_F(TrackRenderTest, TextureListsComeBackThroughTheTextureReader) {
    TempMounts mounts("track_render_textures");
    for (int w = 0; w < kWeathers; ++w) {
        SCOPED_TRACE(kWeatherWords[w]);
        const std::vector<TexWriter::TexDesc> pictures = WeatherTextures(w);
        mounts.Put("pcdata/list.tex", Text(EncodeTextureList(pictures)));
        FileReader reader;
        ASSERT_TRUE(reader.Open("data(noassert)|list.tex"));
        Stream& in = *reader.Stream();
        u32 count = 0;
        ASSERT_TRUE(WeatherFiles::ReadTextureCount(in, "list", WeatherFiles::kMaxTrackTextures, &count));
        ASSERT_EQ(count, pictures.size());
        for (u32 i = 0; i < count; ++i) {
            Texture* t = Texture::Load(&in, true);
            ASSERT_TRUE(t && t->texture) << "texture " << i;
            EXPECT_EQ(t->sourceWidth, pictures[i].width) << i;
            EXPECT_EQ(t->sourceHeight, pictures[i].height) << i;
            EXPECT_EQ((t->flags & kDetailFlag) != 0, i == u32(kDetail)) << i;
            EXPECT_EQ(t->flags & 0x300, pictures[i].flags & 0x300) << i;
        }
        EXPECT_EQ(in.Size(), 0u);
    }
}

TEST_F(TrackRenderTest, TheTrackMeshComesBackThroughTheMeshReader) {
    const Circuit::GeneratedCircuit& c = Generated();
    const std::vector<TrackTriangle> triangles = TrackTriangles(c);
    const MeshWriter::MeshDesc mesh = TrackMesh(c, triangles, CircuitShade(c, triangles));
    TempMounts mounts("track_render_mesh");
    mounts.Put("pcdata/t.track", Text(MeshWriter::Encode(mesh)));
    u32 keys[kTrackGroups];
    for (u32& k : keys) k = 2;

    // The sun's colours (in the vertices) and the rain's (the last block).
    Mesh sun, rain;
    ASSERT_TRUE(sun.Build("data(noassert)|t.track", keys, kTrackGroups, kTrackTextureCount, 0));
    ASSERT_TRUE(rain.Build("data(noassert)|t.track", keys, kTrackGroups, kTrackTextureCount, 2));
    ASSERT_EQ(sun.groupCount, i32(kTrackGroups));
    EXPECT_EQ(sun.levelCount, 3);
    ASSERT_EQ(sun.sectorCount, i32(mesh.sectors.size()));
    EXPECT_EQ(sun.sectorCount, i32((c.samples.size() + kSamplesPerSector - 1) / kSamplesPerSector));
    for (i32 s = 0; s < sun.sectorCount; ++s) {
        for (int k = 0; k < 6; ++k) EXPECT_EQ(sun.sectors[s].box[k], mesh.sectors[size_t(s)][size_t(k)]);
    }
    // Groups 0, 1, 2, 5 and 6 hold parts; the road has its detail layer.
    for (u32 g = 0; g < kTrackGroups; ++g) {
        EXPECT_EQ(sun.groups[g].partCount, i32(mesh.groups[g].parts.size())) << "group " << g;
    }
    EXPECT_GT(mesh.groups[0].parts.size(), 0u);
    EXPECT_GT(mesh.groups[1].parts.size() + mesh.groups[2].parts.size(), 0u);
    EXPECT_EQ(sun.groups[0].parts[0].textureIndex[1], -2 - kDetail);
    // Every vertex where it was written; the rain darker than the sun.
    ASSERT_EQ(sun.vertexBufferCount, i32(mesh.vertexBuffers.size()));
    u64 sunLight = 0, rainLight = 0;
    for (i32 v = 0; v < sun.vertexBufferCount; ++v) {
        const MeshWriter::VertexBuffer& want = mesh.vertexBuffers[size_t(v)];
        ASSERT_EQ(sun.vertexCounts[v], i32(want.vertices.size()));
        i32 sets = 0, offset = 0;
        Mesh::VertexLayout(want.flags, want.modes, &sets, &offset);
        void* a = nullptr;
        void* b = nullptr;
        ASSERT_EQ(sun.vertexBuffers[v]->Lock(0, 0, &a, D3DLOCK_READONLY), 0);
        ASSERT_EQ(rain.vertexBuffers[v]->Lock(0, 0, &b, D3DLOCK_READONLY), 0);
        const i32 stride = sun.vertexStrides[v];
        for (size_t i = 0; i < want.vertices.size(); ++i) {
            f32 p[3];
            std::memcpy(p, static_cast<const u8*>(a) + i * size_t(stride), sizeof p);
            for (int k = 0; k < 3; ++k) ASSERT_EQ(p[k], want.vertices[i].position[k]) << "buffer " << v << " vertex " << i;
            const u8* cs = static_cast<const u8*>(a) + i * size_t(stride) + offset;
            const u8* cr = static_cast<const u8*>(b) + i * size_t(stride) + offset;
            sunLight += u64(cs[0]) + cs[1] + cs[2];
            rainLight += u64(cr[0]) + cr[1] + cr[2];
        }
        sun.vertexBuffers[v]->Unlock();
        rain.vertexBuffers[v]->Unlock();
    }
    EXPECT_LT(rainLight * 10, sunLight * 8) << "the rain's colours are not darker";
}

// One circuit with its drawing files written into a temporary data folder.
class WrittenCircuit {
public:
    WrittenCircuit() : mounts_("track_render_lint"), name_(Circuit::FolderOf(kRow)) {
        Circuit::BatchOptions options;
        options.threads = 1;
        options.lint = false;
        std::string why;
        EXPECT_TRUE(JoinBatch(mounts_.Data().string(), &options, &why)) << why;
        Circuit::BatchReport report;
        EXPECT_TRUE(Circuit::MakeCircuits(mounts_.Data().string(), {{kRow, Circuit::SeedOf(kRow)}}, options, &report, &why))
            << why;
    }
    std::string Path(const std::string& file) const { return "pcdata/tracks/" + name_ + "/" + file; }
    std::string Get(const std::string& file) const { return mounts_.Get(Path(file)); }
    void Put(const std::string& file, const std::string& bytes) const { mounts_.Put(Path(file), bytes); }
    const std::string& Name() const { return name_; }

private:
    TempMounts mounts_;
    std::string name_;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

std::vector<u8> F32s(std::initializer_list<f32> values) {
    std::vector<u8> out;
    for (f32 v : values) {
        u32 bits;
        std::memcpy(&bits, &v, 4);
        for (int k = 0; k < 4; ++k) out.push_back(u8(bits >> (8 * k)));
    }
    return out;
}

TEST_F(TrackRenderTest, TheLintCatchesEachBrokenFile) {
    const WrittenCircuit circuit;
    const std::string& n = circuit.Name();
    const Circuit::GeneratedCircuit& c = Generated();
    const std::vector<TrackTriangle> triangles = TrackTriangles(c);
    const ShadeField shade = CircuitShade(c, triangles);
    auto mesh = [&](const std::function<void(MeshWriter::MeshDesc&)>& change) {
        MeshWriter::MeshDesc mesh = TrackMesh(c, triangles, shade);
        change(mesh);
        return Text(MeshWriter::Encode(mesh));
    };
    auto list = [&](const std::function<void(std::vector<TexWriter::TexDesc>&)>& change) {
        std::vector<TexWriter::TexDesc> pictures = WeatherTextures(1);
        change(pictures);
        return Text(EncodeTextureList(pictures));
    };
    // A part of sector 3 whose sector's box no longer holds it.
    const std::string brokenSector = mesh([](MeshWriter::MeshDesc& mesh) {
        mesh.sectors[3][3] = mesh.sectors[3][0] + 1.0f;
    });
    struct Case {
        const char* what;
        std::string file;
        std::string bytes;
        const char* expected;  // in a failure naming the file
    };
    const Case cases[] = {
        {"a sector's box too small for its parts", n + ".track", brokenSector, "outside its sector 3's box"},
        {"a set naming a sector past the last", n + ".track",
         mesh([](MeshWriter::MeshDesc& mesh) { mesh.groups[5].parts[0].sets[0].sector = 999; }), "names sector 999"},
        {"the road without its detail layer", n + ".track",
         mesh([](MeshWriter::MeshDesc& mesh) {
             MeshWriter::Part& road = mesh.groups[0].parts[0];
             road.modes[1] = 0;
             for (const MeshWriter::Set& set : road.sets) {
                 for (const auto& level : set.levels) {
                     for (const MeshWriter::Batch& b : level) mesh.vertexBuffers[b.vertexBuffer].modes[1] = 0;
                 }
             }
         }),
         "no detail layer"},
        {"a circuit without its trees", n + ".track",
         mesh([](MeshWriter::MeshDesc& mesh) {
             // Drawn from afar only: none at the nearest level.
             for (MeshWriter::Part& part : mesh.groups[6].parts) {
                 if (part.textures[0] != i16(-2 - kFoliage)) continue;
                 for (MeshWriter::Set& set : part.sets) set.levels[2].clear();
             }
         }),
         "triangles of trees"},
        {"no trees and no stand within the grid's sight", n + ".track",
         mesh([](MeshWriter::MeshDesc& mesh) {
             const u32 last = u32(mesh.sectors.size()) - 1;
             for (MeshWriter::Group& group : mesh.groups) {
                 for (MeshWriter::Part& part : group.parts) {
                     if (part.textures[0] != i16(-2 - kFoliage) && part.textures[0] != i16(-2 - kCrowd)) continue;
                     for (MeshWriter::Set& set : part.sets) {
                         if (set.sector == 0 || set.sector + 1 >= last) set.levels[2].clear();
                     }
                 }
             }
         }),
         "the grid sees no stand, trees"},
        {"a cut-short mesh", n + ".track", brokenSector.substr(0, 5000), "the mesh reader refuses it"},
        {"the detail flag lost", n + ".cloudy_textures",
         list([](std::vector<TexWriter::TexDesc>& s) { s[kDetail].flags &= u16(~kDetailFlag); }), "detail flag"},
        {"the detail flag on the grass too", n + ".cloudy_textures",
         list([](std::vector<TexWriter::TexDesc>& s) { s[kGrass].flags |= kDetailFlag; }), "2 textures carry"},
        {"a texture 96 texels wide", n + ".cloudy_textures",
         list([](std::vector<TexWriter::TexDesc>& s) { s[kGravel].width = 96; s[kGravel].levels = 1; }),
         "96 x 64 is not a power of two"},
        {"a light map 100 texels square", n + ".radiosity-rainy",
         Text(TexWriter::Encode(TexWriter::MakeDesc(7, 100, 100, 1, [](u32, u32, i32, i32, i32, i32) {
             return TexWriter::Rgba{};
         }))),
         "not a power of two"},
        {"a flat picture for a cube map", "sunny.glass_reflection",
         Text(TexWriter::Encode(TexWriter::MakeDesc(7, 16, 16, 1, [](u32, u32, i32, i32, i32, i32) {
             return TexWriter::Rgba{};
         }))),
         "not a cube map"},
        {"a blur set one bin short", n + ".detail_blur",
         [] {
             std::string b = Text(EncodeDetailBlur());
             b[0] = char(kBlurBins - 1);
             return b;
         }(),
         "63 bins, not 64"},
        {"a sky whose picture is 100 texels wide", "cloudy.sky",
         [] {
             MeshWriter::MeshDesc sky = SkyDome(1);
             sky.textures[0].width = 100;
             sky.textures[0].levels = 1;
             return Text(MeshWriter::Encode(sky));
         }(),
         "100 x 64 is not a power of two"},
        {"a sky colour past 255", "rainy.skycol", Text(F32s({10, 300, 10})), "a channel outside 0..255"},
        {"a detail colour cut short", n + ".detail_color", Text(F32s({10, 20})), "not three floats"},
    };
    {
        const std::vector<std::string> failures = LintRender(n);
        EXPECT_TRUE(failures.empty()) << Joined(failures);
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string kept = circuit.Get(k.file);
        circuit.Put(k.file, k.bytes);
        const std::vector<std::string> failures = LintRender(n);
        circuit.Put(k.file, kept);
        bool found = false;
        for (const std::string& f : failures) {
            found = found || (f.rfind(k.file + ":", 0) == 0 && f.find(k.expected) != std::string::npos);
        }
        EXPECT_TRUE(found) << "wanted \"" << k.file << ": ..." << k.expected << "\", got:\n" << Joined(failures);
    }
    EXPECT_TRUE(LintRender(n).empty()) << "every file put back";
    EXPECT_TRUE(LintEffectTextures().empty());
}

TEST(TrackRender, TheSampleDataBuildWroteEveryCircuitsDrawingFiles) {
    const std::string folder = std::string(VELKOR_BINARY_DIR) + "/pcdata/";
    for (u32 row = 0; row < Circuit::kCircuitRows; ++row) {
        const std::string name = Circuit::FolderOf(row);
        for (const char* ext : {".track", ".sunny_textures", ".cloudy_textures", ".rainy_textures", ".detail_blur",
                                ".detail_color", ".radiosity-sunny", ".radiosity-cloudy", ".radiosity-rainy"}) {
            EXPECT_TRUE(std::filesystem::exists(folder + "tracks/" + name + "/" + name + ext)) << name << ext;
        }
        for (const char* word : {"sunny", "cloudy", "rainy"}) {
            for (const char* ext : {".sky", ".skycol", ".bike_reflection", ".glass_reflection"}) {
                EXPECT_TRUE(std::filesystem::exists(folder + "tracks/" + name + "/" + word + ext)) << name << word << ext;
            }
        }
    }
    for (const char* type : {"cone", "barrel", "board"}) {
        for (const char* ext : {".mesh", ".params", ".world", ".notworld"}) {
            EXPECT_TRUE(std::filesystem::exists(folder + "instances/" + type + ext)) << type << ext;
        }
    }
}

}  // namespace track_render_test
