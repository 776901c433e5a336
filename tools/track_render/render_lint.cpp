/*
 * Reads a circuit's drawing files back through the mesh, texture and weather readers and gathers
 * what is wrong with them as lines of text. LintRender and LintEffectTextures each own a failure
 * list, hand it to a Lint, bring up the device, and run their checks between a push and a pop of
 * the main memory context. The checks share nothing but that Lint: one that cannot open or parse
 * its file reports it and gives up on that file, and the caller goes on with the next. The
 * weathers' texture lists are read before the track mesh, because the first list's count sets the
 * range of texture slots the mesh may name.
 */
#include "tools/track_render/render_lint.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/mesh.h"
#include "graphics/render_frame.h"
#include "graphics/shader_tables.h"
#include "graphics/texture.h"
#include "graphics/texture_file.h"
#include "graphics/video_mode.h"
#include "platform/gfx/recording/recorder.h"
#include "tools/circuit/settings_lint.h"
#include "tools/circuit/track_records.h"
#include "tools/track_render/detail_blur.h"
#include "tools/track_render/effect_textures.h"
#include "tools/track_render/track_mesh.h"
#include "tools/track_render/weather_textures.h"
#include "track/weather_files.h"

namespace TrackRender {

namespace render_lint {

// A second lint in the same process finds the device in place and reuses it. When there is none,
// the Direct3D object has to be handed to Render first, since both the recorder lookup and the
// video mode come after it.
void EnsureDevice() {
    if (!Device::device) {
        Render::StartWith(Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Full()));
        if (Gfx::Recorder* r = Gfx::RecorderOf(Render::d3d)) r->SetLogLimit(64);
        Device::SetVideoMode();
    }
    // Done on each call, also for a device that was there before. The atomic or leaves the other
    // state bits as they are.
    Render::deviceState.fetch_or(Render::kDeviceReady);
}

// v & (v - 1) clears the lowest set bit, so nothing remains when there was only one: 64 & 63 is 0,
// but 96 & 95 is 64. Zero would pass that test and is kept out by v > 0.
bool PowerOfTwo(i32 v) { return v > 0 && (v & (v - 1)) == 0; }

// Collects failures into a list it borrows: the list must outlive the Lint, and both entry points
// declare it first for that reason.
class Lint {
public:
    explicit Lint(std::vector<std::string>* failures) : failures_(failures) {}
    // Failures past the fortieth are dropped without a trace, so a full list means forty or more.
    // The checks run on regardless.
    void Fail(const std::string& file, const std::string& what) {
        if (failures_->size() < 40) failures_->push_back(file + ": " + what);
    }

    // Checks the header of the texture at the stream's position, then
    // reloads it through the texture reader. flags receives its header flags.
    bool Texture(Stream& in, const std::string& file, const std::string& which, i32* flags = nullptr) {
        // Reading the header moves the stream on, while the loader below wants to start at the
        // header; this is the place to go back to.
        const u64 at = in.Tell();
        TexFile::Header header;
        if (!TexFile::ReadHeader(in, &header)) {
            Fail(file, which + ": the texture reader refuses its header");
            return false;
        }
        // A wrong size is reported but does not end the check. The texture is still loaded, which
        // leaves the stream at whatever follows it, so a list can go on to its next texture. True
        // therefore means "read", not "without failures".
        if (!PowerOfTwo(header.width) || !PowerOfTwo(header.height)) {
            Fail(file, which + ": " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                           " is not a power of two");
        }
        // Filled in before the reload, so flags can be set even when the result is false; callers
        // look at them only after true.
        if (flags) *flags = header.flags;
        if (!in.Seek(i64(at), false)) {
            Fail(file, which + ": cannot go back to it");
            return false;
        }
        ::Texture* t = ::Texture::Load(&in, false);
        // Three ways to fail: no object, an object without a device texture, or a stream that has
        // run into an error on the way.
        if (!t || !t->texture || in.Error() != 0) {
            Fail(file, which + ": the texture reader refuses it");
            return false;
        }
        return true;
    }

    std::vector<std::string>* failures_;
};

// The gouraud shader's declaration with the part's layers reads position,
// colour and a coordinate pair a layer from fixed offsets: a vertex of any
// other size (a normal, a skipped pair) gives it the wrong bytes.
void CheckVertexLayout(Lint& lint, const std::string& file, const Mesh& mesh, i32 group, const MeshPart& part) {
    // Layers are counted up to the first mode of zero, four at most: modes 3, 1, 0, 2 make two
    // layers, and the last one is not counted.
    u32 layers = 0;
    while (layers < 4 && part.modes[layers] != 0) ++layers;
    const VertexShaderKey key = ShaderKey(2, u8(layers), 0, 1);
    const Shaders::VertexShaderInfo* info = Shaders::VertexShaderInfoOf(key);
    const std::string where = "group " + std::to_string(group);
    if (!info) {
        lint.Fail(file, where + " has " + std::to_string(layers) + " layers, which no gouraud shader draws");
        return;
    }
    // The size comes from the declaration of the shader that was looked up, so the check follows
    // the shader tables rather than a number kept here.
    const u32 wanted = VertexDecl::VertexSize(info->list);
    for (i32 s = 0; s < part.setCount; ++s) {
        const MeshSet& set = part.sets[s];
        // The batches of the three levels of detail lie one after another in a single array, so
        // the sum of the counts walks through all of them.
        const u32 batches = u32(set.batchCounts[0]) + set.batchCounts[1] + set.batchCounts[2];
        for (u32 b = 0; b < batches; ++b) {
            const i32 buffer = set.batches[b].vertexBuffer;
            // A buffer number outside the mesh is passed over here, before it can index the
            // strides.
            if (buffer < 0 || buffer >= mesh.vertexBufferCount || u32(mesh.vertexStrides[buffer]) == wanted) continue;
            lint.Fail(file, where + ": vertices of " + std::to_string(mesh.vertexStrides[buffer]) + " bytes where " +
                                info->name + " reads " + std::to_string(wanted));
            // One report a part is enough; without this return a part of the wrong layout would
            // fill the capped list with a line for each batch.
            return;
        }
    }
}

// A mesh's own textures: loaded, their sides powers of two.
void CheckMeshTextures(Lint& lint, const std::string& file, const Mesh& mesh) {
    // Used for the sky and the object types, which bring their own textures. The track mesh names
    // slots of the weather's list instead, and CheckTextureList looks at those.
    for (i32 i = 0; i < mesh.textureCount; ++i) {
        const ::Texture* t = mesh.textures[i];
        if (!t || !t->texture) {
            lint.Fail(file, "texture " + std::to_string(i) + " did not load");
        } else if (!PowerOfTwo(t->sourceWidth) || !PowerOfTwo(t->sourceHeight)) {
            lint.Fail(file, "texture " + std::to_string(i) + ": " + std::to_string(t->sourceWidth) + " x " +
                                std::to_string(t->sourceHeight) + " is not a power of two");
        }
    }
}

// Path("oval", "oval.track") gives "data(noassert)|tracks/oval/oval.track". Object types and
// effect textures lie outside the tracks folder and put their paths together themselves.
std::string Path(const std::string& name, const std::string& file) {
    return "data(noassert)|tracks/" + name + "/" + file;
}

// Every vertex of every set within its sector's box.
void CheckSectors(Lint& lint, const std::string& file, const Mesh& mesh) {
    // Each side of the box is widened by this much, so that rounding does not count as a fault:
    // with a side at 5.0 a vertex at 5.008 passes and one at 5.02 fails.
    constexpr f32 kSlack = 0.01f;
    for (i32 g = 0; g < mesh.groupCount; ++g) {
        for (i32 p = 0; p < mesh.groups[g].partCount; ++p) {
            const MeshPart& part = mesh.groups[g].parts[p];
            for (i32 s = 0; s < part.setCount; ++s) {
                const MeshSet& set = part.sets[s];
                const std::string where = "group " + std::to_string(g) + " part " + std::to_string(p);
                // Must come before the box is looked up, as the sector number indexes
                // mesh.sectors.
                if (set.sector < 0 || set.sector >= mesh.sectorCount) {
                    lint.Fail(file, where + " names sector " + std::to_string(set.sector) + " of " +
                                        std::to_string(mesh.sectorCount));
                    continue;
                }
                // Six floats: the least x, y and z, then the greatest, which is why the upper
                // bound of axis a is box[a + 3].
                const f32* box = mesh.sectors[set.sector].box;
                const i32 batches = set.batchCounts[0] + set.batchCounts[1] + set.batchCounts[2];
                for (i32 b = 0; b < batches; ++b) {
                    const MeshBatch& batch = set.batches[b];
                    IDirect3DVertexBuffer9* vb = mesh.vertexBuffers[batch.vertexBuffer];
                    void* data = nullptr;
                    // Offset and size of zero lock the whole buffer, so the vertices below are
                    // addressed from its start.
                    if (!vb || vb->Lock(0, 0, &data, D3DLOCK_READONLY) != 0 || !data) {
                        lint.Fail(file, where + ": its vertex buffer cannot be read back");
                        continue;
                    }
                    const u8* bytes = static_cast<const u8*>(data);
                    const i32 stride = mesh.vertexStrides[batch.vertexBuffer];
                    bool outside = false;
                    // A batch uses the vertices from minIndex on: minIndex 100 and vertexCount 24
                    // cover 100 to 123. The walk stops at the first one outside, which gives at
                    // most one report a batch.
                    for (i32 v = batch.minIndex; v < batch.minIndex + batch.vertexCount && !outside; ++v) {
                        f32 p3[3];
                        // The position is the first twelve bytes of a vertex whatever its stride.
                        // It is copied out, as the raw bytes promise no alignment for floats.
                        std::memcpy(p3, bytes + size_t(v) * size_t(stride), sizeof p3);
                        for (int a = 0; a < 3; ++a) {
                            outside = outside || p3[a] < box[a] - kSlack || p3[a] > box[a + 3] + kSlack;
                        }
                    }
                    // Unlocked before the report and before the next batch, which may well lie in
                    // the same buffer.
                    vb->Unlock();
                    if (outside) {
                        lint.Fail(file, where + " has vertices outside its sector " + std::to_string(set.sector) +
                                            "'s box");
                    }
                }
            }
        }
    }
}

// The scenery a circuit's start line is told apart by, and the gravel traps
// and tyre walls outside its turns: triangles at the
// nearest level of detail, counted by the texture they are drawn with.
// Round the start line (the first sector and the last two, which hold the
// grid) the grid must see a stand, trees, buildings and boards.
void CheckScenery(Lint& lint, const std::string& file, const Mesh& mesh, u32 textureCount) {
    // Two tallies with an entry for each texture slot: the whole circuit, and only the sectors
    // round the start line.
    std::vector<i64> triangles(textureCount, 0), nearGrid(textureCount, 0);
    for (i32 g = 0; g < mesh.groupCount; ++g) {
        for (i32 p = 0; p < mesh.groups[g].partCount; ++p) {
            const MeshPart& part = mesh.groups[g].parts[p];
            // Slots of the weather's list are stored as negative numbers from -2 down: -2 is slot
            // 0 and -5 is slot 3. An index of -1 or above comes out negative here and is skipped.
            // Only the first layer's texture decides what a part counts as.
            const i32 slot = -2 - part.textureIndex[0];
            if (slot < 0 || slot >= i32(textureCount)) continue;
            for (i32 s = 0; s < part.setCount; ++s) {
                const MeshSet& set = part.sets[s];
                // The nearest level is the third run of batches, behind the other two: counts of
                // 5, 8 and 20 make it batches 13 to 32.
                const i32 first = set.batchCounts[0] + set.batchCounts[1];
                // The lap closes on itself, so the grid reaches back from sector 0 into the end of
                // the list: with 40 sectors these are 0, 38 and 39.
                const bool grid = set.sector == 0 || set.sector >= mesh.sectorCount - 2;
                for (i32 b = first; b < first + set.batchCounts[2]; ++b) {
                    // Three indices a triangle, so a batch of 60 indices adds 20.
                    triangles[size_t(slot)] += set.batches[b].indexCount / 3;
                    if (grid) nearGrid[size_t(slot)] += set.batches[b].indexCount / 3;
                }
            }
        }
    }
    // The least number of triangles each kind must have over the whole circuit; have is compared
    // with least, so exactly the least passes.
    const struct {
        i16 texture;
        i64 least;
        const char* what;
    } kinds[] = {{kPaint, 200, "painted lines"}, {kFoliage, 80, "trees"}, {kBuilding, 60, "buildings"},
                 {kBillboard, 4, "advertising boards"}, {kKerb, 20, "kerbs"},
                 {kGravel, 20, "gravel traps"}, {kBarrier, 20, "tyre walls and barriers"}};
    for (const auto& k : kinds) {
        // A list too short to hold the texture counts as no triangles, rather than reading past
        // the tally.
        const i64 have = k.texture < i16(textureCount) ? triangles[size_t(k.texture)] : 0;
        if (have < k.least) {
            lint.Fail(file, std::to_string(have) + " triangles of " + k.what + ", fewer than " + std::to_string(k.least));
        }
    }
    // The same idea for the grid's surroundings alone. The stand is asked for only here, and the
    // kinds that fall short go into one report, such as "the grid sees no stand, boards".
    const struct {
        i16 texture;
        i64 least;
        const char* what;
    } gridKinds[] = {{kCrowd, 8, "stand"}, {kFoliage, 24, "trees"}, {kBuilding, 60, "buildings"}, {kBillboard, 4, "boards"}};
    std::string missing;
    for (const auto& k : gridKinds) {
        const i64 have = k.texture < i16(textureCount) ? nearGrid[size_t(k.texture)] : 0;
        if (have < k.least) missing += std::string(missing.empty() ? "" : ", ") + k.what;
    }
    if (!missing.empty()) lint.Fail(file, "the grid sees no " + missing);
}

void CheckTrackMesh(Lint& lint, const std::string& name, u32 textureCount) {
    const std::string file = name + ".track";
    // The reader takes one key a group, and the same one serves for all of them.
    u32 keys[kTrackGroups];
    for (u32& k : keys) k = 2;
    Mesh mesh;
    // The rain's colours: the last block of each vertex buffer.
    if (!mesh.Build(Path(name, file).c_str(), keys, kTrackGroups, i32(textureCount), 2)) {
        lint.Fail(file, "the mesh reader refuses it");
        return;
    }
    // Wrong counts are reported without stopping. The loops below go by the mesh's own counts, so
    // they also hold for a mesh with more or fewer groups.
    if (mesh.groupCount != i32(kTrackGroups)) lint.Fail(file, std::to_string(mesh.groupCount) + " groups, not 13");
    if (mesh.levelCount != 3) lint.Fail(file, std::to_string(mesh.levelCount) + " levels of detail, not 3");
    if (mesh.sectorCount < 1) lint.Fail(file, "no sectors");
    bool roadDetail = false;
    for (i32 g = 0; g < mesh.groupCount; ++g) {
        for (i32 p = 0; p < mesh.groups[g].partCount; ++p) {
            const MeshPart& part = mesh.groups[g].parts[p];
            if ((part.flags & MeshFlag::kColourSets) != 3) {
                lint.Fail(file, "group " + std::to_string(g) + " has no colour for every weather");
            }
            CheckVertexLayout(lint, file, mesh, g, part);
            for (int k = 0; k < 4; ++k) {
                // An unused layer's texture index means nothing and is not checked.
                if (part.modes[k] == 0) continue;
                const i32 slot = -2 - part.textureIndex[k];
                if (slot < 0 || slot >= i32(textureCount)) {
                    lint.Fail(file, "group " + std::to_string(g) + " names a texture outside the weather's list");
                }
                // Group 0 is the road and layer 1 its second texture. One part with the detail
                // noise there satisfies the check.
                if (g == 0 && k == 1 && slot == kDetail) roadDetail = true;
            }
        }
    }
    if (!roadDetail) lint.Fail(file, "the road has no detail layer");
    CheckScenery(lint, file, mesh, textureCount);
    // The grandstand: its seats full (crowd set 1) and empty (the substitute).
    for (i32 g : {1, 2}) {
        bool drawn = false;
        // The group test stands inside the loop so that a mesh without group g is never indexed;
        // drawn then stays false and the grandstand is reported as absent. A single set in any
        // part is enough.
        for (i32 p = 0; g < mesh.groupCount && p < mesh.groups[g].partCount; ++p) drawn = drawn || mesh.groups[g].parts[p].setCount > 0;
        if (!drawn) lint.Fail(file, "group " + std::to_string(g) + " holds no grandstand");
    }
    CheckSectors(lint, file, mesh);
}

// Returns the number of textures, or 0 when the list could not be read to its end. A list that was
// read but has other failures still returns its count.
u32 CheckTextureList(Lint& lint, const std::string& name, const std::string& word) {
    const std::string file = name + "." + word + "_textures";
    FileReader reader;
    if (!reader.Open(Path(name, file).c_str()) || !reader.Stream()) {
        lint.Fail(file, "cannot be read");
        return 0;
    }
    Stream& in = *reader.Stream();
    u32 count = 0;
    if (!WeatherFiles::ReadTextureCount(in, "texture list", WeatherFiles::kMaxTrackTextures, &count)) {
        lint.Fail(file, "the count is refused");
        return 0;
    }
    // The loop below follows the file's count, not the expected one, so that a list of another
    // length is still read through.
    if (count != kTrackTextureCount) lint.Fail(file, std::to_string(count) + " textures, not " + std::to_string(kTrackTextureCount));
    i32 flagged = -1, flaggedCount = 0;
    for (u32 i = 0; i < count; ++i) {
        i32 flags = 0;
        // The textures follow one another with nothing to say where the next begins, so after one
        // that cannot be read the rest are out of reach.
        if (!lint.Texture(in, file, "texture " + std::to_string(i), &flags)) return 0;
        if (flags & kDetailFlag) {
            flagged = i32(i);
            ++flaggedCount;
        }
    }
    // Catches a flag on no texture, on several, and on one in the wrong slot. In the last case the
    // message still says 1, and it is the slot that is at fault.
    if (flaggedCount != 1 || flagged != kDetail) {
        lint.Fail(file, std::to_string(flaggedCount) + " textures carry the detail flag; the detail noise must, alone");
    }
    // Size is what remains to be read, so it is zero once the last texture has been taken.
    if (in.Size() != 0) lint.Fail(file, "bytes after the last texture");
    return count;
}

// A file of one texture; cube says whether it must be a cube map.
void CheckOneTexture(Lint& lint, const std::string& path, const std::string& file, bool cube) {
    FileReader reader;
    if (!reader.Open(path.c_str()) || !reader.Stream()) {
        lint.Fail(file, "cannot be read");
        return;
    }
    i32 flags = 0;
    // The flags are compared only after a successful load, and in both directions: a flat picture
    // where a cube map belongs fails, and so does a cube map where a flat one belongs.
    if (lint.Texture(*reader.Stream(), file, "its texture", &flags) && cube != ((flags & i32(TexFile::kCube)) != 0)) {
        lint.Fail(file, cube ? "not a cube map" : "a cube map");
    }
}

void CheckColour(Lint& lint, const std::string& name, const std::string& file) {
    FileReader reader;
    f32 rgb[3];
    // A file that is absent and one that is too short give the same message; rgb is read only when
    // all three steps have worked.
    if (!reader.Open(Path(name, file).c_str()) || !reader.Stream() ||
        !WeatherFiles::ReadColour(*reader.Stream(), file.c_str(), rgb)) {
        lint.Fail(file, "not three floats");
        return;
    }
    for (f32 v : rgb) {
        // The ends are allowed, and each channel outside them makes its own report, so a file can
        // give up to three.
        if (v < 0 || v > 255) lint.Fail(file, "a channel outside 0..255");
    }
}

void CheckSky(Lint& lint, const std::string& name, const std::string& word) {
    const std::string file = word + ".sky";
    const u32 key = 2;
    Mesh sky;
    // One group and a texture count of zero: the sky has no weather list to draw from and must
    // bring its own picture, which is checked below.
    if (!sky.Build(Path(name, file).c_str(), &key, 1, 0, 0)) {
        lint.Fail(file, "the mesh reader refuses it");
        return;
    }
    if (sky.textureCount < 1 || !sky.textures[0]) lint.Fail(file, "no texture of its own");
    CheckMeshTextures(lint, file, sky);
}

void CheckBlur(Lint& lint, const std::string& name) {
    const std::string file = name + ".detail_blur";
    FileReader reader;
    if (!reader.Open(Path(name, file).c_str()) || !reader.Stream()) {
        lint.Fail(file, "cannot be read");
        return;
    }
    Stream& in = *reader.Stream();
    u32 count = 0;
    if (!WeatherFiles::ReadTextureCount(in, "detail blur", WeatherFiles::kMaxBlurTextures, &count)) {
        lint.Fail(file, "the count is refused");
        return;
    }
    if (count != kBlurBins) lint.Fail(file, std::to_string(count) + " bins, not 64");
    for (u32 i = 0; i < count; ++i) {
        // As in a texture list, the bins lie back to back, so the first that cannot be read ends
        // the check.
        if (!lint.Texture(in, file, "bin " + std::to_string(i))) return;
    }
}

// path is what gets opened, file the shorter name that goes into the report.
void CheckSpheres(Lint& lint, const std::string& path, const std::string& file) {
    FileReader reader;
    i32 count = 0;
    WeatherFiles::Sphere* spheres = nullptr;
    if (!reader.Open(path.c_str()) || !reader.Stream() || !WeatherFiles::LoadSpheres(*reader.Stream(), &count, &spheres)) {
        lint.Fail(file, "the sphere reader refuses it");
        return;
    }
    // A set the reader accepts can still be empty, and that is a failure here.
    if (count < 1) lint.Fail(file, "no spheres");
}

// The circuit's instance file is decoded first, as it says which object types are placed; then the
// files of each type are checked. A bad file of one type does not keep the others from being
// looked at.
void CheckInstanceTypes(Lint& lint, const std::string& name) {
    const std::string file = name + ".instances";
    FileReader reader;
    std::vector<u8> bytes;
    if (!reader.Open(Path(name, file).c_str()) || !reader.Stream()) {
        lint.Fail(file, "cannot be read");
        return;
    }
    bytes.resize(size_t(reader.Stream()->Size()));
    // An empty file skips the read and goes on to the decoder, which has the say on whether no
    // bytes are acceptable.
    if (!bytes.empty() && reader.Stream()->Read(bytes.data(), u32(bytes.size())) != bytes.size()) {
        lint.Fail(file, "cut short");
        return;
    }
    reader.Close();
    std::vector<Circuit::InstanceSet> sets;
    std::string why;
    if (!Circuit::TrackRecords::DecodeInstances(bytes, &sets, &why)) {
        lint.Fail(file, why);
        return;
    }
    for (const Circuit::InstanceSet& set : sets) {
        // A type "tree" stands for instances/tree.mesh, .params, .world and .notworld, outside the
        // circuit's own folder.
        const std::string base = "instances/" + set.type;
        const u32 key = 9;
        Mesh mesh;
        if (!mesh.Build(("data(noassert)|" + base + ".mesh").c_str(), &key, 1, 0, 0)) {
            lint.Fail(base + ".mesh", "the mesh reader refuses it");
        } else {
            CheckMeshTextures(lint, base + ".mesh", mesh);
        }
        FileReader params;
        if (!params.Open(("data(noassert)|" + base + ".params").c_str()) || !params.Stream()) {
            lint.Fail(base + ".params", "cannot be read");
        } else {
            std::string text(size_t(params.Stream()->Size()), '\0');
            if (!text.empty()) params.Stream()->Read(text.data(), u32(text.size()));
            // CheckSettings gives back a list of complaints, and each becomes a failure under the
            // .params file's name.
            for (const std::string& f : Circuit::CheckSettings(text)) lint.Fail(base + ".params", f);
        }
        for (const char* ext : {".world", ".notworld"}) {
            CheckSpheres(lint, "data(noassert)|" + base + ext, base + ext);
        }
    }
}

}  // namespace render_lint

std::vector<std::string> LintRender(const std::string& name) {
    using namespace render_lint;
    std::vector<std::string> failures;
    Lint lint(&failures);
    EnsureDevice();
    // The checks allocate between this and the Pop below. They return early on their own, but
    // nothing in between leaves this function, so the two stay paired; a return added here would
    // have to pop first.
    Mem::MainContext().Push(0);
    // The expected count stands in when the first weather's list cannot be read. With 0 instead,
    // every texture the track mesh names would be reported as out of range, hiding the one real
    // failure.
    u32 textures = kTrackTextureCount;
    for (int w = 0; w < kWeathers; ++w) {
        const std::string word = kWeatherWords[w];
        const u32 count = CheckTextureList(lint, name, word);
        // One mesh serves all the weathers, so one list's length is enough as its range; a list of
        // another length has already been reported by CheckTextureList.
        if (w == 0 && count > 0) textures = count;
        CheckSky(lint, name, word);
        CheckColour(lint, name, word + ".skycol");
        // The two reflections have to be cube maps, the radiosity picture below a flat one.
        CheckOneTexture(lint, Path(name, word + ".bike_reflection"), word + ".bike_reflection", true);
        CheckOneTexture(lint, Path(name, word + ".glass_reflection"), word + ".glass_reflection", true);
        CheckOneTexture(lint, Path(name, name + ".radiosity-" + word), name + ".radiosity-" + word, false);
    }
    CheckTrackMesh(lint, name, textures);
    CheckBlur(lint, name);
    CheckColour(lint, name, name + ".detail_color");
    CheckInstanceTypes(lint, name);
    Mem::MainContext().Pop();
    return failures;
}

std::vector<std::string> LintEffectTextures() {
    using namespace render_lint;
    std::vector<std::string> failures;
    Lint lint(&failures);
    EnsureDevice();
    Mem::MainContext().Push(0);
    for (const EffectTexture& e : EffectTextures()) {
        // e.path is already complete below the data root, so it does not go through Path, and it
        // also serves as the name in the report.
        CheckOneTexture(lint, "data(noassert)|" + e.path, e.path, false);
    }
    Mem::MainContext().Pop();
    return failures;
}

}  // namespace TrackRender
