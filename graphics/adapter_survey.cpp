// The adapter survey at graphics start-up and the adapter report it writes.
#include <cstdio>

#include "core/shell/app.h"
#include "core/shell/log.h"
#include "graphics/adapters.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/device_vars.h"
#include "graphics/texture_settings.h"
#include "graphics/tweak_limits.h"

namespace Device {

namespace {

// One row of a name table for LogFlags. The bit must be a mask of a single flag: LogFlags tests
// for any overlap, so a row that covered several bits would print its name when just one of them
// is set.
struct FlagName {
    u32 bit;
    const char* name;
};

// One heading line, then one line per set flag; bits without a name are shown
// by value so that nothing the card says is lost.
void LogFlags(const char* heading, u32 value, const FlagName* names, size_t count) {
    Log::Printf("\n %s:\n", heading);
    // Gathers the bits of every row, set or not, so that what the table cannot name is left over
    // at the end. With kCaps, whose one row is 0x00020000, a value of 0x00020001 prints
    // READ_SCANLINE and then 0x00000001.
    u32 named = 0;
    for (size_t i = 0; i < count; ++i) {
        named |= names[i].bit;
        if (value & names[i].bit) Log::Printf("  %s\n", names[i].name);
    }
    // The leftovers go out as one combined hex value, not bit by bit. A value of 0 prints nothing
    // below its heading, which is how a card without any of these capabilities looks in the
    // report.
    if (value & ~named) Log::Printf("  0x%08X\n", value & ~named);
}

// Takes the row count from the array type, so a row added to a table is picked up without a count
// to keep in step. It binds only to real arrays; a pointer to rows needs the form with an explicit
// count.
template <size_t N>
void LogFlags(const char* heading, u32 value, const FlagName (&names)[N]) {
    // Four arguments select the plain function above, since this template takes three, so the call
    // does not come back here.
    LogFlags(heading, value, names, N);
}

// Also serves as a stand-by pointer for fields that have no name table: LogAdapterCaps passes it
// with a count of 0, and then none of its rows is read.
const FlagName kCaps[] = {{D3DCAPS_READ_SCANLINE, "READ_SCANLINE"}};
const FlagName kCaps2[] = {{D3DCAPS2_FULLSCREENGAMMA, "FULLSCREENGAMMA"},
                           {D3DCAPS2_CANCALIBRATEGAMMA, "CANCALIBRATEGAMMA"},
                           {D3DCAPS2_CANMANAGERESOURCE, "CANMANAGERESOURCE"},
                           {D3DCAPS2_DYNAMICTEXTURES, "DYNAMICTEXTURES"},
                           {D3DCAPS2_CANAUTOGENMIPMAP, "CANAUTOGENMIPMAP"}};
const FlagName kCaps3[] = {{D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD, "ALPHA_FULLSCREEN_FLIP_OR_DISCARD"},
                           {D3DCAPS3_LINEAR_TO_SRGB_PRESENTATION, "LINEAR_TO_SRGB_PRESENTATION"},
                           {D3DCAPS3_COPY_TO_VIDMEM, "COPY_TO_VIDMEM"},
                           {D3DCAPS3_COPY_TO_SYSTEMMEM, "COPY_TO_SYSTEMMEM"}};
// A row for D3DPRESENT_INTERVAL_DEFAULT would never print: its value is 0, and a zero mask cannot
// pass the bit test in LogFlags.
const FlagName kIntervals[] = {{D3DPRESENT_INTERVAL_ONE, "INTERVAL_ONE"},
                               {D3DPRESENT_INTERVAL_TWO, "INTERVAL_TWO"},
                               {D3DPRESENT_INTERVAL_THREE, "INTERVAL_THREE"},
                               {D3DPRESENT_INTERVAL_FOUR, "INTERVAL_FOUR"},
                               {D3DPRESENT_INTERVAL_IMMEDIATE, "INTERVAL_IMMEDIATE"}};
// Names come out in row order, so moving rows changes only the order of the report. A bit without
// a row, such as D3DDEVCAPS_TEXTURENONLOCALVIDMEM (0x1000), is shown as 0x00001000 after the
// names.
const FlagName kDevCaps[] = {{D3DDEVCAPS_EXECUTESYSTEMMEMORY, "EXECUTESYSTEMMEMORY"},
                             {D3DDEVCAPS_TLVERTEXSYSTEMMEMORY, "TLVERTEXSYSTEMMEMORY"},
                             {D3DDEVCAPS_TLVERTEXVIDEOMEMORY, "TLVERTEXVIDEOMEMORY"},
                             {D3DDEVCAPS_TEXTURESYSTEMMEMORY, "TEXTURESYSTEMMEMORY"},
                             {D3DDEVCAPS_TEXTUREVIDEOMEMORY, "TEXTUREVIDEOMEMORY"},
                             {D3DDEVCAPS_DRAWPRIMTLVERTEX, "DRAWPRIMTLVERTEX"},
                             {D3DDEVCAPS_CANRENDERAFTERFLIP, "CANRENDERAFTERFLIP"},
                             {D3DDEVCAPS_DRAWPRIMITIVES2, "DRAWPRIMITIVES2"},
                             {D3DDEVCAPS_DRAWPRIMITIVES2EX, "DRAWPRIMITIVES2EX"},
                             {D3DDEVCAPS_HWTRANSFORMANDLIGHT, "HWTRANSFORMANDLIGHT"},
                             {D3DDEVCAPS_HWRASTERIZATION, "HWRASTERIZATION"},
                             {D3DDEVCAPS_PUREDEVICE, "PUREDEVICE"}};
const FlagName kMiscCaps[] = {{D3DPMISCCAPS_MASKZ, "MASKZ"},
                              {D3DPMISCCAPS_CULLNONE, "CULLNONE"},
                              {D3DPMISCCAPS_CULLCW, "CULLCW"},
                              {D3DPMISCCAPS_CULLCCW, "CULLCCW"},
                              {D3DPMISCCAPS_COLORWRITEENABLE, "COLORWRITEENABLE"},
                              {D3DPMISCCAPS_CLIPTLVERTS, "CLIPTLVERTS"},
                              {D3DPMISCCAPS_BLENDOP, "BLENDOP"},
                              {D3DPMISCCAPS_SEPARATEALPHABLEND, "SEPARATEALPHABLEND"}};
const FlagName kRasterCaps[] = {{D3DPRASTERCAPS_DITHER, "DITHER"},
                                {D3DPRASTERCAPS_ZTEST, "ZTEST"},
                                {D3DPRASTERCAPS_FOGVERTEX, "FOGVERTEX"},
                                {D3DPRASTERCAPS_FOGTABLE, "FOGTABLE"},
                                {D3DPRASTERCAPS_MIPMAPLODBIAS, "MIPMAPLODBIAS"},
                                {D3DPRASTERCAPS_FOGRANGE, "FOGRANGE"},
                                {D3DPRASTERCAPS_ANISOTROPY, "ANISOTROPY"},
                                {D3DPRASTERCAPS_WFOG, "WFOG"},
                                {D3DPRASTERCAPS_ZFOG, "ZFOG"},
                                {D3DPRASTERCAPS_SCISSORTEST, "SCISSORTEST"},
                                {D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS, "SLOPESCALEDEPTHBIAS"},
                                {D3DPRASTERCAPS_DEPTHBIAS, "DEPTHBIAS"}};
// The compare, blend, filter and address fields share one printer each.
const FlagName kCmpCaps[] = {{D3DPCMPCAPS_NEVER, "NEVER"},       {D3DPCMPCAPS_LESS, "LESS"},
                             {D3DPCMPCAPS_EQUAL, "EQUAL"},       {D3DPCMPCAPS_LESSEQUAL, "LESSEQUAL"},
                             {D3DPCMPCAPS_GREATER, "GREATER"},   {D3DPCMPCAPS_NOTEQUAL, "NOTEQUAL"},
                             {D3DPCMPCAPS_GREATEREQUAL, "GREATEREQUAL"}, {D3DPCMPCAPS_ALWAYS, "ALWAYS"}};
const FlagName kBlendCaps[] = {{D3DPBLENDCAPS_ZERO, "ZERO"},
                               {D3DPBLENDCAPS_ONE, "ONE"},
                               {D3DPBLENDCAPS_SRCCOLOR, "SRCCOLOR"},
                               {D3DPBLENDCAPS_INVSRCCOLOR, "INVSRCCOLOR"},
                               {D3DPBLENDCAPS_SRCALPHA, "SRCALPHA"},
                               {D3DPBLENDCAPS_INVSRCALPHA, "INVSRCALPHA"},
                               {D3DPBLENDCAPS_DESTALPHA, "DESTALPHA"},
                               {D3DPBLENDCAPS_INVDESTALPHA, "INVDESTALPHA"},
                               {D3DPBLENDCAPS_DESTCOLOR, "DESTCOLOR"},
                               {D3DPBLENDCAPS_INVDESTCOLOR, "INVDESTCOLOR"},
                               {D3DPBLENDCAPS_SRCALPHASAT, "SRCALPHASAT"},
                               {D3DPBLENDCAPS_BOTHSRCALPHA, "BOTHSRCALPHA"},
                               {D3DPBLENDCAPS_BOTHINVSRCALPHA, "BOTHINVSRCALPHA"},
                               {D3DPBLENDCAPS_BLENDFACTOR, "BLENDFACTOR"}};
const FlagName kShadeCaps[] = {{D3DPSHADECAPS_COLORGOURAUDRGB, "COLORGOURAUDRGB"},
                               {D3DPSHADECAPS_SPECULARGOURAUDRGB, "SPECULARGOURAUDRGB"},
                               {D3DPSHADECAPS_ALPHAGOURAUDBLEND, "ALPHAGOURAUDBLEND"},
                               {D3DPSHADECAPS_FOGGOURAUD, "FOGGOURAUD"}};
const FlagName kTextureCaps[] = {{D3DPTEXTURECAPS_PERSPECTIVE, "PERSPECTIVE"},
                                 {D3DPTEXTURECAPS_POW2, "POW2"},
                                 {D3DPTEXTURECAPS_ALPHA, "ALPHA"},
                                 {D3DPTEXTURECAPS_SQUAREONLY, "SQUAREONLY"},
                                 {D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE, "TEXREPEATNOTSCALEDBYSIZE"},
                                 {D3DPTEXTURECAPS_ALPHAPALETTE, "ALPHAPALETTE"},
                                 {D3DPTEXTURECAPS_NONPOW2CONDITIONAL, "NONPOW2CONDITIONAL"},
                                 {D3DPTEXTURECAPS_PROJECTED, "PROJECTED"},
                                 {D3DPTEXTURECAPS_CUBEMAP, "CUBEMAP"},
                                 {D3DPTEXTURECAPS_VOLUMEMAP, "VOLUMEMAP"},
                                 {D3DPTEXTURECAPS_MIPMAP, "MIPMAP"},
                                 {D3DPTEXTURECAPS_MIPVOLUMEMAP, "MIPVOLUMEMAP"},
                                 {D3DPTEXTURECAPS_MIPCUBEMAP, "MIPCUBEMAP"},
                                 {D3DPTEXTURECAPS_CUBEMAP_POW2, "CUBEMAP_POW2"}};
// Read for five fields: the texture, cube texture, volume texture, StretchRect and vertex texture
// filters. A row changed here changes all five lists in the report.
const FlagName kFilterCaps[] = {{D3DPTFILTERCAPS_MINFPOINT, "MINFPOINT"},
                                {D3DPTFILTERCAPS_MINFLINEAR, "MINFLINEAR"},
                                {D3DPTFILTERCAPS_MINFANISOTROPIC, "MINFANISOTROPIC"},
                                {D3DPTFILTERCAPS_MIPFPOINT, "MIPFPOINT"},
                                {D3DPTFILTERCAPS_MIPFLINEAR, "MIPFLINEAR"},
                                {D3DPTFILTERCAPS_MAGFPOINT, "MAGFPOINT"},
                                {D3DPTFILTERCAPS_MAGFLINEAR, "MAGFLINEAR"},
                                {D3DPTFILTERCAPS_MAGFANISOTROPIC, "MAGFANISOTROPIC"}};
const FlagName kAddressCaps[] = {{D3DPTADDRESSCAPS_WRAP, "WRAP"},     {D3DPTADDRESSCAPS_MIRROR, "MIRROR"},
                                 {D3DPTADDRESSCAPS_CLAMP, "CLAMP"},   {D3DPTADDRESSCAPS_BORDER, "BORDER"},
                                 {D3DPTADDRESSCAPS_INDEPENDENTUV, "INDEPENDENTUV"},
                                 {D3DPTADDRESSCAPS_MIRRORONCE, "MIRRORONCE"}};
const FlagName kStencilCaps[] = {{D3DSTENCILCAPS_KEEP, "KEEP"},       {D3DSTENCILCAPS_ZERO, "ZERO"},
                                 {D3DSTENCILCAPS_REPLACE, "REPLACE"}, {D3DSTENCILCAPS_INCRSAT, "INCRSAT"},
                                 {D3DSTENCILCAPS_DECRSAT, "DECRSAT"}, {D3DSTENCILCAPS_INVERT, "INVERT"},
                                 {D3DSTENCILCAPS_INCR, "INCR"},       {D3DSTENCILCAPS_DECR, "DECR"},
                                 {D3DSTENCILCAPS_TWOSIDED, "TWOSIDED"}};
// D3DTOP values are running numbers, not masks, so each goes through D3DTEXOPCAPS to become its
// capability bit. Direct3D gives operation n the bit n - 1: MODULATE is number 4 and its bit is
// 0x8. A bare D3DTOP value in a row would test the wrong bits.
const FlagName kTextureOps[] = {
    {D3DTEXOPCAPS(D3DTOP_DISABLE), "DISABLE"},
    {D3DTEXOPCAPS(D3DTOP_SELECTARG1), "SELECTARG1"},
    {D3DTEXOPCAPS(D3DTOP_SELECTARG2), "SELECTARG2"},
    {D3DTEXOPCAPS(D3DTOP_MODULATE), "MODULATE"},
    {D3DTEXOPCAPS(D3DTOP_MODULATE2X), "MODULATE2X"},
    {D3DTEXOPCAPS(D3DTOP_MODULATE4X), "MODULATE4X"},
    {D3DTEXOPCAPS(D3DTOP_ADD), "ADD"},
    {D3DTEXOPCAPS(D3DTOP_ADDSIGNED), "ADDSIGNED"},
    {D3DTEXOPCAPS(D3DTOP_ADDSIGNED2X), "ADDSIGNED2X"},
    {D3DTEXOPCAPS(D3DTOP_SUBTRACT), "SUBTRACT"},
    {D3DTEXOPCAPS(D3DTOP_ADDSMOOTH), "ADDSMOOTH"},
    {D3DTEXOPCAPS(D3DTOP_BLENDDIFFUSEALPHA), "BLENDDIFFUSEALPHA"},
    {D3DTEXOPCAPS(D3DTOP_BLENDTEXTUREALPHA), "BLENDTEXTUREALPHA"},
    {D3DTEXOPCAPS(D3DTOP_BLENDFACTORALPHA), "BLENDFACTORALPHA"},
    {D3DTEXOPCAPS(D3DTOP_BLENDTEXTUREALPHAPM), "BLENDTEXTUREALPHAPM"},
    {D3DTEXOPCAPS(D3DTOP_BLENDCURRENTALPHA), "BLENDCURRENTALPHA"},
    {D3DTEXOPCAPS(D3DTOP_PREMODULATE), "PREMODULATE"},
    {D3DTEXOPCAPS(D3DTOP_MODULATEALPHA_ADDCOLOR), "MODULATEALPHA_ADDCOLOR"},
    {D3DTEXOPCAPS(D3DTOP_MODULATECOLOR_ADDALPHA), "MODULATECOLOR_ADDALPHA"},
    {D3DTEXOPCAPS(D3DTOP_MODULATEINVALPHA_ADDCOLOR), "MODULATEINVALPHA_ADDCOLOR"},
    {D3DTEXOPCAPS(D3DTOP_MODULATEINVCOLOR_ADDALPHA), "MODULATEINVCOLOR_ADDALPHA"},
    {D3DTEXOPCAPS(D3DTOP_BUMPENVMAP), "BUMPENVMAP"},
    {D3DTEXOPCAPS(D3DTOP_BUMPENVMAPLUMINANCE), "BUMPENVMAPLUMINANCE"},
    {D3DTEXOPCAPS(D3DTOP_DOTPRODUCT3), "DOTPRODUCT3"},
    {D3DTEXOPCAPS(D3DTOP_MULTIPLYADD), "MULTIPLYADD"},
    {D3DTEXOPCAPS(D3DTOP_LERP), "LERP"}};
const FlagName kVertexCaps[] = {{D3DVTXPCAPS_TEXGEN, "TEXGEN"},
                                {D3DVTXPCAPS_MATERIALSOURCE7, "MATERIALSOURCE7"},
                                {D3DVTXPCAPS_DIRECTIONALLIGHTS, "DIRECTIONALLIGHTS"},
                                {D3DVTXPCAPS_POSITIONALLIGHTS, "POSITIONALLIGHTS"},
                                {D3DVTXPCAPS_LOCALVIEWER, "LOCALVIEWER"}};
const FlagName kDevCaps2[] = {{D3DDEVCAPS2_STREAMOFFSET, "STREAMOFFSET"}};

// The value is printed as signed decimal, so a field holding 0xFFFFFFFF reads as -1 in the log.
void LogNumber(const char* label, u32 value) { Log::Printf(" %s:       %d\n", label, int(value)); }
// Written with %f, so large limits appear with all their digits: 1e10 comes out as
// 10000000000.000000, give or take float rounding.
void LogFloat(const char* label, f32 value) { Log::Printf(" %s:       %f\n", label, double(value)); }
// A shader version keeps the major number in bits 8 to 15 and the minor in bits 0 to 7, below a
// tag for the shader kind. The macros drop the tag, so 0xFFFE0300 (vertex) and 0xFFFF0300 (pixel)
// both print as 3.0.
void LogVersion(const char* label, u32 version) {
    Log::Printf(" %s:       %d.%d\n", label, int(D3DSHADER_VERSION_MAJOR(version)), int(D3DSHADER_VERSION_MINOR(version)));
}

}  // namespace

// The named cases return string literals, which stay valid for good; only the fallback text is
// short-lived. A caller that may meet other formats has to use or copy the result before it asks
// again.
const char* DisplayFormatName(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_R8G8B8: return "R8G8B8";
    case D3DFMT_A8R8G8B8: return "A8R8G8B8";
    case D3DFMT_X8R8G8B8: return "X8R8G8B8";
    case D3DFMT_R5G6B5: return "R5G6B5";
    case D3DFMT_X1R5G5B5: return "X1R5G5B5";
    case D3DFMT_A1R5G5B5: return "A1R5G5B5";
    default: break;
    }
    // One buffer per thread, so threads do not overwrite each other's text. Within a thread, two
    // unnamed formats in a single Printf would both show the one formatted last; the calls in
    // LogAdapterModes pass one name at a time.
    static thread_local char text[16];
    // The longest result is "0x" with eight digits and the terminator, 11 bytes, so the 16 are
    // enough for any 32-bit format.
    std::snprintf(text, sizeof text, "0x%X", format);
    return text;
}

// Makes no Direct3D calls of its own: it only formats the two structures, so the caller must have
// filled both. SurveyAdapters guarantees that by skipping an adapter when either query fails.
void LogAdapterCaps(u32 adapter, const D3DADAPTER_IDENTIFIER9& id, const D3DCAPS9& c) {
    Log::Printf("Device #%d capabilities:\n", int(adapter));
    Log::Printf(" Driver: %s\n", id.Driver);
    Log::Printf(" Description: %s\n", id.Description);
    // The two halves hold four 16-bit parts, printed here in hex. 0006000E-000A0BB8 stands for
    // driver 6.14.10.3000.
    Log::Printf(" DriverVersion: %08X-%08X\n", id.DriverVersionHighPart, id.DriverVersionLowPart);
    Log::Printf(" VendorId: 0x%08X\n", id.VendorId);
    Log::Printf(" DeviceId: 0x%08X\n", id.DeviceId);
    Log::Printf(" SubSysId: 0x%08X\n", id.SubSysId);
    Log::Printf(" Revision: %d\n", int(id.Revision));
    const D3DGUID& g = id.DeviceIdentifier;
    // The usual GUID text form: the first two bytes of Data4 make the fourth group and the other
    // six the last one, each byte printed separately to keep the order in memory.
    Log::Printf(" DeviceIdentifier: %08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X\n", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);

    // A plain number from the D3DDEVTYPE enumeration: 1 for a hardware device, 2 for the reference
    // rasteriser that "refrast" selects in SurveyAdapters.
    LogNumber("DeviceType", c.DeviceType);
    LogNumber("AdapterOrdinal", c.AdapterOrdinal);
    LogFlags("Caps", c.Caps, kCaps);
    LogFlags("Caps2", c.Caps2, kCaps2);
    LogFlags("Caps3", c.Caps3, kCaps3);
    LogFlags("PresentationIntervals", c.PresentationIntervals, kIntervals);
    // With a count of 0 no names are looked up, so every set bit ends up in the single hex line.
    // LineCaps below is written the same way.
    LogFlags("CursorCaps", c.CursorCaps, kCaps, 0);
    LogFlags("DevCaps", c.DevCaps, kDevCaps);
    LogFlags("PrimitiveMiscCaps", c.PrimitiveMiscCaps, kMiscCaps);
    LogFlags("RasterCaps", c.RasterCaps, kRasterCaps);
    LogFlags("ZCmpCaps", c.ZCmpCaps, kCmpCaps);
    LogFlags("SrcBlendCaps", c.SrcBlendCaps, kBlendCaps);
    LogFlags("DestBlendCaps", c.DestBlendCaps, kBlendCaps);
    LogFlags("AlphaCmpCaps", c.AlphaCmpCaps, kCmpCaps);
    LogFlags("ShadeCaps", c.ShadeCaps, kShadeCaps);
    LogFlags("TextureCaps", c.TextureCaps, kTextureCaps);
    LogFlags("TextureFilterCaps", c.TextureFilterCaps, kFilterCaps);
    LogFlags("CubeTextureFilterCaps", c.CubeTextureFilterCaps, kFilterCaps);
    LogFlags("VolumeTextureFilterCaps", c.VolumeTextureFilterCaps, kFilterCaps);
    LogFlags("TextureAddressCaps", c.TextureAddressCaps, kAddressCaps);
    LogFlags("VolumeTextureAddressCaps", c.VolumeTextureAddressCaps, kAddressCaps);
    LogFlags("LineCaps", c.LineCaps, kCaps, 0);
    // LogFlags puts an empty line before its heading but none after its last flag. This newline,
    // like the later ones, keeps the number lines that follow from reading as part of the flag
    // list.
    Log::Printf("\n");
    LogNumber("MaxTextureWidth", c.MaxTextureWidth);
    LogNumber("MaxTextureHeight", c.MaxTextureHeight);
    LogNumber("MaxVolumeExtent", c.MaxVolumeExtent);
    LogNumber("MaxTextureRepeat", c.MaxTextureRepeat);
    LogNumber("MaxTextureAspectRatio", c.MaxTextureAspectRatio);
    LogNumber("MaxAnisotropy", c.MaxAnisotropy);
    LogFloat("MaxVertexW", c.MaxVertexW);
    LogFloat("GuardBandLeft", c.GuardBandLeft);
    LogFloat("GuardBandTop", c.GuardBandTop);
    LogFloat("GuardBandRight", c.GuardBandRight);
    LogFloat("GuardBandBottom", c.GuardBandBottom);
    LogFloat("ExtentsAdjust", c.ExtentsAdjust);
    LogFlags("StencilCaps", c.StencilCaps, kStencilCaps);
    Log::Printf("\n");
    // A mixed field printed whole in decimal. The low 16 bits count texture coordinate sets and
    // flags sit above them, so 0x00100008, eight sets plus the point size flag, appears as
    // 1048584.
    LogNumber("FVFCaps", c.FVFCaps);
    LogFlags("TextureOpCaps", c.TextureOpCaps, kTextureOps);
    Log::Printf("\n");
    LogNumber("MaxTextureBlendStages", c.MaxTextureBlendStages);
    LogNumber("MaxSimultaneousTextures", c.MaxSimultaneousTextures);
    LogFlags("VertexProcessingCaps", c.VertexProcessingCaps, kVertexCaps);
    Log::Printf("\n");
    LogNumber("MaxActiveLights", c.MaxActiveLights);
    LogNumber("MaxUserClipPlanes", c.MaxUserClipPlanes);
    LogNumber("MaxVertexBlendMatrices", c.MaxVertexBlendMatrices);
    LogNumber("MaxVertexBlendMatrixIndex", c.MaxVertexBlendMatrixIndex);
    LogFloat("MaxPointSize", c.MaxPointSize);
    LogNumber("MaxPrimitiveCount", c.MaxPrimitiveCount);
    LogNumber("MaxVertexIndex", c.MaxVertexIndex);
    LogNumber("MaxStreams", c.MaxStreams);
    LogNumber("MaxStreamStride", c.MaxStreamStride);
    LogVersion("VertexShaderVersion", c.VertexShaderVersion);
    LogNumber("MaxVertexShaderConst", c.MaxVertexShaderConst);
    LogVersion("PixelShaderVersion", c.PixelShaderVersion);
    // The label differs from the field, which is PixelShader1xMaxValue; search the log for the
    // label.
    LogFloat("MaxPixelShaderValue", c.PixelShader1xMaxValue);
    LogFlags("DevCaps2", c.DevCaps2, kDevCaps2);
    Log::Printf("\n");
    LogFloat("MaxNpatchTessellationLevel", c.MaxNpatchTessellationLevel);
    LogNumber("MasterAdapterOrdinal", c.MasterAdapterOrdinal);
    LogNumber("AdapterOrdinalInGroup", c.AdapterOrdinalInGroup);
    LogNumber("NumberOfAdaptersInGroup", c.NumberOfAdaptersInGroup);
    // A bit mask shown as decimal, not a count: all ten D3DDTCAPS bits together, 0x3FF, print as
    // 1023.
    LogNumber("DeclTypes", c.DeclTypes);
    LogNumber("NumSimultaneousRTs", c.NumSimultaneousRTs);
    LogFlags("StretchRectFilterCaps", c.StretchRectFilterCaps, kFilterCaps);
    Log::Printf("\n");
    LogNumber("VS20Caps.Caps", c.VS20Caps.Caps);
    // The shader 2.0 counts are signed in D3DCAPS9. The cast only fits them to LogNumber, which
    // turns them back to int before printing.
    LogNumber("VS20Caps.NumTemps", u32(c.VS20Caps.NumTemps));
    LogNumber("PS20Caps.Caps", c.PS20Caps.Caps);
    LogNumber("PS20Caps.NumTemps", u32(c.PS20Caps.NumTemps));
    LogNumber("PS20Caps.NumInstructionSlots", u32(c.PS20Caps.NumInstructionSlots));
    LogFlags("VertexTextureFilterCaps", c.VertexTextureFilterCaps, kFilterCaps);
    Log::Printf("\n");
    LogNumber("MaxVShaderInstructionsExecuted", c.MaxVShaderInstructionsExecuted);
    LogNumber("MaxPShaderInstructionsExecuted", c.MaxPShaderInstructionsExecuted);
    LogNumber("MaxVertexShader30InstructionSlots", c.MaxVertexShader30InstructionSlots);
    LogNumber("MaxPixelShader30InstructionSlots", c.MaxPixelShader30InstructionSlots);
}

// Works in two passes over kDisplayFormats: the first lists the modes and notes which formats have
// any, the second lists texture and render-target formats for those alone. The device type must be
// set beforehand, because CheckDeviceFormat is asked about deviceType; SurveyAdapters does so
// before its loop.
void LogAdapterModes(u32 adapter) {
    IDirect3D9* d3d = Render::d3d;
    if (!d3d) return;
    Log::Printf("\tModes:\n");
    // Runs parallel to kDisplayFormats, one entry per format at the same index. Its size is taken
    // from that array, so adding a display format needs no change here.
    bool occurred[sizeof kDisplayFormats / sizeof kDisplayFormats[0]] = {};
    for (size_t f = 0; f < sizeof kDisplayFormats / sizeof kDisplayFormats[0]; ++f) {
        // Direct3D lists modes per format, so the outer loop has to ask for each one. A format the
        // adapter has no modes for gives 0 and adds nothing to the list.
        const u32 count = d3d->GetAdapterModeCount(adapter, kDisplayFormats[f]);
        for (u32 m = 0; m < count; ++m) {
            D3DDISPLAYMODE mode{};
            // A mode that cannot be read is left out and the rest still follow. The format counts
            // as occurring only after at least one successful read, not merely because its mode
            // count was above 0.
            if (FAILED(d3d->EnumAdapterModes(adapter, kDisplayFormats[f], m, &mode))) continue;
            occurred[f] = true;
            // Shows the format found in the returned mode, while the occurred flag belongs to the
            // format that was asked for.
            Log::Printf("\t\t%dx%d, %dhz, %s\n", int(mode.Width), int(mode.Height), int(mode.RefreshRate),
                        DisplayFormatName(mode.Format));
        }
    }
    // A separate pass, so the whole mode list comes first and each format check runs once per
    // display format instead of once per mode.
    for (size_t f = 0; f < sizeof kDisplayFormats / sizeof kDisplayFormats[0]; ++f) {
        if (!occurred[f]) continue;
        const D3DFORMAT display = kDisplayFormats[f];
        Log::Printf("\tTextures for mode %s:\n", DisplayFormatName(display));
        for (u32 t = 1; t < TextureSettings::kFormatCount; ++t) {
            // A result of 0 is D3DFMT_UNKNOWN: there is no Direct3D format to ask about for this
            // index, so the check is skipped. Both lists start at index 1 and never show index 0.
            const D3DFORMAT format = TextureTypeFormat(t);
            // Support depends on the display format as well as the texture format, which is why
            // the same texture name may be listed under several display formats. Usage 0 asks for
            // plain sampling from a texture.
            if (format && SUCCEEDED(d3d->CheckDeviceFormat(adapter, deviceType, display, 0, D3DRTYPE_TEXTURE, format))) {
                Log::Printf("\t\t%s\n", TextureSettings::FormatName(t));
            }
        }
        Log::Printf("\tRender targets for mode %s:\n", DisplayFormatName(display));
        for (u32 t = 1; t < TextureSettings::kFormatCount; ++t) {
            const D3DFORMAT format = TextureTypeFormat(t);
            // Asks about a render-target surface, a different question from the texture check
            // above, so a format can be in one list and not in the other.
            if (format && SUCCEEDED(d3d->CheckDeviceFormat(adapter, deviceType, display, D3DUSAGE_RENDERTARGET,
                                                           D3DRTYPE_SURFACE, format))) {
                Log::Printf("\t\t%s\n", TextureSettings::FormatName(t));
            }
        }
    }
}

// Runs in a fixed order: device type, report and choice of adapter, then the limits and the card
// files that depend on that choice. Render::d3d has to exist already; without it no adapter is
// visited.
void SurveyAdapters() {
    IDirect3D9* d3d = Render::d3d;
    // Paired with the reset at the end, so the report, the limits and the card files all do their
    // logging in between.
    Log::SetKeepOpen(true);
    // Has to come before the loop: both GetDeviceCaps and the format checks in LogAdapterModes use
    // it, and the reference rasteriser may answer differently from the hardware.
    deviceType = Dx::refrast.Get() ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL;
    const u32 count = d3d ? d3d->GetAdapterCount() : 0;
    for (u32 a = 0; a < count; ++a) {
        D3DADAPTER_IDENTIFIER9 id{};
        D3DCAPS9 caps{};
        // Both queries must succeed for an adapter to be reported or chosen. Skipped adapters keep
        // their numbers: if adapter 0 fails and adapter 1 answers, the report starts at "Device
        // #1" and an open choice is offered 1.
        if (FAILED(d3d->GetAdapterIdentifier(a, 0, &id)) || FAILED(d3d->GetDeviceCaps(a, deviceType, &caps))) continue;
        LogAdapterCaps(a, id, caps);
        LogAdapterModes(a);
        // The first usable adapter, when none was named.
        if (Dx::adapter.value < 0) Dx::adapter.value = Dx::adapter.Clamp(i32(a));
    }
    // Still negative means that the choice was left open and the loop took no adapter, which
    // includes the case of no Direct3D object, where the count is 0.
    if (Dx::adapter.value < 0) App::FatalError("Can't find a suitable DirectX accelerator card", 0);
    // Needs the final "dx/adapter", since the limits are those of that adapter; calling it before
    // the loop could meet a negative number.
    AdjustSettingsForCaps();
    // Matches card files against the chosen adapter, and comes after the limits so that a card's
    // own settings are applied on top of the narrowed values.
    CardConfig::LoadMatching();
    Log::SetKeepOpen(false);
}

}  // namespace Device
