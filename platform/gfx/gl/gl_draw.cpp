// Drawing on the OpenGL device: vertex and index buffers on the card,
// vertex input at fixed attribute places, textures and samplers, render
// states and the fixed-function programs. Every piece of GL state is kept
// here as last sent, so a draw sends only what changed and allocates nothing.
#include "platform/gfx/gl/gl_device.h"

#include "platform/gfx/formats.h"
#include "platform/gfx/gl/anisotropy.h"
#include "platform/gfx/gl/block_textures.h"
#include "platform/gfx/gl/gl_name.h"
#include "platform/gfx/gl/texture_formats.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace Gfx::Gl {

namespace {

// Values not listed here fall to the default and draw as separate triangles, just as a triangle
// list does.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
    switch (type) {
        case D3DPT_POINTLIST: return GL_POINTS;
        case D3DPT_LINELIST: return GL_LINES;
        case D3DPT_LINESTRIP: return GL_LINE_STRIP;
        case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
        default: return GL_TRIANGLES;
    }
}

// The three arguments VertexAttribPointer needs to read one vertex element. The size is a
// component count, or GL_BGRA for packed colours.
struct AttributeFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};

// Normalized integers reach the program scaled to 0..1 or -1..1, the others at face value: a byte
// of 128 arrives as about 0.502 through UBYTE4N and as 128.0 through UBYTE4. Types not listed are
// read as four floats.
AttributeFormat FormatOf(u8 declType) {
    switch (declType) {
        case D3DDECLTYPE_FLOAT1: return {1, GL_FLOAT, GL_FALSE};
        case D3DDECLTYPE_FLOAT2: return {2, GL_FLOAT, GL_FALSE};
        case D3DDECLTYPE_FLOAT3: return {3, GL_FLOAT, GL_FALSE};
        case D3DDECLTYPE_FLOAT4: return {4, GL_FLOAT, GL_FALSE};
        // Bytes B, G, R, A: GL's BGRA size swizzles them back to red first.
        case D3DDECLTYPE_D3DCOLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
        case D3DDECLTYPE_UBYTE4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
        case D3DDECLTYPE_SHORT2: return {2, GL_SHORT, GL_FALSE};
        case D3DDECLTYPE_SHORT4: return {4, GL_SHORT, GL_FALSE};
        case D3DDECLTYPE_UBYTE4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
        case D3DDECLTYPE_SHORT2N: return {2, GL_SHORT, GL_TRUE};
        case D3DDECLTYPE_SHORT4N: return {4, GL_SHORT, GL_TRUE};
        case D3DDECLTYPE_USHORT2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE};
        case D3DDECLTYPE_USHORT4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE};
        // GL accepts the packed 10-bit types only with size 4 or GL_BGRA, so the three-component
        // types ask for four here.
        case D3DDECLTYPE_UDEC3: return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
        case D3DDECLTYPE_DEC3N: return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
        case D3DDECLTYPE_FLOAT16_2: return {2, GL_HALF_FLOAT, GL_FALSE};
        case D3DDECLTYPE_FLOAT16_4: return {4, GL_HALF_FLOAT, GL_FALSE};
        default: return {4, GL_FLOAT, GL_FALSE};
    }
}

// Values not listed repeat, as plain wrapping does.
GLenum AddressMode(u32 d3d) {
    switch (d3d) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
    }
}

// Direct3D sets the minifying and mip filters apart; GL wants one value for both. Point with
// linear mips gives GL_NEAREST_MIPMAP_LINEAR. Any other mip value gives a filter without mips, so
// only the base level is sampled. Anisotropic counts as linear here, its amount being a separate
// sampler parameter that BindTextures sets.
GLenum MinFilter(u32 min, u32 mip) {
    const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
    if (mip == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip == D3DTEXF_LINEAR || mip == D3DTEXF_ANISOTROPIC) {
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    return linear ? GL_LINEAR : GL_NEAREST;
}

// The hint steers where the driver puts the storage; it does not limit how the buffer may be used.
GLenum UsageHint(u32 usage) { return (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW; }

// Where block-compressed levels are decoded before they are sent (null:
// they go as blocks): the scratch texture, its unit, the unit being filled
// and the bytes of the decoded level.
struct BlockDecode {
    GLuint scratch;
    // TextureOnCard passes kFixedStages, the unit just past the last stage's, so the scratch
    // texture has a unit that no stage samples from.
    u32 scratchUnit;
    u32 unit;
    // Borrowed from the device and used again for each level, so a decoded level is good only
    // until the next one is decoded.
    std::vector<u8>* pixels;
};

// Sends one level of a face (or of a 2D texture) to the bound texture.
void SendLevel(const Functions& gl, GLenum target, GLint level, const CpuSurface& s, const TextureFormat& f,
               bool allocate, const BlockDecode* decode) {
    const D3DSURFACE_DESC& d = s.Desc();
    const GLsizei w = static_cast<GLsizei>(d.Width), h = static_cast<GLsizei>(d.Height);
    // A decoded level is no longer in blocks, so it is stored as plain RGBA8 whatever the
    // compressed format was.
    if (f.compressed && decode) {
        DecodeBlockLevel(gl, decode->scratch, decode->scratchUnit, decode->unit, f.internal, w, h, s.Bits(),
                         static_cast<u32>(LevelBytes(d.Format, d.Width, d.Height)), decode->pixels);
        // TexImage2D defines the level's storage, while TexSubImage2D only writes into storage
        // that exists. Passing false therefore requires that the level was sent once before at the
        // same size.
        if (allocate) {
            gl.TexImage2D(target, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, decode->pixels->data());
        } else {
            gl.TexSubImage2D(target, level, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, decode->pixels->data());
        }
    } else if (f.compressed) {
        // Blocks are sent by defining the whole level again, whether or not storage was asked for.
        // The byte count must match what GL works out from format and size: an 8x8 DXT1 level is
        // four blocks of 8 bytes, 32 in all.
        gl.CompressedTexImage2D(target, level, f.internal, w, h, 0,
                                static_cast<GLsizei>(LevelBytes(d.Format, d.Width, d.Height)), s.Bits());
    } else if (allocate) {
        gl.TexImage2D(target, level, static_cast<GLint>(f.internal), w, h, 0, f.format, f.type, s.Bits());
    } else {
        gl.TexSubImage2D(target, level, 0, 0, w, h, f.format, f.type, s.Bits());
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Objects of the drawing code

void GlDevice::CreateDrawObjects() {
    // Callers run this before every use of the objects; after the first time it costs only this
    // test, until DeleteDrawObjects clears the flag.
    if (drawObjects_) return;
    const Functions& g = gl();
    g.GenVertexArrays(1, &vao_);
    // The core profile has no default vertex array: attribute pointers and draws need one bound.
    g.BindVertexArray(vao_);
    g.GenBuffers(1, &uniformBuffer_);
    g.BindBuffer(GL_UNIFORM_BUFFER, uniformBuffer_);
    // Only the size is set here. InvalidateDrawState below clears uniformsValid_, which makes the
    // first UploadUniforms write the whole block.
    g.BufferData(GL_UNIFORM_BUFFER, sizeof(FixedFunctionUniforms), nullptr, GL_DYNAMIC_DRAW);
    g.BindBufferBase(GL_UNIFORM_BUFFER, 0, uniformBuffer_);
    // The shader constant registers, one block each, shared by every program.
    g.GenBuffers(1, &vertexConstants_);
    g.BindBuffer(GL_UNIFORM_BUFFER, vertexConstants_);
    // A register is four floats, 16 bytes. The buffer starts with the values the state holds now,
    // so constants set before the first draw are not lost.
    g.BufferData(GL_UNIFORM_BUFFER, kVertexConstantRegisters * 16, State().vsConstants.data(), GL_DYNAMIC_DRAW);
    g.BindBufferBase(GL_UNIFORM_BUFFER, kVertexConstantsBinding, vertexConstants_);
    g.GenBuffers(1, &pixelConstants_);
    g.BindBuffer(GL_UNIFORM_BUFFER, pixelConstants_);
    g.BufferData(GL_UNIFORM_BUFFER, kPixelConstantRegisters * 16, State().psConstants.data(), GL_DYNAMIC_DRAW);
    g.BindBufferBase(GL_UNIFORM_BUFFER, kPixelConstantsBinding, pixelConstants_);
    // Both constant buffers were just filled in full, so changes noted before this point need no
    // second upload.
    vertexDirty_.Clear();
    pixelDirty_.Clear();
    g.GenBuffers(1, &userVertices_);
    g.GenBuffers(1, &userIndices_);
    g.GenSamplers(kFixedStages, samplers_);
    // Each sampler object stays with its unit and overrides the filter and wrap settings of
    // whatever texture is bound there. BindTextures then only has to change the sampler's
    // parameters.
    for (u32 i = 0; i < kFixedStages; ++i) g.BindSampler(i, samplers_[i]);
    // Anisotropic filtering is core from 4.6 and an extension before; a
    // software rasteriser gets none, as its adapter reports (whoever sets
    // the sampler states).
    const char* renderer = reinterpret_cast<const char*>(g.GetString(GL_RENDERER));
    const bool wanted = AnisotropyWanted(renderer);
    // Block-compressed levels decoded through a scratch texture of their own unit.
    decodeBlocks_ = !CompressedTexturesWanted(renderer);
    // Makes TextureOnCard replace a changed 2D texture rather than write into it.
    newStorageForWrites_ = IsSoftwareRasteriser(renderer);
    if (decodeBlocks_) g.GenTextures(1, &blockScratch_);
    GLint extensions = 0;
    g.GetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    // The core profile gives extension names only one at a time, by index; the single long string
    // is gone.
    for (GLint i = 0; i < extensions; ++i) {
        const char* e = reinterpret_cast<const char*>(g.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && (std::strcmp(e, "GL_ARB_texture_filter_anisotropic") == 0 ||
                  std::strcmp(e, "GL_EXT_texture_filter_anisotropic") == 0)) {
            // Finding the extension is not enough: the renderer must also be one on which the
            // filtering is wanted.
            anisotropy_ = wanted;
        }
    }
    if (anisotropy_) {
        GLint most = 1;
        g.GetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
        // The ceiling BindTextures holds each sampler's amount to. It is never below 1, the
        // smallest amount GL accepts.
        maxAnisotropy_ = most < 1 ? 1.0f : static_cast<f32>(most);
    }
    // Rows are sent tightly packed. With GL's default alignment of 4, a row of five 3-byte pixels
    // would be stepped over as 16 bytes rather than 15, and each following row would be read from
    // the wrong place.
    g.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    g.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    drawObjects_ = true;
    // The new objects have received nothing yet, so whatever was recorded as sent before must not
    // suppress the first calls.
    InvalidateDrawState();
}

// Undoes CreateDrawObjects, and also frees what was made on the side: linked programs, and the
// level objects where they exist. It may be called when no draw ever happened, and a second call
// finds the flag cleared and stops early.
void GlDevice::DeleteDrawObjects() {
    // Shader stages are compiled when the shaders are made, before any draw.
    shaderPrograms_.Clear(gl());
    if (!drawObjects_) return;
    const Functions& g = gl();
    programs_.Clear(g);
    g.DeleteBuffers(1, &vertexConstants_);
    g.DeleteBuffers(1, &pixelConstants_);
    g.DeleteSamplers(kFixedStages, samplers_);
    if (blockScratch_) g.DeleteTextures(1, &blockScratch_);
    blockScratch_ = 0;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<u8>().swap(decodedLevel_);
    g.DeleteBuffers(1, &uniformBuffer_);
    g.DeleteBuffers(1, &userVertices_);
    g.DeleteBuffers(1, &userIndices_);
    g.DeleteVertexArrays(1, &vao_);
    if (levelProgram_) g.DeleteProgram(levelProgram_);
    if (levelVao_) g.DeleteVertexArrays(1, &levelVao_);
    if (levelSampler_) g.DeleteSamplers(1, &levelSampler_);
    // These names are tested for zero before they are deleted, so they must not outlive their
    // objects.
    levelProgram_ = levelVao_ = levelSampler_ = 0;
    levelTried_ = false;
    drawObjects_ = false;
}

// Forgets everything recorded as sent without making a GL call; the next draw then sends it all
// again. Needed whenever the real GL state may no longer match the records.
void GlDevice::InvalidateDrawState() {
    renderStates_.Invalidate();
    // BackendDraw refuses program 0, so this value differs from any program it goes on to use.
    currentProgram_ = 0;
    uniformsValid_ = false;
    ForgetBindings();
    // Sampler parameters live in the sampler objects, not in the bindings, which is why
    // ForgetBindings leaves them alone and only the full invalidation drops them.
    for (TextureUnit& u : units_) u.samplerValid = false;
}

// The narrower form of InvalidateDrawState, for when only bindings were disturbed. It unbinds
// nothing in GL: it clears the records, so that the next textures, attributes and index buffer are
// bound afresh.
void GlDevice::ForgetBindings() {
    for (TextureUnit& u : units_) {
        u.target = 0;
        u.texture = 0;
    }
    vertexInputValid_ = false;
    // GenBuffers never returns 0, so the next index buffer always compares as different.
    elementBuffer_ = 0;
}

// ---------------------------------------------------------------------------
// Buffers

GLuint GlDevice::BufferOf(BufferStore& store) {
    // The store keeps its GL buffer in its backend object, so the buffer is made at first use and
    // found again afterwards.
    if (auto* name = static_cast<GlName*>(store.backend.get())) {
        // Sends writes that are still waiting, so a draw sees them. A store that is still locked
        // is left alone, as its contents may be half written. OnBufferUnlock calls back here only
        // when there is no buffer yet, so the two cannot loop.
        if (store.PendingEnd() > store.PendingBegin() && !store.Locked()) OnBufferUnlock(store);
        return name->id();
    }
    const Functions& g = gl();
    GLuint id = 0;
    g.GenBuffers(1, &id);
    // Uploads go through the copy binding point because no draw reads from it: the array and
    // element bindings that the draw code keeps track of stay as they were.
    g.BindBuffer(GL_COPY_WRITE_BUFFER, id);
    g.BufferData(GL_COPY_WRITE_BUFFER, store.Size(), store.Bytes(), UsageHint(store.Usage()));
    // The whole store was just sent, so the pending range is covered.
    store.ClearPending();
    store.backend = std::make_unique<GlName>(shared_, GlName::kBuffer, id);
    return id;
}

// Sends the bytes between PendingBegin and PendingEnd, or the whole store if it has no GL buffer
// yet. The context is made current first, since an unlock can come outside a draw.
void GlDevice::OnBufferUnlock(BufferStore& store) {
    MakeCurrent();
    auto* name = static_cast<GlName*>(store.backend.get());
    if (!name) {
        BufferOf(store);
        return;
    }
    // An end at or before the beginning means an empty range: nothing to upload, only the record
    // to reset.
    if (store.PendingEnd() <= store.PendingBegin()) {
        store.ClearPending();
        return;
    }
    const Functions& g = gl();
    // A discarding lock writes into another store than the last frames'
    // draws read, so that they do not hold this upload up.
    if (store.PendingDiscard()) name->NextStore(g, store.Size(), UsageHint(store.Usage()));
    // The id is read after NextStore, as the store written to now may have another name than the
    // one before. BindVertexInput and BackendDraw compare ids, so they would notice such a change.
    g.BindBuffer(GL_COPY_WRITE_BUFFER, name->id());
    // A pending range of 64 to 96 sends 32 bytes, read from byte 64 of the store and written at
    // the same offset.
    g.BufferSubData(GL_COPY_WRITE_BUFFER, store.PendingBegin(), store.PendingEnd() - store.PendingBegin(),
                    store.Bytes() + store.PendingBegin());
    store.ClearPending();
}

// Does ahead of time the upload that the first draw would otherwise do. The draw objects must
// exist first, because texture uploads depend on the unpack settings and the scratch texture made
// there.
void GlDevice::OnPreLoad(IDirect3DResource9& resource) {
    MakeCurrent();
    CreateDrawObjects();
    switch (resource.GetType()) {
        case D3DRTYPE_VERTEXBUFFER:
            if (auto* vb = dynamic_cast<CpuVertexBuffer*>(&resource)) BufferOf(vb->Store());
            break;
        case D3DRTYPE_INDEXBUFFER:
            if (auto* ib = dynamic_cast<CpuIndexBuffer*>(&resource)) BufferOf(ib->Store());
            break;
        case D3DRTYPE_TEXTURE: case D3DRTYPE_CUBETEXTURE:
            // Unit 0's binding follows; the next draw binds what it needs.
            TextureOnCard(dynamic_cast<IDirect3DBaseTexture9*>(&resource), resource.GetType() == D3DRTYPE_CUBETEXTURE,
                          0);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Vertex input

bool GlDevice::CurrentLayout(VertexLayout* layout) {
    // A bound declaration wins over the FVF code, which is read only when there is none.
    if (CpuVertexDeclaration* d = BoundDeclaration()) {
        return LayoutFromElements(d->Elements().data(), static_cast<u32>(d->Elements().size()), layout);
    }
    return LayoutFromFvf(State().fvf, layout);
}

// Points each attribute the layout names at its data and gives the remaining slots constants. The
// range computed first is the bound for the size checks: an indexed draw with base 100, lowest
// index 4 and 24 vertices needs vertices up to 128, exclusive; a plain draw from 10 with count 6
// needs up to 16.
HRESULT GlDevice::BindVertexInput(const VertexLayout& layout, const DrawCall& call, u32* firstVertex) {
    const Functions& g = gl();
    *firstVertex = call.startVertex;
    // Vertices the draw may read, counted from the first one it names.
    const u64 last = call.indexed ? static_cast<u64>(static_cast<i64>(call.baseVertex) + call.minIndex) +
                                        call.numVertices
                                  : static_cast<u64>(call.startVertex) + call.count;
    if (call.userVertices) {
        *firstVertex = 0;
        // Indices count from the start of the caller's memory, so the vertices below the lowest
        // index are copied too: lowest index 4 with 8 vertices uploads 12.
        const u64 vertices = call.indexed ? static_cast<u64>(call.minIndex) + call.numVertices : call.count;
        g.BindBuffer(GL_ARRAY_BUFFER, userVertices_);
        // Giving the buffer new storage for each draw lets the driver keep the old contents for
        // draws still queued, instead of waiting for them.
        g.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices * call.userStride), call.userVertices,
                     GL_STREAM_DRAW);
    }
    // One bit for each slot that gets data; the second loop turns off the slots whose bit is
    // clear.
    u32 fed = 0;
    for (u32 i = 0; i < layout.count; ++i) {
        const VertexAttribute& a = layout.attributes[i];
        GLuint buffer;
        u32 stride;
        size_t offset;
        if (call.userVertices) {
            // Vertices from the caller's memory form a single stream, so an element of any other
            // stream has no source.
            if (a.stream != 0) return D3DERR_INVALIDCALL;
            buffer = userVertices_;
            stride = call.userStride;
            offset = a.offset;
        } else {
            CpuVertexBuffer* vb = StreamBuffer(a.stream);
            stride = StreamStride(a.stream);
            // GL takes a stride of 0 to mean tightly packed, which is not what it means in
            // Direct3D, so such a stream is refused rather than misread.
            if (!vb || stride == 0) return D3DERR_INVALIDCALL;
            // Every vertex the draw may read must lie inside its buffer.
            const u64 end = StreamOffset(a.stream) + last * stride;
            // With offset 0, stride 32 and vertices up to 128 the end is 4096: a buffer of exactly
            // 4096 bytes passes, a smaller one refuses the draw.
            if (end > vb->Store().Size()) return D3DERR_INVALIDCALL;
            buffer = BufferOf(vb->Store());
            offset = static_cast<size_t>(StreamOffset(a.stream)) + a.offset;
        }
        // An element must end within its vertex: a FLOAT3 at offset 24 needs 36 bytes and is
        // refused at stride 32.
        if (a.offset + DeclTypeBytes(a.type) > stride) return D3DERR_INVALIDCALL;
        fed |= 1u << a.slot;
        AttributeBinding& b = attributes_[a.slot];
        // The slot is skipped only when everything the pointer depends on is unchanged. Draws from
        // the caller's memory send their pointers each time.
        if (vertexInputValid_ && b.enabled && b.buffer == buffer && b.type == a.type && b.stride == stride &&
            b.offset == offset && !call.userVertices) {
            continue;
        }
        const AttributeFormat f = FormatOf(a.type);
        g.BindBuffer(GL_ARRAY_BUFFER, buffer);
        // GL stores the buffer bound to GL_ARRAY_BUFFER at the moment of this call, so the bind
        // has to come first. The pointer argument is a byte offset into that buffer.
        g.VertexAttribPointer(a.slot, f.size, f.type, f.normalized, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(offset));
        if (!b.enabled || !vertexInputValid_) g.EnableVertexAttribArray(a.slot);
        b = {true, buffer, a.type, stride, offset};
    }
    for (u32 slot = 0; slot < kAttrSlotCount; ++slot) {
        AttributeBinding& b = attributes_[slot];
        if (fed & (1u << slot)) continue;
        // After an invalidation every slot without data is turned off and given its constant;
        // otherwise only slots that the last layout fed and this one does not.
        if (b.enabled || !vertexInputValid_) {
            g.DisableVertexAttribArray(slot);
            // Missing inputs read Direct3D's defaults: white diffuse, the rest 0.
            if (slot == kAttrColour0) g.VertexAttrib4f(slot, 1.0f, 1.0f, 1.0f, 1.0f);
            else g.VertexAttrib4f(slot, 0.0f, 0.0f, 0.0f, 1.0f);
            // Recording the slot as off makes the next layout that uses it send both the pointer
            // and the enable.
            b = AttributeBinding{};
        }
    }
    // Set only once all slots have been visited. If a refusal above returns while the record is
    // invalid, it stays invalid and the next draw sends every slot again.
    vertexInputValid_ = true;
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// Textures and samplers

void GlDevice::StageTextures(StageTexture (&kinds)[kFixedStages]) {
    // What this writes goes into the program key. A stage counts as untextured when nothing is
    // bound, when the texture is neither 2D nor cube, or when its format has no GL counterpart, so
    // the draw goes on without that texture.
    for (u32 i = 0; i < kFixedStages; ++i) {
        kinds[i] = kNoTexture;
        IDirect3DBaseTexture9* t = BoundTexture(i);
        if (!t) continue;
        D3DRESOURCETYPE type = t->GetType();
        if (type == D3DRTYPE_TEXTURE) {
            auto* tex = dynamic_cast<CpuTexture*>(t);
            if (tex && TextureFormatFor(tex->Format()).internal) kinds[i] = kTexture2D;
        } else if (type == D3DRTYPE_CUBETEXTURE) {
            auto* tex = dynamic_cast<CpuCubeTexture*>(t);
            if (tex && TextureFormatFor(tex->Format()).internal) kinds[i] = kTextureCube;
        }
    }
}

// Returns the GL name of the texture with its changed levels sent, or 0 if it cannot be used. A
// texture without a GL name is created and sent whole; a changed one is either replaced by a new
// one or updated level by level.
GLuint GlDevice::TextureOnCard(IDirect3DBaseTexture9* base, bool cube, u32 unit) {
    const Functions& g = gl();
    const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    auto* tex2d = cube ? nullptr : dynamic_cast<CpuTexture*>(base);
    auto* texCube = cube ? dynamic_cast<CpuCubeTexture*>(base) : nullptr;
    // A null base ends here too, since dynamic_cast of null gives null, as does a texture of
    // another kind than the caller said.
    if (!tex2d && !texCube) return 0;
    std::unique_ptr<BackendObject>& backend = cube ? texCube->backend : tex2d->backend;
    // A summary of the dirty flags on the single levels. It lets an unchanged texture skip the
    // loops, so it has to be cleared along with them.
    bool& dirty = cube ? texCube->anyDirty : tex2d->anyDirty;
    const D3DFORMAT format = cube ? texCube->Format() : tex2d->Format();
    const u32 usage = cube ? texCube->Usage() : tex2d->Usage();
    const u32 levels = cube ? texCube->GetLevelCount() : tex2d->GetLevelCount();
    const u32 faces = cube ? 6 : 1;
    const TextureFormat f = TextureFormatFor(format);
    if (!f.internal) return 0;
    const BlockDecode decodeHere{blockScratch_, kFixedStages, unit, &decodedLevel_};
    // Null sends the blocks as they are: for formats without compression, for renderers that take
    // blocks, and when there is no scratch texture.
    const BlockDecode* decode = f.compressed && decodeBlocks_ && blockScratch_ ? &decodeHere : nullptr;
    TextureUnit& u = units_[unit];
    auto bind = [&](GLuint id) {
        if (u.target == target && u.texture == id) return;
        g.ActiveTexture(GL_TEXTURE0 + unit);
        g.BindTexture(target, id);
        u.target = target;
        u.texture = id;
    };
    // A render target's contents live on the card from the start.
    if (tex2d && (usage & D3DUSAGE_RENDERTARGET) && !backend) {
        const GLuint id = TargetTexture(tex2d);
        if (!id) return 0;
        bind(id);
    }
    // Automatic mip levels are made by GL from level 0 (not for block
    // formats, whose levels GL does not compress).
    const bool autoMips = (usage & D3DUSAGE_AUTOGENMIPMAP) && levels == 1 && !f.compressed;
    // Looked up only now because TargetTexture above may have given the texture its backend
    // object.
    auto* name = static_cast<GlName*>(backend.get());
    if (!name) {
        GLuint id = 0;
        g.GenTextures(1, &id);
        backend = std::make_unique<GlName>(shared_, GlName::kTexture, id);
        name = static_cast<GlName*>(backend.get());
        // The parameter and upload calls below act on the bound texture, so the new one is bound
        // before them.
        bind(id);
        const CpuSurface* top = cube ? texCube->Face(0, 0) : tex2d->Level(0);
        const u32 chain = autoMips ? FullMipCount(top->Desc().Width, top->Desc().Height) : levels;
        g.TexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        // GL's default maximum level is 1000, and a texture lacking levels up to its maximum is
        // incomplete under a mip filter. A 256x64 texture with automatic levels has a chain of 9,
        // so the maximum becomes 8.
        g.TexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(chain - 1));
        if (f.swizzled) g.TexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
        for (u32 face = 0; face < faces; ++face) {
            for (u32 level = 0; level < levels; ++level) {
                CpuSurface* s = cube ? texCube->Face(face, level) : tex2d->Level(level);
                // GL numbers the six faces in a row from positive X, in the same order as
                // Direct3D, so the face index can simply be added.
                SendLevel(g, cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D,
                          static_cast<GLint>(level), *s, f, true, decode);
                s->dirty = false;
            }
        }
        // Runs after every face has its level 0, because GL makes the levels of a cube map only
        // when all six faces are defined.
        if (autoMips) g.GenerateMipmap(target);
        dirty = false;
        return name->id();
    }
    // A software rasteriser finishes every draw queued before it writes a
    // texture that a queued draw reads (the frame before, still being
    // rasterised): a texture written again gets new storage instead, the
    // old one kept for those draws, and every level is sent again.
    if (dirty && tex2d && newStorageForWrites_ && !(usage & D3DUSAGE_RENDERTARGET)) {
        // Deleting the texture unbinds it wherever it was bound, and its
        // name may come back for the next texture made.
        for (TextureUnit& bound : units_) {
            // Cleared on every unit, not just this one: otherwise a new texture given the same
            // name would look already bound and its bind would be skipped.
            if (bound.target == target && bound.texture == name->id()) bound.texture = 0;
        }
        backend.reset();
        // Recurses only once: with the backend gone, the call takes the creation branch, which
        // clears the dirty flag and returns.
        return TextureOnCard(base, cube, unit);
    }
    bind(name->id());
    // A render target's levels are made again after it was drawn into, when
    // it asked for that.
    if (usage & D3DUSAGE_RENDERTARGET) {
        // The flag spares making the levels again at each use while nothing new was drawn.
        if (autoMips && name->mipsStale) {
            if (tex2d) {
                DrawTargetLevels(tex2d, name->id(), unit);
            } else {
                g.GenerateMipmap(target);
            }
        }
        name->mipsStale = false;
        // Clearing this keeps the upload below from running for render targets, where the system
        // memory copy would overwrite what was drawn on the card.
        dirty = false;
    }
    if (dirty) {
        bool top = false;
        for (u32 face = 0; face < faces; ++face) {
            for (u32 level = 0; level < levels; ++level) {
                CpuSurface* s = cube ? texCube->Face(face, level) : tex2d->Level(level);
                if (!s->dirty) continue;
                SendLevel(g, cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D,
                          static_cast<GLint>(level), *s, f, false, decode);
                s->dirty = false;
                // Automatic levels derive from level 0 alone, so only a change there calls for
                // making them again.
                top = top || level == 0;
            }
        }
        if (autoMips && top) g.GenerateMipmap(target);
        dirty = false;
    }
    return name->id();
}

// Visits only the units that the key marks as textured; the others keep whatever they had. A
// texture that cannot be put on the card fails the draw.
HRESULT GlDevice::BindTextures(const FixedFunctionKey& key) {
    const Functions& g = gl();
    for (u32 unit = 0; unit < kFixedStages; ++unit) {
        if (!(key.stage[unit] & FfStage::kTextured)) continue;
        if (!TextureOnCard(BoundTexture(unit), (key.stage[unit] & FfStage::kCube) != 0, unit)) {
            return D3DERR_INVALIDCALL;
        }
        TextureUnit& u = units_[unit];
        // Sampler states that differ from what this unit's sampler has.
        const auto& want = State().sampler[unit];
        // The usual case: no sampler state changed since this unit was last used, so one
        // comparison replaces all the tests below.
        if (u.samplerValid && std::memcmp(u.sampler, want.data(), sizeof(u.sampler)) == 0) continue;
        const GLuint smp = samplers_[unit];
        // With no valid record every state counts as changed, so a new sampler object gets all its
        // parameters.
        auto changed = [&](D3DSAMPLERSTATETYPE t) { return !u.samplerValid || u.sampler[t] != want[t]; };
        if (changed(D3DSAMP_ADDRESSU)) g.SamplerParameteri(smp, GL_TEXTURE_WRAP_S, AddressMode(want[D3DSAMP_ADDRESSU]));
        if (changed(D3DSAMP_ADDRESSV)) g.SamplerParameteri(smp, GL_TEXTURE_WRAP_T, AddressMode(want[D3DSAMP_ADDRESSV]));
        if (changed(D3DSAMP_ADDRESSW)) g.SamplerParameteri(smp, GL_TEXTURE_WRAP_R, AddressMode(want[D3DSAMP_ADDRESSW]));
        if (changed(D3DSAMP_BORDERCOLOR)) {
            const u32 c = want[D3DSAMP_BORDERCOLOR];
            // The colour is packed as alpha, red, green, blue from the top byte down, while GL
            // wants red first: 0x80FF0000 becomes 1, 0, 0 and about 0.502.
            const GLfloat border[4] = {static_cast<f32>((c >> 16) & 0xFF) / 255.0f,
                                       static_cast<f32>((c >> 8) & 0xFF) / 255.0f,
                                       static_cast<f32>(c & 0xFF) / 255.0f, static_cast<f32>(c >> 24) / 255.0f};
            g.SamplerParameterfv(smp, GL_TEXTURE_BORDER_COLOR, border);
        }
        if (changed(D3DSAMP_MAGFILTER)) {
            const u32 mag = want[D3DSAMP_MAGFILTER];
            g.SamplerParameteri(smp, GL_TEXTURE_MAG_FILTER,
                                mag == D3DTEXF_LINEAR || mag == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST);
        }
        // GL holds both filters in one parameter, so a change to either sends the pair.
        if (changed(D3DSAMP_MINFILTER) || changed(D3DSAMP_MIPFILTER)) {
            g.SamplerParameteri(smp, GL_TEXTURE_MIN_FILTER,
                                static_cast<GLint>(MinFilter(want[D3DSAMP_MINFILTER], want[D3DSAMP_MIPFILTER])));
        }
        if (changed(D3DSAMP_MIPMAPLODBIAS)) {
            // The state is a 32-bit integer carrying the bits of a float, so it is reinterpreted,
            // not converted: 0xBF800000 is a bias of -1.0.
            g.SamplerParameterf(smp, GL_TEXTURE_LOD_BIAS, std::bit_cast<f32>(want[D3DSAMP_MIPMAPLODBIAS]));
        }
        if (changed(D3DSAMP_MAXMIPLEVEL)) {
            // The most detailed level a sampler may use.
            g.SamplerParameterf(smp, GL_TEXTURE_MIN_LOD, static_cast<f32>(want[D3DSAMP_MAXMIPLEVEL]));
        }
        // The amount depends on both filters as well as on the maximum, so a change to any of the
        // three sets it again.
        if (anisotropy_ && (changed(D3DSAMP_MAXANISOTROPY) || changed(D3DSAMP_MINFILTER) ||
                            changed(D3DSAMP_MAGFILTER))) {
            const bool aniso = want[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC ||
                               want[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
            // Without an anisotropic filter the amount is 1, which turns the effect off. A request
            // for 16 where the context allows 8 ends up as 8.
            f32 amount = aniso ? static_cast<f32>(std::max<u32>(want[D3DSAMP_MAXANISOTROPY], 1)) : 1.0f;
            if (amount > maxAnisotropy_) amount = maxAnisotropy_;
            g.SamplerParameterf(smp, GL_TEXTURE_MAX_ANISOTROPY, amount);
        }
        std::memcpy(u.sampler, want.data(), sizeof(u.sampler));
        u.samplerValid = true;
    }
    return D3D_OK;
}

// ---------------------------------------------------------------------------
// Uniforms, keys and the draw

void GlDevice::UploadUniforms() {
    // Builds the whole block from the current state, compares it with the last one sent and
    // uploads one span covering all the differences.
    FixedFunctionUniforms next;
    FillFixedFunctionUniforms(State(), &next);
    const u8* a = reinterpret_cast<const u8*>(&next);
    const u8* b = reinterpret_cast<const u8*>(&uniforms_);
    constexpr size_t kChunk = 16;
    // The block's size has to be a multiple of 16: bytes beyond the last whole chunk would be
    // neither compared nor sent.
    constexpr size_t kChunks = sizeof(FixedFunctionUniforms) / kChunk;
    // A first chunk equal to kChunks means no difference was found. If chunks 3 and 7 differ, the
    // span runs from 3 to 7: 80 bytes at offset 48, the unchanged chunks between them included, in
    // a single call.
    size_t first = kChunks, last = 0;
    if (!uniformsValid_) {
        first = 0;
        last = kChunks - 1;
    } else {
        for (size_t i = 0; i < kChunks; ++i) {
            if (std::memcmp(a + i * kChunk, b + i * kChunk, kChunk) != 0) {
                if (first == kChunks) first = i;
                last = i;
            }
        }
    }
    if (first == kChunks) return;
    const Functions& g = gl();
    g.BindBuffer(GL_UNIFORM_BUFFER, uniformBuffer_);
    g.BufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(first * kChunk),
                    static_cast<GLsizeiptr>((last - first + 1) * kChunk), a + first * kChunk);
    uniforms_ = next;
    uniformsValid_ = true;
}

// Gives the key for the present state without drawing. It fails only when no vertex layout can be
// made from the declaration or FVF code.
bool GlDevice::CurrentFixedFunctionKey(FixedFunctionKey* key) {
    VertexLayout layout;
    if (!CurrentLayout(&layout)) return false;
    StageTexture kinds[kFixedStages];
    StageTextures(kinds);
    *key = MakeFixedFunctionKey(State(), layout, kinds);
    return true;
}

// Gets the program for a key from the same set that BackendDraw looks in, so a later draw with
// that key need not wait for it to be built.
bool GlDevice::PrepareProgram(const FixedFunctionKey& key) {
    MakeCurrent();
    CreateDrawObjects();
    return programs_.Get(gl(), key) != 0;
}

HRESULT GlDevice::BackendDraw(const DrawCall& call) {
    // Targets GL cannot draw into together take no draws.
    if (!target_.onCard) return D3D_OK;
    // The context must be current before any GL call, and the draw objects must exist before
    // anything is bound to them.
    MakeCurrent();
    CreateDrawObjects();
    const Functions& g = gl();

    VertexLayout layout;
    if (!CurrentLayout(&layout)) return D3DERR_INVALIDCALL;
    StageTexture kinds[kFixedStages];
    StageTextures(kinds);
    const bool points = DrawsPoints(State(), call.type);
    FixedFunctionKey key = MakeFixedFunctionKey(State(), layout, kinds, points);
    // One shader of either kind is enough to take the shader path; ShaderProgramFor gets the
    // layout and texture kinds along with the key.
    const bool shaders = BoundVertexShader() || BoundPixelShader();
    // A shader draw's key afterwards names only the textures it samples.
    const GLuint program = shaders ? ShaderProgramFor(layout, kinds, &key, points) : programs_.Get(g, key);
    if (!program) return D3DERR_DRIVERINTERNALERROR;

    u32 first = 0;
    HRESULT hr = BindVertexInput(layout, call, &first);
    if (FAILED(hr)) return hr;
    GLenum indexType = GL_UNSIGNED_SHORT;
    size_t indexOffset = 0;
    if (call.indexed) {
        GLuint elements;
        if (call.userIndices) {
            const size_t size = call.userIndexFormat == D3DFMT_INDEX32 ? 4 : 2;
            indexType = size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
            elements = userIndices_;
            // The element binding belongs to the vertex array, so it stays after this draw;
            // recording it below lets a later draw from an index buffer see that it has to bind
            // its own.
            g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
            g.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(call.count * size), call.userIndices,
                         GL_STREAM_DRAW);
            elementBuffer_ = elements;
        } else {
            CpuIndexBuffer* ib = BoundIndices();
            const size_t size = ib->Format() == D3DFMT_INDEX32 ? 4 : 2;
            indexType = size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
            // GL takes the start as a byte offset: starting at index 30 with 16-bit indices is
            // byte 60.
            indexOffset = static_cast<size_t>(call.startIndex) * size;
            elements = BufferOf(ib->Store());
            if (elements != elementBuffer_) {
                g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
                elementBuffer_ = elements;
            }
        }
    }
    // Has to follow the choice of program, because ShaderProgramFor may have changed which stages
    // the key names.
    hr = BindTextures(key);
    if (FAILED(hr)) return hr;

    // The same Direct3D states can translate differently for different targets, hence the target's
    // traits.
    renderStates_.Apply(g, TranslateRenderStates(State(), target_.traits));
    UploadUniforms();
    if (shaders) UploadShaderConstants();
    // Switching programs is skipped when the last draw used the same one; an invalidation resets
    // the record to 0 and so forces the call.
    if (program != currentProgram_) {
        g.UseProgram(program);
        currentProgram_ = program;
    }
    const GLenum mode = PrimitiveMode(call.type);
    if (call.indexed) {
        // GL adds the base vertex to each index after reading it, so 16-bit index 5 with base 100
        // reads vertex 105. The count is in indices, not primitives.
        g.DrawElementsBaseVertex(mode, static_cast<GLsizei>(call.count), indexType,
                                 reinterpret_cast<const void*>(indexOffset), call.baseVertex);
    } else {
        // The first vertex is 0 for data from the caller's memory, which was copied to the start
        // of its own buffer.
        g.DrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(call.count));
    }
    // Reached only once a draw was issued, since every refusal above returns before it.
    TargetDrawnInto();
    return D3D_OK;
}

}  // namespace Gfx::Gl
