/*
 * Turns a vertex and a fragment source into one linked GL program: each stage is compiled on its
 * own, then both are attached and linked, and the program is left current. A GL context must be
 * current on the calling thread.
 */
#include "sim/sim_shader.h"

#include "sim/sim_gl.h"

#include <cstdio>

namespace {

GLuint CompileStage(GLenum stage, const char *source, const char *stageName)
{
    GLuint shader = glCreateShader(stage);
    // No length is passed, so the source must end in a null character.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::printf("ERROR COMPILING %s SHADER:\n%s\n", stageName, log);
    }
    return shader;
}

} // namespace

u32 SIM_BuildProgram(const char *vertexSource, const char *fragmentSource, const char *name)
{
    GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, "VERTEX");
    GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, "FRAGMENT");
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::printf("ERROR LINKING %s SHADER:\n%s\n", name, log);
    }
    glValidateProgram(program);
    // Both shaders are still attached, so GL only marks them here and frees them once the program
    // itself is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glUseProgram(program);
    return program;
}
