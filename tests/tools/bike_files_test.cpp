// Our bike generator: its files read back through the game's readers (the
// pivots, bounds and cockpit files as the generator meant them, the rev
// points sorted whatever their order in the file); the closed-volume check
// on whole and broken volumes; and the lint, which passes the generated
// files and names the file and the fault of a broken shadow volume or a
// bad parameter file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "graphics/video_mode.h"
#include "racers/bike_model_files.h"
#include "racers/cockpit_files.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tools/bike_params/bike_models.h"
#include "tools/bikes/bike_files.h"
#include "tools/bikes/bike_lint.h"
#include "tools/bikes/bike_model.h"
#include "tools/bikes/cockpit_model.h"
#include "tools/bikes/shadow_meshes.h"
#include "tools/bikes/volume_check.h"
#include "tools/meshes/mesh_writer.h"

namespace bike_files_test {

constexpr const char* kData = "data(noassert)|";

std::string Text(const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); }

f32 Distance(const Vec3& a, const Vec3& b) {
    const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Every bike file and parameter file in a temporary data folder.
class WrittenBikes {
public:
    WrittenBikes() : mounts_("bike_files") {
        for (const BikeFiles::FileBytes& f : BikeFiles::Make()) Put(f.name, f.bytes);
        std::string why;
        EXPECT_TRUE(BikeParamsGen::WriteFiles((mounts_.Data() / "bikes_2002/").string(), &why)) << why;
    }
    void Put(const std::string& name, const std::vector<u8>& bytes) const {
        mounts_.Put("pcdata/bikes_2002/" + name, Text(bytes));
    }
    std::string Get(const std::string& name) const { return mounts_.Get("pcdata/bikes_2002/" + name); }
    void PutText(const std::string& name, const std::string& text) const {
        mounts_.Put("pcdata/bikes_2002/" + name, text);
    }

private:
    TempMounts mounts_;
};

TEST(BikeFiles, TheSameBytesOnEveryRun) {
    const std::vector<BikeFiles::FileBytes> a = BikeFiles::Make(), b = BikeFiles::Make();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].name;
    }
    // Nine models of three files, five textures, four cockpit files, three shadows.
    EXPECT_EQ(a.size(), 9u * 3 + 5 + 4 + 3);
}

TEST(BikeFiles, EveryModelsPivotsAndBoundsReadBackAsMade) {
    WrittenBikes bikes;
    for (const BikeModel::Look& look : BikeModel::Looks()) {
        const BikeModel::Built made = BikeModel::Make(look);
        f32 box[6] = {};
        ASSERT_TRUE(BikeModelFiles::LoadBounds(kData, look.name, box)) << look.name;
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(box[i], made.bounds[i]) << look.name << " " << i;
        BikePivots pivots;
        ASSERT_TRUE(BikeModelFiles::LoadPivots(kData, look.name, pivots)) << look.name;
        ASSERT_EQ(pivots.count, made.pivots.size()) << look.name;
        for (size_t i = 0; i < made.pivots.size(); ++i) {
            EXPECT_EQ(pivots.points[i].x, made.pivots[i].x);
            EXPECT_EQ(pivots.points[i].y, made.pivots[i].y);
            EXPECT_EQ(pivots.points[i].z, made.pivots[i].z);
        }
        EXPECT_EQ(pivots.exhaustCount, i32(look.exhausts)) << look.name;
        EXPECT_NEAR(pivots.swingarmLength, Distance(made.pivots[0], made.pivots[1]), 1e-6f);
        // The axis runs from the handlebars down to the front wheel, raked back 24 degrees.
        EXPECT_NEAR(pivots.steeringAxis.y, -std::cos(24.0f / 57.29578f), 1e-5f) << look.name;
        EXPECT_GT(pivots.steeringAxis.z, 0.0f) << look.name;
        // The models differ in size by no more than 5%.
        EXPECT_GE(look.scale, 0.95f);
        EXPECT_LE(look.scale, 1.05f);
    }
}

TEST(BikeFiles, PivotFilesOfEveryCountAndDamagedOnes) {
    TempMounts mounts("bike_pivots");
    const std::vector<Vec3> seven = BikeModel::Make(BikeModel::Looks()[5]).pivots;
    ASSERT_EQ(seven.size(), 7u);
    const struct {
        size_t points;    // points written (from the seven, repeated)
        i32 cutBytes;     // bytes cut off the end
        bool reads;
        i32 exhausts;     // after the read, starting from -1
    } kCases[] = {
        {7, 0, true, 0}, {8, 0, true, 1}, {9, 0, true, 2},
        {6, 0, true, -1},   // a count the drawing does not know keeps the exhaust count
        {0, 0, true, -1},
        {10, 0, false, -1},  // more than the bike keeps
        {9, 4, false, -1},   // fewer points than the count
    };
    for (const auto& c : kCases) {
        std::vector<Vec3> points;
        for (size_t i = 0; i < c.points; ++i) points.push_back(seven[i % 7]);
        std::vector<u8> bytes = BikeModel::PivotsBytes(points);
        bytes.resize(bytes.size() - size_t(c.cutBytes));
        mounts.Put("pcdata/bikes_2002/bikes/case.pivots", Text(bytes));
        BikePivots pivots;
        pivots.exhaustCount = -1;
        EXPECT_EQ(BikeModelFiles::LoadPivots(kData, "case", pivots), c.reads) << c.points << " points";
        EXPECT_EQ(pivots.exhaustCount, c.exhausts) << c.points << " points";
    }
    // Steering points that meet give no axis.
    std::vector<Vec3> same = seven;
    same[3] = same[2];
    mounts.Put("pcdata/bikes_2002/bikes/case.pivots", Text(BikeModel::PivotsBytes(same)));
    BikePivots pivots;
    ASSERT_TRUE(BikeModelFiles::LoadPivots(kData, "case", pivots));
    EXPECT_EQ(pivots.steeringAxis.x, 0.0f);
    EXPECT_EQ(pivots.steeringAxis.y, 0.0f);
    EXPECT_EQ(pivots.steeringAxis.z, 0.0f);
    // A short bounds file leaves the box alone.
    mounts.Put("pcdata/bikes_2002/bikes/case.bounds", std::string(20, '\0'));
    f32 box[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(BikeModelFiles::LoadBounds(kData, "case", box));
    EXPECT_EQ(box[5], 6.0f);
}

TEST(BikeFiles, TheCockpitReadsBackWithItsDialSortedWhateverTheFilesOrder) {
    WrittenBikes bikes;
    const CockpitModel::Built made = CockpitModel::Make();
    // The rev points in reverse order, the hub last: the reader sorts them.
    std::vector<CockpitModel::RevPoint> reversed(made.revPoints.rbegin(), made.revPoints.rend());
    bikes.Put("cockpit/cockpit.revpoints", CockpitModel::RevPointsBytes(reversed));
    CockpitFiles files;
    ASSERT_TRUE(CockpitFilesRead::Load(kData, files));
    EXPECT_EQ(files.axisTop.y, made.axisTop.y);
    EXPECT_EQ(files.axisBottom.z, made.axisBottom.z);
    EXPECT_NEAR(Vec3::Dot(files.steeringAxis, files.steeringAxis), 1.0f, 1e-5f);
    EXPECT_GT(files.steeringAxis.y, 0.0f) << "from the lower point to the upper";

    ASSERT_EQ(files.revCount, made.revPoints.size());
    EXPECT_EQ(files.rev[0].key, -1) << "the hub first";
    EXPECT_EQ(files.rev[0].position.x, made.revPoints[0].position.x);
    for (u32 i = 1; i < files.revCount; ++i) {
        EXPECT_EQ(files.rev[i].key, i32(i) - 1);
        EXPECT_NEAR(Vec3::Dot(files.rev[i].position, files.rev[i].position), 1.0f, 1e-4f) << "a unit direction";
    }
    EXPECT_NEAR(files.needleLength, Distance(made.revPoints[1].position, made.revPoints[0].position), 1e-6f);
    // The dial spans 270 degrees: the last mark's direction is the first's
    // turned three quarters round the dial's normal, i.e. a quarter back.
    const Vec3& first = files.rev[1].position;
    const Vec3& last = files.rev[files.revCount - 1].position;
    EXPECT_NEAR(Vec3::Dot(first, last), 0.0f, 1e-4f);
    EXPECT_NEAR(files.rev[files.revCount - 1].angle, CockpitModel::kDialSweep, 1e-6f);
    EXPECT_NEAR(Vec3::Dot(files.dialNormal, first), 0.0f, 1e-4f);

    for (u32 i = 0; i < CockpitFiles::kDisplayPoints; ++i) {
        EXPECT_EQ(files.display[i].position.x, made.speedoPoints[i].x);
        EXPECT_EQ(files.display[i].colour, 0xFFE00000u);
    }
    // In every cell the top lies above the middle and the middle above the
    // bottom, the left of the right.
    for (u32 cell = 0; cell < 5; ++cell) {
        const CockpitDisplayVertex* p = &files.display[cell * 6];
        EXPECT_GT(p[0].position.y, p[2].position.y);
        EXPECT_GT(p[2].position.y, p[4].position.y);
        EXPECT_LT(p[0].position.x, p[1].position.x);
    }
}

TEST(BikeFiles, CockpitFilesTooShortOrWithoutADialAreRefused) {
    TempMounts mounts("bike_cockpit");
    const CockpitModel::Built made = CockpitModel::Make();
    const std::vector<u8> pivots = CockpitModel::PivotsBytes(made);
    const std::vector<u8> revs = CockpitModel::RevPointsBytes(made.revPoints);
    const std::vector<u8> speedo = CockpitModel::SpeedoPointsBytes(made.speedoPoints);
    const std::vector<CockpitModel::RevPoint> two(made.revPoints.begin(), made.revPoints.begin() + 2);
    const struct {
        const char* what;
        std::vector<u8> pivots, revs, speedo;
        bool reads;
    } kCases[] = {
        {"whole", pivots, revs, speedo, true},
        {"pivots cut", std::vector<u8>(pivots.begin(), pivots.end() - 1), revs, speedo, false},
        {"rev points cut", pivots, std::vector<u8>(revs.begin(), revs.end() - 1), speedo, false},
        {"a hub and one mark", pivots, CockpitModel::RevPointsBytes(two), speedo, false},
        {"29 display points", pivots, revs, std::vector<u8>(speedo.begin(), speedo.end() - 12), false},
    };
    for (const auto& c : kCases) {
        mounts.Put("pcdata/bikes_2002/cockpit/cockpit.pivots", Text(c.pivots));
        mounts.Put("pcdata/bikes_2002/cockpit/cockpit.revpoints", Text(c.revs));
        mounts.Put("pcdata/bikes_2002/cockpit/cockpit.speedopoints", Text(c.speedo));
        CockpitFiles files;
        EXPECT_EQ(CockpitFilesRead::Load(kData, files), c.reads) << c.what;
    }
    // More rev points than the cockpit keeps.
    std::vector<u8> many(4);
    many[0] = u8(CockpitFiles::kMaxRevPoints + 1);
    many.resize(4 + 20 * (CockpitFiles::kMaxRevPoints + 1));
    mounts.Put("pcdata/bikes_2002/cockpit/cockpit.revpoints", Text(many));
    CockpitFiles files;
    EXPECT_FALSE(CockpitFilesRead::Load(kData, files));
}

// The triangles of a mesh part's first level, as the writer holds them.
void PartTriangles(const MeshWriter::MeshDesc& recipe, u32 group, std::vector<VolumeCheck::Position>* positions,
                   std::vector<u32>* indices) {
    const MeshWriter::Batch& b = recipe.groups[group].parts[0].sets[0].levels[0][0];
    for (const MeshWriter::Vertex& v : recipe.vertexBuffers[b.vertexBuffer].vertices) {
        positions->push_back({v.position[0], v.position[1], v.position[2]});
    }
    const std::vector<u16>& ib = recipe.indexBuffers[b.indexBuffer];
    for (u32 i = 0; i < b.indexCount; ++i) indices->push_back(ib[b.firstIndex + i]);
}

TEST(VolumeCheck, WholeVolumesPassAndBrokenOnesAreCaught) {
    const MeshWriter::MeshDesc stencil = ShadowMeshes::Stencil();
    for (u32 g = 0; g < 3; ++g) {
        std::vector<VolumeCheck::Position> positions;
        std::vector<u32> indices;
        PartTriangles(stencil, g, &positions, &indices);
        const VolumeCheck::Result whole = VolumeCheck::Check(positions, indices);
        EXPECT_TRUE(whole.Closed()) << "part " << g << ": " << whole.Describe();
        EXPECT_TRUE(whole.Stretchable()) << "part " << g << ": " << whole.Describe();

        // The faces without their fins (the triangles of no area): closed
        // as they stand, torn open once the shader pushes some faces away.
        std::vector<u32> faces;
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const auto& a = positions[indices[t]];
            const auto& b = positions[indices[t + 1]];
            const auto& c = positions[indices[t + 2]];
            if (a != b && b != c && a != c) faces.insert(faces.end(), indices.begin() + t, indices.begin() + t + 3);
        }
        const VolumeCheck::Result bare = VolumeCheck::Check(positions, faces);
        EXPECT_TRUE(bare.Closed()) << bare.Describe();
        EXPECT_FALSE(bare.Stretchable());
        EXPECT_GT(bare.finlessEdges, 0u);

        // One triangle gone: its three edges are left with one triangle each.
        std::vector<u32> holed(indices.begin() + 3, indices.end());
        const VolumeCheck::Result hole = VolumeCheck::Check(positions, holed);
        EXPECT_FALSE(hole.Closed());
        EXPECT_EQ(hole.openEdges, 3u);
        // One triangle turned over: its edges run the way of their neighbours'.
        std::vector<u32> flipped = indices;
        std::swap(flipped[1], flipped[2]);
        const VolumeCheck::Result flip = VolumeCheck::Check(positions, flipped);
        EXPECT_FALSE(flip.Closed());
        EXPECT_EQ(flip.openEdges, 0u);
        EXPECT_EQ(flip.flippedEdges, 3u);
        // A second copy of a triangle: three edges of three triangles.
        std::vector<u32> doubled = indices;
        doubled.insert(doubled.end(), indices.begin(), indices.begin() + 3);
        EXPECT_EQ(VolumeCheck::Check(positions, doubled).openEdges, 3u);
    }
    // A flat planar silhouette bounds nothing; it faces both ways, and one
    // face of it alone does not.
    std::vector<VolumeCheck::Position> positions;
    std::vector<u32> indices;
    PartTriangles(ShadowMeshes::Planar(), 0, &positions, &indices);
    EXPECT_FALSE(VolumeCheck::Check(positions, indices).Closed());
    EXPECT_EQ(VolumeCheck::OneSidedTriangles(positions, indices), 0u);
    indices.resize(indices.size() / 2);
    EXPECT_EQ(VolumeCheck::OneSidedTriangles(positions, indices), indices.size() / 3);
}

// A model's side view at a level: which cells of a grid over the side
// (z across, y up) its triangles cover, each part moved to its pivot.
std::vector<bool> Silhouette(const BikeModel::Built& bike, u32 level) {
    constexpr i32 kW = 96, kH = 48;
    constexpr f32 kZ0 = -1.8f, kZ1 = 0.6f, kY1 = 1.2f;
    std::vector<bool> cells(size_t(kW) * kH, false);
    const Vec3* p = bike.pivots.data();
    const Vec3 origins[BikeModel::kParts] = {Vec3(), Vec3(), p[3], p[2], p[2], p[1], p[0]};
    for (u32 part = 0; part < BikeModel::kParts; ++part) {
        const MeshWriter::VertexBuffer& vb = bike.mesh.vertexBuffers[part];
        const std::vector<u16>& ib = bike.mesh.indexBuffers[part];
        for (const MeshWriter::Batch& b : bike.mesh.groups[part].parts[0].sets[0].levels[level]) {
            for (u32 i = b.firstIndex; i + 2 < b.firstIndex + b.indexCount; i += 3) {
                f32 sx[3], sy[3];
                for (int k = 0; k < 3; ++k) {
                    const MeshWriter::Vertex& v = vb.vertices[ib[i + u32(k)]];
                    sx[k] = (v.position[2] + origins[part].z - kZ0) / (kZ1 - kZ0) * kW;
                    sy[k] = (v.position[1] + origins[part].y) / kY1 * kH;
                }
                const f32 area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
                if (std::fabs(area) < 1e-6f) continue;
                for (i32 y = 0; y < kH; ++y) {
                    for (i32 x = 0; x < kW; ++x) {
                        const f32 cx = f32(x) + 0.5f, cy = f32(y) + 0.5f;
                        const f32 a = ((sx[1] - cx) * (sy[2] - cy) - (sx[2] - cx) * (sy[1] - cy)) / area;
                        const f32 b2 = ((sx[2] - cx) * (sy[0] - cy) - (sx[0] - cx) * (sy[2] - cy)) / area;
                        if (a >= 0 && b2 >= 0 && a + b2 <= 1) cells[size_t(y) * kW + size_t(x)] = true;
                    }
                }
            }
        }
    }
    return cells;
}

f64 Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    u32 both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i] ? 1 : 0;
        either += a[i] || b[i] ? 1 : 0;
    }
    return either ? f64(both) / f64(either) : 0.0;
}

// The families read apart from the side (the shapes of the whole bike
// differ by more than a model's size), the models of a family alike, and
// each model's far levels keep its near level's outline.
TEST(BikeFiles, TheFamiliesSilhouettesDifferAndTheLevelsKeepThem) {
    const std::vector<BikeModel::Look>& looks = BikeModel::Looks();
    std::vector<std::vector<bool>> near;
    for (const BikeModel::Look& look : looks) {
        const BikeModel::Built bike = BikeModel::Make(look);
        near.push_back(Silhouette(bike, 0));
        for (u32 level : {1u, 2u}) {
            EXPECT_GT(Overlap(near.back(), Silhouette(bike, level)), level == 1 ? 0.8 : 0.65) << look.name << " level " << level;
        }
    }
    std::set<u32> families;
    f64 same = 0.0, other = 0.0, nakedFaired = 0.0;
    u32 sameCount = 0, otherCount = 0;
    for (size_t i = 0; i < looks.size(); ++i) {
        families.insert(looks[i].family);
        for (size_t j = i + 1; j < looks.size(); ++j) {
            const f64 o = Overlap(near[i], near[j]);
            if (looks[i].family == looks[j].family) {
                same += o, ++sameCount;
            } else {
                other += o, ++otherCount;
            }
            if ((looks[i].family == BikeModel::kNaked) != (looks[j].family == BikeModel::kNaked)) {
                nakedFaired = std::max(nakedFaired, o);
            }
        }
    }
    EXPECT_EQ(families.size(), 3u);
    EXPECT_LT(nakedFaired, 0.8) << "a naked bike's side like a faired one's";
    EXPECT_GT(same / sameCount, other / otherCount + 0.05) << "the families as alike as the models of one";
}

class BikeLintTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig_.Start();
        ASSERT_TRUE(Device::SetVideoMode());
    }
    std::string Failures(const BikeLint::Result& r) const {
        std::string out;
        for (const std::string& f : r.failures) out += f + "\n";
        return out;
    }
    TestSupport::GraphicsRig rig_;
};

TEST_F(BikeLintTest, TheGeneratedFilesPass) {
    WrittenBikes bikes;
    const BikeLint::Result r = BikeLint::Lint(kData);
    EXPECT_TRUE(r.Passed()) << Failures(r);
    EXPECT_GT(r.lines.size(), 30u);
}

TEST_F(BikeLintTest, AShadowVolumeWithAHoleIsCaught) {
    WrittenBikes bikes;
    MeshWriter::MeshDesc stencil = ShadowMeshes::Stencil();
    // The rear wheel's volume loses its first triangle (a face; its fins
    // follow the faces).
    MeshWriter::Batch& b = stencil.groups[2].parts[0].sets[0].levels[0][0];
    b.firstIndex += 3;
    b.indexCount -= 3;
    bikes.Put("shadow/shadow.stencil", MeshWriter::Encode(stencil));
    const BikeLint::Result r = BikeLint::Lint(kData);
    ASSERT_EQ(r.failures.size(), 1u) << Failures(r);
    EXPECT_EQ(r.failures[0].rfind("shadow/shadow.stencil: part 2 is not closed", 0), 0u) << r.failures[0];
}

TEST_F(BikeLintTest, AParameterFileWithAValueOutOfRangeOrAnUnknownKeyIsCaught) {
    const struct {
        const char* line;
        const char* expected;  // what the failure starts with
    } kCases[] = {
        {"bike/data/lean/angle/Max = 120.0", "apex.params: line "},
        {"bike/data/no/such/thing = 1.0", "apex.params: line "},
        {"bike/data/brakes/0/Force = 11.0 #! tr: 9.5 -400.0", "apex.params: line "},
        {"bike/data/lean/angle/Max = 50.0 #! tr: 47.0", "apex.params: line "},
    };
    for (const auto& c : kCases) {
        WrittenBikes bikes;
        bikes.PutText("apex.params", bikes.Get("apex.params") + c.line + "\n");
        const BikeLint::Result r = BikeLint::Lint(kData);
        ASSERT_FALSE(r.failures.empty()) << c.line;
        EXPECT_EQ(r.failures[0].rfind(c.expected, 0), 0u) << r.failures[0];
    }
}

}  // namespace bike_files_test
