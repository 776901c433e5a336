/*
 * Loads the generated rider and grid character files through the game's own readers and collects
 * what is wrong in a Report. Run takes the rider's skeleton first, since clips and meshes are read
 * against it, then the clips, the joins between fall clips, the meshes, collision spheres and
 * textures, and last the grid character. A failed check adds to report.problems and the run goes
 * on; it ends early only for a skeleton that is missing or has the wrong bone count. Decoding a
 * clip also yields its end poses, which the fall chain check compares.
 */
#include "tools/riders/rider_lint.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>

#include "career/roster_table.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "graphics/device.h"
#include "graphics/video_mode.h"
#include "graphics/texture_file.h"
#include "platform/gfx/recording/recorder.h"
#include "physics/rider_shape.h"
#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_clip.h"
#include "racers/animation/anim_mesh.h"
#include "racers/animation/anim_player.h"
#include "tools/textures/tex_writer.h"
#include "racers/animation/anim_quat.h"
#include "racers/animation/anim_read.h"
#include "racers/animation/skeleton.h"
#include "racers/rider_anims.h"
#include "tools/riders/grid_character.h"
#include "tools/riders/rider_files.h"
#include "tools/riders/rider_rig.h"
#include "tools/riders/rider_textures.h"
#include "tools/riders/roster_pictures.h"

namespace RiderLint {

namespace {

// The decoded rotations of a clip's first and last frame, indexed by channel, which is also the
// bone. They are copies, so they outlive the clip.
struct Ends {
    std::vector<Quat> first, last;
};

// The attribute lets the compiler check the arguments against the format, and it has a declaration
// of its own because GCC does not accept it in this place on a definition. Text beyond 511
// characters is cut off.
std::string Str(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Str(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::vector<Quat> Rotations(const ChannelOutput* frame, u32 channels) {
    std::vector<Quat> out;
    for (u32 c = 0; c < channels; ++c) out.push_back(AnimQuat::Decode(frame[c].q));
    return out;
}

// Decodes a packed clip whole: its first and last frames, or a problem.
bool DecodePacked(const AnimClip& clip, const Skeleton& skeleton, const std::string& name, Ends* ends, Report& report) {
    AnimPlayer player(skeleton);
    player.BindClip(&clip);
    u32 frames = 0;
    while (const ChannelOutput* out = player.Advance()) {
        for (u32 c = 0; c < skeleton.boneCount; ++c) {
            const Quat q = AnimQuat::Decode(out[c].q);
            // A rotation has length 1, and values read for the wrong channel tend not to, so a
            // length off by more than 0.01 gives a mismatch away. The first bad one ends the
            // check, as later frames would repeat it.
            const f32 length = std::sqrt(Quat::Dot(q, q));
            if (std::fabs(length - 1.0f) > 0.01f) {
                report.problems.push_back(Str("%s: frame %u, channel %u: a rotation of length %.3f (channels and bones differ?)",
                                              name.c_str(), frames, c, double(length)));
                return false;
            }
        }
        // Which frame is the last is known only once Advance returns null, so last is overwritten
        // on each frame.
        if (frames == 0) ends->first = Rotations(out, skeleton.boneCount);
        ends->last = Rotations(out, skeleton.boneCount);
        ++frames;
    }
    // A packed clip's header is its frame count. A clip without frames is refused even if the
    // header agrees, because its ends would be empty.
    if (frames != clip.header || frames == 0) {
        report.problems.push_back(Str("%s: decodes %u frames for %u bones, its header says %u", name.c_str(), frames,
                                      skeleton.boneCount, clip.header));
        return false;
    }
    ++report.clips;
    return true;
}

bool CheckPlain(const AnimClip& clip, const Skeleton& skeleton, const std::string& name, Ends* ends, Report& report) {
    // A count of zero is refused before the last frame is taken, since frameCount - 1 would name
    // no frame. Plain frames can be reached by number, so just the two ends are decoded.
    if (clip.channelCount != skeleton.boneCount || clip.frameCount == 0) {
        report.problems.push_back(Str("%s: %u channels, %u frames for %u bones", name.c_str(), clip.channelCount,
                                      clip.frameCount, skeleton.boneCount));
        return false;
    }
    ends->first = Rotations(clip.Frame(0), clip.channelCount);
    ends->last = Rotations(clip.Frame(clip.frameCount - 1), clip.channelCount);
    ++report.clips;
    return true;
}

// The largest turn of a bone between the end of one clip and the start of the next, in degrees,
// with bone 0 left out. worstBone is written only when some bone turns, so the caller sets it
// beforehand.
f32 JoinAngle(const Ends& from, const Ends& to, u32* worstBone) {
    f32 worst = 0.0f;
    for (u32 b = 1; b < from.last.size() && b < to.first.size(); ++b) {
        const Quat& a = from.last[b];
        const Quat& c = to.first[b];
        const f32 la = std::sqrt(Quat::Dot(a, a)), lc = std::sqrt(Quat::Dot(c, c));
        // q and -q are the same rotation, hence fabs, and dividing by the lengths allows for
        // rotations that are not quite unit. A cosine of 0.966 is 15 degrees, doubled to a turn of
        // 30. A rotation of length zero counts as 180 degrees.
        f32 d = la > 0 && lc > 0 ? std::fabs(Quat::Dot(a, c)) / (la * lc) : 0.0f;
        // Rounding can lift d just above 1, where acos gives NaN and the comparison below would
        // never be true.
        d = d > 1.0f ? 1.0f : d;
        const f32 angle = 2.0f * std::acos(d) * 180.0f / 3.14159265f;
        if (angle > worst) {
            worst = angle;
            *worstBone = b;
        }
    }
    return worst;
}

bool IsFall(const RiderAnim& r) { return r.Category() >= 0x05 && r.Category() <= 0x09; }

// The rows that may follow fall row a.
std::vector<const RiderAnim*> Followers(const RiderAnim& a) {
    std::vector<const RiderAnim*> out;
    // A successor fixed in the table is the sole follower, even for a recovery.
    if (a.next) {
        out.push_back(a.next);
        return out;
    }
    if (a.Category() == 0x07) return out;  // a recovery ends the fall
    // A beginning without a successor goes on from the lowside's pose or the
    // highside's, by the root's height over the ground, whichever it was.
    const bool beginning = a.Category() == 0x05;
    const bool ground = a.toPose >= 4 && a.toPose <= 9;
    for (u32 i = 0; i < RiderAnims::kActionRows; ++i) {
        const RiderAnim& b = RiderAnims::ActionTable()[i];
        const u32 c = b.Category();
        // Categories 0x08 and 0x09 need a pose from 4 to 9 to start from. A transition ending in
        // pose 4 can go on to rows of 0x06 to 0x09 that start at 4, one ending in 12 to 0x06 and
        // 0x07 alone. A row that ends in the pose it starts from can follow itself.
        const bool fits = c == 0x06 || c == 0x07 || (ground && (c == 0x08 || c == 0x09));
        const bool from = beginning ? b.fromPose == 1 || b.fromPose == 2 : b.fromPose == a.toPose;
        if (fits && from) out.push_back(&b);
    }
    return out;
}

void CheckMesh(const std::string& path, u8 kind, i32 extraSlots, AnimChannels& channels, Report& report) {
    // The mesh is read against the channels, so they must be built from the skeleton it belongs
    // to.
    AnimMesh mesh(path.c_str(), &channels, kind, 0, extraSlots);
    if (!mesh.IsLoaded()) report.problems.push_back(path + ": the mesh reader refuses it");
}

void CheckTexture(const std::string& path, Report& report) {
    FileReader reader;
    TexFile::Header h;
    if (!reader.Open(path.c_str(), 1) || !reader.Stream() || !TexFile::ReadHeader(*reader.Stream(), &h)) {
        report.problems.push_back(path + ": missing, or its header is refused");
        return;
    }
    u64 need = 0;
    i32 w = h.width, hh = h.height;
    for (u32 l = 0; l < h.levels; ++l) {
        need += TexFile::LevelBytes(h.type, w, hh);
        // Each edge halves on its own and stops at the smallest the format allows. With a least
        // edge of 4, 64 x 16 goes on as 32 x 8, 16 x 4, 8 x 4 and 4 x 4.
        w = w > TexFile::MinEdge(h.type) ? w / 2 : w;
        hh = hh > TexFile::MinEdge(h.type) ? hh / 2 : hh;
    }
    const u64 have = reader.Stream()->Size();
    if (have < need) {
        report.problems.push_back(Str("%s: %llu bytes of levels, %llu wanted", path.c_str(), (unsigned long long)have, (unsigned long long)need));
        return;
    }
    // Each level a filtered version of the level above.
    FileReader whole;
    // The first reader has already moved past the header, so the whole file goes through a second
    // one. A short read leaves bytes empty, never half filled.
    std::vector<u8> bytes;
    if (whole.Open(path.c_str(), 1) && whole.Stream()) {
        bytes.resize(size_t(whole.Stream()->Size()));
        if (whole.Stream()->Read(bytes.data(), u32(bytes.size())) != bytes.size()) bytes.clear();
    }
    std::vector<TexWriter::Pixels> levels;
    if (!TexWriter::DecodeLevels(bytes, &levels)) {
        report.problems.push_back(path + ": its levels do not decode");
        return;
    }
    // Levels can have the right size and still hold the wrong picture, so their content is
    // compared too.
    const f32 drift = TexWriter::MipDrift(levels);
    if (drift > TexWriter::kMipTolerance) {
        report.problems.push_back(Str("%s: a level lies %.1f from the filtered level above", path.c_str(), drift));
    }
}

// Partners in pairs and, for a skeleton whose poses are played mirrored
// (the rider's), their joints mirrored through x = 0 (a mirrored pose moves
// each bone by its partner's motion, x negated).
void CheckSkeletonPairs(const Skeleton& s, const char* name, bool mirrored, Report& report) {
    for (u32 b = 0; b < s.boneCount; ++b) {
        const i32 p = s.partners[b];
        // Pairing must hold both ways: if bone 3 names 5, then 5 must name 3. A bone that is its
        // own partner passes. Without a pair there is nothing to compare, so the position test is
        // skipped.
        if (s.partners[p] != i32(b)) {
            report.problems.push_back(Str("%s: bone %u's mirror partner %d is not paired back", name, b, p));
            continue;
        }
        if (!mirrored) continue;
        // Partners at x = 0.2 and -0.2 add up to 0. For a bone that is its own partner the sum is
        // 2x, so it must lie within 0.00005 of the middle plane. A pair that does not match is
        // reported from both sides.
        const f32* mine = s.inverseBind[b].m[3];
        const f32* theirs = s.inverseBind[p].m[3];
        if (std::fabs(mine[0] + theirs[0]) > 1e-4f || std::fabs(mine[1] - theirs[1]) > 1e-4f ||
            std::fabs(mine[2] - theirs[2]) > 1e-4f) {
            report.problems.push_back(Str("%s: bone %u and its mirror partner %d are not mirrored", name, b, p));
        }
    }
}

// The mesh reader fills device buffers: without a device of the caller's,
// a recording one (which draws nothing) takes them.
void EnsureDevice() {
    if (Device::device) return;
    // RecorderOf looks at Render::d3d, so StartWith comes first. The limit keeps the recorder's
    // log from growing with each mesh loaded.
    Render::StartWith(Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full()));
    if (Gfx::Recorder* r = Gfx::RecorderOf(Render::d3d)) r->SetLogLimit(64);
    Device::SetVideoMode();
}

}  // namespace

// prefix is put before the paths as it stands, so it needs its closing separator.
Report Run(const std::string& prefix) {
    Report report;
    EnsureDevice();
    Skeleton* skeleton = Skeleton::Load((prefix + RiderFiles::kSkeleton).c_str());
    if (!skeleton) {
        report.problems.push_back(std::string(RiderFiles::kSkeleton) + ": missing or refused");
        return report;
    }
    // Clips carry one channel for each bone, so with another count the later results would mean
    // nothing.
    if (skeleton->boneCount != RiderRig::kBones) {
        report.problems.push_back(Str("%s: %u bones, the rider has %u", RiderFiles::kSkeleton, skeleton->boneCount, u32(RiderRig::kBones)));
        return report;
    }
    CheckSkeletonPairs(*skeleton, RiderFiles::kSkeleton, true, report);

    // Every row's clip, through the game's table loader.
    RiderAnims::Load(skeleton, prefix.c_str());
    // Keyed by the address of the table's own row, which is also what next and Followers point to,
    // so checkRow must take the row by reference and not a copy.
    std::map<const RiderAnim*, Ends> ends;
    auto checkRow = [&](const RiderAnim& row) {
        const std::string name = std::string(RiderAnims::kClipFolder) + row.name + (row.compressed ? ".animclipz" : ".animclip");
        if (!row.clip) {
            report.problems.push_back(name + ": missing or refused (row \"" + row.name + "\" has no clip)");
            return;
        }
        Ends e;
        const bool ok = row.compressed ? DecodePacked(*row.clip, *skeleton, name, &e, report) : CheckPlain(*row.clip, *skeleton, name, &e, report);
        // A row that failed stays out of the map and the fall chains pass over it, so its fault is
        // not reported a second time as a bad join.
        if (ok) ends[&row] = e;
    };
    for (u32 i = 0; i < RiderAnims::kPoseRows; ++i) checkRow(RiderAnims::PoseTable()[i]);
    for (u32 i = 0; i < RiderAnims::kActionRows; ++i) checkRow(RiderAnims::ActionTable()[i]);
    for (u32 i = 0; i < RiderAnims::kFrontendClips; ++i) {
        const std::string name = std::string(RiderAnims::kClipFolder) + RiderAnims::FrontendClipName(i) + ".animclipz";
        // The frontend's clips have no table row, so they are loaded one by one and their ends are
        // not kept.
        AnimClip* clip = AnimClip::LoadPacked((prefix + name).c_str(), skeleton);
        Ends e;
        if (!clip) {
            report.problems.push_back(name + ": missing or refused");
        } else {
            DecodePacked(*clip, *skeleton, name, &e, report);
        }
    }

    // The fall chains.
    for (u32 i = 0; i < RiderAnims::kActionRows; ++i) {
        const RiderAnim& a = RiderAnims::ActionTable()[i];
        if (!IsFall(a) || !ends.count(&a)) continue;
        for (const RiderAnim* b : Followers(a)) {
            if (!ends.count(b)) continue;
            u32 bone = 0;
            const f32 angle = JoinAngle(ends[&a], ends[b], &bone);
            ++report.joins;
            // The widest turn is kept even when it is within the limit, which shows how much
            // margin is left.
            if (angle > report.worstJoin) report.worstJoin = angle;
            if (angle > kJoinDegrees) {
                report.problems.push_back(Str("fall chain %s -> %s: bone %u turns %.1f degrees at the join", a.name, b->name,
                                              bone, double(angle)));
            }
        }
    }
    // Nothing below reads row.clip, and the fall chains worked on copied rotations, so the tables
    // can let go of their clips here.
    RiderAnims::Forget();

    // Meshes, shadows, collision spheres, textures.
    AnimChannels channels(*skeleton);
    for (const char* m : RiderFiles::kMeshes) CheckMesh(prefix + m, 12, 1, channels, report);
    CheckMesh(prefix + RiderFiles::kStencil, 14, 0, channels, report);
    for (const char* m : RiderFiles::kPlanar) CheckMesh(prefix + m, 12, 0, channels, report);
    u32 size = 0;
    const u8* coll = AnimRead::ReadFile((prefix + RiderFiles::kCollision).c_str(), &size);
    std::vector<RiderSphere> spheres;
    if (!coll || !AnimColl::Parse(coll, size, i32(skeleton->boneCount), &spheres)) {
        report.problems.push_back(std::string(RiderFiles::kCollision) + ": missing or refused");
    } else if (spheres.size() != RiderFiles::kSpheres) {
        report.problems.push_back(Str("%s: %zu spheres, %u wanted", RiderFiles::kCollision, spheres.size(), RiderFiles::kSpheres));
    }
    for (const std::string& key : RiderTextures::Keys()) CheckTexture(prefix + RiderFiles::kTextureFolder + key + ".tex", report);
    for (i32 row = 0; row < RosterTable::kRiders; ++row) {
        // The paths come from the same functions the generator writes with, so writer and check
        // cannot drift apart.
        CheckTexture(prefix + RosterPictures::FacePath(row), report);
        CheckTexture(prefix + RosterPictures::LogoPath(row), report);
    }

    // The grid character.
    Skeleton* girl = Skeleton::Load((prefix + RiderFiles::kGridSkeleton).c_str());
    // The rider's results are already in the report, so returning here gives up just the grid
    // character's checks.
    if (!girl || girl->boneCount != GridCharacter::kBones) {
        report.problems.push_back(std::string(RiderFiles::kGridSkeleton) + ": missing, refused or not its bones");
        return report;
    }
    // The grid character is never mirrored: its umbrella hand has no twin.
    CheckSkeletonPairs(*girl, RiderFiles::kGridSkeleton, false, report);
    AnimChannels girlChannels(*girl);
    CheckMesh(prefix + RiderFiles::kGridMesh, 12, 0, girlChannels, report);
    CheckMesh(prefix + RiderFiles::kGridPlanar, 12, 0, girlChannels, report);
    // File names count from 1, as WriteAll numbers them, so the loop includes kClips itself.
    for (u32 i = 1; i <= GridCharacter::kClips; ++i) {
        const std::string name = "umbrella_girl/anim" + std::to_string(i) + ".animclipz";
        AnimClip* clip = AnimClip::LoadPacked((prefix + name).c_str(), girl);
        Ends e;
        if (!clip) {
            report.problems.push_back(name + ": missing or refused");
        } else {
            DecodePacked(*clip, *girl, name, &e, report);
        }
    }
    for (u32 i = 1; i <= GridCharacter::kSprites; ++i) CheckTexture(prefix + "umbrella_girl/girl" + std::to_string(i) + ".tex", report);
    return report;
}

}  // namespace RiderLint
