/*
 * Puts the device into the state for plain 2D drawing, setting up the fixed-function stages and
 * the matching pixel shader side by side. Fog and lighting pass through the render state cache,
 * while texture, stage and sampler states go straight to the device.
 */
#include "graphics/plain_state.h"

#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/render_flags.h"
#include "graphics/shader_keys.h"
#include "graphics/shader_select.h"
#include "graphics/texture.h"

namespace Render {

namespace {
// "gouraud": the vertex colour as it is; "tex_gouraudalpha_rgb": the texture
// times the vertex colour (doubled), its alpha times the vertex alpha.
constexpr PixelShaderKey kPlainUntextured = ShaderKey(0, 0, 0, 0);
constexpr PixelShaderKey kPlainTextured = ShaderKey(41, 0, 0, 0);
}  // namespace

void SetPlainState(const Texture* texture) {
    IDirect3DDevice9* device = Device::device;
    if (!device) return;
    // This clears the fog switch too, so later SetRenderFlags calls keep fog off until SetFog is
    // called.
    FogOff();
    SetRenderState(D3DRS_LIGHTING, 0);
    // A Texture without a device texture inside is drawn as if none had been given.
    IDirect3DBaseTexture9* bound = texture ? texture->texture : nullptr;
    device->SetTexture(0, bound);
    if (bound) {
        // Doubling makes a vertex colour of 128 leave the texture nearly as it is: 2 * 128 / 255
        // is about 1. With plain modulate it takes 255.
        device->SetTextureStageState(0, D3DTSS_COLOROP, Dx::modulate2x.Get() ? D3DTOP_MODULATE2X : D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        SelectPixelShader(kPlainTextured);
    } else {
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        SelectPixelShader(kPlainUntextured);
    }
    // Disabling stage 1 ends the chain, so stages left over from an earlier draw do not alter the
    // result.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void CommitState() {}

void SetCamera(f32 left, f32 right, f32 top, f32 bottom, f32 nearZ, f32 farZ, bool wide) {
    SetOrtho(left, right, top, bottom, nearZ, farZ, wide);
}

}  // namespace Render
