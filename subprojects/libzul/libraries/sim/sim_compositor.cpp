/*
 * Draws the 2D layers of both screens into the window with OpenGL. Other code writes pixels into
 * the CPU-side layer buffers; SIM_ComposeEngine uploads them to textures and draws the quads of
 * the chosen layout. The quads cover both screens, and the fragment shader discards the half that
 * does not belong to the engine being drawn, so a full picture takes one pass per engine.
 * SIM_CreateCompositor must have run with a current GL context before a pass draws anything.
 */
#include "sim/sim_compositor.h"

#include "sim/sim_boot.h"
#include "sim/sim_gl.h"
#include "sim/sim_shader.h"

#include <cstring>
#include <vector>

namespace {

// Indexed by layer in the order of the texture units: backgrounds at 0 to 3, objects from 4.
u8 sLayers[SIM_LAYER_COUNT][SIM_LAYER_BYTES];

struct Compositor {
    GLuint program = 0;
    GLuint textures[SIM_LAYER_COUNT] = {};
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
};

Compositor sCompositor;

const char *const kVertexShader = R"(#version 420 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
out vec2 fragTexCoord;
void main()
{
    gl_Position = vec4(position, 1.0);
    fragTexCoord = texCoord;
}
)";

// Shows each engine's layers in priority order over a black backdrop.
const char *const kFragmentShader = R"(#version 420 core
in vec2 fragTexCoord;
out vec4 outColor;
uniform sampler2D myTexture;
uniform sampler2D bgTexture[4];
uniform sampler2D objTexture[5];
uniform int topScreen;
void main()
{
    if ((topScreen == 1) != (fragTexCoord.t >= 0.5)) {
        discard;
    }
    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);
    for (int i = 3; i >= 0; i--) {
        vec4 bg = texture(bgTexture[i], fragTexCoord);
        if (bg.a > 0.1) {
            colour = vec4(bg.rgb, 1.0);
        }
        vec4 obj = texture(objTexture[i], fragTexCoord);
        if (obj.a > 0.1) {
            colour = vec4(obj.rgb, 1.0);
        }
    }
    outColor = colour;
}
)";

constexpr SimScreenVertex V(float x, float y, float s, float t)
{
    // The vertex shader reads three floats of position and supplies w itself, so the 0 stored in w
    // has no effect.
    return { x, y, 1.0f, 0.0f, s, t, { 0, 0, 0, 0 } };
}

// Two triangles: lower-left, upper-left, lower-right; lower-right,
// upper-right, upper-left.
#define SIM_QUAD(x0, x1, y0, y1, t0, t1)                                                          \
    V(x0, y0, 0, t0), V(x0, y1, 0, t1), V(x1, y0, 1, t0), V(x1, y0, 1, t0), V(x1, y1, 1, t1), \
        V(x0, y1, 0, t1)

// Both screens are adjacent in the texture and in the window here, so one quad covers them. The
// other arrangements move the halves apart and need two.
const SimScreenVertex kVertical[] = { SIM_QUAD(-1, 1, -1, 1, 0, 1) };
// The lower half of the window takes t 0.5 to 1, the top screen, and the upper half takes the
// bottom screen.
const SimScreenVertex kVerticalSwap[] = { SIM_QUAD(-1, 1, -1, 0, 0.5f, 1), SIM_QUAD(-1, 1, 0, 1, 0, 0.5f) };
const SimScreenVertex kHorizontal[] = { SIM_QUAD(-1, 0, -1, 1, 0.5f, 1), SIM_QUAD(0, 1, -1, 1, 0, 0.5f) };
const SimScreenVertex kHorizontalSwap[] = { SIM_QUAD(-1, 0, -1, 1, 0, 0.5f), SIM_QUAD(0, 1, -1, 1, 0.5f, 1) };
// The big screen spans x from -1 to 0.33, about two thirds of the width. The small one fills the
// lower right corner, and no quad covers the area above it.
const SimScreenVertex kLarge[] = { SIM_QUAD(-1, 0.33f, -1, 1, 0.5f, 1), SIM_QUAD(0.33f, 1, -1, 0, 0, 0.5f) };
const SimScreenVertex kLargeSwap[] = { SIM_QUAD(-1, 0.33f, -1, 1, 0, 0.5f), SIM_QUAD(0.33f, 1, -1, 0, 0.5f, 1) };

#undef SIM_QUAD

} // namespace

u8 *SIM_GetLayerBuffer(int layer)
{
    // The layer must lie in 0 to SIM_LAYER_COUNT - 1.
    return sLayers[layer];
}

void SIM_ClearLayerBuffers()
{
    std::memset(sLayers, 0, sizeof sLayers);
}

const SimScreenVertex *G2SIM_GetScreenQuads(s32 layout, bool swap)
{
    switch (layout) {
    case 1:
        return swap ? kHorizontalSwap : kHorizontal;
    case 2:
        return swap ? kLargeSwap : kLarge;
    // An unknown layout number is shown as the vertical one; G2SIM_GetScreenQuadCount treats it
    // the same way.
    default:
        return swap ? kVerticalSwap : kVertical;
    }
}

int G2SIM_GetScreenQuadCount(s32 layout, bool swap)
{
    // Must agree with the array G2SIM_GetScreenQuads picks, or the upload would read past its end.
    // Layout 0 gives 6 vertices, and 12 when swapped.
    return (layout != 1 && layout != 2 && !swap) ? 6 : 12;
}

u32 SIM_CreateCompositor()
{
    Compositor &c = sCompositor;
    glGenTextures(SIM_LAYER_COUNT, c.textures);
    for (int i = 0; i < SIM_LAYER_COUNT; i++) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, c.textures[i]);
        // Null data reserves storage only; the pixels arrive in SIM_ComposeEngine.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SIM_LAYER_WIDTH, SIM_LAYER_HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE,
            nullptr);
        // OpenGL's default minifying filter expects mipmaps, and a texture without them would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glActiveTexture(GL_TEXTURE0);

    c.program = SIM_BuildProgram(kVertexShader, kFragmentShader, "composition");
    // glUniform calls act on the program in use, so it is bound first.
    glUseProgram(c.program);
    glUniform1i(glGetUniformLocation(c.program, "myTexture"), 0);
    const GLint bgUnits[4] = { 0, 1, 2, 3 };
    const GLint objUnits[5] = { 4, 5, 6, 7, 8 };
    glUniform1iv(glGetUniformLocation(c.program, "bgTexture"), 4, bgUnits);
    glUniform1iv(glGetUniformLocation(c.program, "objTexture"), 5, objUnits);

    glGenVertexArrays(1, &c.vertexArray);
    glGenBuffers(1, &c.vertexBuffer);
    return c.program;
}

void SIM_ComposeEngine(int engine)
{
    Compositor &c = sCompositor;
    // Still 0 until SIM_CreateCompositor has built the program.
    if (c.program == 0) {
        return;
    }
    glUseProgram(c.program);
    for (int i = 0; i < SIM_LAYER_COUNT; i++) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, c.textures[i]);
        // All nine layers are uploaded in each pass, so changes made to the buffers between the
        // two engines' passes show in the second.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SIM_LAYER_WIDTH, SIM_LAYER_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE,
            sLayers[i]);
    }
    glActiveTexture(GL_TEXTURE0);
    // Until the display registers say otherwise the main engine drives the top screen.
    glUniform1i(glGetUniformLocation(c.program, "topScreen"), engine == 0 ? 1 : 0);

    const SimOptions *options = SIM_GetOptions();
    bool swap = options->swapScreens != 0;
    int count = G2SIM_GetScreenQuadCount(options->screenLayout, swap);
    glBindVertexArray(c.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, c.vertexBuffer);
    // 6 vertices of 40 bytes make 240 bytes, 12 make 480. Refilled on each pass, so a layout
    // change takes effect at the next one.
    glBufferData(GL_ARRAY_BUFFER, count * static_cast<GLsizeiptr>(sizeof(SimScreenVertex)),
        G2SIM_GetScreenQuads(options->screenLayout, swap), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SimScreenVertex), nullptr);
    glEnableVertexAttribArray(1);
    // Texture coordinates follow four floats of position, at byte 16 of each vertex.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SimScreenVertex),
        reinterpret_cast<const void *>(offsetof(SimScreenVertex, s)));
    glDrawArrays(GL_TRIANGLES, 0, count);
}
