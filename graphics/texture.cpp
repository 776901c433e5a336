/*
 * Wraps a Direct3D texture in an object from the main memory context, answers for its size and
 * sets its palette again after a device reset. Both size getters fall back on LevelSize and turn
 * its failure into 0.
 */
#include "graphics/texture.h"

#include <new>

#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/shader_select.h"

void Texture::OnDeviceReset() {
    if (paletteEntries && Device::device) {
        Device::device->SetPaletteEntries(paletteNumber, paletteEntries);
    }
}

Texture* Texture::WrapDeviceTexture(IDirect3DTexture9* texture, i32 flags) {
    void* memory = Mem::MainContext().AllocRaw(sizeof(Texture));
    if (!memory) return nullptr;
    // The member initialisers leave the source size at 0, so GetWidth and GetHeight report level 0
    // for a wrapped texture even with useSource.
    Texture* t = new (memory) Texture();
    t->texture = texture;
    t->flags = flags;
    return t;
}

bool Texture::LevelSize(u32* width, u32* height) const {
    if (!texture) return false;
    D3DSURFACE_DESC desc{};
    // Starts as a failure so that a type other than cube or 2D returns false with the outputs
    // untouched.
    HRESULT hr = D3DERR_INVALIDCALL;
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE) {
        hr = static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc);
    } else if (texture->GetType() == D3DRTYPE_TEXTURE) {
        hr = static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
    }
    if (FAILED(hr)) return false;
    *width = desc.Width;
    *height = desc.Height;
    return true;
}

i32 Texture::GetWidth(bool useSource) const {
    // A 512 wide source kept at 256 gives 512 here and 256 without useSource.
    if (useSource && sourceWidth > 0) return sourceWidth;
    u32 w = 0, h = 0;
    return LevelSize(&w, &h) ? i32(w) : 0;
}

i32 Texture::GetHeight(bool useSource) const {
    if (useSource && sourceHeight > 0) return sourceHeight;
    u32 w = 0, h = 0;
    return LevelSize(&w, &h) ? i32(h) : 0;
}

u32 Texture::MakeCreateFlags(u32* out, u32 kind, bool dynamic, bool points) {
    u32 usage = Dx::modulate2x.Get() ? D3DUSAGE_WRITEONLY : 0;
    if (Render::NeedsSoftwareVertexProcessing(kind)) usage |= D3DUSAGE_SOFTWAREPROCESSING;
    if (dynamic) usage |= D3DUSAGE_DYNAMIC;
    if (points) usage |= D3DUSAGE_POINTS;
    *out = usage;
    return usage;
}
