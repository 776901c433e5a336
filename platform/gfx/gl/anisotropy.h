// Whether the OpenGL backend uses anisotropic filtering on this context.
// A software rasteriser (Mesa's llvmpipe and softpipe) samples an
// anisotropic footprint on its slow path: a race frame at 640 x 480 takes
// seconds instead of milliseconds there, so on such a renderer the filters
// fall back to trilinear. VELKOR_GL_ANISO=1 keeps anisotropic filtering
// wherever the context offers it, VELKOR_GL_ANISO=0 turns it off everywhere.
#pragma once

namespace Gfx::Gl {

// renderer: the context's GL_RENDERER text (null counts as a card).
bool AnisotropyWanted(const char* renderer);

}  // namespace Gfx::Gl
