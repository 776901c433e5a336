/*
 * Turns a spline plan into three byte images in memory, writes each as a whole file, and reads
 * such files back into the shared Spline state. Encoding does no I/O, so a layout can be checked
 * without a disk. PointOnLoadedSpline reads that same global state, so a load must have succeeded
 * before it is called.
 */
#include "tools/circuit/spline_files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "core/text/format.h"
#include "track/spline.h"

namespace Circuit {

namespace spline_files {

void PutU32(std::vector<u8>& out, u32 v) {
    const size_t at = out.size();
    out.resize(at + 4);
    LeBytes::StoreU32(out.data() + at, v);
}

}  // namespace spline_files

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<u8>& bytes, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands left of && so that the file is closed even after a short write; it also
    // flushes buffered bytes, so its own failure counts as one.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) *error = "short write to " + path.string();
    return ok;
}

std::vector<u8> EncodeSpline(const SplinePlan& plan) {
    // Sample i starts at byte 4 + i * kBytes, after the lap length.
    std::vector<u8> out(4 + plan.samples.size() * SplineSample::kBytes);
    LeBytes::StoreF32(out.data(), plan.lapLength);
    for (size_t i = 0; i < plan.samples.size(); ++i) {
        SplineSample::Encode(plan.samples[i], out.data() + 4 + i * SplineSample::kBytes);
    }
    return out;
}

std::vector<u8> EncodeTurns(const SplinePlan& plan) {
    using namespace spline_files;
    std::vector<u8> out;
    PutU32(out, u32(plan.turns.size()));
    for (const TurnRecord& turn : plan.turns) {
        out.insert(out.end(), turn.name.begin(), turn.name.end());
        // The zero ends the name, so records vary in size and the kind may be unaligned: "T1"
        // takes 2 + 1 + 4 = 7 bytes.
        out.push_back(0);
        PutU32(out, turn.kind);
    }
    return out;
}

std::vector<u8> EncodeSplits(const SplinePlan& plan) {
    using namespace spline_files;
    std::vector<u8> out;
    PutU32(out, u32(plan.splits.size()));
    for (u32 sample : plan.splits) PutU32(out, sample);
    return out;
}

bool WriteSplineFiles(const SplinePlan& plan, const std::string& dataFolder, std::string* error) {
    using namespace spline_files;
    const std::filesystem::path folder = std::filesystem::path(dataFolder) / "tracks" / plan.name;
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        *error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    // Stops at the first failure; files written before it stay on disk.
    return WriteFileBytes(folder / (plan.name + ".spline"), EncodeSpline(plan), error) &&
           WriteFileBytes(folder / (plan.name + ".spline_turns"), EncodeTurns(plan), error) &&
           WriteFileBytes(folder / (plan.name + ".spline_splits"), EncodeSplits(plan), error);
}

bool LoadSpline(const char* name, const Vec3& startPoint, const char* mount) {
    char path[256];
    const char* withMount = "%stracks/%s/%s.%s";
    FileReader reader;
    Format::Sprintf(path, sizeof path, withMount, mount, name, name, "spline");
    if (!reader.Open(path, 1) || !Spline::Load(reader)) return false;
    Spline::SetStartLine(startPoint);
    Format::Sprintf(path, sizeof path, withMount, mount, name, name, "spline_turns");
    if (!reader.Open(path, 1) || !Spline::LoadTurns(reader)) return false;
    Format::Sprintf(path, sizeof path, withMount, mount, name, name, "spline_splits");
    if (!reader.Open(path, 1) || !Spline::LoadSplits(reader)) return false;
    reader.Close();
    return true;
}

Vec3 PointOnLoadedSpline(f32 samples, f32 side) {
    const i32 n = Spline::count;
    // floor, unlike truncation, wraps negatives too: with 220 samples, -5 gives 215 and 450 gives
    // 10.
    const f32 at = samples - std::floor(samples / f32(n)) * f32(n);
    // Rounding can bring at up to n itself; i then stays n - 1 and t becomes 1, which lands on
    // sample 0.
    const i32 i = std::min(i32(at), n - 1);
    const f32 t = at - f32(i);
    const SplineSample& a = Spline::samples[i];
    const SplineSample& b = Spline::samples[(i + 1) % n];
    Vec3 sideAxis;
    // The forward direction turned a quarter in the ground plane, its height dropped so that the
    // shift stays level. It comes from sample a alone, not blended.
    Vec3::Normalize(sideAxis, Vec3(-a.forward.z, 0, a.forward.x));
    return a.centre * (1 - t) + b.centre * t + sideAxis * side;
}

}  // namespace Circuit
