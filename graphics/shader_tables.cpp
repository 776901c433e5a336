/*
 * Keeps the fixed lists of vertex and pixel shaders and turns them into entries that the drawing
 * code finds by key. LoadAllAndMakeRings runs the steps in order: the Build functions fill the
 * entries from the constant lists, then the Load functions read the compiled files, create the
 * Direct3D objects and list each entry as a device resource. The entries keep the shader code in
 * memory, so a device reset makes the objects again without reading files. The lookups are arrays
 * of pointers into the entries, and they must be in key order whenever Search runs.
 */
#include "graphics/shader_tables.h"

#include <algorithm>
#include <cstdio>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/shell/app.h"
#include "core/text/utf8.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"

namespace Shaders {

namespace {

using namespace VertexDecl;

// Each row gives the file name, the key and the vertex layout. Row 0 must stay "flat", as it
// stands in for missing keys and for indices out of range. The stage count in byte 1 need not
// match the layout: gouraud_tex2_fog and gouraud_tex2_gen2_fog both have 2 stages, but use kPCT2
// and kPCT1. Keys must be unique, since Search returns whichever equal one it meets first.
constexpr VertexShaderInfo kVertexInfo[kVertexShaderCount] = {
    {"flat", ShaderKey(1, 0, 0, 0), kP},
    {"flat_fog", ShaderKey(1, 0, 0, 1), kP},
    {"tex1_fog", ShaderKey(1, 1, 0, 1), kPT},
    {"gouraud", ShaderKey(2, 0, 0, 0), kPC},
    {"gouraud_tex1", ShaderKey(2, 1, 0, 0), kPCT1},
    {"gouraud_tex2", ShaderKey(2, 2, 0, 0), kPCT2},
    {"gouraud_tex3", ShaderKey(2, 3, 0, 0), kPCT3},
    {"gouraud_tex4", ShaderKey(2, 4, 0, 0), kPCT4},
    {"gouraud_fog", ShaderKey(2, 0, 0, 1), kPC},
    {"gouraud_tex1_fog", ShaderKey(2, 1, 0, 1), kPCT1},
    {"gouraud_tex2_fog", ShaderKey(2, 2, 0, 1), kPCT2},
    {"gouraud_tex3_fog", ShaderKey(2, 3, 0, 1), kPCT3},
    {"gouraud_tex2_sel2", ShaderKey(2, 2, 1, 0), kPCT2},
    {"gouraud_tex2_sel2_fog", ShaderKey(2, 2, 1, 1), kPCT2},
    {"gouraud_tex3_sel2_fog", ShaderKey(2, 3, 1, 1), kPCT3},
    {"gouraud_tex3_sel3_fog", ShaderKey(2, 3, 2, 1), kPCT3},
    {"gouraud_tex2_gen2_fog", ShaderKey(3, 2, 1, 1), kPCT1},
    {"gouraud_tex3_gen2_fog", ShaderKey(3, 3, 1, 1), kPCT2},
    {"gouraud_tex3_gen3_fog", ShaderKey(3, 3, 2, 1), kPCT2},
    {"wet_tex1_fog", ShaderKey(4, 2, 0, 1), kPCT1},
    {"wet_tex2_fog", ShaderKey(4, 3, 0, 1), kPCT2},
    {"wet_tex3_fog", ShaderKey(4, 4, 0, 1), kPCT3},
    {"wet_tex2_gen2_fog", ShaderKey(5, 3, 2, 1), kPCT1},
    {"wet_tex3_gen2_fog", ShaderKey(5, 4, 2, 1), kPCT2},
    {"sunny_tex1_fog", ShaderKey(6, 2, 0, 1), kPCT1},
    {"sunny_tex2_fog", ShaderKey(6, 3, 0, 1), kPCT2},
    {"sunny_tex3_fog", ShaderKey(6, 4, 0, 1), kPCT3},
    {"sunny_tex2_gen2_fog", ShaderKey(7, 3, 2, 1), kPCT1},
    {"sunny_tex3_gen2_fog", ShaderKey(7, 4, 2, 1), kPCT2},
    {"glass_tex1_fog", ShaderKey(8, 2, 0, 1), kPNCT},
    {"noglass_tex1_fog", ShaderKey(8, 1, 0, 1), kPNCT},
    {"lit_fog", ShaderKey(9, 0, 0, 1), kPN},
    {"lit_tex1", ShaderKey(9, 1, 0, 0), kPNT},
    {"lit_tex1_fog", ShaderKey(9, 1, 0, 1), kPNT},
    {"spec_tex1", ShaderKey(10, 1, 0, 0), kPNT},
    {"bike_tex1_fog", ShaderKey(11, 1, 0, 1), kPNCT},
    {"bike_tex2_fog", ShaderKey(11, 2, 0, 1), kPNCT},
    {"bike_tex3_fog", ShaderKey(11, 3, 0, 1), kPNCT},
    {"bike_tex4_fog", ShaderKey(11, 4, 0, 1), kPNCT2},
    {"animated", ShaderKey(12, 0, 0, 0), kPB},
    {"animated_fog", ShaderKey(12, 0, 0, 1), kPB},
    {"animated_tex1_fog", ShaderKey(12, 1, 0, 1), kPNCBT},
    {"animated_tex2_fog", ShaderKey(12, 2, 0, 1), kPNCBT},
    {"animated_tex3_fog", ShaderKey(12, 3, 0, 1), kPNCBT},
    {"shadow", ShaderKey(13, 0, 0, 0), kPN},
    {"animated_shadow", ShaderKey(14, 0, 0, 0), kPNB},
    {"toon", ShaderKey(15, 3, 0, 1), kPNCT},
    {"animated_toon", ShaderKey(16, 3, 0, 1), kPNCBT},
    {"faceme_tex1", ShaderKey(17, 1, 0, 1), kP4CT},
    {"water_trail", ShaderKey(18, 1, 0, 1), kWater},
    {"droplets", ShaderKey(19, 1, 0, 0), kDrop},
    {"particles", ShaderKey(20, 1, 0, 1), kPart},
    {"m3x2", ShaderKey(21, 4, 0, 0), kPCT4},
};

constexpr PixelShaderInfo kPixelInfo[kPixelShaderCount] = {
    {"gouraud", ShaderKey(0, 0, 0, 0)},
    {"gouraud_fog", ShaderKey(128, 0, 0, 0)},
    {"tex", ShaderKey(1, 0, 0, 0)},
    {"tex_fog", ShaderKey(129, 0, 0, 0)},
    {"tex_gouraudalpha", ShaderKey(33, 0, 0, 0)},
    {"tex_gouraudalpha_fog", ShaderKey(161, 0, 0, 0)},
    {"tex_gouraudalpha_rgb", ShaderKey(41, 0, 0, 0)},
    {"tex_psprite_fog", ShaderKey(180, 0, 0, 0)},
    {"tex_psprite_premul_fog", ShaderKey(181, 0, 0, 0)},
    {"tex_noraiding", ShaderKey(23, 0, 0, 0)},
    {"tex_alphablend", ShaderKey(1, 33, 0, 0)},
    {"tex_mul_fog", ShaderKey(129, 2, 0, 0)},
    {"tex_mul2_fog", ShaderKey(129, 3, 0, 0)},
    {"tex_add_fog", ShaderKey(129, 5, 0, 0)},
    {"tex_amul_fog", ShaderKey(129, 7, 0, 0)},
    {"tex_screen_fog", ShaderKey(129, 4, 0, 0)},
    {"tex_mulshad_fog", ShaderKey(129, 12, 0, 0)},
    {"tex_texalpha_fog", ShaderKey(129, 1, 0, 0)},
    {"tex_alphablend_fog", ShaderKey(129, 33, 0, 0)},
    {"tex_glass_fog", ShaderKey(129, 13, 0, 0)},
    {"tex_texconstant", ShaderKey(33, 65, 0, 0)},
    {"tex_mul_mul_fog", ShaderKey(129, 2, 2, 0)},
    {"tex_mul_mulshad_fog", ShaderKey(129, 2, 12, 0)},
    {"tex_mul2_mul_fog", ShaderKey(129, 3, 2, 0)},
    {"tex_mul2_mul2_fog", ShaderKey(129, 3, 3, 0)},
    {"tex_mul2_add_fog", ShaderKey(129, 3, 5, 0)},
    {"tex_mul2_amul_fog", ShaderKey(129, 3, 7, 0)},
    {"tex_mul2_screen_fog", ShaderKey(129, 3, 4, 0)},
    {"tex_mul2_mulshad_fog", ShaderKey(129, 3, 12, 0)},
    {"tex_mul2_texalpha_fog", ShaderKey(129, 3, 1, 0)},
    {"tex_amul_mul_fog", ShaderKey(129, 7, 2, 0)},
    {"tex_alphablend_mul_fog", ShaderKey(129, 33, 2, 0)},
    {"tex_alphablend_mul2_fog", ShaderKey(129, 33, 3, 0)},
    {"tex_alphablend_amul_fog", ShaderKey(129, 33, 7, 0)},
    {"tex_alphablend_texalpha_fog", ShaderKey(129, 33, 1, 0)},
    {"tex_alphablend_mulshad_fog", ShaderKey(129, 33, 12, 0)},
    {"tex_wet_fog", ShaderKey(129, 14, 0, 0)},
    {"tex_wet_mul_fog", ShaderKey(129, 14, 2, 0)},
    {"tex_wet_mul2_fog", ShaderKey(129, 14, 3, 0)},
    {"tex_wet_mulshad_fog", ShaderKey(129, 14, 12, 0)},
    {"tex_wet_alphablend_fog", ShaderKey(129, 14, 33, 0)},
    {"tex_wet_add_fog", ShaderKey(129, 14, 5, 0)},
    {"tex_wet_screen_fog", ShaderKey(129, 14, 4, 0)},
    {"tex_wet_mul_mulshad_fog", ShaderKey(129, 14, 2, 12)},
    {"tex_wet_mul2_mul_fog", ShaderKey(129, 14, 3, 2)},
    {"tex_wet_mul2_mul2_fog", ShaderKey(129, 14, 3, 3)},
    {"tex_wet_mul2_add_fog", ShaderKey(129, 14, 3, 5)},
    {"tex_wet_mul2_amul_fog", ShaderKey(129, 14, 3, 7)},
    {"tex_wet_mul2_screen_fog", ShaderKey(129, 14, 3, 4)},
    {"tex_wet_mul2_mulshad_fog", ShaderKey(129, 14, 3, 12)},
    {"tex_wet_alphablend_mul_fog", ShaderKey(129, 14, 33, 2)},
    {"tex_wet_alphablend_mul2_fog", ShaderKey(129, 14, 33, 3)},
    {"tex_wet_alphablend_mulshad_fog", ShaderKey(129, 14, 33, 12)},
    {"tex_sunny_fog", ShaderKey(129, 15, 0, 0)},
    {"tex_sunny_mul_fog", ShaderKey(129, 15, 2, 0)},
    {"tex_sunny_mul2_fog", ShaderKey(129, 15, 3, 0)},
    {"tex_sunny_mulshad_fog", ShaderKey(129, 15, 12, 0)},
    {"tex_sunny_alphablend_fog", ShaderKey(129, 15, 33, 0)},
    {"tex_sunny_add_fog", ShaderKey(129, 15, 5, 0)},
    {"tex_sunny_screen_fog", ShaderKey(129, 15, 4, 0)},
    {"tex_sunny_mul_mulshad_fog", ShaderKey(129, 15, 2, 12)},
    {"tex_sunny_mul2_mul_fog", ShaderKey(129, 15, 3, 2)},
    {"tex_sunny_mul2_mul2_fog", ShaderKey(129, 15, 3, 3)},
    {"tex_sunny_mul2_add_fog", ShaderKey(129, 15, 3, 5)},
    {"tex_sunny_mul2_amul_fog", ShaderKey(129, 15, 3, 7)},
    {"tex_sunny_mul2_screen_fog", ShaderKey(129, 15, 3, 4)},
    {"tex_sunny_mul2_mulshad_fog", ShaderKey(129, 15, 3, 12)},
    {"tex_sunny_alphablend_mul_fog", ShaderKey(129, 15, 33, 2)},
    {"tex_sunny_alphablend_mul2_fog", ShaderKey(129, 15, 33, 3)},
    {"tex_sunny_alphablend_mulshad_fog", ShaderKey(129, 15, 33, 12)},
    {"tex_rad_fog", ShaderKey(138, 11, 0, 0)},
    {"tex_rad_shine_fog", ShaderKey(138, 11, 104, 0)},
    {"tex_rad_shine_damage_fog", ShaderKey(138, 11, 104, 65)},
    {"tex_ghost_fog", ShaderKey(152, 11, 40, 0)},
    {"tex_motionblur", ShaderKey(9, 19, 0, 0)},
    {"tex_particles_motionblur", ShaderKey(9, 22, 19, 0)},
    {"tex_particles", ShaderKey(41, 22, 0, 0)},
    {"tex_particles_toonedge", ShaderKey(9, 22, 27, 27)},
    {"tex_toonedge", ShaderKey(9, 27, 27, 0)},
    {"tex_edgedetect", ShaderKey(26, 26, 26, 26)},
    {"tex_emboss", ShaderKey(28, 28, 0, 0)},
    {"tex_growcolor", ShaderKey(95, 0, 0, 0)},
    {"tex_killcolor", ShaderKey(96, 0, 0, 0)},
    {"tex_colorconvert", ShaderKey(25, 19, 0, 0)},
    {"tex_popshift", ShaderKey(41, 19, 0, 0)},
    {"sketch", ShaderKey(41, 82, 0, 0)},
    {"detailblur", ShaderKey(29, 29, 29, 29)},
    {"raidtween", ShaderKey(30, 0, 0, 0)},
    {"dot3", ShaderKey(33, 33, 0, 0)},
    {"m3x2", ShaderKey(48, 17, 9, 17)},
    {"drop_refraction", ShaderKey(49, 17, 9, 17)},
};

// In the order of the constant rows, whatever the order of the lookups. The resource list is
// handed pointers to these entries, so they must stay where they are.
VertexShaderEntry g_vertex[kVertexShaderCount];
PixelShaderEntry g_pixel[kPixelShaderCount];
// Lookups: pointers to the entries, sorted by key once loaded.
VertexShaderEntry* g_vertexByKey[kVertexShaderCount];
PixelShaderEntry* g_pixelByKey[kPixelShaderCount];

// Refills the lookup from the entries and orders it by name without regard to case, which sets the
// order in which files are loaded. Search cannot work on this order, so SortByKey has to follow
// before a key is looked up.
template <typename Entry, u32 N>
void SortByName(Entry* (&sorted)[N], Entry (&entries)[N]) {
    for (u32 i = 0; i < N; ++i) sorted[i] = &entries[i];
    std::stable_sort(sorted, sorted + N,
                     [](const Entry* a, const Entry* b) { return Utf8::CompareNoCase(a->name, b->name) < 0; });
}

// Orders the keys as whole 32-bit words, so byte 3 weighs most: vertex keys with the fog byte set
// come after all those without it.
template <typename Entry, u32 N>
void SortByKey(Entry* (&sorted)[N]) {
    std::stable_sort(sorted, sorted + N, [](const Entry* a, const Entry* b) { return a->key < b->key; });
}

// Greater keys to the right; a key not in the table gives null.
template <typename Entry, u32 N>
Entry* Search(Entry* const (&sorted)[N], u32 key) {
    if (!sorted[0]) return nullptr;  // the table is not built yet
    // The bounds are signed because a key below the smallest entry takes high to -1, which ends
    // the loop.
    i32 low = 0, high = i32(N) - 1;
    while (low <= high) {
        const i32 mid = (low + high) / 2;
        const u32 at = sorted[mid]->key;
        if (at == key) return sorted[mid];
        if (at < key) {
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return nullptr;
}

// The whole file, read without "noassert": a file that cannot be read ends
// the program through the read-error handler.
void ReadShaderFile(char letter, const char* name, std::string* code) {
    // The letter serves twice: 'v' with "flat" gives "vshader/flat.vso", and 'p' with "tex_fog"
    // gives "pshader/tex_fog.pso".
    char path[128];
    std::snprintf(path, sizeof path, "%cshader/%s.%cso", letter, name, letter);
    // Emptied first, so the early returns leave no code from an earlier load in the entry.
    code->clear();
    FileReader reader(path);
    ::Stream* stream = reader.Stream();
    if (!reader.IsOpen() || !stream) return;
    const u64 size = stream->Size();
    if (size > (1u << 24)) return;  // no shader is that long; the create call refuses the empty code
    code->resize(size_t(size));
    // A short read empties the code again, so a partly read shader does not reach the create call.
    if (size != 0 && stream->Read(code->data(), u32(size)) != u32(size)) code->clear();
}

}  // namespace

// An index past the end gives row 0, so the reference always names a real row.
const VertexShaderInfo& VertexShaderInfoAt(u32 index) { return kVertexInfo[index < kVertexShaderCount ? index : 0]; }
const PixelShaderInfo& PixelShaderInfoAt(u32 index) { return kPixelInfo[index < kPixelShaderCount ? index : 0]; }

const VertexShaderInfo* VertexShaderInfoOf(VertexShaderKey key) {
    // Walks the constant rows one by one instead of using the sorted lookup, so it works before
    // BuildVertexShaderTable has run.
    for (const VertexShaderInfo& info : kVertexInfo) {
        if (info.key == key) return &info;
    }
    return nullptr;
}

void VertexShaderEntry::OnDeviceLost() {
    // Clearing the pointers after the release lets this run again without harm, as the Build and
    // Load functions and ReleaseAll do. The code and the element list stay for OnDeviceReset.
    if (declaration) declaration->Release();
    if (shader) shader->Release();
    declaration = nullptr;
    shader = nullptr;
}

void VertexShaderEntry::OnDeviceReset() {
    IDirect3DDevice9* device = Device::device;
    // Objects that still exist are kept, so a second call does not overwrite and leak them; to
    // make them anew, call OnDeviceLost first. Without a device nothing is made.
    if (!device || declaration || shader) return;
    HRESULT hr = device->CreateVertexDeclaration(elements, &declaration);
    // Both a failed call and a null result end up here. The elements come from
    // BuildVertexShaderTable, which therefore has to run before the first creation.
    if (FAILED(hr) || !declaration) App::FatalError("CreateVertexDeclaration() failed", u32(hr));
    hr = device->CreateVertexShader(code.data(), u32(code.size()), &shader);
    if (FAILED(hr) || !shader) App::FatalError("CreateVertexShader() failed", u32(hr));
}

void PixelShaderEntry::OnDeviceLost() {
    if (shader) shader->Release();
    shader = nullptr;
}

void PixelShaderEntry::OnDeviceReset() {
    IDirect3DDevice9* device = Device::device;
    // The same guard as for vertex shaders: an existing shader is kept, and without a device the
    // entry stays empty.
    if (!device || shader) return;
    const HRESULT hr = device->CreatePixelShader(code.data(), u32(code.size()), &shader);
    if (FAILED(hr) || !shader) App::FatalError("CreatePixelShader() failed", u32(hr));
}

// Fills the entries with layout, name and key, but creates no Direct3D objects. Afterwards
// FindVertexShader already returns entries, whose shaders stay null until LoadVertexShaders has
// run with a device.
void BuildVertexShaderTable() {
    for (u32 i = 0; i < kVertexShaderCount; ++i) {
        VertexShaderEntry& e = g_vertex[i];
        // Releases what an earlier load made, so the table can be built again without leaking it.
        e.OnDeviceLost();
        e.elements = VertexDecl::Elements(kVertexInfo[i].list);
        e.name = kVertexInfo[i].name;
        e.key = kVertexInfo[i].key;
        e.code.clear();
        g_vertexByKey[i] = &e;
    }
    SortByKey(g_vertexByKey);
}

// Runs even when pixel shaders are switched off, so that keys are still found then; see
// LoadPixelShaders for what such entries hold.
void BuildPixelShaderTable() {
    for (u32 i = 0; i < kPixelShaderCount; ++i) {
        PixelShaderEntry& e = g_pixel[i];
        e.OnDeviceLost();
        e.name = kPixelInfo[i].name;
        e.key = kPixelInfo[i].key;
        e.code.clear();
        g_pixelByKey[i] = &e;
    }
    SortByKey(g_pixelByKey);
}

void LoadVertexShaders() {
    // Only the lookup is put in name order for the loading; the entries themselves do not move, so
    // row numbers stay valid.
    SortByName(g_vertexByKey, g_vertex);
    for (VertexShaderEntry* e : g_vertexByKey) {
        ReadShaderFile('v', e->name, &e->code);
        // OnDeviceReset does nothing while the objects exist, so the old ones are released first;
        // otherwise newly read code would not take effect.
        e->OnDeviceLost();
        e->OnDeviceReset();
        // Listed so that a device loss and reset reach the entry and its objects are released and
        // made again.
        Device::AddResource(e);
    }
    // Puts the lookup back in key order, which the binary search of FindVertexShader depends on.
    SortByKey(g_vertexByKey);
}

void LoadPixelShaders() {
    // With pixel shaders off the entries keep a null shader. SelectPixelShader still finds them by
    // key and sets that null, which leaves the pixel work to the fixed texture stages.
    if (!Dx::pixelShader.Get()) return;
    SortByName(g_pixelByKey, g_pixel);
    for (PixelShaderEntry* e : g_pixelByKey) {
        ReadShaderFile('p', e->name, &e->code);
        e->OnDeviceLost();
        e->OnDeviceReset();
        Device::AddResource(e);
    }
    // Needed again for FindPixelShader; the early return above can skip it, because the build has
    // already left the lookup in key order.
    SortByKey(g_pixelByKey);
}

// The index is the row in the constant list, not a place in the sorted lookup. Row 0 is what
// SelectVertexShader and SelectPixelShader fall back to, and an index out of range gives it too.
VertexShaderEntry& VertexEntry(u32 index) { return g_vertex[index < kVertexShaderCount ? index : 0]; }
PixelShaderEntry& PixelEntry(u32 index) { return g_pixel[index < kPixelShaderCount ? index : 0]; }

VertexShaderEntry* FindVertexShader(VertexShaderKey key) { return Search(g_vertexByKey, key); }
PixelShaderEntry* FindPixelShader(PixelShaderKey key) { return Search(g_pixelByKey, key); }

void ReleaseAll() {
    // Names, keys and lookups remain, so a key is still found afterwards, but its entry has
    // neither shader nor code until the Load functions read the files again.
    for (VertexShaderEntry& e : g_vertex) {
        e.OnDeviceLost();
        e.code.clear();
    }
    for (PixelShaderEntry& e : g_pixel) {
        e.OnDeviceLost();
        e.code.clear();
    }
}

void LoadAllAndMakeRings() {
    // Both builds come before the loads, which take the file names and vertex layouts from the
    // entries the builds fill.
    BuildVertexShaderTable();
    BuildPixelShaderTable();
    LoadVertexShaders();
    LoadPixelShaders();
    Render::InitPrimitiveTables();
}

}  // namespace Shaders
