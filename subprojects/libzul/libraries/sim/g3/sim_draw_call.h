#pragma once
// A draw call: one run of triangles that share texture, palette and polygon
// state, as the geometry engine hands them to OpenGL, and the decoded
// textures they are drawn with.
#include "zul/types.h"

#include <memory>

namespace SIM::G3 {

// The layout the GL vertex array reads: normalised device coordinates, one
// float OpenGL does not read, texture coordinates, colour in 0..1.
struct Vertex {
    float x, y, z, w;
    float u, v;
    float r, g, b, a;
};
static_assert(sizeof(Vertex) == 40);

// One GL texture holding a decoded RGBA image; destroying it deletes the
// GL texture. Name 0 when no GL context was set up (headless).
struct Texture {
    u32 name = 0;
    u32 width = 0;
    u32 height = 0;
    u32 lastUsedFrame = 0;

    Texture() = default;
    Texture(const Texture &) = delete;
    Texture &operator=(const Texture &) = delete;
    ~Texture();
};

constexpr u32 DRAW_CALL_INITIAL_CAPACITY = 512;
constexpr int FOG_STEPS = 32;

struct DrawCall {
    std::unique_ptr<Vertex[]> vertices;
    u32 textureAddress = 0;  // bytes into the texture image space
    u8 repeatS = 0;
    u8 repeatT = 0;
    u8 flipS = 0;
    u8 flipT = 0;
    u32 width = 8;
    u32 height = 8;
    u8 format = 0;
    u8 colour0Transparent = 0;
    u8 texCoordTransform = 0;
    u32 paletteAddress = 0;  // bytes into the texture palette space
    u8 lightMask = 0;
    u8 polygonMode = 0;
    u8 culling = 3;          // polygon word bits 6-7: both faces until told otherwise
    u8 depthEqual = 0;
    u8 fog = 0;
    float alpha = 1.0f;
    u8 alphaCode = 31;
    std::shared_ptr<Texture> texture;
    u64 vertexCount = 0;
    u64 vertexCapacity = 0;
    u8 fogOn = 0;
    float fogColour[4] = {};
    float fogBoundaries[FOG_STEPS] = {};
    float fogDensities[FOG_STEPS] = {};
};

// An empty draw call with room for capacity vertices.
std::shared_ptr<DrawCall> NewDrawCall(u64 capacity = DRAW_CALL_INITIAL_CAPACITY);
// A copy for the deferred list: state, texture and vertices, with exactly
// room for its vertices.
std::shared_ptr<DrawCall> CopyDrawCall(const DrawCall &drawCall);
// The same into an existing draw call; its vertex array is kept when it has
// room enough, and otherwise replaced by one of exactly that room.
void CopyDrawCallInto(DrawCall &target, const DrawCall &source);
// Doubles the vertex array whenever it is full.
void AppendVertices(DrawCall &drawCall, const Vertex *vertices, u32 count);

// Texture word bits 26-28 and polygon alpha decide it.
bool IsTranslucent(const DrawCall &drawCall);

// The fog fields from disp3dcnt and the fog register images, as the draw
// call is closed.
void ComputeFog(DrawCall &drawCall);

} // namespace SIM::G3
