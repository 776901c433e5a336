// The bike's and the cockpit's model loads over their mesh files: each
// gives the mesh reader one vertex key a part it draws, and a mesh of more
// groups than that is refused rather than built with keys read from
// beyond the model's table. Every generated model, as the game loads it,
// draws its wheels nearest with at least 24 sides round the axle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/video_mode.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/bike_parts.h"
#include "racers/cockpit.h"
#include "tests/support/bike_files.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tools/bikes/bike_model.h"
#include "tools/meshes/mesh_writer.h"
#include "tools/meshes/sample_meshes.h"

namespace model_mesh_load_test {

// Our sample bike's mesh with its groups repeated to make count.
std::string MeshOfGroups(size_t count) {
    MeshWriter::MeshDesc recipe = SampleMeshes::BikeStandIn();
    const std::vector<MeshWriter::Group> groups = recipe.groups;
    recipe.groups.clear();
    while (recipe.groups.size() < count) recipe.groups.push_back(groups[recipe.groups.size() % groups.size()]);
    const std::vector<u8> bytes = MeshWriter::Encode(recipe);
    return std::string(bytes.begin(), bytes.end());
}

void PutGenerated(const TempMounts& mounts, const std::string& name, const std::string& as) {
    const std::vector<u8> bytes = TestSupport::GeneratedBikeFile(name);
    mounts.Put("pcdata/bikes_2002/" + as, std::string(bytes.begin(), bytes.end()));
}

TEST(ModelMeshLoad, AMeshOfMoreGroupsThanTheModelDrawsIsRefused) {
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    TempMounts mounts("model_mesh_load");
    PutGenerated(mounts, "bikes/pulse.bounds", "bikes/slab.bounds");
    PutGenerated(mounts, "bikes/pulse.pivots", "bikes/slab.pivots");
    for (const char* file : {"cockpit.pivots", "cockpit.revpoints", "cockpit.speedopoints"}) {
        PutGenerated(mounts, std::string("cockpit/") + file, std::string("cockpit/") + file);
    }
    struct Case {
        const char* what;
        size_t groups;
        bool loads;
    };
    const size_t bikeParts = BikeParts::kCount;
    const size_t cockpitParts = size_t(Cockpit::kScreen) + 1;
    const Case bikeCases[] = {{"a bike of its parts", bikeParts, true}, {"a bike of one more", bikeParts + 1, false}};
    const Case cockpitCases[] = {{"a cockpit of its parts", cockpitParts, true},
                                 {"a cockpit of one more", cockpitParts + 1, false}};
    for (const Case& c : bikeCases) {
        mounts.Put("pcdata/bikes_2002/bikes/slab.mesh", MeshOfGroups(c.groups));
        Mem::MainContext().Push(0);
        Bike bike;
        EXPECT_EQ(BikeModel::Load(&bike, "data(noassert)|", "slab", false), c.loads) << c.what;
        BikeModel::Forget();
        Mem::MainContext().Pop();
    }
    for (const Case& c : cockpitCases) {
        mounts.Put("pcdata/bikes_2002/cockpit/cockpit.mesh", MeshOfGroups(c.groups));
        Mem::MainContext().Push(0);
        EXPECT_EQ(Cockpit::Create("data(noassert)|"), c.loads) << c.what;
        Cockpit::Forget();
        Mem::MainContext().Pop();
    }
}

// The sides round the axle (x) of a wheel part's vertices drawn at level:
// the distinct angles, to a tenth of a degree, of the vertices on its
// outer half (the tyre's tread and walls), read back from the loaded
// buffers through the batches the draw would use.
u32 SidesRoundTheAxle(const Mesh& mesh, i32 group, i32 level) {
    std::vector<Vec3> points;
    const MeshGroup& g = mesh.groups[group];
    for (i32 p = 0; p < g.partCount; ++p) {
        const MeshPart& part = g.parts[p];
        EXPECT_EQ(part.flags & MeshFlag::kPackedPosition, 0u) << "positions of three f32";
        for (i32 s = 0; s < part.setCount; ++s) {
            const MeshSet& set = part.sets[s];
            i32 first = 0;
            for (i32 l = 0; l < level; ++l) first += set.batchCounts[l];
            for (i32 k = first; k < first + set.batchCounts[level]; ++k) {
                const MeshBatch& b = set.batches[k];
                void* vertices = nullptr;
                void* indices = nullptr;
                EXPECT_EQ(mesh.vertexBuffers[b.vertexBuffer]->Lock(0, 0, &vertices, D3DLOCK_READONLY), D3D_OK);
                EXPECT_EQ(mesh.indexBuffers[b.indexBuffer]->Lock(0, 0, &indices, D3DLOCK_READONLY), D3D_OK);
                if (vertices && indices) {
                    const u8* base = static_cast<const u8*>(vertices);
                    const u16* index = static_cast<const u16*>(indices) + b.firstIndex;
                    for (i32 i = 0; i < b.indexCount; ++i) {
                        f32 xyz[3];
                        std::memcpy(xyz, base + size_t(index[i]) * size_t(mesh.vertexStrides[b.vertexBuffer]),
                                    sizeof xyz);
                        points.emplace_back(xyz[0], xyz[1], xyz[2]);
                    }
                }
                mesh.indexBuffers[b.indexBuffer]->Unlock();
                mesh.vertexBuffers[b.vertexBuffer]->Unlock();
            }
        }
    }
    f32 outer = 0.0f;
    for (const Vec3& v : points) outer = std::fmax(outer, std::hypot(v.y, v.z));
    std::set<i32> angles;
    for (const Vec3& v : points) {
        if (std::hypot(v.y, v.z) < 0.5f * outer) continue;
        const i32 tenths = i32(std::lround(std::atan2(v.y, v.z) * 1800.0f / 3.14159265f));
        angles.insert(tenths == -1800 ? 1800 : tenths);
    }
    return u32(angles.size());
}

TEST(ModelMeshLoad, EveryModelsWheelsHaveAtLeast24SidesAtTheNearestLevel) {
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    TempMounts mounts("model_mesh_wheels");
    for (const BikeFiles::FileBytes& f : TestSupport::GeneratedBikeFiles()) {
        mounts.Put("pcdata/bikes_2002/" + f.name, std::string(f.bytes.begin(), f.bytes.end()));
    }
    u32 models = 0;
    for (const ::BikeModel::Look& look : ::BikeModel::Looks()) {
        Mem::MainContext().Push(0);
        Bike bike;
        if (!BikeModel::Load(&bike, "data(noassert)|", look.name, false)) {
            ADD_FAILURE() << look.name << " does not load";
            Mem::MainContext().Pop();
            continue;
        }
        const Mesh& mesh = BikeModel::Find(&bike)->mesh;
        // The game draws a mesh's highest level nearest.
        const i32 nearest = mesh.levelCount - 1;
        for (const BikeParts::Part wheel : {BikeParts::kFrontWheel, BikeParts::kRearWheel}) {
            const u32 sides = SidesRoundTheAxle(mesh, wheel, nearest), far = SidesRoundTheAxle(mesh, wheel, 0);
            const char* which = wheel == BikeParts::kFrontWheel ? " front" : " rear";
            EXPECT_GE(sides, 24u) << look.name << which;
            // The far levels are coarser, so the nearest is the one that counts.
            EXPECT_GE(sides, far) << look.name << which;
            std::printf("%s%s wheel: %u sides nearest, %u farthest\n", look.name, which, sides, far);
        }
        BikeModel::Forget();
        Mem::MainContext().Pop();
        ++models;
    }
    EXPECT_GE(models, 9u);
}

}  // namespace model_mesh_load_test
