// The OpenGL 4.5 core entry points the backend uses, loaded through SDL once a
// context is current. Only files under platform/gfx/gl include this.
#pragma once

#include <GL/glcorearb.h>

namespace Gfx::Gl {

#define VELKOR_GL_FUNCTIONS(X)                                                   \
    X(PFNGLGETERRORPROC, GetError)                                               \
    X(PFNGLGETSTRINGPROC, GetString)                                             \
    X(PFNGLGETSTRINGIPROC, GetStringi)                                           \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                         \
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
    X(PFNGLGETQUERYOBJECTUIVPROC, GetQueryObjectuiv)

struct Functions {
#define VELKOR_GL_MEMBER(type, name) type name = nullptr;
    VELKOR_GL_FUNCTIONS(VELKOR_GL_MEMBER)
#undef VELKOR_GL_MEMBER
};

// Loads every entry point with the current context; false when one is missing.
bool Load(Functions& gl);

}  // namespace Gfx::Gl
