// The OpenGL 4.5 core entry points the backend uses, loaded through SDL once a
// context is current. Only files under platform/gfx/gl include this.
#pragma once

#include <GL/glcorearb.h>

namespace Gfx::Gl {

// One row per entry point, expanded twice: into the members of Functions and into the lookups of
// Load, so a new row gives both and the two cannot drift apart. The second part is the GL name
// without its "gl", and Load joins them again: Clear is looked up as "glClear". The spelling is
// therefore part of the lookup, and the compiler cannot check it. Nor does it check the type, as
// Load casts whatever it gets, so the type must be the one glcorearb.h declares for that name.
// Every row but the last needs its closing backslash, and a // comment between rows would swallow
// the rest.
#define VELKOR_GL_FUNCTIONS(X)                                                   \
    X(PFNGLGETERRORPROC, GetError)                                               \
    X(PFNGLGETSTRINGPROC, GetString)                                             \
    X(PFNGLGETSTRINGIPROC, GetStringi)                                           \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                         \
    X(PFNGLGETFLOATVPROC, GetFloatv)                                             \
    X(PFNGLPOINTPARAMETERIPROC, PointParameteri)                                 \
    X(PFNGLENABLEPROC, Enable)                                                   \
    X(PFNGLDISABLEPROC, Disable)                                                 \
    X(PFNGLVIEWPORTPROC, Viewport)                                               \
    X(PFNGLDEPTHRANGEPROC, DepthRange)                                           \
    X(PFNGLSCISSORPROC, Scissor)                                                 \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                           \
    X(PFNGLCLEARDEPTHPROC, ClearDepth)                                           \
    X(PFNGLCLEARSTENCILPROC, ClearStencil)                                       \
    X(PFNGLCLEARPROC, Clear)                                                     \
    X(PFNGLCOLORMASKPROC, ColorMask)                                             \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                             \
    X(PFNGLSTENCILMASKPROC, StencilMask)                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                             \
    X(PFNGLFRONTFACEPROC, FrontFace)                                             \
    X(PFNGLCULLFACEPROC, CullFace)                                               \
    X(PFNGLFLUSHPROC, Flush)                                                     \
    X(PFNGLFINISHPROC, Finish)                                                   \
    X(PFNGLFENCESYNCPROC, FenceSync)                                             \
    X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                                   \
    X(PFNGLDELETESYNCPROC, DeleteSync)                                           \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                           \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                         \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                           \
    X(PFNGLDRAWBUFFERPROC, DrawBuffer)                                           \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                           \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                 \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                 \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                       \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                   \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                               \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                         \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                               \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                         \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample)   \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                 \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                         \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                   \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                         \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                           \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                     \
    X(PFNGLCLIPCONTROLPROC, ClipControl)                                         \
    X(PFNGLGENQUERIESPROC, GenQueries)                                           \
    X(PFNGLDELETEQUERIESPROC, DeleteQueries)                                     \
    X(PFNGLBEGINQUERYPROC, BeginQuery)                                           \
    X(PFNGLENDQUERYPROC, EndQuery)                                               \
    X(PFNGLGETQUERYOBJECTUIVPROC, GetQueryObjectuiv)                             \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                           \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                     \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                           \
    X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                                   \
    X(PFNGLBUFFERDATAPROC, BufferData)                                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                     \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                           \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                 \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                         \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                 \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)               \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                   \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                           \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                       \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                     \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                               \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                       \
    X(PFNGLDETACHSHADERPROC, DetachShader)                                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                         \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                             \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                     \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                           \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                     \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                     \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, CompressedTexImage2D)                       \
    X(PFNGLGETTEXIMAGEPROC, GetTexImage)                                         \
    X(PFNGLTEXPARAMETERIVPROC, TexParameteriv)                                   \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                   \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                         \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                   \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                         \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                             \
    X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf)                             \
    X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)                           \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                             \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)                     \
    X(PFNGLBLENDCOLORPROC, BlendColor)                                           \
    X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate)                         \
    X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate)                             \
    X(PFNGLSTENCILMASKSEPARATEPROC, StencilMaskSeparate)                         \
    X(PFNGLPOLYGONMODEPROC, PolygonMode)                                         \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                     \
    X(PFNGLPROVOKINGVERTEXPROC, ProvokingVertex)

// A plain table of pointers that owns no GL object, so copying or dropping it frees nothing. Each
// pointer is null until Load fills it, and a call before that goes through a null pointer. When
// Load returns false, the entry points it did find are still set and the others are null, so the
// table as a whole is usable only after true. The pointers belong to the context they were loaded
// with, and a call acts on whichever context is current on the calling thread. That is why the
// device's methods call MakeCurrent before they use the table, as the destructor of GlName does.
struct Functions {
// Turns a row into a member: X(PFNGLCLEARPROC, Clear) becomes "PFNGLCLEARPROC Clear = nullptr;",
// which callers use as g.Clear(mask). The semicolon has to be here, because the rows of the list
// have nothing between them. The null initialiser gives a missing entry point a known value even
// in a table that Load has not seen yet. The helper is undefined right after its use so that it
// does not reach the files that include this header, while the list itself stays defined because
// Load expands it again with a helper of its own.
#define VELKOR_GL_MEMBER(type, name) type name = nullptr;
    // No semicolon follows, since each row brings its own. The members come out in the order of
    // the list, and Load looks them up in that same order, but no lookup depends on an earlier
    // one, so rows may be moved freely. A name listed twice fails to compile here as a member
    // declared twice. The whole list expands on this one line, so an error in a row, such as a
    // pointer type the GL header does not know, may be reported here as well as at the row. Adding
    // a row also makes that entry point required: Load returns false wherever its lookup gives
    // null.
    VELKOR_GL_FUNCTIONS(VELKOR_GL_MEMBER)
#undef VELKOR_GL_MEMBER
};

// Loads every entry point with the current context; false when one is missing.
bool Load(Functions& gl);

}  // namespace Gfx::Gl
