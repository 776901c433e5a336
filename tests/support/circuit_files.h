// The whole file set of a circuit of our generator (its spline files, its
// drawing files and its collision mesh), made once per program, for the
// tests and fuzz targets that load a circuit as a race does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/circuit_rows.h"
#include "tools/track_render/render_files.h"

namespace TestSupport {

inline const std::vector<Circuit::CircuitFile>& CircuitFilesOf(u32 row) {
    static std::vector<std::vector<Circuit::CircuitFile>> made(Circuit::kCircuitRows);
    std::vector<Circuit::CircuitFile>& files = made.at(row);
    if (files.empty()) {
        Circuit::GeneratedCircuit c;
        std::string why;
        EXPECT_TRUE(Circuit::GenerateCircuit(row, Circuit::SeedOf(row), &c, &why)) << why;
        files = Circuit::CircuitFiles(c);
        for (Circuit::CircuitFile& f : TrackRender::RenderFiles(c)) files.push_back(std::move(f));
        Circuit::CircuitFile collision{c.name + ".collision", {}};
        EXPECT_TRUE(Circuit::CollisionFileOf(c, &collision.bytes, &why)) << why;
        files.push_back(collision);
    }
    return files;
}

// The bytes of one file of the set by its name; empty when there is none.
inline std::vector<u8> CircuitFileBytes(u32 row, const std::string& name) {
    for (const Circuit::CircuitFile& f : CircuitFilesOf(row)) {
        if (f.name == name) return f.bytes;
    }
    return {};
}

}  // namespace TestSupport
