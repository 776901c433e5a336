// Shader selection: for each vertex key a vertex shader or the
// fixed-function pipeline, and for each pixel key a pixel shader (or the
// fixed modulate-2x stages of point sprites), with the caches through which
// the stream source, the indices, the vertex and pixel shaders and the
// constants reach the device only when they change.
//
// The trap of the table: many kinds exist only with fog or only without, and
// a draw in the other fog state asks for a key the table lacks; it is drawn
// with "flat" (vertex) or "gouraud" (pixel), and the first time each missing
// key is asked for the log says so.
#pragma once

#include "graphics/shader_keys.h"
#include "platform/gfx/device.h"

namespace Render {

// Vertex side. The start values: stream and indices dirty (both null), the
// current vertex key one no key can take (0xD6D6D600), the software
// vertex-processing state undetermined, the constant cache reset (c0, c1,
// c14 set).
void ResetShaderState();
// Records the stream; dirty only when the buffer or the size changed.
void SetStream(IDirect3DVertexBuffer9* buffer, u32 vertexSize);
// Records the index buffer; dirty only on change.
void SetIndexBuffer(IDirect3DIndexBuffer9* buffer);
// Forgets both (the frame unbinds them at its end).
void ForgetStreams();

// Fog on sets byte 3; then the fixed function when "dx/vertex_shader" is off
// and the kind allows it, else the vertex shader; then the stream and
// indices when dirty.
void SelectShaders(VertexShaderKey key);
void SelectVertexShader(VertexShaderKey key);
void SelectFixedFunction(VertexShaderKey key);
// D3DTSS_TEXCOORDINDEX of stages 0..3: the generated stage (0..3, or -1 for
// none) takes camera-space positions, the others the sets from `first` on.
void SetTexCoordIndices(i32 generated, u32 first);
bool CanUseFixedFunction(u32 kind);
// True when "dx/vertex_shader" is off and the kind cannot use the fixed function.
bool NeedsSoftwareVertexProcessing(u32 kind);
VertexShaderKey CurrentVertexShaderKey();

// The stage whose coordinates the fixed function generates for kind 3 (the
// environment layer of the material; -1 for none). The texture stages set it.
extern i32 generatedStage;

// Pixel side.
// The pixel-shader register that holds the scale of the vertex colour's RGB
// in every (x, y, z, w): 2 while "dx/modulate_2x" is on (a vertex colour of
// 128 is full brightness), 1 while it is off (the colours reach the device
// doubled already). Set with the frame's reset.
constexpr u32 kColourScaleRegister = 16;
// The key with the fog bit when fog is on; the fixed modulate-2x stages for
// base 0x14 (point sprites); else the entry of the key ("gouraud" when it is
// not there); then the constants its stage bytes read.
void SelectPixelShader(PixelShaderKey key);
// Clamped to 0..1 into register n (0 or 1); marks the constants dirty.
void SetPixelShaderConstant(f32 r, f32 g, f32 b, f32 a, u32 n);
void GetPixelShaderConstant(f32* r, f32* g, f32* b, f32* a, u32 n);
// Both registers zero, no current key (-1), nothing dirty; the colour
// scale register set.
void ResetPixelShaderState();
// The current pixel key becomes 0.
void ForgetPixelShader();
PixelShaderKey CurrentPixelShaderKey();

// The keys asked for that the tables lack, one log line each the first time
// (tests read and clear them).
u32 MissingKeyCount();
void ForgetMissingKeys();

}  // namespace Render
