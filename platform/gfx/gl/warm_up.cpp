#include "platform/gfx/warm_up.h"

#include "platform/gfx/gl/gl_device.h"

namespace Gfx {

HRESULT PrepareCurrentState(IDirect3DDevice9* device) {
    if (!device) return D3DERR_INVALIDCALL;
    auto* gl = dynamic_cast<Gl::GlDevice*>(device);
    if (!gl) return D3D_OK;  // a backend without programs has nothing to make
    Gl::FixedFunctionKey key;
    if (!gl->CurrentFixedFunctionKey(&key)) return D3DERR_INVALIDCALL;
    return gl->PrepareProgram(key) ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

}  // namespace Gfx
