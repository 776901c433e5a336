// The bike's and the cockpit's model loads over their mesh files: each
// gives the mesh reader one vertex key a part it draws, and a mesh of more
// groups than that is refused rather than built with keys read from
// beyond the model's table.
#include <gtest/gtest.h>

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

}  // namespace model_mesh_load_test
