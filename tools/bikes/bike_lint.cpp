/*
 * Reads the bike files back and gathers failures and summary lines in one Result. Lint runs the
 * checks in turn: the models, the textures, the cockpit, the shadow meshes, then the parameter
 * files. The mesh checks share one path: BuildMesh loads a file, and Triangles locks its buffers
 * and hands out plain positions and indices, on which counts, tyre shapes and closed volumes are
 * worked out. Within a model the order matters, since the wheel checks need both the dry mesh and
 * the pivots. A failure is recorded rather than thrown, so that one run can report many.
 */
#include "tools/bikes/bike_lint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "graphics/mesh.h"
#include "graphics/shader_tables.h"
#include "graphics/texture.h"
#include "racers/bike_model_files.h"
#include "racers/cockpit_files.h"
#include "tools/bike_params/bike_models.h"
#include "tools/bikes/bike_model.h"
#include "tools/bikes/bike_textures.h"
#include "tools/bikes/shadow_meshes.h"
#include "tools/bikes/volume_check.h"
#include "tools/circuit/settings_lint.h"
#include "tools/textures/tex_writer.h"

namespace BikeLint {

namespace bike_lint {

constexpr f32 kDegrees = 57.29578f;

// The arguments are doubles whatever the caller passes, so a format may use only floating
// conversions such as %g; a count of 7 still prints as "7". Text beyond 199 characters is cut off.
std::string Text(const char* format, double a = 0, double b = 0, double c = 0, double d = 0) {
    char text[200];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// A group's triangles at a level, read back from the mesh's buffers.
bool Triangles(const Mesh& mesh, i32 group, i32 level, std::vector<VolumeCheck::Position>* positions,
               std::vector<u32>* indices, std::string* why) {
    // Both lists are appended to, not cleared, and on failure they keep what earlier batches gave.
    // A group without triangles at this level still returns true with nothing added, so callers
    // that need a triangle must test indices themselves.
    const MeshGroup& g = mesh.groups[group];
    for (i32 p = 0; p < g.partCount; ++p) {
        const MeshPart& part = g.parts[p];
        for (i32 s = 0; s < part.setCount; ++s) {
            const MeshSet& set = part.sets[s];
            u32 first = 0;
            // A set keeps its batches level after level in one array, so the counts of the lower
            // levels are skipped: with counts 1, 2 and 1, level 2 starts at batch 3.
            for (i32 l = 0; l < level; ++l) first += set.batchCounts[l];
            for (u32 b = 0; b < set.batchCounts[level]; ++b) {
                const MeshBatch& batch = set.batches[first + b];
                if (batch.primitive != 0) {
                    *why = "a batch that is not a triangle list";
                    return false;
                }
                IDirect3DVertexBuffer9* vb = mesh.vertexBuffers[batch.vertexBuffer];
                IDirect3DIndexBuffer9* ib = mesh.indexBuffers[batch.indexBuffer];
                void* vdata = nullptr;
                void* idata = nullptr;
                if (!vb || !ib || vb->Lock(0, 0, &vdata, 0) != D3D_OK) {
                    *why = "a vertex buffer that cannot be read back";
                    return false;
                }
                if (ib->Lock(0, 0, &idata, 0) != D3D_OK) {
                    // The vertex buffer is already locked here and has to be released before
                    // leaving.
                    vb->Unlock();
                    *why = "an index buffer that cannot be read back";
                    return false;
                }
                const u8* vbytes = static_cast<const u8*>(vdata);
                const u16* ibytes = static_cast<const u16*>(idata);
                const u32 stride = u32(mesh.vertexStrides[batch.vertexBuffer]);
                const bool packed = (part.flags & MeshFlag::kPackedPosition) != 0;
                // Indices count from the start of their own vertex buffer, so they are shifted by
                // the positions gathered before this batch: if 40 are there already, index 3
                // becomes 43.
                const u32 base = u32(positions->size());
                // The whole buffer is copied, not just the batch's share. When levels share a
                // buffer, positions therefore also holds vertices of other levels, and only
                // indices tells which ones this level uses.
                for (i32 v = 0; v < mesh.vertexCounts[batch.vertexBuffer]; ++v) {
                    VolumeCheck::Position pos;
                    for (int k = 0; k < 3; ++k) {
                        if (packed) {
                            i16 q;
                            std::memcpy(&q, vbytes + size_t(v) * stride + 2 * size_t(k), 2);
                            // Packed positions are 16-bit fixed point with 256 steps to the unit:
                            // 384 reads as 1.5. The others are three plain floats at the start of
                            // the vertex.
                            pos[size_t(k)] = f32(q) / 256.0f;
                        } else {
                            std::memcpy(&pos[size_t(k)], vbytes + size_t(v) * stride + 4 * size_t(k), 4);
                        }
                    }
                    positions->push_back(pos);
                }
                for (i32 i = 0; i < batch.indexCount; ++i) indices->push_back(base + ibytes[batch.firstIndex + i]);
                ib->Unlock();
                vb->Unlock();
            }
        }
    }
    return true;
}

// The next value of a blend's ends: a number, or an array in brackets.
std::string NextValue(const std::string& text, size_t* at) {
    while (*at < text.size() && text[*at] == ' ') ++*at;
    const size_t start = *at;
    if (*at < text.size() && text[*at] == '[') {
        const size_t close = text.find(']', *at);
        *at = close == std::string::npos ? text.size() : close + 1;
    } else {
        while (*at < text.size() && text[*at] != ' ') ++*at;
    }
    // The position is left just past the value, so a second call takes the next one: " [1 2] [3
    // 4]" gives "[1 2]", then "[3 4]". At the end of the text the result is empty, and a bracket
    // that is not closed takes all the rest.
    return text.substr(start, *at - start);
}

// The settings of a parameter file line by line, each blend line ("path =
// value #! key: low high") as three settings of the value and both ends:
// every one must be a value the variable takes.
std::vector<std::string> CheckParams(const std::string& text) {
    std::vector<std::string> problems;
    size_t start = 0;
    // The number counts every line, comments and empty ones too, so that a problem names the line
    // as an editor shows it. A last line without a line break is read as well.
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        std::vector<std::string> settings;
        const size_t blend = line.find(" #! ");
        const size_t equals = line.find('=');
        // The equals sign must come before the blend mark; otherwise the line is taken whole as a
        // plain setting.
        if (blend != std::string::npos && equals != std::string::npos && equals < blend) {
            // The head keeps the path and the equals sign, so each end can be tested as if it were
            // the value: "a = 2 #! k: 1 3" becomes "a = 2", "a = 1" and "a = 3".
            const std::string head = line.substr(0, equals + 1);
            settings.push_back(line.substr(0, blend));
            const size_t colon = line.find(':', blend);
            // Without a colon the search starts at the end of the line, so both ends come out
            // empty and are reported below.
            size_t at = colon == std::string::npos ? line.size() : colon + 1;
            // The low end is read first and moves the position on; the high end depends on that
            // order.
            const std::string low = NextValue(line, &at), high = NextValue(line, &at);
            if (low.empty() || high.empty()) problems.push_back(Text("line %g: a blend without both ends", number));
            settings.push_back(head + " " + low);
            settings.push_back(head + " " + high);
        } else {
            settings.push_back(line);
        }
        for (const std::string& setting : settings) {
            if (Circuit::SettingLines(setting).empty()) continue;  // a comment or an empty line
            for (const std::string& p : Circuit::CheckSettings(setting)) {
                problems.push_back(Text("line %g: ", number) + (p.rfind("line 1: ", 0) == 0 ? p.substr(8) : p));
            }
        }
    }
    return problems;
}

// The checks of one run. The Result belongs to the caller and must outlive this object; the checks
// only append to it.
class Lint {
public:
    Lint(const std::string& prefix, Result* r) : prefix_(prefix), r_(r) {}

    void Fail(const std::string& file, const std::string& what) { r_->failures.push_back(file + ": " + what); }
    std::string Path(const std::string& name) const { return prefix_ + "bikes_2002/" + name; }

    bool BuildMesh(const std::string& name, Mesh* mesh, i32 slots, i32 colourSet) {
        u32 keys[16];
        // All sixteen keys hold 11, the same first value Model passes to ShaderKey when it
        // compares the vertex sizes.
        for (u32& k : keys) k = 11;
        if (!mesh->Build(Path(name).c_str(), keys, 16, slots, colourSet)) {
            Fail(name, colourSet ? "does not build with its wet colours" : "does not build");
            return false;
        }
        return true;
    }

    // Adds up the group's batches at one level, three indices to a triangle. A failed read is
    // reported here, and the count then covers only the batches read before it.
    u32 CountTriangles(const Mesh& mesh, i32 group, i32 level, const std::string& name) {
        std::vector<VolumeCheck::Position> positions;
        std::vector<u32> indices;
        std::string why;
        if (!Triangles(mesh, group, level, &positions, &indices, &why)) Fail(name, why);
        return u32(indices.size() / 3);
    }

    // Checks the mesh first, then the bounds, then the pivots. A bad mesh or box does not stop the
    // rest, but unreadable pivots do, because everything after them measures against those points.
    void Model(const BikeModel::Look& look) {
        const std::string base = std::string("bikes/") + look.name;
        Mesh dry, wet;
        // The wet mesh is built only to prove that it builds, and only after the dry one did; the
        // measurements use the dry one.
        if (BuildMesh(base + ".mesh", &dry, 3, 0) && BuildMesh(base + ".mesh", &wet, 3, 1)) {
            if (dry.groupCount != BikeModel::kParts || dry.levelCount != 3) {
                Fail(base + ".mesh", Text("%g parts at %g levels, not 7 at 3", dry.groupCount, dry.levelCount));
            } else {
                u32 levels[3] = {};
                for (i32 level = 0; level < 3; ++level) {
                    for (i32 g = 0; g < dry.groupCount; ++g) levels[level] += CountTriangles(dry, g, level, base);
                }
                // The limits are inclusive and count the triangles of all parts together. Level 0
                // is the coarsest: at level 1, 220 triangles pass and 219 fail.
                const u32 lo[3] = {100, 220, 550}, hi[3] = {400, 520, 1000};  // far: the body with its wheels
                for (int level = 0; level < 3; ++level) {
                    if (levels[level] < lo[level] || levels[level] > hi[level]) {
                        Fail(base + ".mesh", Text("%g triangles at level %g", levels[level], level));
                    }
                }
                r_->lines.push_back(base + ".mesh: " + Text("%g, %g and %g triangles", levels[0], levels[1], levels[2]));
            }
        }
        f32 box[6] = {};
        const bool boundsRead = BikeModelFiles::LoadBounds(prefix_.c_str(), look.name, box);
        if (!boundsRead) Fail(base + ".bounds", "does not read");
        BikePivots pivots;
        // No look has -1 exhausts, so a count that the reader left unset cannot match by chance.
        pivots.exhaustCount = -1;
        if (!BikeModelFiles::LoadPivots(prefix_.c_str(), look.name, pivots)) {
            Fail(base + ".pivots", "does not read");
            return;
        }
        // Seven points are always written, followed by one for each exhaust outlet, so a look with
        // two exhausts gives nine.
        if (pivots.count < 7 || pivots.exhaustCount != i32(look.exhausts)) {
            Fail(base + ".pivots", Text("%g points, %g exhausts", pivots.count, pivots.exhaustCount));
        }
        if (pivots.swingarmLength < 0.3f) Fail(base + ".pivots", Text("swingarm %g m", pivots.swingarmLength));
        // The rake is the angle between the steering axis and the vertical; the absolute value
        // lets the axis point up or down. Rounding can lift the component of a unit axis just
        // above 1, where acos gives NaN. NaN fails both comparisons below and would pass
        // unnoticed, hence the cap at 1.
        const f32 rake = std::acos(std::fmin(1.0f, std::fabs(pivots.steeringAxis.y))) * kDegrees;
        if (rake < 15.0f || rake > 35.0f) Fail(base + ".pivots", Text("rake %g degrees", rake));
        // The part count was only reported above; here it guards the indexing by part below.
        if (dry.groupCount == BikeModel::kParts) {
            // Each part's vertices hold what the bike shader of the most
            // stages it is drawn with reads: four (shine with damage) but
            // the windscreen, three (shine).
            for (i32 g = 0; g < dry.groupCount; ++g) {
                const u8 stages = g == BikeModel::kWindscreen ? 3 : 4;
                const Shaders::VertexShaderInfo* info = Shaders::VertexShaderInfoOf(ShaderKey(11, stages, 0, 1));
                // With no shader information there is no size to compare with, and the loop over
                // the parts does not run.
                const u32 wanted = info ? VertexDecl::VertexSize(info->list) : 0;
                const MeshGroup& group = dry.groups[g];
                for (i32 p = 0; p < group.partCount && info; ++p) {
                    const MeshSet* sets = group.parts[p].sets;
                    // The first batch of level 0 stands for the whole part, since BikeModel::Make
                    // puts a part's three levels into one vertex buffer.
                    if (group.parts[p].setCount < 1 || sets[0].batchCounts[0] < 1) continue;
                    const i32 stride = dry.vertexStrides[sets[0].batches[0].vertexBuffer];
                    if (u32(stride) == wanted) continue;
                    Fail(base + ".mesh", Text("part %g: vertices of %g bytes where ", g, stride) + info->name +
                                             Text(" reads %g", wanted));
                }
            }
            // At rest the tyres (drawn nearest) stand on the ground the origin lies on.
            const struct {
                i32 part;
                // Index into the pivots in the order BikeModel writes them: 2 is the front axle, 0
                // the rear axle at rest.
                u32 axle;
                const char* name;
            } wheels[2] = {{BikeModel::kFrontWheel, 2, "front"}, {BikeModel::kRearWheel, 0, "rear"}};
            for (const auto& w : wheels) {
                std::vector<VolumeCheck::Position> positions;
                std::vector<u32> indices;
                std::string why;
                if (!Triangles(dry, w.part, 2, &positions, &indices, &why) || indices.empty()) continue;
                f32 lowest = positions[indices[0]][1];
                // Wheel vertices are measured from the axle, so the lowest is negative, about
                // minus the radius. The walk goes over the indices because positions also holds
                // the coarser levels' vertices.
                for (u32 i : indices) lowest = std::fmin(lowest, positions[i][1]);
                // Drawn nearest (the mesh's level 2), the tyre is round: its
                // tread has at least 24 sides.
                std::vector<VolumeCheck::Position> nearPositions;
                std::vector<u32> nearIndices;
                if (Triangles(dry, w.part, 2, &nearPositions, &nearIndices, &why)) {
                    f32 outer = 0.0f;
                    for (const VolumeCheck::Position& p : nearPositions) outer = std::fmax(outer, std::hypot(p[1], p[2]));
                    std::vector<i32> angles;
                    for (const VolumeCheck::Position& p : nearPositions) {
                        // Only the tread's outermost ring is counted. The finest wheel's side
                        // rings lie at 0.84 of the radius and the coarser levels' rings, which
                        // share the buffer, at 0.9, so both fall below 0.98.
                        if (std::hypot(p[1], p[2]) < 0.98f * outer) continue;
                        // Angles are rounded to quarter degrees, so that vertices doubled at one
                        // corner count once. With 24 sides the corners lie 15 degrees apart, which
                        // is 60 steps.
                        const i32 a = i32(std::lround(std::atan2(p[1], p[2]) * kDegrees * 4.0f));
                        if (std::find(angles.begin(), angles.end(), a) == angles.end()) angles.push_back(a);
                    }
                    if (angles.size() < 24) {
                        Fail(base + ".mesh", std::string("the ") + w.name + Text(" tyre has %g sides drawn nearest", angles.size()));
                    }
                }
                // Drawn far (the mesh's level 0) the game draws the body
                // alone beyond the wheels' distance: the body holds the tyre
                // itself, all round its axle, so that a distant bike (upright
                // or lying after a crash) still shows its wheels.
                std::vector<VolumeCheck::Position> farPositions;
                std::vector<u32> farIndices;
                if (Triangles(dry, BikeModel::kBody, 0, &farPositions, &farIndices, &why)) {
                    const Vec3& axle = pivots.points[w.axle];
                    const f32 tyre = -lowest;  // the tyre's radius: its foot lies that far below the axle
                    std::vector<i32> around;
                    for (u32 i : farIndices) {
                        const VolumeCheck::Position& p = farPositions[i];
                        const f32 dy = p[1] - axle.y, dz = p[2] - axle.z;
                        const f32 r = std::hypot(dy, dz);
                        // The band leaves room for the body's own copy of the wheel, which is
                        // smaller than the real one: its ring lies at 0.9 x 0.97 = 0.873 of the
                        // radius.
                        if (r < 0.8f * tyre || r > 1.02f * tyre) continue;
                        // Places are 30 degrees wide: 95 degrees gives 3.17 and falls into place
                        // 3. The coarsest wheel's eight corners, 45 degrees apart, land in eight
                        // different places, just enough for the limit below.
                        const i32 a = i32(std::lround(std::atan2(dy, dz) * kDegrees / 30.0f));
                        if (std::find(around.begin(), around.end(), a) == around.end()) around.push_back(a);
                    }
                    if (around.size() < 8) {
                        Fail(base + ".mesh", std::string("the body drawn far holds the ") + w.name +
                                                 Text(" tyre at %g of 12 places round its axle", around.size()));
                    }
                }
                // The axle's height plus the negative lowest point: an axle at 0.30 m with a
                // lowest point of -0.29 m leaves the tyre 0.01 m in the air and fails. A negative
                // gap means the tyre sinks into the ground, and 5 mm is allowed either way.
                const f32 gap = pivots.points[w.axle].y + lowest;
                if (std::fabs(gap) > 0.005f) {
                    Fail(base + ".mesh", std::string("the ") + w.name +
                                             Text(" tyre's foot lies %.3f m above the ground at rest", gap));
                }
            }
        }
        // The box holds the three minima, then the three maxima, and a pivot exactly on a face
        // counts as inside. With no box read there is nothing to compare.
        for (u32 i = 0; boundsRead && i < pivots.count; ++i) {
            const Vec3& p = pivots.points[i];
            if (p.x < box[0] || p.y < box[1] || p.z < box[2] || p.x > box[3] || p.y > box[4] || p.z > box[5]) {
                Fail(base + ".bounds", Text("pivot %g lies outside the box", i));
            }
        }
        r_->lines.push_back(base + ".pivots: " +
                            Text("%g points, %g exhausts, swingarm %.3f m, rake %.1f degrees", pivots.count,
                                 pivots.exhaustCount, pivots.swingarmLength, rake));
    }

    // Every texture is read twice, once through the game's loader and once as raw bytes whose
    // levels are decoded and compared. A summary line is written only if both readings succeed,
    // though it also appears when the drift is too large.
    void Textures() {
        for (const BikeTextures::File& t : BikeTextures::All()) {
            FileReader reader;
            if (!reader.Open(Path(t.name).c_str()) || !reader.Stream()) {
                Fail(t.name, "cannot be read");
                continue;
            }
            Texture* texture = Texture::Load(reader.Stream(), true);
            if (!texture || !texture->texture) {
                Fail(t.name, "does not read as a texture");
                continue;
            }
            // Each level a filtered version of the level above.
            FileReader whole;
            std::vector<TexWriter::Pixels> levels;
            std::vector<u8> bytes;
            if (whole.Open(Path(t.name).c_str()) && whole.Stream()) {
                bytes.resize(size_t(whole.Stream()->Size()));
                // A short read drops all the bytes, so that part of a file is not decoded as if it
                // were whole.
                if (whole.Stream()->Read(bytes.data(), u32(bytes.size())) != bytes.size()) bytes.clear();
            }
            if (!TexWriter::DecodeLevels(bytes, &levels)) {
                Fail(t.name, "its levels do not decode");
                continue;
            }
            const f32 drift = TexWriter::MipDrift(levels);
            if (drift > TexWriter::kMipTolerance) {
                Fail(t.name, Text("a level lies %.1f from the filtered level above", drift));
            }
            r_->lines.push_back(t.name + ": " + Text("%g x %g, %g levels, drift %.1f", texture->GetWidth(false),
                                                    texture->GetHeight(false), f64(levels.size()), drift));
        }
    }

    void Cockpit() {
        Mesh mesh;
        // The part count is tested only if the mesh was built, so a failed build is not reported a
        // second time.
        if (BuildMesh("cockpit/cockpit.mesh", &mesh, 0, 0) && mesh.groupCount != 3) {
            Fail("cockpit/cockpit.mesh", Text("%g parts, not 3", mesh.groupCount));
        }
        CockpitFiles files;
        if (!CockpitFilesRead::Load(prefix_.c_str(), files)) {
            Fail("cockpit", "pivots, rev points or display points do not read");
            return;
        }
        // The squared length is 1 for a unit vector and 0 for one that was left empty; 0.5 tells
        // them apart without minding rounding. The dial's normal is tested the same way below.
        if (Vec3::Dot(files.steeringAxis, files.steeringAxis) < 0.5f) Fail("cockpit/cockpit.pivots", "no axis");
        if (files.needleLength <= 0.0f || Vec3::Dot(files.dialNormal, files.dialNormal) < 0.5f) {
            Fail("cockpit/cockpit.revpoints", "no needle or no dial");
        }
        // The sweep runs from the second rev point to the last, in radians until it is printed. It
        // is only reported, not held to a limit.
        const f32 sweep = files.rev[files.revCount - 1].angle - files.rev[1].angle;
        r_->lines.push_back("cockpit: " + Text("%g rev points, needle %.3f m, sweep %.0f degrees", files.revCount,
                                                files.needleLength, sweep * kDegrees));
    }

    void Shadows() {
        for (const ShadowMeshes::File& s : ShadowMeshes::All()) {
            const std::string name = "shadow/" + s.name;
            Mesh mesh;
            if (!BuildMesh(name, &mesh, 0, 0)) continue;
            if (mesh.groupCount != 3) {
                Fail(name, Text("%g parts, not 3", mesh.groupCount));
                continue;
            }
            // The volumes must be closed and stay closed when stretched; the
            // planar sheets must face both ways (the distant quad has no
            // wheels).
            const bool volume = s.name == "shadow.stencil";
            for (i32 g = 0; g < 3; ++g) {
                std::vector<VolumeCheck::Position> positions;
                std::vector<u32> indices;
                std::string why;
                if (!Triangles(mesh, g, 0, &positions, &indices, &why)) {
                    Fail(name, why);
                    continue;
                }
                if (!volume) {
                    if (indices.empty() && g > 0) continue;
                    const u32 oneSided = VolumeCheck::OneSidedTriangles(positions, indices);
                    if (oneSided > 0) Fail(name, Text("part %g: %g triangles face one way only", g, oneSided));
                    continue;
                }
                const VolumeCheck::Result v = VolumeCheck::Check(positions, indices);
                // Tearing is reported only for a part that is closed, so one part gives at most
                // one of the two failures. Its description is added to the lines either way.
                if (!v.Closed()) {
                    Fail(name, Text("part %g is not closed: ", g) + v.Describe());
                } else if (!v.Stretchable()) {
                    Fail(name, Text("part %g tears when stretched: ", g) + v.Describe());
                }
                r_->lines.push_back(name + Text(" part %g: ", g) + v.Describe());
            }
        }
    }

    void Params() {
        // The two shared files come first, then one for each model, all directly below
        // "bikes_2002/".
        std::vector<std::string> names = {"generic", "ai"};
        for (const std::string& m : BikeParamsGen::Models()) names.push_back(m);
        for (const std::string& name : names) {
            const std::string file = name + ".params";
            FileReader reader;
            if (!reader.Open(Path(file).c_str()) || !reader.Stream()) {
                Fail(file, "cannot be read");
                continue;
            }
            std::string text(size_t(reader.Stream()->Size()), '\0');
            // An empty file skips the read and goes on as a text with no settings; a read that
            // returns fewer bytes than the size is a failure.
            if (!text.empty() && reader.Stream()->Read(text.data(), u32(text.size())) != text.size()) {
                Fail(file, "cut short");
                continue;
            }
            for (const std::string& problem : CheckParams(text)) Fail(file, problem);
            r_->lines.push_back(file + Text(": %g settings", Circuit::SettingLines(text).size()));
        }
    }

private:
    std::string prefix_;
    Result* r_;
};

}  // namespace bike_lint

Result Lint(const std::string& prefix) {
    Result r;
    bike_lint::Lint lint(prefix, &r);
    // The models of the meshes are the models of the parameter files.
    std::vector<std::string> looks;
    for (const BikeModel::Look& look : BikeModel::Looks()) looks.emplace_back(look.name);
    // The lists are compared element by element, so the same models in another order fail too.
    if (looks != BikeParamsGen::Models()) lint.Fail("bikes", "the meshes' models are not the parameter files' models");
    // The main memory context is pushed round the checks that load meshes and textures. The meshes
    // are locals of those checks and no texture pointer is kept, so nothing loaded here is used
    // after the Pop; the Result holds only its own strings.
    Mem::MainContext().Push(0);
    for (const BikeModel::Look& look : BikeModel::Looks()) lint.Model(look);
    lint.Textures();
    lint.Cockpit();
    lint.Shadows();
    Mem::MainContext().Pop();
    lint.Params();
    return r;
}

}  // namespace BikeLint
