// The shader tables: 53 vertex shaders, each with its vertex declaration,
// and 91 pixel shaders, loaded from "vshader/NAME.vso" and
// "pshader/NAME.pso" and looked up by key. Every entry is a device resource:
// a reset releases its Direct3D objects and makes them again from the code
// it keeps. The entries live for the whole run.
#pragma once

#include <string>

#include "graphics/device_resources.h"
#include "graphics/shader_keys.h"
#include "graphics/vertex_declarations.h"

namespace Shaders {

constexpr u32 kVertexShaderCount = 53;
constexpr u32 kPixelShaderCount = 91;

// What the tables are built from (the data generator reads them too).
struct VertexShaderInfo {
    const char* name;
    VertexShaderKey key;
    u8 list;  // a VertexDecl::List
};
struct PixelShaderInfo {
    const char* name;
    PixelShaderKey key;
};
const VertexShaderInfo& VertexShaderInfoAt(u32 index);
const PixelShaderInfo& PixelShaderInfoAt(u32 index);
// The table's entry for a key, or null (the data tools' lints check vertex
// layouts against its declaration).
const VertexShaderInfo* VertexShaderInfoOf(VertexShaderKey key);

class VertexShaderEntry final : public DeviceResource {
public:
    void OnDeviceLost() override;   // releases the declaration and the shader
    void OnDeviceReset() override;  // makes both again from the kept code; failure is fatal

    const D3DVERTEXELEMENT9* elements = nullptr;
    const char* name = "";
    VertexShaderKey key = 0;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DVertexShader9* shader = nullptr;
    std::string code;  // the file's bytes, kept for re-creation
};

class PixelShaderEntry final : public DeviceResource {
public:
    void OnDeviceLost() override;
    void OnDeviceReset() override;

    const char* name = "";
    PixelShaderKey key = 0;
    IDirect3DPixelShader9* shader = nullptr;
    std::string code;
};

// Fill the entries in table order (names, keys, declaration lists); the
// Direct3D objects stay null until loaded.
void BuildVertexShaderTable();
void BuildPixelShaderTable();
// Read every file (in name order), create the declarations and shaders and
// list the entries as device resources; then sort the lookup by key. A file
// that cannot be read ends the program through the read-error handler, a
// creation that fails through the fatal-error path. Pixel shaders load only
// while "dx/pixel_shader" is on.
void LoadVertexShaders();
void LoadPixelShaders();
// Game start's shader step: both tables built and loaded, then the dynamic
// vertex rings made on the current device.
void LoadAllAndMakeRings();

// Entries in table order.
VertexShaderEntry& VertexEntry(u32 index);
PixelShaderEntry& PixelEntry(u32 index);
// Binary search of the key-sorted lookup; null when the key is not there.
VertexShaderEntry* FindVertexShader(VertexShaderKey key);
PixelShaderEntry* FindPixelShader(PixelShaderKey key);

// Releases every Direct3D object and forgets the code (tests, before the
// device that made them goes).
void ReleaseAll();

}  // namespace Shaders
