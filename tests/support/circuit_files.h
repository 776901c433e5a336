// The whole file set of a circuit of our generator (its spline files, its
// drawing files and its collision mesh), made once per program, for the
// tests and fuzz targets that load a circuit as a race does.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_mounts.h"
#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/circuit_rows.h"
#include "tools/track_render/render_files.h"
#include "track/drawing/weather_set.h"

namespace TestSupport {

// The circuit of row as our generator makes it, made once per program
// (making its collision file builds its box tree in it).
inline Circuit::GeneratedCircuit& CircuitOf(u32 row) {
    static std::vector<std::unique_ptr<Circuit::GeneratedCircuit>> made(Circuit::kCircuitRows);
    std::unique_ptr<Circuit::GeneratedCircuit>& c = made.at(row);
    if (!c) {
        c = std::make_unique<Circuit::GeneratedCircuit>();
        std::string why;
        EXPECT_TRUE(Circuit::GenerateCircuit(row, Circuit::SeedOf(row), c.get(), &why)) << why;
    }
    return *c;
}

inline const std::vector<Circuit::CircuitFile>& CircuitFilesOf(u32 row) {
    static std::vector<std::vector<Circuit::CircuitFile>> made(Circuit::kCircuitRows);
    std::vector<Circuit::CircuitFile>& files = made.at(row);
    if (files.empty()) {
        Circuit::GeneratedCircuit& c = CircuitOf(row);
        std::string why;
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

// A file name of the circuit's folder from a format in which "%1$s" is the
// circuit's identifier and "%2$s" the word of the weather (0..2).
inline std::string CircuitFileName(const char* format, u32 row, u32 weather) {
    char name[128];
    std::snprintf(name, sizeof name, format, Circuit::FolderOf(row).c_str(), WeatherSet::kWeatherWords[weather % 3]);
    return name;
}

// A program folder made once and kept (as a fuzz target keeps its own)
// holding the circuit's whole file set; current again on every call.
inline TempMounts& KeptCircuitFolder(TempMounts*& kept, const char* tag, u32 row) {
    if (!kept) {
        kept = KeptTempMounts(tag);
        std::string why;
        EXPECT_TRUE(Circuit::WriteCircuitFiles(kept->Data().string(), Circuit::FolderOf(row), CircuitFilesOf(row), &why))
            << why;
    }
    kept->MakeCurrent();
    return *kept;
}

// Puts bytes in the place of the circuit's file name (its own bytes when
// bytes is null).
inline void PutCircuitFile(const TempMounts& folder, u32 row, const std::string& name, const u8* bytes = nullptr,
                           size_t size = 0) {
    const std::string path = "pcdata/tracks/" + Circuit::FolderOf(row) + "/" + name;
    if (bytes) {
        folder.Put(path, std::string(reinterpret_cast<const char*>(bytes), size));
    } else {
        const std::vector<u8> own = CircuitFileBytes(row, name);
        folder.Put(path, std::string(own.begin(), own.end()));
    }
}

}  // namespace TestSupport
