#include "platform/gfx/warm_up.h"

#include "platform/gfx/gl/gl_device.h"

namespace Gfx {

HRESULT PrepareCurrentState(IDirect3DDevice9* device, D3DPRIMITIVETYPE type) {
    if (!device) return D3DERR_INVALIDCALL;
    auto* gl = dynamic_cast<Gl::GlDevice*>(device);
    if (!gl) return D3D_OK;  // a backend without programs has nothing to make
    const int ready = gl->PrepareCurrentProgram(type);
    if (ready == 0) return D3DERR_INVALIDCALL;
    return ready > 0 ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

}  // namespace Gfx
