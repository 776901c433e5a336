/*
 * Turns shader keys into device state and sends what changed. SelectShaders adds the fog, takes
 * the fixed-function or the vertex-shader path, then sends the stream and indices that SetStream
 * and SetIndexBuffer recorded; SelectPixelShader picks the pixel side and sends the two constants.
 * Both vertex paths share one current key, and the caches match the device only while its state is
 * changed through them, so the reset functions start them over.
 */
#include "graphics/shader_select.h"

#include <algorithm>
#include <vector>

#include "core/shell/log.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/render_flags.h"
#include "graphics/shader_tables.h"
#include "graphics/shader_values.h"
#include "graphics/texture_stages.h"
#include "graphics/vertex_constants.h"

namespace Render {

i32 generatedStage = -1;

namespace {

constexpr VertexShaderKey kNoVertexKey = 0xD6D6D600u;
constexpr PixelShaderKey kNoPixelKey = 0xFFFFFFFFu;

// Stream cache.
IDirect3DVertexBuffer9* g_streamBuffer = nullptr;
u32 g_streamSize = 0;
// Set while the recorded stream may differ from the device's; SelectShaders sends the stream and
// clears it.
bool g_streamDirty = true;
IDirect3DIndexBuffer9* g_indexBuffer = nullptr;
bool g_indicesDirty = true;

VertexShaderKey g_vertexKey = kNoVertexKey;
// -1 undetermined, else the "on" value last recorded (0 or 1).
i32 g_hardwareProcessing = -1;

f32 g_pixelConstants[2][4] = {};
// Makes SelectPixelShader send the constants again even when the key stays the same.
bool g_pixelConstantsDirty = false;
PixelShaderKey g_pixelKey = kNoPixelKey;

// Keys asked for and not found, each logged once (vertex keys with bit 32 clear,
// pixel keys with it set). Touched only on a miss.
std::vector<u64>& MissingKeys() {
    static std::vector<u64> keys;
    return keys;
}

void NoteMissingKey(bool pixel, u32 key) {
    // Bit 32 keeps the sides apart: vertex key 9 and pixel key 9 are two entries and get a log
    // line each.
    const u64 tagged = (pixel ? u64(1) << 32 : 0) | key;
    std::vector<u64>& keys = MissingKeys();
    // The list is kept sorted, so this finds either the key itself or the place to insert it.
    const auto at = std::lower_bound(keys.begin(), keys.end(), tagged);
    if (at != keys.end() && *at == tagged) return;
    keys.insert(at, tagged);
    Log::Printf("%s shader key %d,%d,%d,%d is not in the table: drawn with \"%s\"\n", pixel ? "Pixel" : "Vertex",
                KeyByte(key, 0), KeyByte(key, 1), KeyByte(key, 2), KeyByte(key, 3), pixel ? "gouraud" : "flat");
}

// Software vertex processing follows `on` (hardware when on); a change makes
// the device forget its stream bindings, so they are sent again.
void SetHardwareProcessing(bool on) {
    if (g_hardwareProcessing == i32(on)) return;
    g_hardwareProcessing = i32(on);
    if (Device::device) Device::device->SetSoftwareVertexProcessing(on ? 0 : 1);
    if (g_streamBuffer) g_streamDirty = true;
    if (g_indexBuffer) g_indicesDirty = true;
}

}  // namespace

void ResetShaderState() {
    ResetVertexConstants();
    g_streamBuffer = nullptr;
    g_streamSize = 0;
    g_streamDirty = true;
    g_indexBuffer = nullptr;
    g_indicesDirty = true;
    g_vertexKey = kNoVertexKey;
    // -1 equals neither 0 nor 1, so the next selection that sets the processing mode passes it to
    // the device whatever it was.
    g_hardwareProcessing = -1;
}

void SetStream(IDirect3DVertexBuffer9* buffer, u32 vertexSize) {
    if (buffer == g_streamBuffer && vertexSize == g_streamSize) return;
    g_streamBuffer = buffer;
    g_streamSize = vertexSize;
    g_streamDirty = true;
}

void SetIndexBuffer(IDirect3DIndexBuffer9* buffer) {
    if (buffer == g_indexBuffer) return;
    g_indexBuffer = buffer;
    g_indicesDirty = true;
}

void ForgetStreams() {
    // The dirty flags stay as they are: the next real buffer differs from null, so SetStream or
    // SetIndexBuffer marks it as a change.
    g_streamBuffer = nullptr;
    g_streamSize = 0;
    g_indexBuffer = nullptr;
}

void SelectShaders(VertexShaderKey key) {
    // Replaces the whole of byte 3, so 0x00000102 (gouraud_tex1) becomes 0x01000102
    // (gouraud_tex1_fog). With fog off the caller's byte 3 is kept.
    if (IsFogOn()) key = (key & 0x00FFFFFFu) | 0x01000000u;
    // With vertex shaders switched off, a kind the fixed function cannot draw still gets its
    // shader, which SelectVertexShader then runs in software.
    if (!Dx::vertexShader.Get() && CanUseFixedFunction(KeyByte(key, 0))) {
        SelectFixedFunction(key);
    } else {
        SelectVertexShader(key);
    }
    IDirect3DDevice9* device = Device::device;
    if (!device) return;
    // This comes after the shader selection, since a switch between hardware and software
    // processing there marks the stream and indices dirty again.
    if (g_streamDirty) {
        device->SetStreamSource(0, g_streamBuffer, 0, g_streamSize);
        g_streamDirty = false;
    }
    if (g_indicesDirty) {
        device->SetIndices(g_indexBuffer);
        g_indicesDirty = false;
    }
}

void SelectVertexShader(VertexShaderKey key) {
    // The constants go out before the key is compared, because they can change between two draws
    // with the same key.
    UploadVertexConstants(key);
    FlushVertexConstants();
    if (key == g_vertexKey) return;
    Shaders::VertexShaderEntry* entry = Shaders::FindVertexShader(key);
    if (!entry) {
        NoteMissingKey(false, key);
        entry = &Shaders::VertexEntry(0);
    }
    SetHardwareProcessing(Dx::vertexShader.Get());
    // Gives stages 0 to 3 the sets 0 to 3 again, undoing any shift or generated set left by
    // SelectFixedFunction.
    SetTexCoordIndices(-1, 0);
    if (IDirect3DDevice9* device = Device::device) {
        device->SetVertexDeclaration(entry->declaration);
        device->SetVertexShader(entry->shader);
    }
    // Records the key asked for, even when entry 0 stands in for it, so repeated draws with a
    // missing key skip the search.
    g_vertexKey = key;
}

void SelectFixedFunction(VertexShaderKey key) {
    if (key == g_vertexKey) return;
    SetHardwareProcessing(Dx::hardwareTnl.Get());
    u32 base = D3DFVF_XYZ;
    i32 generated = -1;
    switch (KeyByte(key, 0)) {
        case 1: SetRenderState(D3DRS_LIGHTING, 0); break;
        case 2: base = D3DFVF_XYZ | D3DFVF_DIFFUSE; SetRenderState(D3DRS_LIGHTING, 0); break;
        case 3:
            base = D3DFVF_XYZ | D3DFVF_DIFFUSE;
            SetRenderState(D3DRS_LIGHTING, 0);
            generated = generatedStage;
            break;
        case 8: base = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE; SetRenderState(D3DRS_LIGHTING, 0); break;
        case 9: case 10: base = D3DFVF_XYZ | D3DFVF_NORMAL; SetRenderState(D3DRS_LIGHTING, 1); break;
        case 11: base = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE; SetRenderState(D3DRS_LIGHTING, 1); break;
        default: break;  // the lighting state stays as it was
    }
    // Byte 2 of the key is the first coordinate set that stage 0 takes.
    SetTexCoordIndices(generated, KeyByte(key, 2));
    if (IDirect3DDevice9* device = Device::device) {
        device->SetVertexShader(nullptr);
        // An FVF code holds its number of coordinate sets from bit 8 up, where byte 1 of the key
        // lands: kind 2 with one stage gives 0x142 (position, diffuse, one set).
        device->SetFVF(u32(KeyByte(key, 1)) << 8 | base);
    }
    g_vertexKey = key;
}

void SetTexCoordIndices(i32 generated, u32 first) {
    IDirect3DDevice9* device = Device::device;
    if (!device) return;
    // The generated set takes no place in the vertices, so the sets after it move down by one.
    // Generated 1 from first 0 gives 0, camera space, 1, 2; generated 0 from first 1 gives 0, 1,
    // 2, 3.
    const i32 s = i32(first);
    i32 next = s;
    if (generated >= 0 && generated < s) --next;
    for (i32 i = 0; i < 4; ++i) {
        const u32 value = s + i == generated ? D3DTSS_TCI_CAMERASPACEPOSITION : u32(next++);
        SetStageState(u32(i), D3DTSS_TEXCOORDINDEX, value);
    }
}

bool CanUseFixedFunction(u32 kind) {
    if (!Dx::fixedFunction.Get()) return false;
    switch (kind) {
        case 2: case 3: case 9: case 10: return true;
        case 8: case 11: return !Dx::pixelShader.Get();
        default: return false;
    }
}

bool NeedsSoftwareVertexProcessing(u32 kind) { return !Dx::vertexShader.Get() && !CanUseFixedFunction(kind); }

VertexShaderKey CurrentVertexShaderKey() { return g_vertexKey; }

void SelectPixelShader(PixelShaderKey key) {
    if (IsFogOn()) key |= StageOp::kFog;
    IDirect3DDevice9* device = Device::device;
    // An unchanged key with dirty constants goes past the shader choice and on to the constants
    // below.
    if (key == g_pixelKey) {
        if (!g_pixelConstantsDirty) return;
    } else if ((key & 0x1F) == 0x14) {
        // Point sprites: the fixed stages modulate the sprite's texture by
        // twice its colour; nothing reads constants.
        if (device) {
            device->SetPixelShader(nullptr);
        }
        SetStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
        SetStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        SetStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        g_pixelKey = key;
        return;
    } else {
        Shaders::PixelShaderEntry* entry = Shaders::FindPixelShader(key);
        if (!entry) {
            NoteMissingKey(true, key);
            entry = &Shaders::PixelEntry(0);
        }
        if (device) device->SetPixelShader(entry->shader);
        g_pixelKey = key;
    }
    // Constants: one register for one reading stage, both for more.
    const u32 reads = key & 0x40404040u;
    if (reads != 0 && device) {
        // tex_texconstant has bit 0x40 in byte 1 alone and gets register 0;
        // tex_rad_shine_damage_fog has it in bytes 2 and 3 (104 and 65) and gets both.
        const bool one = reads == 0x40u || reads == 0x4000u || reads == 0x400000u || reads == 0x40000000u;
        device->SetPixelShaderConstantF(0, g_pixelConstants[0], one ? 1 : 2);
    }
    // Cleared even when this key reads no constant: a later change to a key that does sends them
    // whatever the flag says.
    g_pixelConstantsDirty = false;
}

void SetPixelShaderConstant(f32 r, f32 g, f32 b, f32 a, u32 n) {
    if (n > 1) return;
    const f32 v[4] = {r, g, b, a};
    for (u32 i = 0; i < 4; ++i) {
        // NaN too becomes 0: every comparison with it is false.
        g_pixelConstants[n][i] = v[i] >= 1.0f ? 1.0f : v[i] > 0.0f ? v[i] : 0.0f;
    }
    g_pixelConstantsDirty = true;
}

void GetPixelShaderConstant(f32* r, f32* g, f32* b, f32* a, u32 n) {
    // A number above 1 reads register 1 here, while SetPixelShaderConstant ignores such a number.
    const f32* v = g_pixelConstants[n > 1 ? 1 : n];
    *r = v[0];
    *g = v[1];
    *b = v[2];
    *a = v[3];
}

void ResetPixelShaderState() {
    for (auto& reg : g_pixelConstants)
        for (f32& v : reg) v = 0.0f;
    g_pixelKey = kNoPixelKey;
    // The zeros need no sending here: with no current key, the next key that reads constants is a
    // change and sends them.
    g_pixelConstantsDirty = false;
    const f32 scale = Dx::modulate2x.Get() ? 2.0f : 1.0f;
    const f32 colourScale[4] = {scale, scale, scale, scale};
    if (Device::device) Device::device->SetPixelShaderConstantF(kColourScaleRegister, colourScale, 1);
}

void ForgetPixelShader() { g_pixelKey = 0; }

PixelShaderKey CurrentPixelShaderKey() { return g_pixelKey; }

u32 MissingKeyCount() { return u32(MissingKeys().size()); }

void ForgetMissingKeys() { MissingKeys().clear(); }

}  // namespace Render
