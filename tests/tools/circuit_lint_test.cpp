// The circuit lint: a circuit as our generator writes it passes, and each
// hand-broken file is caught with a message naming the file and the fault.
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
#include "tools/circuit/circuit_lint.h"
#include "tools/circuit/circuit_rows.h"
#include "tools/circuit/spline_files.h"
#include "tools/circuit/track_records.h"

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
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.broken);
        WrittenCircuit circuit(kRow);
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
