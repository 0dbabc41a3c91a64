#include "sim/g3/sim_renderer.h"

#include "sim/sim_shader.h"

namespace {

struct RendererContext {
    u32 program = 0;
    bool pendingClear = false;
    float polygonAlpha = 1.0f;
};

RendererContext sRenderer;

const char *const kVertexShader = R"(#version 420 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 inColor;
out vec2 fragTexCoord;
out vec4 fragColor;
void main()
{
    gl_Position = vec4(position, 1.0);
    fragTexCoord = texCoord;
    fragColor = inColor;
}
)";

const char *const kFragmentShader = R"(#version 420 core
in vec2 fragTexCoord;
in vec4 fragColor;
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
    vec4 colour = fragColor;
    if (useTexture != 0) {
        colour *= texture(myTexture, fragTexCoord);
    }
    if (useFog != 0) {
        colour = mix(colour, fogColor, fogDensity[0] * step(fogDepthBoundary[0], gl_FragCoord.z));
    }
    outColor = colour;
}
)";

} // namespace

// No geometry is interpreted yet, so there is nothing to create or draw.
void SIM_CreateRenderer()
{
    sRenderer = RendererContext {};
}

u32 SIM_Create3dProgram()
{
    return SIM_BuildProgram(kVertexShader, kFragmentShader, "3D");
}

void SIM_SetUpRenderer(u32 program)
{
    sRenderer.program = program;
}

void SIM_FlushTextures()
{
}

void SIM_FlushDrawCalls()
{
}

bool SIM_TakePendingClear()
{
    bool pending = sRenderer.pendingClear;
    sRenderer.pendingClear = false;
    return pending;
}

void SIM_ResetPolygonAlpha()
{
    sRenderer.polygonAlpha = 1.0f;
}
