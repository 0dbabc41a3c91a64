/*
 * Draws finished triangles with OpenGL: Draw copies a draw call's vertices into one shared buffer,
 * sets culling, depth function, texture and fog from the call, and issues a single glDrawArrays.
 * Init has to come first with a GL context current, then SetProgram, because uniform locations are
 * looked up only once the vertex array exists. CreateTexture returns shared textures that draw
 * calls hold on to, and the last owner to let go deletes the GL object. Before Init, textures
 * carry only their size and drawing returns at once.
 */
#include "sim/g3/sim_gl_renderer.h"

#include "sim/g3/sim_renderer.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_gl.h"
#include "sim/sim_shader.h"

namespace {

// Positions go out with w = 1, so GL does no perspective division here: x, y and z must already be
// divided. The same z reaches the fragment shader as the fog depth.
const char *const kVertexShader = R"(#version 420 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 inColor;
out vec2 fragTexCoord;
out vec4 fragColor;
out vec4 fragPosition;
void main()
{
    gl_Position = vec4(position, 1.0);
    fragTexCoord = texCoord;
    fragColor = inColor;
    fragPosition = vec4(position, 1.0);
}
)";

// Texels with alpha below 0.05 are discarded and so write no depth either. Mode 0 multiplies texel
// and vertex colour, other modes take the texel alone. Fog looks for the first boundary beyond z
// and blends the two densities around it: with boundaries 0.2 and 0.4, z = 0.25 gives a = 0.75, so
// three quarters of the nearer density and one quarter of the farther. Alpha is fogged along with
// the colour.
const char *const kFragmentShader = R"(#version 420 core
in vec2 fragTexCoord;
in vec4 fragColor;
in vec4 fragPosition;
out vec4 outColor;
uniform sampler2D myTexture;
uniform int useTexture;
uniform int polygonMode;
uniform int useFog;
uniform vec4 fogColor;
uniform float fogDepthBoundary[32];
uniform float fogDensity[32];
void main()
{
    vec4 shaded = fragColor;
    if (useTexture == 1) {
        vec4 t = texture(myTexture, fragTexCoord);
        if (t.a < 0.05) {
            discard;
        }
        shaded = polygonMode == 0 ? t * fragColor : t;
    }
    if (useFog == 1) {
        float z = fragPosition.z;
        float f;
        if (z < fogDepthBoundary[0]) {
            f = fogDensity[0];
        } else {
            int i = 31;
            for (int k = 1; k < 32; ++k) {
                if (z < fogDepthBoundary[k]) {
                    i = k;
                    break;
                }
            }
            if (i == 31) {
                f = fogDensity[31];
            } else {
                float a = (fogDepthBoundary[i] - z) / (fogDepthBoundary[i] - fogDepthBoundary[i - 1]);
                f = fogDensity[i - 1] * a + fogDensity[i] * (1.0 - a);
            }
        }
        outColor = shaded * (1.0 - f) + fogColor * f;
    } else {
        outColor = shaded;
    }
}
)";

// The flip flag counts only together with repeat; flip without repeat still clamps to the edge.
GLint WrapMode(u8 repeat, u8 flip)
{
    if (repeat != 0) {
        return flip != 0 ? GL_MIRRORED_REPEAT : GL_REPEAT;
    }
    return GL_CLAMP_TO_EDGE;
}

// Polygon word bits 6-7: bit 6 draws back faces, bit 7 front faces; GL's
// front faces are the clockwise ones.
void ApplyCulling(u8 culling)
{
    // GL is told what to remove, not what to draw. Value 2 asks for front faces only, and these
    // are GL's back faces, so GL_FRONT is culled. Value 0 culls both sides and no triangle
    // appears.
    switch (culling) {
    case 3:
        glDisable(GL_CULL_FACE);
        break;
    case 2:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case 1:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    default:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT_AND_BACK);
        break;
    }
}

} // namespace

namespace SIM::G3 {

// A texture created before Init has name 0 and makes no GL call here. Any other needs the GL
// context current when its last owner releases it.
Texture::~Texture()
{
    if (name != 0) {
        glDeleteTextures(1, &name);
    }
}

void GlRenderer::Init()
{
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    // The buffer must be bound before the attribute pointers are set, since the vertex array
    // records the buffer bound at that moment. Bytes 12 to 15 of each vertex are not fed to the
    // shader.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    const GLsizei stride = sizeof(Vertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void *>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void *>(16));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void *>(24));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The new buffer has no storage yet; capacity 0 makes the first Draw allocate it.
    vertexCapacity = 0;
}

// Called before Init, this keeps the name but leaves the locations at -1, and GL silently ignores
// uniforms set there.
void GlRenderer::SetProgram(u32 name)
{
    program = name;
    if (!IsReady() || name == 0) {
        return;
    }
    // Looked up once per program instead of at every draw.
    uniforms_.myTexture = glGetUniformLocation(name, "myTexture");
    uniforms_.useTexture = glGetUniformLocation(name, "useTexture");
    uniforms_.polygonMode = glGetUniformLocation(name, "polygonMode");
    uniforms_.useFog = glGetUniformLocation(name, "useFog");
    uniforms_.fogColor = glGetUniformLocation(name, "fogColor");
    uniforms_.fogDepthBoundary = glGetUniformLocation(name, "fogDepthBoundary");
    uniforms_.fogDensity = glGetUniformLocation(name, "fogDensity");
}

void GlRenderer::Draw(const DrawCall &dc)
{
    if (!IsReady() || dc.vertexCount == 0) {
        return;
    }
    SIM_Prepare3dDraw();
    glUseProgram(program);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    GLsizeiptr bytes = static_cast<GLsizeiptr>(dc.vertexCount * sizeof(Vertex));
    // The buffer only grows: after a call of 6 vertices, one of 3 overwrites the start, and one of
    // 9 allocates again. glBufferSubData must not write past the allocated size.
    if (dc.vertexCount > static_cast<u64>(vertexCapacity)) {
        glBufferData(GL_ARRAY_BUFFER, bytes, dc.vertices.get(), GL_DYNAMIC_DRAW);
        vertexCapacity = static_cast<s32>(dc.vertexCount);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, dc.vertices.get());
    }

    // The draw call carries its own culling and depth function, so that a
    // translucent one drawn in the next host frame keeps them.
    ApplyCulling(dc.culling);
    glDepthFunc(dc.depthEqual != 0 ? GL_LEQUAL : GL_LESS);

    // A texture with name 0 has no GL object, so the call is drawn with vertex colours alone.
    if (dc.texture != nullptr && dc.texture->name != 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, dc.texture->name);
        // Wrap modes belong to the GL texture, which several draw calls can share with different
        // flags, so they are set again at each draw.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(dc.repeatS, dc.flipS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(dc.repeatT, dc.flipT));
        glUniform1i(uniforms_.myTexture, 0);
        glUniform1i(uniforms_.useTexture, 1);
    } else {
        glUniform1i(uniforms_.useTexture, 0);
    }
    glUniform1i(uniforms_.polygonMode, dc.polygonMode);
    glUniform1i(uniforms_.useFog, dc.fogOn);
    // The shader reads the fog colour and tables only when useFog is 1, so they need no upload
    // otherwise.
    if (dc.fogOn != 0) {
        glUniform4fv(uniforms_.fogColor, 1, dc.fogColour);
        glUniform1fv(uniforms_.fogDepthBoundary, FOG_STEPS, dc.fogBoundaries);
        glUniform1fv(uniforms_.fogDensity, FOG_STEPS, dc.fogDensities);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(dc.vertexCount));
}

std::shared_ptr<Texture> GlRenderer::CreateTexture(const u8 *rgba, u32 width, u32 height)
{
    auto texture = std::make_shared<Texture>();
    texture->width = width;
    texture->height = height;
    if (!IsReady()) {
        return texture;
    }
    glGenTextures(1, &texture->name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->name);
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // RGBA rows are a multiple of 4 bytes at any width, so the image is read without padding
    // between rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
        GL_UNSIGNED_BYTE, rgba);
    return texture;
}

void GlRenderer::InsertDebugMessage(const char *text, int length)
{
    if (!IsReady()) {
        return;
    }
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 1337, GL_DEBUG_SEVERITY_NOTIFICATION, length,
        text);
}

} // namespace SIM::G3

// The uniform names in this program's fragment shader must match those SetProgram looks up.
u32 SIM_Create3dProgram()
{
    return SIM_BuildProgram(kVertexShader, kFragmentShader, "3D");
}
