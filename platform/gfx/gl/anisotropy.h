// Whether the OpenGL backend uses anisotropic filtering on this context.
// A software rasteriser (Mesa's llvmpipe and softpipe) samples an
// anisotropic footprint on its slow path: a race frame at 640 x 480 takes
// seconds instead of milliseconds there, so on such a renderer the filters
// fall back to trilinear. VELKOR_GL_ANISO=1 keeps anisotropic filtering
// wherever the context offers it, VELKOR_GL_ANISO=0 turns it off everywhere.
#pragma once

namespace Gfx::Gl {

// Whether the GL renderer text names a driver that rasterises on the CPU
// (Mesa's llvmpipe, softpipe, swrast). llvmpipe's anisotropic sampler scans
// the whole footprint of a pixel at the level its shorter axis picks, however
// long and thin the footprint is, so scenery seen almost edge-on costs
// thousands of texel reads a pixel (an edge-on floor took 55 s instead of
// 0.7 s at four-times anisotropy, full mip chain or none).
bool IsSoftwareRasteriser(const char* renderer);

// renderer: the context's GL_RENDERER text (null counts as a card). The
// adapter reports no anisotropic filtering and the device sends none where
// this answers false.
bool AnisotropyWanted(const char* renderer);

}  // namespace Gfx::Gl
