// The circuit lint: a circuit as our generator writes it passes, and each
// hand-broken file is caught with a message naming the file and the fault
// (a hole in the ground among them).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/tweak/tweak_var.h"
#include "tests/support/temp_mounts.h"
#include "tools/circuit/centre_line.h"
#include "tools/circuit/circuit_batch.h"
#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/circuit_lint.h"
#include "tools/circuit/circuit_rows.h"
#include "tools/circuit/spline_files.h"
#include "tools/circuit/track_places.h"
#include "tools/circuit/track_records.h"
#include "tools/track_collision/collision_writer.h"

namespace circuit_lint_test {

constexpr u32 kRow = 2;

// One circuit of the table written (not linted) into a temporary data folder.
class WrittenCircuit {
public:
    explicit WrittenCircuit(u32 row) : mounts_("circuit_lint"), name_(Circuit::FolderOf(row)), row_(row) {
        Circuit::BatchOptions options;
        options.threads = 1;
        options.lint = false;
        Circuit::BatchReport report;
        std::string why;
        EXPECT_TRUE(Circuit::MakeCircuits(mounts_.Data().string(), {{row, Circuit::SeedOf(row)}}, options, &report, &why))
            << why;
    }
    // A copy of a written circuit's folder in a folder of its own: the
    // circuit is made once and each copy broken its own way.
    WrittenCircuit(const WrittenCircuit& made, const char* tag)
        : mounts_(tag), name_(made.name_), row_(made.row_) {
        std::filesystem::copy(made.mounts_.Folder(), mounts_.Folder(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    std::string File(const std::string& ext) const { return "pcdata/tracks/" + name_ + "/" + name_ + ext; }
    std::vector<u8> Bytes(const std::string& ext) const {
        const std::string text = mounts_.Get(File(ext));
        return std::vector<u8>(text.begin(), text.end());
    }
    void Put(const std::string& ext, const std::vector<u8>& bytes) const {
        mounts_.Put(File(ext), std::string(bytes.begin(), bytes.end()));
    }
    void Append(const std::string& ext, const std::string& text) const { mounts_.Put(File(ext), mounts_.Get(File(ext)) + text); }
    // A file named by the folder alone.
    void PutInFolder(const std::string& file, const std::string& text) const {
        mounts_.Put("pcdata/tracks/" + name_ + "/" + file, text);
    }
    Circuit::LintResult Lint() const { return Circuit::LintCircuit(name_, row_ == Circuit::kTrainingRow); }
    const std::string& Name() const { return name_; }

private:
    TempMounts mounts_;
    std::string name_;
    u32 row_;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(CircuitLint, WhatTheGeneratorWritesPasses) {
    const u32 variables = TweakRegistry::Count();
    for (u32 row : {kRow, Circuit::kTrainingRow}) {
        WrittenCircuit circuit(row);
        const Circuit::LintResult result = circuit.Lint();
        EXPECT_TRUE(result.Passed()) << circuit.Name() << ":\n" << Joined(result.failures);
        EXPECT_GT(result.samples, 400);
        EXPECT_GT(result.triangles, 5000);
        EXPECT_GT(result.lapSeconds, Circuit::kMinLapSeconds);
        EXPECT_LT(result.lapSeconds, 200);
    }
    EXPECT_EQ(TweakRegistry::Count(), variables) << "the stand-in variables went with the lint";
}

// A closed figure eight of 3 km: its two loops cross at the middle.
std::vector<u8> FigureEightSpline(const std::string& name) {
    Circuit::Polyline line;
    for (int k = 0; k < 4000; ++k) {
        const double t = 2 * std::numbers::pi * k / 4000;
        line.push_back({600 * std::sin(t), 0, 300 * std::sin(t) * std::cos(t)});
    }
    line = Circuit::ScaledToLength(line, 3000);
    return Circuit::EncodeSpline(Circuit::BuildSpline(name, Circuit::Resample(line, 600), 3000));
}

// The grid's sixth slot moved 25 m to the side of the road.
std::vector<u8> SlotOffTheRoad(const std::vector<u8>& start) {
    std::vector<Circuit::StartPoint> slots;
    std::string why;
    EXPECT_TRUE(Circuit::TrackRecords::DecodeStarts(start, &slots, &why)) << why;
    if (slots.size() < 6) return start;
    Circuit::StartPoint& slot = slots[5];
    slot.position = slot.position + Vec3(-slot.direction.z, 0, slot.direction.x) * 25.0f;
    return Circuit::TrackRecords::EncodeStarts(slots);
}

// The collision file of the circuit with every face over a point 4 m past
// the run-off at the apex of its tightest turn, on the inside, or over the
// points a metre from it, taken out: a hole of a few metres where the
// ground meets the run-off.
std::vector<u8> CollisionWithAHole(u32 row) {
    Circuit::GeneratedCircuit c;
    std::string why;
    EXPECT_TRUE(Circuit::GenerateCircuit(row, Circuit::SeedOf(row), &c, &why)) << why;
    int tightest = 0;
    for (size_t i = 0; i < c.samples.size(); ++i) {
        if (std::fabs(c.samples[i].curvature) > std::fabs(c.samples[size_t(tightest)].curvature)) tightest = int(i);
    }
    const int inside = c.samples[size_t(tightest)].curvature > 0 ? 1 : 0;
    const f32 run = c.sections.sections[size_t(tightest)].side[inside].offset[Circuit::kRunEnd];
    const Vec3 hole = Circuit::LayoutPoint(c.layout, tightest * c.layout.length / double(c.samples.size()),
                                           Circuit::SideSign(inside) * (run + 4));
    // Whether the face covers (x, z), seen from above.
    const auto covers = [](const TrackGen::Triangle& t, f32 x, f32 z) {
        f32 side[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3& a = t.corners[k];
            const Vec3& b = t.corners[(k + 1) % 3];
            side[k] = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
        }
        return (side[0] >= 0 && side[1] >= 0 && side[2] >= 0) || (side[0] <= 0 && side[1] <= 0 && side[2] <= 0);
    };
    std::erase_if(c.triangles, [&](const TrackGen::Triangle& t) {
        for (const Vec3& d : {Vec3::zero, Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)}) {
            if (covers(t, hole.x + d.x, hole.z + d.z)) return true;
        }
        return false;
    });
    c.collision = TrackGen::CollisionTriangles(c.triangles);
    std::vector<u8> bytes;
    EXPECT_TRUE(Circuit::CollisionFileOf(c, &bytes, &why)) << why;
    return bytes;
}

// The little-endian word at offset at with bits or-ed into it.
std::vector<u8> OrIntoWord(std::vector<u8> bytes, size_t at, u32 bits) {
    if (bytes.size() < at + 4) return bytes;
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] |= u8(bits >> (8 * i));
    return bytes;
}

TEST(CircuitLint, HandBrokenFilesAreCaught) {
    struct Case {
        const char* broken;
        std::function<void(const WrittenCircuit&)> breakIt;
        std::string file;  // a failure names this file
        std::string what;  // and says this
    };
    const std::string name = Circuit::FolderOf(kRow);
    const std::vector<Case> cases = {
        {"a self-intersecting loop", [&](const WrittenCircuit& c) { c.Put(".spline", FigureEightSpline(name)); },
         name + ".spline", "the centre line crosses itself"},
        {"a grid slot off the road", [](const WrittenCircuit& c) { c.Put(".start", SlotOffTheRoad(c.Bytes(".start"))); },
         name + ".start", "slot 5 is off the road"},
        {"a key that is no variable", [](const WrittenCircuit& c) { c.Append(".aiparams", "ai/no_such_thing = 1\n"); },
         name + ".aiparams", "\"ai/no_such_thing\" is no registered variable"},
        {"a value out of its variable's range",
         [](const WrittenCircuit& c) { c.PutInFolder("startlights.params", "overlays/startlights/halocount = 12\n"); },
         "startlights.params", "line 1: overlays/startlights/halocount: 12 lies outside"},
        {"a zone file shorter than its count",
         [](const WrittenCircuit& c) {
             std::vector<u8> slow = c.Bytes(".slow");
             slow.resize(slow.size() - 3);
             c.Put(".slow", slow);
         },
         name + ".slow", ""},
        {"a collision file cut short",
         [](const WrittenCircuit& c) {
             std::vector<u8> collision = c.Bytes(".collision");
             collision.resize(collision.size() / 2);
             c.Put(".collision", collision);
         },
         name + ".collision", "the game's collision loader refuses it"},
        {"a trackside camera with a flag bit no camera reads",
         [](const WrittenCircuit& c) { c.Put(".trackcams", OrIntoWord(c.Bytes(".trackcams"), 12, 0x4000)); },
         name + ".trackcams", "camera 0: unknown flag bits"},
        {"a trackside window that ends short of the next camera",
         [](const WrittenCircuit& c) { c.Put(".tolvarcams", OrIntoWord(c.Bytes(".tolvarcams"), 12 + 100, 0x8)); },
         name + ".tolvarcams", "camera 0: its window does not end at camera 1's start"},
        {"a hole in the ground beside a tight turn",
         [](const WrittenCircuit& c) { c.Put(".collision", CollisionWithAHole(kRow)); }, name + ".collision",
         "a hole in the ground at"},
    };
    const WrittenCircuit made(kRow);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.broken);
        const WrittenCircuit circuit(made, "circuit_lint_broken");
        k.breakIt(circuit);
        const Circuit::LintResult result = circuit.Lint();
        bool found = false;
        for (const std::string& f : result.failures) {
            found = found || (f.rfind(k.file + ": ", 0) == 0 && f.find(k.what) != std::string::npos);
        }
        EXPECT_TRUE(found) << "wanted \"" << k.file << ": ... " << k.what << "\" among:\n" << Joined(result.failures);
    }
}

}  // namespace circuit_lint_test
