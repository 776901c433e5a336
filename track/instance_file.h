// The circuit's ".instances" file and the objects' sphere files, read from
// bytes: a u32 type count; per type its name (zero-terminated, at most 1023
// characters), a u32 placement count and that many placements of nine
// floats (position, axis U, axis V). A sphere file is a u32 count and then
// x, y, z and radius a sphere. Every count is checked against the bytes
// that are there; a name without its zero within 1024 bytes is an error.
#pragma once

#include <string>
#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"

namespace InstanceFile {

constexpr u32 kMaxNameLength = 1023;
constexpr u32 kPlacementBytes = 36;

struct Placement {
    Vec3 position;
    Vec3 u;
    Vec3 v;
};

struct Type {
    std::string name;
    std::vector<Placement> placements;
};

struct SphereRecord {
    Vec3 centre;
    f32 radius = 0.0f;
};

// False with why (nothing kept) when the bytes are not a whole file.
bool Parse(const u8* bytes, size_t size, std::vector<Type>* types, std::string* why);
bool ParseSpheres(const u8* bytes, size_t size, std::vector<SphereRecord>* spheres, std::string* why);
// The whole file at path; false when it cannot be read.
bool ReadAll(const char* path, std::vector<u8>* bytes);

}  // namespace InstanceFile
