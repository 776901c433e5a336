// State of the shared device body: the defaults a device starts with and
// returns to after Reset, and the setters and getters of every state.
#include "platform/gfx/cpu/base_device.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Gfx {

namespace {

// D3DMATRIX m{} starts as all zeros, so only the diagonal needs writing.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Render states are stored as u32, and float-valued ones carry the bit pattern, not a converted
// number: 1.0f is stored as 0x3F800000. A plain cast would store 1, which reads back as a tiny
// float.
u32 FloatBits(f32 v) { return std::bit_cast<u32>(v); }

}  // namespace

// Builds a complete default state in a local and moves it over the old one, so nothing set earlier
// survives. It reads params_, behavior_, backBuffer_ and autoDepth_, so these must already hold
// the values of the new swap chain. States not named here stay 0 from the value-initialised
// arrays.
void BaseDevice::ResetState() {
    ReleaseBindings();
    DeviceState s;
    auto& r = s.render;
    // Depth testing starts on only when the device makes its own depth surface.
    r[D3DRS_ZENABLE] = params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    r[D3DRS_FILLMODE] = D3DFILL_SOLID;
    r[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    r[D3DRS_ZWRITEENABLE] = 1;
    r[D3DRS_LASTPIXEL] = 1;
    r[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    r[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    r[D3DRS_CULLMODE] = D3DCULL_CCW;
    r[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    r[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // Fog end, fog density and the point sizes are float states, so they go through FloatBits.
    r[D3DRS_FOGEND] = FloatBits(1.0f);
    r[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    r[D3DRS_STENCILFAIL] = r[D3DRS_STENCILZFAIL] = r[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    r[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    r[D3DRS_STENCILMASK] = r[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    r[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    r[D3DRS_CLIPPING] = 1;
    r[D3DRS_LIGHTING] = 1;
    r[D3DRS_COLORVERTEX] = 1;
    r[D3DRS_LOCALVIEWER] = 1;
    r[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    r[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    r[D3DRS_POINTSIZE] = FloatBits(1.0f);
    r[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    r[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    r[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    r[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    r[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    // 0xF sets the red, green, blue and alpha write bits, for each of the four render targets.
    r[D3DRS_COLORWRITEENABLE] = r[D3DRS_COLORWRITEENABLE1] = r[D3DRS_COLORWRITEENABLE2] =
        r[D3DRS_COLORWRITEENABLE3] = 0xF;
    r[D3DRS_BLENDOP] = r[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    r[D3DRS_CCW_STENCILFAIL] = r[D3DRS_CCW_STENCILZFAIL] = r[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    r[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    r[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    r[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    r[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    for (u32 i = 0; i < kMaxTextureStages; ++i) {
        auto& t = s.stage[i];
        // Only stage 0 is active: it multiplies the texture's colour by the current colour and
        // takes alpha from the texture. A stage whose colour operation is D3DTOP_DISABLE ends the
        // chain, so stages 1 and up do nothing until the application sets them.
        t[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set of its own number.
        t[D3DTSS_TEXCOORDINDEX] = i;
    }
    for (auto& smp : s.sampler) {
        smp[D3DSAMP_ADDRESSU] = smp[D3DSAMP_ADDRESSV] = smp[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        smp[D3DSAMP_MAGFILTER] = smp[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        smp[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        smp[D3DSAMP_MAXANISOTROPY] = 1;
    }
    s.view = s.projection = s.world = Identity();
    // The zero matrices of a fresh DeviceState would collapse every coordinate to 0, so each one
    // with a fixed slot starts as identity. The map of other transforms starts empty and
    // GetTransform supplies identity for it.
    for (auto& t : s.texture) t = Identity();
    s.material = {};
    // The light table is filled at full size here, so SetLight, GetLight and LightEnable can index
    // it after a bounds check alone. The default is a white directional light shining along +z,
    // switched off.
    s.lights.assign(kMaxLights, D3DLIGHT9{});
    for (auto& l : s.lights) {
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        l.Direction = {0.0f, 0.0f, 1.0f};
    }
    s.lightOn.assign(kMaxLights, false);
    // A mixed-processing device does not carry the software flag, so it starts in hardware mode
    // until SetSoftwareVertexProcessing switches it.
    s.softwareVertexProcessing = (behavior_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
    // A register is four floats: 256 vertex registers take 1024 floats and 32 pixel registers take
    // 128. The constant setters and getters rely on these sizes.
    s.vsConstants.assign(kVertexShaderConstants * 4, 0.0f);
    s.psConstants.assign(kPixelShaderConstants * 4, 0.0f);
    // The viewport covers the whole back buffer with depth 0 to 1. Without a back buffer it stays
    // all zero.
    if (backBuffer_) s.viewport = {0, 0, backBuffer_->Desc().Width, backBuffer_->Desc().Height, 0.0f, 1.0f};
    state_ = std::move(s);
    palettes_.clear();
    // The target and depth slots take references of their own, on top of what backBuffer_ and
    // autoDepth_ hold. A null autoDepth_ leaves no depth surface bound.
    Rebind(targets_[0], backBuffer_);
    Rebind(depth_, autoDepth_);
    inScene_ = false;
}

HRESULT BaseDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    GFX_ENTER(recorder(), "SetTransform", state);
    if (!matrix) return D3DERR_INVALIDCALL;
    // View is 2, projection 3, texture matrices 16 to 23 and world 256, so state 19 lands in
    // texture[3]. The further world matrices, 257 to 511, are rarely set and go into a map instead
    // of an array. Any other number is refused.
    if (state == D3DTS_VIEW) state_.view = *matrix;
    else if (state == D3DTS_PROJECTION) state_.projection = *matrix;
    else if (state == D3DTS_WORLD) state_.world = *matrix;
    else if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + 8) state_.texture[state - D3DTS_TEXTURE0] = *matrix;
    else if (state > D3DTS_WORLD && state < 512) state_.otherTransforms[state] = *matrix;
    else return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Uses the same ranges as SetTransform; the two chains must be changed together.
HRESULT BaseDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    if (state == D3DTS_VIEW) *matrix = state_.view;
    else if (state == D3DTS_PROJECTION) *matrix = state_.projection;
    else if (state == D3DTS_WORLD) *matrix = state_.world;
    else if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + 8) *matrix = state_.texture[state - D3DTS_TEXTURE0];
    else if (state > D3DTS_WORLD && state < 512) {
        // find is used rather than operator[], which would insert a zero matrix on a mere read. A
        // world matrix that was never set reads as identity.
        auto it = state_.otherTransforms.find(state);
        *matrix = it == state_.otherTransforms.end() ? Identity() : it->second;
    } else {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT BaseDevice::SetMaterial(const D3DMATERIAL9* material) {
    GFX_ENTER(recorder(), "SetMaterial");
    if (!material) return D3DERR_INVALIDCALL;
    state_.material = *material;
    return D3D_OK;
}

HRESULT BaseDevice::GetMaterial(D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    *material = state_.material;
    return D3D_OK;
}

HRESULT BaseDevice::SetLight(u32 index, const D3DLIGHT9* light) {
    GFX_ENTER(recorder(), "SetLight", index);
    if (!light || index >= kMaxLights) return D3DERR_INVALIDCALL;
    // The valid types are point (1), spot (2) and directional (3). Setting a light does not switch
    // it on; LightEnable keeps that flag separately.
    if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
    state_.lights[index] = *light;
    return D3D_OK;
}

HRESULT BaseDevice::GetLight(u32 index, D3DLIGHT9* light) {
    if (!light || index >= kMaxLights) return D3DERR_INVALIDCALL;
    *light = state_.lights[index];
    return D3D_OK;
}

HRESULT BaseDevice::LightEnable(u32 index, i32 enable) {
    GFX_ENTER(recorder(), "LightEnable", index, enable);
    if (index >= kMaxLights) return D3DERR_INVALIDCALL;
    // Any nonzero value counts as on. A light that was never set can be enabled and then uses the
    // default from ResetState.
    state_.lightOn[index] = enable != 0;
    return D3D_OK;
}

HRESULT BaseDevice::SetRenderState(D3DRENDERSTATETYPE state, u32 value) {
    GFX_ENTER(recorder(), "SetRenderState", state, value);
    // Only the index is checked, because it addresses the array. The value is stored as given, so
    // whoever reads a state must cope with values outside its enum.
    if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
    state_.render[state] = value;
    return D3D_OK;
}

HRESULT BaseDevice::GetRenderState(D3DRENDERSTATETYPE state, u32* value) {
    if (!value || state >= kRenderStateCount) return D3DERR_INVALIDCALL;
    *value = state_.render[state];
    return D3D_OK;
}

HRESULT BaseDevice::SetTexture(u32 stage, IDirect3DBaseTexture9* texture) {
    GFX_ENTER(recorder(), "SetTexture", stage, texture);
    if (stage >= kMaxSamplers) return D3DERR_INVALIDCALL;
    // Rebind adds the new reference before it drops the old one, so binding the texture already in
    // the slot cannot destroy it. Null clears the slot.
    Rebind(textures_[stage], texture);
    return D3D_OK;
}

HRESULT BaseDevice::GetTexture(u32 stage, IDirect3DBaseTexture9** texture) {
    if (!texture || stage >= kMaxSamplers) return D3DERR_INVALIDCALL;
    *texture = textures_[stage];
    // The caller receives a reference it must release. An empty slot is a success that returns
    // null.
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT BaseDevice::SetTextureStageState(u32 stage, D3DTEXTURESTAGESTATETYPE type, u32 value) {
    GFX_ENTER(recorder(), "SetTextureStageState", stage, type, value);
    // Both indices address the nested array directly, so both must be in range before the write.
    if (stage >= kMaxTextureStages || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
    state_.stage[stage][type] = value;
    return D3D_OK;
}

HRESULT BaseDevice::GetTextureStageState(u32 stage, D3DTEXTURESTAGESTATETYPE type, u32* value) {
    if (!value || stage >= kMaxTextureStages || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
    *value = state_.stage[stage][type];
    return D3D_OK;
}

HRESULT BaseDevice::SetSamplerState(u32 sampler, D3DSAMPLERSTATETYPE type, u32 value) {
    GFX_ENTER(recorder(), "SetSamplerState", sampler, type, value);
    // Sampler state types start at 1, so type 0 names no state and is refused.
    if (sampler >= kMaxSamplers || type >= kSamplerStateCount || type == 0) return D3DERR_INVALIDCALL;
    state_.sampler[sampler][type] = value;
    return D3D_OK;
}

HRESULT BaseDevice::GetSamplerState(u32 sampler, D3DSAMPLERSTATETYPE type, u32* value) {
    if (!value || sampler >= kMaxSamplers || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    *value = state_.sampler[sampler][type];
    return D3D_OK;
}

HRESULT BaseDevice::SetPaletteEntries(u32 paletteNumber, const PALETTEENTRY* entries) {
    GFX_ENTER(recorder(), "SetPaletteEntries", paletteNumber);
    if (!entries || paletteNumber > 0xFFFF) return D3DERR_INVALIDCALL;
    // operator[] creates the palette on first use and a later call overwrites it. The caller must
    // supply 256 entries, since the count is not passed.
    std::copy(entries, entries + 256, palettes_[paletteNumber].begin());
    return D3D_OK;
}

HRESULT BaseDevice::GetPaletteEntries(u32 paletteNumber, PALETTEENTRY* entries) {
    auto it = palettes_.find(paletteNumber);
    // A palette exists only after SetPaletteEntries has filled it; asking for another fails and
    // leaves the output untouched.
    if (!entries || it == palettes_.end()) return D3DERR_INVALIDCALL;
    std::copy(it->second.begin(), it->second.end(), entries);
    return D3D_OK;
}

HRESULT BaseDevice::SetCurrentTexturePalette(u32 paletteNumber) {
    GFX_ENTER(recorder(), "SetCurrentTexturePalette", paletteNumber);
    // The entries must be set before the palette can be selected. Since ResetState clears the
    // palettes, they must be set again after it too.
    if (!palettes_.count(paletteNumber)) return D3DERR_INVALIDCALL;
    state_.currentPalette = paletteNumber;
    return D3D_OK;
}

HRESULT BaseDevice::GetCurrentTexturePalette(u32* paletteNumber) {
    if (!paletteNumber) return D3DERR_INVALIDCALL;
    *paletteNumber = state_.currentPalette;
    return D3D_OK;
}

HRESULT BaseDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration) {
    GFX_ENTER(recorder(), "CreateVertexDeclaration", elements);
    if (!declaration) return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    if (!elements) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> list;
    for (u32 i = 0;; ++i) {
        // The limit is tested before the element is read, so a list without its end marker is read
        // for at most kMaxVertexElements entries. The marker counts towards that limit.
        if (i >= kMaxVertexElements) return D3DERR_INVALIDCALL;  // no end marker
        const D3DVERTEXELEMENT9& e = elements[i];
        list.push_back(e);
        // The marker is stored with the list, and it must be recognised before the range check
        // below, which would refuse its stream number 0xFF.
        if (e.Stream == 0xFF) break;
        if (e.Stream >= kMaxStreams || e.Type >= D3DDECLTYPE_UNUSED || e.Usage > D3DDECLUSAGE_SAMPLE) {
            return D3DERR_INVALIDCALL;
        }
    }
    *declaration = new CpuVertexDeclaration(std::move(list));
    return D3D_OK;
}

HRESULT BaseDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    GFX_ENTER(recorder(), "SetVertexDeclaration", declaration);
    // The cast accepts only declarations of this layer's own class. It also gives null for a null
    // argument, so the next line tells unbinding from a foreign object.
    auto* d = dynamic_cast<CpuVertexDeclaration*>(declaration);
    if (declaration && !d) return D3DERR_INVALIDCALL;
    Rebind(declaration_, d);
    // A declaration and an FVF code are two ways to describe the same vertices, so setting one
    // clears the other. This also happens when the declaration is null.
    state_.fvf = 0;
    return D3D_OK;
}

HRESULT BaseDevice::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
    if (!declaration) return D3DERR_INVALIDCALL;
    *declaration = declaration_;
    if (declaration_) declaration_->AddRef();
    return D3D_OK;
}

HRESULT BaseDevice::SetFVF(u32 fvf) {
    GFX_ENTER(recorder(), "SetFVF", fvf);
    state_.fvf = fvf;
    // The counterpart of SetVertexDeclaration: the FVF code takes over and the declaration loses
    // its reference. The template argument is spelled out because T cannot be deduced from
    // nullptr.
    Rebind<CpuVertexDeclaration>(declaration_, nullptr);
    return D3D_OK;
}

HRESULT BaseDevice::GetFVF(u32* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = state_.fvf;
    return D3D_OK;
}

HRESULT BaseDevice::CreateVertexShader(const void* code, u32 size, IDirect3DVertexShader9** shader) {
    GFX_ENTER(recorder(), "CreateVertexShader", size);
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    // Shader code is program text of the backend's shading language, of any length.
    if (!code || size == 0) return D3DERR_INVALIDCALL;
    *shader = new CpuVertexShader(code, size);
    return D3D_OK;
}

HRESULT BaseDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
    GFX_ENTER(recorder(), "SetVertexShader", shader);
    auto* s = dynamic_cast<CpuVertexShader*>(shader);
    // Null is accepted and unbinds the shader; a non-null object of another class is refused with
    // the old binding kept.
    if (shader && !s) return D3DERR_INVALIDCALL;
    Rebind(vertexShader_, s);
    return D3D_OK;
}

HRESULT BaseDevice::GetVertexShader(IDirect3DVertexShader9** shader) {
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = vertexShader_;
    if (vertexShader_) vertexShader_->AddRef();
    return D3D_OK;
}

HRESULT BaseDevice::SetVertexShaderConstantF(u32 start, const f32* data, u32 count4) {
    GFX_ENTER(recorder(), "SetVertexShaderConstantF", start, count4);
    // Counts are in registers, and the sum is made in 64 bits: in 32 bits, start 0xFFFFFFFF with
    // count 2 would wrap to 1 and pass. Start 254 with count 2 is the last pair that fits.
    if (!data || static_cast<u64>(start) + count4 > kVertexShaderConstants) return D3DERR_INVALIDCALL;
    // Register numbers become float offsets by multiplying by 4: start 10 with count 2 writes
    // floats 40 to 47.
    std::copy(data, data + static_cast<size_t>(count4) * 4, state_.vsConstants.begin() + start * 4);
    // The hook runs after the copy, so a backend reading State() sees the new values. An empty
    // range succeeds without a call; false marks vertex constants.
    if (count4) BackendConstantsChanged(false, start, count4);
    return D3D_OK;
}

HRESULT BaseDevice::GetVertexShaderConstantF(u32 start, f32* data, u32 count4) {
    if (!data || static_cast<u64>(start) + count4 > kVertexShaderConstants) return D3DERR_INVALIDCALL;
    std::copy_n(state_.vsConstants.begin() + start * 4, static_cast<size_t>(count4) * 4, data);
    return D3D_OK;
}

HRESULT BaseDevice::CreatePixelShader(const void* code, u32 size, IDirect3DPixelShader9** shader) {
    GFX_ENTER(recorder(), "CreatePixelShader", size);
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    if (!code || size == 0) return D3DERR_INVALIDCALL;
    // A profile whose pixel shader version is 0 has no pixel shaders, so creation fails here
    // instead of at a draw.
    if (D3DSHADER_VERSION_MAJOR(caps_.PixelShaderVersion) == 0) return D3DERR_INVALIDCALL;
    *shader = new CpuPixelShader(code, size);
    return D3D_OK;
}

HRESULT BaseDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
    GFX_ENTER(recorder(), "SetPixelShader", shader);
    auto* s = dynamic_cast<CpuPixelShader*>(shader);
    if (shader && !s) return D3DERR_INVALIDCALL;
    Rebind(pixelShader_, s);
    return D3D_OK;
}

HRESULT BaseDevice::GetPixelShader(IDirect3DPixelShader9** shader) {
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = pixelShader_;
    if (pixelShader_) pixelShader_->AddRef();
    return D3D_OK;
}

HRESULT BaseDevice::SetPixelShaderConstantF(u32 start, const f32* data, u32 count4) {
    GFX_ENTER(recorder(), "SetPixelShaderConstantF", start, count4);
    // The same check as for vertex constants against the smaller limit of 32: start 30 with count
    // 2 passes, with count 3 it fails.
    if (!data || static_cast<u64>(start) + count4 > kPixelShaderConstants) return D3DERR_INVALIDCALL;
    std::copy(data, data + static_cast<size_t>(count4) * 4, state_.psConstants.begin() + start * 4);
    // The first argument, true, tells the backend that these are pixel constants.
    if (count4) BackendConstantsChanged(true, start, count4);
    return D3D_OK;
}

HRESULT BaseDevice::GetPixelShaderConstantF(u32 start, f32* data, u32 count4) {
    if (!data || static_cast<u64>(start) + count4 > kPixelShaderConstants) return D3DERR_INVALIDCALL;
    std::copy_n(state_.psConstants.begin() + start * 4, static_cast<size_t>(count4) * 4, data);
    return D3D_OK;
}

HRESULT BaseDevice::SetSoftwareVertexProcessing(i32 software) {
    GFX_ENTER(recorder(), "SetSoftwareVertexProcessing", software);
    // Only a mixed-processing device may switch.
    if (!(behavior_ & D3DCREATE_MIXED_VERTEXPROCESSING)) {
        bool fixedSoftware = (behavior_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
        // Asking for the mode the device already has succeeds, so a software device accepts any
        // nonzero value and refuses 0. The stored flag needs no update, as ResetState set it from
        // the same behaviour bits.
        return (software != 0) == fixedSoftware ? D3D_OK : D3DERR_INVALIDCALL;
    }
    state_.softwareVertexProcessing = software != 0;
    return D3D_OK;
}

i32 BaseDevice::GetSoftwareVertexProcessing() { return state_.softwareVertexProcessing ? 1 : 0; }

HRESULT BaseDevice::SetStreamSource(u32 stream, IDirect3DVertexBuffer9* buffer, u32 offset, u32 stride) {
    GFX_ENTER(recorder(), "SetStreamSource", stream, buffer, offset, stride);
    auto* b = dynamic_cast<CpuVertexBuffer*>(buffer);
    if (stream >= kMaxStreams || (buffer && !b)) return D3DERR_INVALIDCALL;
    // An offset equal to the buffer's size is still accepted; only one past it fails. With no
    // buffer there is nothing to measure against, so any offset is stored.
    if (b && offset > b->Store().Size()) return D3DERR_INVALIDCALL;
    // All checks come before this point, so a refused call leaves the stream's buffer, offset and
    // stride as they were.
    Rebind(streams_[stream].buffer, b);
    streams_[stream].offset = offset;
    streams_[stream].stride = stride;
    return D3D_OK;
}

HRESULT BaseDevice::GetStreamSource(u32 stream, IDirect3DVertexBuffer9** buffer, u32* offset, u32* stride) {
    // All three outputs are required, and nothing is written or referenced unless all are given.
    if (stream >= kMaxStreams || !buffer || !offset || !stride) return D3DERR_INVALIDCALL;
    *buffer = streams_[stream].buffer;
    if (*buffer) (*buffer)->AddRef();
    *offset = streams_[stream].offset;
    *stride = streams_[stream].stride;
    return D3D_OK;
}

HRESULT BaseDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
    GFX_ENTER(recorder(), "SetIndices", buffer);
    auto* b = dynamic_cast<CpuIndexBuffer*>(buffer);
    if (buffer && !b) return D3DERR_INVALIDCALL;
    // The device holds the buffer with a reference of its own, not one the
    // application's count shows: releasing a bound buffer takes its count to 0.
    RebindInternal(indices_, b);
    return D3D_OK;
}

HRESULT BaseDevice::GetIndices(IDirect3DIndexBuffer9** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = indices_;
    // The caller gets an ordinary reference to release, separate from the internal one that
    // SetIndices took.
    if (indices_) indices_->AddRef();
    return D3D_OK;
}

}  // namespace Gfx
