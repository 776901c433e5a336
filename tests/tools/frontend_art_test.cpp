// The frontend's art: every file of the frontend's file table written by
// our generator and read back through the game's texture reader (the
// lint), in the types each kind suits; pictures that show something; the
// championship map's countries and circuits where the status map looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "frontend/frontend_files.h"
#include "frontend/screens/status_map.h"
#include "graphics/video_mode.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tools/frontend_art/frontend_art.h"

namespace frontend_art_test {

// Whether a point of the map's plane lies in one of the mesh's triangles.
// (The sea lies below the land's plane: it is no land.)
bool OnLand(const FrontendModels::FlatMesh& mesh, Vec2 p) {
    auto cross = [](const Vec3& o, const Vec3& a, Vec2 q) { return (a.x - o.x) * (q.y - o.y) - (a.y - o.y) * (q.x - o.x); };
    for (size_t i = 0; i + 2 < mesh.corners.size(); i += 3) {
        const Vec3 &a = mesh.corners[i], &b = mesh.corners[i + 1], &c = mesh.corners[i + 2];
        if (a.z != 0.0f) continue;
        const f32 d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

f32 Area(const FrontendModels::FlatMesh& mesh) {
    f32 sum = 0.0f;
    for (size_t i = 0; i + 2 < mesh.corners.size(); i += 3) {
        const Vec3 &a = mesh.corners[i], &b = mesh.corners[i + 1], &c = mesh.corners[i + 2];
        if (a.z != 0.0f) continue;  // the sea
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0f;
    }
    return sum;
}

// The championship map as the status map reads it (its own loader over the
// files just written): the land of the world is continents, not one disc;
// every entry's circuit lies in the country of its round and in no other,
// and under the camera the screen glides to for the entry, the country
// shows whole in the lens with the circuit inside it.
void ExpectMapWhereTheLensLooks() {
    StatusMapScreen map;
    map.Load();
    ASSERT_EQ(map.centreCount, StatusMap::kCircuits);
    f32 minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vec3& c : map.meshes[0].corners) {
        if (c.z != 0.0f) continue;
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x), minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    ASSERT_GT(map.meshes[0].corners.size(), 300u);
    // The continents cover well under the three quarters a disc would of
    // the box round them.
    EXPECT_LT(Area(map.meshes[0]) / ((maxX - minX) * (maxY - minY)), 0.5f);
    // The rest of the world holds the sea: a first piece of its own, below
    // the land's plane, round all of the land; every mesh's pieces are
    // textured, with coordinates that tile the plane.
    ASSERT_EQ(map.meshes[0].pieces.size(), 2u);
    const FrontendModels::FlatMesh::Piece& sea = map.meshes[0].pieces[0];
    f32 seaX0 = 1e9f, seaX1 = -1e9f, seaY0 = 1e9f, seaY1 = -1e9f;
    for (u32 i = sea.first; i < sea.first + sea.count; ++i) {
        const Vec3& c = map.meshes[0].corners[i];
        EXPECT_GT(c.z, 0.0f) << "the sea below the land";
        seaX0 = std::min(seaX0, c.x), seaX1 = std::max(seaX1, c.x), seaY0 = std::min(seaY0, c.y), seaY1 = std::max(seaY1, c.y);
    }
    EXPECT_TRUE(seaX0 < minX && seaX1 > maxX && seaY0 < minY && seaY1 > maxY);
    for (const FrontendModels::FlatMesh& m : map.meshes) {
        ASSERT_EQ(m.coords.size(), m.corners.size());
        for (const FrontendModels::FlatMesh::Piece& piece : m.pieces) EXPECT_NE(piece.texture, nullptr);
        f32 u0 = 1e9f, u1 = -1e9f;
        for (const Vec2& uv : m.coords) u0 = std::min(u0, uv.x), u1 = std::max(u1, uv.x);
        EXPECT_GT(u1 - u0, 0.2f) << "the texture tiles across the mesh";
    }
    for (i32 entry = 0; entry < StatusMap::kNewSeasonEntry; ++entry) {
        const i32 round = StatusMap::RoundOfEntry(entry), country = StatusMap::kEntryCountry[entry] + 1;
        const Vec2 centre = map.centres[round];
        for (i32 m = 1; m < StatusMap::kMeshes; ++m) {
            EXPECT_EQ(OnLand(map.meshes[m], centre), m == country) << "entry " << entry << ", mesh " << m;
        }
        const StatusMap::Camera camera = StatusMap::TargetOf(entry);
        const Vec2 lens = StatusMap::LensCentre(), at = StatusMap::Project(camera, centre);
        EXPECT_LT(std::hypot(at.x - lens.x, at.y - lens.y), StatusMap::kLensRadius) << "entry " << entry;
        // The country's box on the screen: its middle in the lens, no wider
        // than the lens.
        f32 x0 = 9.0f, x1 = -9.0f, y0 = 9.0f, y1 = -9.0f;
        for (const Vec3& c : map.meshes[country].corners) {
            const Vec2 p = StatusMap::Project(camera, Vec2{c.x, c.y});
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        EXPECT_LT(std::hypot((x0 + x1) / 2.0f - lens.x, (y0 + y1) / 2.0f - lens.y), StatusMap::kLensRadius)
            << "entry " << entry;
        EXPECT_LT(std::max(x1 - x0, y1 - y0), 2.0f * StatusMap::kLensRadius) << "entry " << entry;
        EXPECT_GT(std::max(x1 - x0, y1 - y0), 0.1f * StatusMap::kLensRadius) << "entry " << entry;
    }
}

TEST(FrontendArt, EveryFileOfTheTableIsWrittenAndReadsBack) {
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    TempMounts mounts("frontend_art");
    std::vector<FrontendArt::Written> written;
    std::string error;
    ASSERT_TRUE(FrontendArt::WriteAll(mounts.Data().string() + "/", &written, &error)) << error;
    // Every picture once, the banner once per language (the map's meshes
    // and centres are not pictures).
    EXPECT_EQ(written.size(), FrontendFiles::Count() - 1 + FrontendFiles::kLanguageCount -
                                  FrontendFiles::kMapMeshCount - 1);
    std::set<u8> types;
    for (const FrontendArt::Written& w : written) types.insert(w.type);
    // DXT1, DXT5, 16-bit (R5G6B5, A4R4G4B4, A1R5G5B5) and 32-bit (X8R8G8B8, A8R8G8B8).
    EXPECT_EQ(types, (std::set<u8>{1, 2, 5, 7, 8, 9, 10}));
    // The moving background beside them: an Ogg stream.
    for (const std::string& name : FrontendArt::VideoFiles()) {
        const std::string clip = mounts.Get(name);
        ASSERT_GT(clip.size(), 1000u) << name;
        EXPECT_EQ(clip.substr(0, 4), "OggS") << name;
    }
    ExpectMapWhereTheLensLooks();
    std::vector<std::string> report;
    const int errors = FrontendArt::Lint(&report);
    // The texts are not in this folder: only the textures read back.
    ASSERT_GE(report.size(), 1u);
    auto has = [&](const std::string& line) { return std::find(report.begin(), report.end(), line) != report.end(); };
    EXPECT_TRUE(has("frontend textures: 104 files, 0 read errors")) << report.front();
    EXPECT_TRUE(has("frontend map: 14 meshes and 17 circuit centres, 0 read errors"));
    EXPECT_GT(errors, 0);

    // A damaged mesh and a cut centres file are read errors.
    mounts.Put("pcdata/map/japan.mesh", "not a mesh");
    const std::string centres = mounts.Get("pcdata/map/tracks.centers");
    mounts.Put("pcdata/map/tracks.centers", centres.substr(0, centres.size() - 5));
    report.clear();
    FrontendArt::Lint(&report);
    const auto map = std::find_if(report.begin(), report.end(),
                                  [](const std::string& l) { return l.rfind("frontend map:", 0) == 0; });
    ASSERT_NE(map, report.end());
    EXPECT_EQ(*map, "frontend map: 13 meshes and 16 circuit centres, 2 read errors");
}

// Each picture has something to see: at least two colours over its texels,
// and no two flags alike.
TEST(FrontendArt, PicturesAreNotBlankAndFlagsDiffer) {
    size_t count = 0;
    const FrontendFiles::File* files = FrontendFiles::All(&count);
    std::set<std::vector<u8>> flags;
    for (size_t i = 0; i < count; ++i) {
        if (files[i].kind != FrontendFiles::Kind::kTexture) continue;
        const TexWriter::TexDesc desc = FrontendArt::Picture(files[i], "English");
        if (desc.flags & 0x1000) continue;  // the cube map
        std::set<u32> colours;
        std::vector<u8> texels;
        for (i32 y = 0; y < desc.height; y += 2) {
            for (i32 x = 0; x < desc.width; x += 2) {
                const TexWriter::Rgba c = desc.pixel(0, 0, x, y, desc.width, desc.height);
                colours.insert(u32(c.r) | u32(c.g) << 8 | u32(c.b) << 16 | u32(c.a) << 24);
                texels.insert(texels.end(), {c.r, c.g, c.b});
            }
        }
        EXPECT_GE(colours.size(), 2u) << files[i].path;
        if (files[i].art == FrontendFiles::Art::kFlag) flags.insert(texels);
    }
    EXPECT_EQ(flags.size(), size_t(FrontendFiles::kFlagCount));
}

// The flags are the nations' own: sampled at places where each one's
// colours lie (the cloth's shading darkens them a little).
TEST(FrontendArt, FlagsShowTheNationsTheyName) {
    enum Hue { kRed, kWhite, kBlue, kDark, kGold };
    auto holds = [](const TexWriter::Rgba& c, Hue h) {
        switch (h) {
        case kRed: return c.r > 150 && c.g < 70 && c.b < 90;
        case kWhite: return c.r > 200 && c.g > 200 && c.b > 200;
        case kBlue: return c.b > 90 && c.r < 60;
        case kDark: return c.r < 50 && c.g < 50 && c.b < 50;
        case kGold: return c.r > 200 && c.g > 150 && c.b < 60;
        }
        return false;
    };
    struct Sample {
        const char* code;
        i32 x, y;
        Hue hue;
    };
    const Sample samples[] = {
        {"ini", 32, 10, kRed},  {"ini", 32, 54, kWhite}, {"pol", 32, 10, kWhite}, {"pol", 32, 54, kRed},
        {"jpn", 32, 32, kRed},  {"jpn", 4, 4, kWhite},   {"fra", 8, 32, kBlue},   {"fra", 56, 32, kRed},
        {"ger", 32, 8, kDark},  {"ger", 32, 56, kGold},  {"sui", 32, 32, kWhite}, {"sui", 4, 4, kRed},
        {"swe", 4, 4, kBlue},   {"swe", 23, 32, kGold},  {"gbr", 32, 32, kRed},   {"gbr", 2, 20, kBlue},
        {"can", 4, 32, kRed},   {"can", 32, 8, kWhite},  {"ita", 32, 32, kWhite}, {"rus", 32, 8, kWhite},
    };
    size_t count = 0;
    const FrontendFiles::File* files = FrontendFiles::All(&count);
    for (const Sample& s : samples) {
        const std::string path = std::string("frontend/flag_") + s.code + ".tex";
        const FrontendFiles::File* file = std::find_if(files, files + count, [&](const FrontendFiles::File& f) {
            return f.art == FrontendFiles::Art::kFlag && FrontendFiles::FlagCode(f.index) == std::string(s.code);
        });
        ASSERT_NE(file, files + count) << path;
        const TexWriter::TexDesc desc = FrontendArt::Picture(*file, "English");
        const TexWriter::Rgba c = desc.pixel(0, 0, s.x, s.y, desc.width, desc.height);
        EXPECT_TRUE(holds(c, s.hue)) << path << " at " << s.x << "," << s.y << ": " << int(c.r) << " " << int(c.g)
                                     << " " << int(c.b);
    }
}

// The smaller levels of every picture that has them are filtered pictures
// of the level above, through the encoder: within the RMSE a box-filtered
// chain keeps. A level that took the nearest texel of level 0 instead would
// lie far beyond on the flags.
TEST(FrontendArt, SmallerLevelsAreFilteredFromTheLevelAbove) {
    size_t count = 0;
    const FrontendFiles::File* files = FrontendFiles::All(&count);
    int chains = 0;
    f32 worstNearest = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        if (files[i].kind != FrontendFiles::Kind::kTexture) continue;
        const TexWriter::TexDesc desc = FrontendArt::Picture(files[i], "English");
        if (desc.levels < 2) continue;
        ++chains;
        std::vector<TexWriter::Pixels> levels;
        ASSERT_TRUE(TexWriter::DecodeLevels(TexWriter::Encode(desc), &levels)) << files[i].path;
        ASSERT_EQ(levels.size(), size_t(desc.levels));
        EXPECT_LE(TexWriter::MipRmse(levels), TexWriter::kMipRmseTolerance) << files[i].path;
        EXPECT_LE(TexWriter::MipDrift(levels), TexWriter::kMipTolerance) << files[i].path;

        const TexWriter::PixelFn top = desc.pixel;
        const i32 w0 = desc.width, h0 = desc.height;
        const TexWriter::TexDesc nearest = TexWriter::MakeDesc(
            desc.type, w0, h0, desc.levels, [top, w0, h0](u32, u32, i32 x, i32 y, i32 w, i32 h) {
                return top(0, 0, std::min(w0 - 1, x * w0 / w), std::min(h0 - 1, y * h0 / h), w0, h0);
            });
        std::vector<TexWriter::Pixels> nearestLevels;
        ASSERT_TRUE(TexWriter::DecodeLevels(TexWriter::Encode(nearest), &nearestLevels));
        worstNearest = std::max(worstNearest, TexWriter::MipRmse(nearestLevels));
    }
    EXPECT_GE(chains, FrontendFiles::kFlagCount);
    EXPECT_GT(worstNearest, TexWriter::kMipRmseTolerance);
}

}  // namespace frontend_art_test
