/*
 * Defines the tunable variables for video mode and device, each built from a settings path, a
 * default and, for numbers, a lowest and highest value. The mode variables are local to this file,
 * so other code names them through two sets of references, one for the requested mode and one for
 * the mode in force; the device switches are exported directly. Nothing here copies a request into
 * its twin: both merely start from equal defaults.
 */
#include "graphics/device_vars.h"

namespace {

// Position in this list is the stored value, so it must stay in step with the header's constants:
// "special" sits at 17 (kSpecial) and "q1" at 18 (kQuality1), which puts "q8" at 25. Inserting a
// name earlier would shift them.
const char* const kMultisampleNames[] = {
    "0;none", "1",  "2",  "3",  "4",  "5",       "6",  "7",  "8",  "9",  "10", "11", "12", "13",
    "14",     "15", "16", "special", "q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8", nullptr};

// Registration order is the settings file's order: each requested variable
// with its current twin.
TweakInt g_width("vmode/width", 640, 32, 4096);
TweakInt g_currentWidth("vmode/current/width", 640, 32, 4096);
TweakInt g_height("vmode/height", 480, 32, 4096);
TweakInt g_currentHeight("vmode/current/height", 480, 32, 4096);
TweakInt g_colorBits("vmode/color_bits", 24, 15, 24);
TweakInt g_currentColorBits("vmode/current/color_bits", 24, 15, 24);
TweakInt g_alphaBits("vmode/alpha_bits", 8, 0, 8);
TweakInt g_currentAlphaBits("vmode/current/alpha_bits", 8, 0, 8);
TweakInt g_depthBits("vmode/depth_bits", 24, 15, 32);
TweakInt g_currentDepthBits("vmode/current/depth_bits", 24, 15, 32);
TweakInt g_stencilBits("vmode/stencil_bits", 8, 0, 8);
TweakInt g_currentStencilBits("vmode/current/stencil_bits", 8, 0, 8);
TweakBool g_windowed("vmode/windowed", false);
TweakBool g_currentWindowed("vmode/current/windowed", false);
TweakBool g_widescreen("vmode/widescreen", false);
TweakBool g_currentWidescreen("vmode/current/widescreen", false);
TweakEnum g_multisamples("vmode/multisamples", 0, kMultisampleNames);
TweakEnum g_currentMultisamples("vmode/current/multisamples", 0, kMultisampleNames);

}  // namespace

namespace Vmode {

// The references bind by position, in ModeVars' member order rather than the registration order
// above. Six neighbours share the type TweakInt, so swapping two still compiles. The const fixes
// the bindings only; the variables stay writable through them.
const ModeVars requested{g_width,     g_height,      g_colorBits, g_alphaBits,   g_depthBits,
                         g_stencilBits, g_windowed,  g_widescreen, g_multisamples};
// Must list only the current twins: a requested variable here would compile and make the two sets
// share it.
const ModeVars current{g_currentWidth,       g_currentHeight,    g_currentColorBits,
                       g_currentAlphaBits,   g_currentDepthBits, g_currentStencilBits,
                       g_currentWindowed,    g_currentWidescreen, g_currentMultisamples};
TweakFloat triplehead("vmode/triplehead", 1.0f, 0.1f, 10.0f);

}  // namespace Vmode

namespace Dx {

TweakInt adapter("dx/adapter", 0, 0, 42);
TweakBool refrast("dx/refrast", false);
TweakBool hardwareTnl("dx/hardware_tnl", true);
TweakBool pureDevice("dx/pure_device", true);
TweakBool vertexShader("dx/vertex_shader", true);
TweakBool pixelShader("dx/pixel_shader", true);
TweakBool fixedFunction("dx/fixed_function", true);
TweakBool colorWriteEnable("dx/color_write_enable", true);
TweakBool cubemap("dx/cubemap", true);
TweakBool cubeMipmap("dx/cubemipmap", true);
TweakBool nonPow2Conditional("dx/non_pow2_conditional", false);
TweakBool lockableBackbuffer("dx/lockable_backbuffer", false);
TweakBool noSwapcopyAlpha("dx/no_swapcopy_alpha", false);
TweakBool brokenSpecular("dx/broken_specular", false);
TweakBool modulate2x("dx/modulate_2x", true);
TweakBool detailAnisotropy("dx/detail_anisotropy", true);
TweakBool stencilIncr("dx/stencil_incr", true);
TweakBool stencilDecr("dx/stencil_decr", true);
TweakBool stencilIncrSat("dx/stencil_incrsat", true);
TweakBool stencilDecrSat("dx/stencil_decrsat", true);
TweakBool gouraudAlpha("dx/gouraud_alpha", true);
TweakBool videos("dx/videos", true);
TweakBool noMipbias("dx/no_mipbias", false);
TweakBool noMaxMiplevel("dx/no_maxmiplevel", false);
TweakBool noCustomZbuffer("dx/no_custom_zbuffer", false);
TweakBool noRenderReflect("dx/no_render_reflect", false);
TweakBool noZMasks("dx/no_z_masks", false);
// The default equals the upper bound, so a setting can only lower it.
TweakInt multitexture("dx/multitexture", 4, 1, 4);
TweakInt maxVmem("dx/max_vmem", 256, 1, 256);
TweakInt refreshRate("dx/refresh_rate", 0, 0, 256);
TweakBool tripleBuffer("dx/triplebuffer", false);
TweakBool retraceSync("dx/retracesync", false);

}  // namespace Dx
