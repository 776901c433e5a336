/*
 * Generates the rider's and the grid character's files and writes them below the data folder,
 * stopping at the first failure. WriteAll goes through the rider's skeleton, meshes, collision
 * spheres and textures, the roster pictures, the grid character and last the clips. Clips are the
 * part made on threads: ClipJobs fills a list of finished files in memory, and WriteAll then
 * writes them in list order from its own thread. Paths are joined by plain concatenation, so
 * dataFolder must end in a separator.
 */
#include "tools/riders/rider_files.h"

#include <atomic>
#include <thread>

#include "career/roster_table.h"
#include "core/files/le_bytes.h"
#include "racers/rider_anims.h"
#include "tools/anim/clip_encoder.h"
#include "tools/anim/skeleton_writer.h"
#include "tools/meshes/mesh_writer.h"
#include "tools/riders/body_mesh.h"
#include "tools/riders/grid_character.h"
#include "tools/riders/rider_clips.h"
#include "tools/riders/rider_rig.h"
#include "tools/riders/rider_textures.h"
#include "tools/riders/roster_pictures.h"

namespace RiderFiles {

std::vector<RiderSphere> Spheres() {
    using R = RiderRig::Bone;
    // The array is sized by kSpheres, so raising that constant without adding bones here would
    // fill the rest with index 0 and put extra spheres on that bone.
    static const u32 bones[kSpheres] = {R::kPelvis, R::kSpine, R::kChest, R::kHead, R::kLUpperArm, R::kRUpperArm,
                                        R::kLForearm, R::kRForearm, R::kLThigh, R::kRThigh, R::kLShin, R::kRShin};
    std::vector<RiderSphere> out;
    for (u32 b : bones) {
        const Rig::Bone& bone = RiderRig::Skeleton().bones[b];
        // Halfway from joint to tip, measured from the joint: joint (0, 1, 0) and tip (0, 1.4, 0)
        // give (0, 0.2, 0). The radius is 15 percent over the bone's, so 0.1 becomes 0.115.
        const Rig::V3 mid = Rig::Scale(Rig::Sub(bone.tip, bone.joint), 0.5f);
        out.push_back({mid.x, mid.y, mid.z, bone.radius * 1.15f, i32(b)});
    }
    return out;
}

std::vector<u8> EncodeSpheres(const std::vector<RiderSphere>& spheres) {
    // A count of 4 bytes, then a record for each sphere: four floats and the bone index, 20 bytes
    // in all. AnimColl::kSphereBytes is the stride and must not be smaller than that.
    std::vector<u8> out(4 + AnimColl::kSphereBytes * spheres.size());
    LeBytes::StoreU32(out.data(), u32(spheres.size()));
    u8* p = out.data() + 4;
    for (const RiderSphere& s : spheres) {
        LeBytes::StoreF32(p, s.x);
        LeBytes::StoreF32(p + 4, s.y);
        LeBytes::StoreF32(p + 8, s.z);
        LeBytes::StoreF32(p + 12, s.radius);
        LeBytes::StoreU32(p + 16, u32(s.bone));
        p += AnimColl::kSphereBytes;
    }
    return out;
}

namespace {

// One clip file waiting to be written. missing stays empty unless the recipe names a key pose that
// does not exist.
struct Job {
    std::string path;
    std::vector<u8> bytes;
    std::string missing;
};

// The clips as encoded files, made on threads; each job has its own slot.
std::vector<Job> ClipJobs(const std::string& dataFolder, u32 threads) {
    const std::vector<RiderClips::Named> named = RiderClips::All();
    // All slots exist before a thread starts, so the vector never moves while workers hold
    // references into it.
    std::vector<Job> jobs(named.size() + GridCharacter::kClips);
    std::atomic<u32> next{0};
    auto work = [&] {
        // next++ hands each index to exactly one thread, which writes to that slot alone, so no
        // lock is needed and the list's order does not depend on timing.
        for (u32 i = next++; i < jobs.size(); i = next++) {
            Job& job = jobs[i];
            if (i < named.size()) {
                const RiderClips::Named& n = named[i];
                job.path = dataFolder + RiderAnims::kClipFolder + n.name + (n.packed ? ".animclipz" : ".animclip");
                const ClipEncoder::Quantised q = ClipEncoder::Quantise(RiderClips::Make(n.recipe, &job.missing));
                job.bytes = n.packed ? ClipEncoder::EncodePacked(q) : ClipEncoder::EncodePlain(q);
            } else {
                // Indices past the rider's clips count from zero again, while file names count
                // from 1: with 100 rider clips, index 102 is k = 2 and becomes anim3.
                const u32 k = u32(i - named.size());
                job.path = dataFolder + "umbrella_girl/anim" + std::to_string(k + 1) + ".animclipz";
                job.bytes = ClipEncoder::EncodePacked(ClipEncoder::Quantise(GridCharacter::Idle(k)));
            }
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so 4 starts three helpers, and 0 counts as 1. All are joined
    // before the return because they use the locals by reference.
    for (u32 t = 1; t < (threads ? threads : 1); ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return jobs;
}

// Writes a lit mesh unless a triangle of it squeezes its texture into a sliver.
bool WriteLit(const MeshWriter::MeshDesc& mesh, const std::string& path, std::string* error) {
    if (const u32 n = MeshWriter::StretchedTriangles(mesh, MeshWriter::kStretchLimit)) {
        *error = path + ": " + std::to_string(n) + " triangles squeeze their texture into a sliver";
        return false;
    }
    return MeshWriter::Write(mesh, path, error);
}

}  // namespace

// Files written before a failure stay on disk, so false can leave an incomplete folder behind.
bool WriteAll(const std::string& dataFolder, u32 threads, std::string* error) {
    const Rig::Skeleton& rider = RiderRig::Skeleton();
    if (!SkeletonWriter::WriteBytes(SkeletonWriter::Encode(rider.Written()), dataFolder + kSkeleton, error)) return false;
    const BodyMesh::Detail details[3] = {BodyMesh::Detail::kHigh, BodyMesh::Detail::kMid, BodyMesh::Detail::kLow};
    for (u32 i = 0; i < 3; ++i) {
        if (!WriteLit(BodyMesh::Skinned(rider, details[i]), dataFolder + kMeshes[i], error)) return false;
    }
    if (!MeshWriter::Write(BodyMesh::Volume(rider), dataFolder + kStencil, error) ||
        !MeshWriter::Write(BodyMesh::Planar(rider), dataFolder + kPlanar[0], error) ||
        !MeshWriter::Write(BodyMesh::Planar(rider), dataFolder + kPlanar[1], error) ||
        !SkeletonWriter::WriteBytes(EncodeSpheres(Spheres()), dataFolder + kCollision, error)) {
        return false;
    }
    for (u32 k = 0; k < RiderTextures::Keys().size(); ++k) {
        // The place in Keys is also the number of the suit, so the two must keep the same order.
        const std::string path = dataFolder + kTextureFolder + RiderTextures::Keys()[k] + ".tex";
        if (!TexWriter::Write(RiderTextures::Suit(k), path, error)) return false;
    }
    // Each roster rider's face and badge for the frontend.
    for (i32 row = 0; row < RosterTable::kRiders; ++row) {
        if (!TexWriter::Write(RosterPictures::Face(row), dataFolder + RosterPictures::FacePath(row), error) ||
            !TexWriter::Write(RosterPictures::Logo(row), dataFolder + RosterPictures::LogoPath(row), error)) {
            return false;
        }
    }
    // The grid character.
    const Rig::Skeleton& girl = GridCharacter::Skeleton();
    MeshWriter::MeshDesc girlMesh = BodyMesh::SkinnedWith(girl, BodyMesh::Detail::kMid, GridCharacter::Umbrella());
    // Index 0 means the texture pushed on the next line, which holds as long as SkinnedWith
    // returns a mesh without textures of its own.
    girlMesh.groups[0].parts[0].textures[0] = 0;  // its own outfit texture, inside the file
    girlMesh.textures.push_back(GridCharacter::Texture(0));
    if (!SkeletonWriter::WriteBytes(SkeletonWriter::Encode(girl.Written()), dataFolder + kGridSkeleton, error) ||
        !WriteLit(girlMesh, dataFolder + kGridMesh, error) ||
        !MeshWriter::Write(BodyMesh::PlanarWith(girl, GridCharacter::Umbrella()), dataFolder + kGridPlanar, error)) {
        return false;
    }
    for (u32 i = 0; i < GridCharacter::kSprites; ++i) {
        const std::string path = dataFolder + "umbrella_girl/girl" + std::to_string(i + 1) + ".tex";
        if (!TexWriter::Write(GridCharacter::Sprite(i), path, error)) return false;
    }
    for (const Job& job : ClipJobs(dataFolder, threads)) {
        // Checking here rather than on the worker names the first missing key pose in table order,
        // whatever the thread count.
        if (!job.missing.empty()) {
            if (error) *error = job.path + ": no key pose named " + job.missing;
            return false;
        }
        if (!SkeletonWriter::WriteBytes(job.bytes, job.path, error)) return false;
    }
    return true;
}

}  // namespace RiderFiles
