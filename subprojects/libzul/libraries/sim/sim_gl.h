/*
 * One list of type and name pairs keeps the declarations here and the definitions and loads in
 * sim_gl.cpp in step. Each function becomes a pointer with the prefix sim_, shared by the whole
 * program, and the defines further down turn a plain OpenGL call into a call through that pointer.
 * The pointers start out null, so SIM_LoadGlFunctions must have run with a context current before
 * the first OpenGL call. Since the defines rename plain identifiers, a header included after this
 * one that declares glViewport itself would have that declaration renamed to sim_glViewport, which
 * clashes with the pointer.
 */
#pragma once
// OpenGL 4.2 core entry points, loaded at run time from the window's
// context. Code calls them by their usual names.
#include <GL/glcorearb.h>

// X is a macro taking a pointer type and a plain OpenGL name; the list runs it once per row. A new
// function needs a row here and a define below: without the row there is no pointer, without the
// define the plain name does not reach it. X must use the name only with # or ##, because those
// operands are not macro-expanded. That is how the loader still asks SDL for "glViewport" although
// glViewport is by then a macro; passed on through one more macro layer it would arrive as
// sim_glViewport, and the lookup and the pasted name would both be wrong.
#define SIM_GL_FUNCTIONS(X)                                                  \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                               \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                 \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                     \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                           \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                         \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                   \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                           \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                           \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                       \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                     \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)             \
    X(PFNGLCLEARPROC, glClear)                                               \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                     \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                               \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                               \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                 \
    X(PFNGLCULLFACEPROC, glCullFace)                                         \
    X(PFNGLDEBUGMESSAGECALLBACKPROC, glDebugMessageCallback)                 \
    X(PFNGLDEBUGMESSAGEINSERTPROC, glDebugMessageInsert)                     \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                     \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                               \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                   \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                 \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                             \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                     \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                       \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                       \
    X(PFNGLDISABLEPROC, glDisable)                                           \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)         \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                     \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                 \
    X(PFNGLENABLEPROC, glEnable)                                             \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)           \
    X(PFNGLFINISHPROC, glFinish)                                             \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)           \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                 \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                       \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                     \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                           \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                         \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                   \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                           \
    X(PFNGLGETERRORPROC, glGetError)                                         \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                       \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                 \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                         \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                   \
    X(PFNGLGETSTRINGPROC, glGetString)                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                     \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                   \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                   \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                     \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                     \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                   \
    X(PFNGLSCISSORPROC, glScissor)                                           \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                 \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                     \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                               \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                               \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                       \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv)                                     \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                       \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv)                                     \
    X(PFNGLUNIFORM1UIPROC, glUniform1ui)                                     \
    X(PFNGLUNIFORM1UIVPROC, glUniform1uiv)                                   \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                       \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                       \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                     \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                         \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                     \
    X(PFNGLVALIDATEPROGRAMPROC, glValidateProgram)                           \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                   \
    X(PFNGLVIEWPORTPROC, glViewport)

// The row for glClear becomes "extern PFNGLCLEARPROC sim_glClear;". With extern this is only a
// declaration, so any number of sources can include the header while sim_gl.cpp holds the single
// definition. The prefix keeps the variable's name apart from the function glClear that a linked
// OpenGL library may export. The PFN types come from glcorearb.h, which therefore has to be
// included above, and they carry the parameters, so calls through the pointers are type-checked
// like ordinary ones.
#define SIM_GL_DECLARE(type, name) extern type sim_##name;
// The semicolon is part of the macro, so none follows here. Each row is also a requirement: the
// loader returns false as soon as one lookup gives null, so a function that the program could do
// without would still make loading fail on a driver that lacks it. When adding a row at the end of
// the list, give the row before it a trailing backslash, or the macro ends early.
SIM_GL_FUNCTIONS(SIM_GL_DECLARE)
#undef SIM_GL_DECLARE

// Calls read naturally: glViewport(...) goes through the loaded pointer.
#define glActiveTexture sim_glActiveTexture
#define glAttachShader sim_glAttachShader
#define glBindBuffer sim_glBindBuffer
#define glBindFramebuffer sim_glBindFramebuffer
#define glBindRenderbuffer sim_glBindRenderbuffer
#define glBindTexture sim_glBindTexture
#define glBindVertexArray sim_glBindVertexArray
#define glBlitFramebuffer sim_glBlitFramebuffer
#define glBlendFunc sim_glBlendFunc
#define glBufferData sim_glBufferData
#define glBufferSubData sim_glBufferSubData
#define glCheckFramebufferStatus sim_glCheckFramebufferStatus
#define glClear sim_glClear
#define glClearColor sim_glClearColor
#define glCompileShader sim_glCompileShader
#define glCreateProgram sim_glCreateProgram
#define glCreateShader sim_glCreateShader
#define glCullFace sim_glCullFace
#define glDebugMessageCallback sim_glDebugMessageCallback
#define glDebugMessageInsert sim_glDebugMessageInsert
#define glDeleteBuffers sim_glDeleteBuffers
#define glDeleteFramebuffers sim_glDeleteFramebuffers
#define glDeleteProgram sim_glDeleteProgram
#define glDeleteRenderbuffers sim_glDeleteRenderbuffers
#define glDeleteShader sim_glDeleteShader
#define glDeleteTextures sim_glDeleteTextures
#define glDeleteVertexArrays sim_glDeleteVertexArrays
#define glDepthFunc sim_glDepthFunc
#define glDepthMask sim_glDepthMask
#define glDisable sim_glDisable
#define glDisableVertexAttribArray sim_glDisableVertexAttribArray
#define glDrawArrays sim_glDrawArrays
#define glDrawElements sim_glDrawElements
#define glEnable sim_glEnable
#define glEnableVertexAttribArray sim_glEnableVertexAttribArray
#define glFinish sim_glFinish
#define glFramebufferRenderbuffer sim_glFramebufferRenderbuffer
#define glFramebufferTexture2D sim_glFramebufferTexture2D
#define glFrontFace sim_glFrontFace
#define glGenBuffers sim_glGenBuffers
#define glGenFramebuffers sim_glGenFramebuffers
#define glGenRenderbuffers sim_glGenRenderbuffers
#define glGenTextures sim_glGenTextures
#define glGenVertexArrays sim_glGenVertexArrays
#define glGetError sim_glGetError
#define glGetIntegerv sim_glGetIntegerv
#define glGetProgramInfoLog sim_glGetProgramInfoLog
#define glGetProgramiv sim_glGetProgramiv
#define glGetShaderInfoLog sim_glGetShaderInfoLog
#define glGetShaderiv sim_glGetShaderiv
#define glGetString sim_glGetString
#define glGetUniformLocation sim_glGetUniformLocation
#define glLinkProgram sim_glLinkProgram
#define glPixelStorei sim_glPixelStorei
#define glReadBuffer sim_glReadBuffer
#define glReadPixels sim_glReadPixels
#define glRenderbufferStorage sim_glRenderbufferStorage
#define glScissor sim_glScissor
#define glShaderSource sim_glShaderSource
#define glTexImage2D sim_glTexImage2D
#define glTexParameteri sim_glTexParameteri
#define glTexSubImage2D sim_glTexSubImage2D
#define glUniform1f sim_glUniform1f
#define glUniform1fv sim_glUniform1fv
#define glUniform1i sim_glUniform1i
#define glUniform1iv sim_glUniform1iv
#define glUniform1ui sim_glUniform1ui
#define glUniform1uiv sim_glUniform1uiv
#define glUniform2f sim_glUniform2f
#define glUniform4f sim_glUniform4f
#define glUniform4fv sim_glUniform4fv
#define glUniformMatrix4fv sim_glUniformMatrix4fv
#define glUseProgram sim_glUseProgram
#define glValidateProgram sim_glValidateProgram
#define glVertexAttribPointer sim_glVertexAttribPointer
#define glViewport sim_glViewport

// Loads every entry point from the current context; false (with the missing
// name printed) when one is absent.
bool SIM_LoadGlFunctions();
