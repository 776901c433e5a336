/*
 * Draws every key pose of both figures with the game's own skeleton, channel and mesh code and
 * tiles the results into one PNG. Each pose goes through the clip encoder's quantising first, so
 * the picture shows what a clip would hold. All cells of a figure share one set of channels and
 * one mesh, so a cell must be posed, drawn and copied out before the next. A failure stops the run
 * with a message in *error, before any picture is written.
 */
#include "tools/riders/pose_sheet.h"

#include <cmath>
#include <cstring>

#include "core/files/file_task.h"
#include "core/maths/matrix.h"
#include "graphics/texture.h"
#include "platform/gfx/png_writer.h"
#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_mesh.h"
#include "racers/animation/skeleton.h"
#include "tools/anim/clip_encoder.h"
#include "tools/anim/figure_draw.h"
#include "tools/riders/grid_character.h"
#include "tools/riders/rider_files.h"
#include "tools/riders/rider_rig.h"
#include "tools/riders/rider_textures.h"

namespace PoseSheet {

// The pose's channel outputs as a clip's records hold them.
std::vector<ChannelOutput> Outputs(const Rig::Skeleton& skeleton, const Rig::KeyPose& pose) {
    // A clip of a single frame, so the pose gets the same rounding as a frame of a real clip.
    ClipEncoder::Clip clip;
    Rig::Append(clip, Rig::Evaluate(skeleton, pose));
    const ClipEncoder::Quantised q = ClipEncoder::Quantise(clip);
    std::vector<ChannelOutput> out(q.records.size());
    for (size_t i = 0; i < q.records.size(); ++i) {
        // The position's four bytes are copied as bits, with no conversion of the number.
        std::memcpy(&out[i].x, &q.records[i].position[0], 4);
        std::memcpy(&out[i].y, &q.records[i].position[1], 4);
        std::memcpy(&out[i].z, &q.records[i].position[2], 4);
        for (int k = 0; k < 4; ++k) out[i].q[k] = q.records[i].rotation[k];
    }
    return out;
}

// Model to clip space: turned a little past side-on about the vertical,
// tipped slightly towards the eye, scaled to fit a standing and a flying
// rider in the frame.
Matrix44 View() { return View(-1.1f, 0.25f); }

Matrix44 View(f32 yaw, f32 pitch) {
    // Only x is multiplied by the aspect, which keeps the figure's proportions in a frame that is
    // not square.
    const f32 s = 0.62f, aspect = f32(FigureDraw::kHeight) / f32(FigureDraw::kWidth);
    const f32 cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    // Row vectors: x' = x cy + z sy, z1 = -x sy + z cy; then y' = y cp - z1 sp, z' = y sp + z1 cp.
    Matrix44 m = Matrix44::identity;
    // Row r is where model axis r ends up after the yaw and then the pitch.
    const f32 rows[3][3] = {{cy, sy * sp, -sy * cp}, {0, cp, sp}, {sy, -cy * sp, cy * cp}};
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = rows[r][0] * s * aspect;
        m.m[r][1] = rows[r][1] * s;
        // Negated so that nearer points get the smaller depth. With the 0.5 added below, a point 2
        // units towards the eye lands at 0.2 and one 2 units away at 0.8.
        m.m[r][2] = -rows[r][2] * 0.15f;
        m.m[r][3] = 0.0f;
    }
    m.m[3][0] = 0.0f;
    // Puts the model height 0.8 at the middle of the frame; without pitch, heights from about
    // -0.81 to 2.41 fit.
    m.m[3][1] = -0.8f * s;
    m.m[3][2] = 0.5f;
    // With the zeros in the last column w stays 1, so the view is parallel and cells compare at
    // one size.
    m.m[3][3] = 1.0f;
    return m;
}

bool Write(const std::string& prefix, const std::string& pngPath, std::vector<std::string>* names, std::string* error) {
    Skeleton* rider = Skeleton::Load((prefix + RiderFiles::kSkeleton).c_str());
    Skeleton* girl = Skeleton::Load((prefix + RiderFiles::kGridSkeleton).c_str());
    if (!rider || !girl) {
        *error = "the skeletons cannot be read";
        return false;
    }
    if (!FigureDraw::StartDevice(error)) return false;
    // The meshes take their pose from these channels, so the channels are declared first and
    // outlive them.
    AnimChannels riderPose(*rider), girlPose(*girl);
    AnimMesh riderMesh((prefix + RiderFiles::kMeshes[0]).c_str(), &riderPose, u8(12), 0, 1);
    AnimMesh girlMesh((prefix + RiderFiles::kGridMesh).c_str(), &girlPose, u8(12), 0);
    if (!riderMesh.IsLoaded() || !girlMesh.IsLoaded()) {
        *error = "the meshes cannot be read";
        return false;
    }
    // Each rider cell in the suit of another roster key.
    std::vector<Texture*> suits;
    // A texture that cannot be read is skipped; only having none at all is an error, which also
    // keeps the modulo by suits.size() below from dividing by zero.
    for (const std::string& key : RiderTextures::Keys()) {
        FileReader reader;
        const std::string path = prefix + RiderFiles::kTextureFolder + key + ".tex";
        Texture* t = reader.Open(path.c_str(), 1) && reader.Stream() ? Texture::Load(reader.Stream(), true) : nullptr;
        if (t) suits.push_back(t);
    }
    if (suits.empty()) {
        *error = "the suit textures cannot be read";
        return false;
    }
    // Pose and mesh point at locals of Write and are not owned; the outputs are the cell's own.
    struct Cell {
        std::string name;
        AnimChannels* pose;
        const AnimMesh* mesh;
        std::vector<ChannelOutput> outputs;
    };
    std::vector<Cell> cells;
    for (const Rig::KeyPose& k : RiderRig::KeyPoses()) cells.push_back({k.name, &riderPose, &riderMesh, Outputs(RiderRig::Skeleton(), k)});
    for (const Rig::KeyPose& k : GridCharacter::KeyPoses()) {
        cells.push_back({"grid " + k.name, &girlPose, &girlMesh, Outputs(GridCharacter::Skeleton(), k)});
    }
    const unsigned rows = unsigned((cells.size() + kColumns - 1) / kColumns);
    const unsigned width = kColumns * kCellWidth, height = rows * kCellHeight;
    std::vector<u8> sheet(size_t(width) * height * 4, 0);
    // Opaque black everywhere, so unused places in the last row do not come out transparent.
    for (size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
    const Matrix44 view = View();
    // One step serves both directions, so the drawn frame must be at least step times the cell in
    // height as well as width.
    const unsigned step = FigureDraw::kWidth / kCellWidth;
    for (size_t c = 0; c < cells.size(); ++c) {
        Cell& cell = cells[c];
        // The rider mesh is shared, so its suit is set just before each draw. With 3 suits, cell 4
        // wears suit 1.
        if (cell.mesh == &riderMesh) riderMesh.mesh.SetPartValue(suits[c % suits.size()], 0);
        // The order matters: the matrices are built from the frame just applied, and the draw uses
        // them.
        cell.pose->ApplyFrame(cell.outputs.data(), 1.0f, false);
        cell.pose->BuildMatrices();
        const std::vector<u32> pixels = FigureDraw::DrawLit(*cell.mesh, 0, 1, view);
        // Checked before the averaging below, which indexes the pixels as a full frame.
        if (pixels.size() != size_t(FigureDraw::kWidth) * FigureDraw::kHeight) {
            *error = "the frame could not be read back";
            return false;
        }
        // Added in cell order, so a name's index gives its row and column. After a failure the
        // list holds only the cells drawn so far.
        if (names) names->push_back(cell.name);
        // Each cell pixel the mean of its block; a faint frame round cells.
        const unsigned cx = unsigned(c % kColumns) * kCellWidth, cy = unsigned(c / kColumns) * kCellHeight;
        for (unsigned y = 0; y < kCellHeight; ++y) {
            for (unsigned x = 0; x < kCellWidth; ++x) {
                u32 sum[3] = {0, 0, 0};
                for (unsigned dy = 0; dy < step; ++dy) {
                    for (unsigned dx = 0; dx < step; ++dx) {
                        const u32 p = pixels[size_t(y * step + dy) * FigureDraw::kWidth + x * step + dx];
                        // Red sits in bits 16 to 23 and blue in the lowest eight, while the sheet
                        // is written red first.
                        sum[0] += (p >> 16) & 0xFF;
                        sum[1] += (p >> 8) & 0xFF;
                        sum[2] += p & 0xFF;
                    }
                }
                u8* out = &sheet[(size_t(cy + y) * width + cx + x) * 4];
                // Only the left and top lines are marked, so neighbouring cells share a single
                // line.
                const bool edge = x == 0 || y == 0;
                for (int k = 0; k < 3; ++k) out[k] = edge ? 60 : u8(sum[k] / (step * step));
                out[3] = 255;
            }
        }
    }
    if (!Gfx::WritePng(pngPath, width, height, sheet)) {
        *error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

}  // namespace PoseSheet
