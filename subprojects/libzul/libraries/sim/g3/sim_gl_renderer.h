#pragma once
// The OpenGL side of the 3D renderer: the vertex array and buffer, the 3D
// program and its uniforms, textures, and drawing one draw call. Until
// Init runs with a GL context current, every call does nothing, so the
// geometry engine works without a display.
#include "sim/g3/sim_draw_call.h"
#include "zul/types.h"

#include <memory>

namespace SIM::G3 {

class GlRenderer {
public:
    void Init();
    bool IsReady() const { return vertexArray != 0; }
    void SetProgram(u32 name);

    // Draws the draw call's triangles with its texture, face culling,
    // depth function, polygon mode and fog into the bound framebuffer.
    void Draw(const DrawCall &drawCall);
    // A GL texture of an RGBA image (nearest filtering, repeat); name 0
    // before Init.
    std::shared_ptr<Texture> CreateTexture(const u8 *rgba, u32 width, u32 height);
    // For GL debugging tools; length bytes of text.
    void InsertDebugMessage(const char *text, int length);

    u32 vertexArray = 0;
    u32 vertexBuffer = 0;
    u32 program = 0;
    s32 vertexCapacity = 0;

private:
    struct Uniforms {
        int myTexture = -1;
        int useTexture = -1;
        int polygonMode = -1;
        int useFog = -1;
        int fogColor = -1;
        int fogDepthBoundary = -1;
        int fogDensity = -1;
    };
    Uniforms uniforms_;
};

} // namespace SIM::G3
