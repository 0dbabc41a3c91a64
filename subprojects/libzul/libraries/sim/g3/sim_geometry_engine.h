#pragma once
// The host's geometry engine: the one object that executes geometry
// commands. It holds the matrices and their stacks, the vertex, light and
// material state, the primitive being assembled, the draw calls and the
// texture cache. Everything runs on the main thread.
#include "fx/fx_types.h"
#include "sim/g3/sim_draw_call.h"
#include "sim/g3/sim_geometry_command.h"
#include "zul/types.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace SIM::G3 {

// Sixteen 20.12 values, row by row; points are row vectors (p x M).
using MtxFx44 = FixedMtx44;

class GlRenderer;

struct Rgb {
    u8 r, g, b;
};

// A transformed vertex waiting for its primitive: clip coordinates (20.12),
// texture coordinates and colour.
struct VertexSlot {
    s32 x, y, z, w;
    float u, v;
    float r, g, b, a;
};
static_assert(sizeof(VertexSlot) == 40);

constexpr int POSITION_STACK_SIZE = 31;
constexpr int LIGHT_COUNT = 4;

enum MatrixMode : u32 {
    MATRIX_MODE_PROJECTION = 0,
    MATRIX_MODE_POSITION = 1,
    MATRIX_MODE_POSITION_VECTOR = 2,
    MATRIX_MODE_TEXTURE = 3,
};

enum PrimitiveKind : u32 {
    PRIMITIVE_TRIANGLES = 0,
    PRIMITIVE_QUADS = 1,
    PRIMITIVE_TRIANGLE_STRIP = 2,
    PRIMITIVE_QUAD_STRIP = 3,
};

// What a decoded texture depends on besides its bytes: the checksums of the
// palette (high half) and texels (low half), and the shape the same bytes
// were decoded as (format, colour-0 flag, width and height).
struct TextureKey {
    u64 checksums;
    u32 shape;
    bool operator==(const TextureKey &) const = default;
};

struct TextureKeyHash {
    size_t operator()(const TextureKey &key) const
    {
        return static_cast<size_t>(key.checksums ^ (static_cast<u64>(key.shape) * 0x9E3779B97F4A7C15ull));
    }
};

using TextureCache = std::unordered_map<TextureKey, std::shared_ptr<Texture>, TextureKeyHash>;

// The texture last given to a draw call and where its bytes were read
// from, with the bank write counts then: a run of draw calls of one texture
// looks it up once. Kept for one host frame; null texture: none.
struct TextureMemo {
    u32 textureAddress = 0;
    u32 paletteAddress = 0;
    u32 shape = 0;
    u32 imageBanks = 0;
    u32 paletteBanks = 0;
    u64 imageWrites = 0;
    u64 paletteWrites = 0;
    std::shared_ptr<Texture> texture;
};

// Spare held-back draw calls kept between host frames: at most this many,
// each with room for at most this many vertices.
constexpr size_t SPARE_DRAW_CALL_LIMIT = 4096;
constexpr u64 SPARE_DRAW_CALL_VERTICES = 64;

// A texture unused for this many host frames leaves the cache.
constexpr u32 TEXTURE_IDLE_FRAMES = 30;

struct GeometryEngine {
    u32 matrixMode = 0;
    u32 primitiveKind = 0;
    Rgb lightColours[LIGHT_COUNT] = {};
    float lightVectors[LIGHT_COUNT][3] = {};
    s32 vertexCount = 0;
    u8 ready = 0;
    s32 triangleStripCounter = 0;
    s32 quadStripCounter = 0;
    u8 wBuffering = 0;
    u8 swapRequested = 0;
    VertexSlot slots[4] = {};
    Rgb vertexColour = {};
    Rgb diffuse = {};
    Rgb ambient = {};
    Rgb specular = {};
    Rgb emission = {};
    MtxFx44 projection = {};
    MtxFx44 position = {};
    MtxFx44 vector = {};
    MtxFx44 texture = {};
    MtxFx44 clip = {};
    s32 projectionLevel = 0;
    s32 positionLevel = 0;
    s32 textureLevel = 0;
    MtxFx44 projectionStack[1] = {};
    MtxFx44 positionStack[POSITION_STACK_SIZE] = {};
    MtxFx44 vectorStack[POSITION_STACK_SIZE] = {};
    MtxFx44 textureStack[1] = {};
    std::shared_ptr<DrawCall> currentDrawCall;
    std::vector<std::shared_ptr<DrawCall>> deferredDrawCalls;
    // Held-back draw calls drawn at the last flush, for reuse.
    std::vector<std::shared_ptr<DrawCall>> spareDrawCalls;
    std::shared_ptr<GlRenderer> renderer;
    float texCoordS = 0;
    float texCoordT = 0;
    TextureCache textureCache;
    TextureMemo lastTexture;
    u32 frame = 0;  // host frames flushed, for the cache's idle count
    // The vector matrix's 3x3 part as floats, kept with the matrix for lighting.
    float vectorUnit[3][3] = {};

    GeometryEngine();
};

// Identity matrices and stacks, levels 0, an empty current draw call and a
// renderer without GL objects; the texture cache emptied.
void ResetGeometryEngine(GeometryEngine &engine);

} // namespace SIM::G3

SIM::G3::GeometryEngine *SIM_GetGeometryEngine();

void SIM_ExecuteGeometryCommand(GeometryCommand *record);
// Rewrites a type-2 record's raw slots into the typed layout of its type.
void SIM_ConvertRawGeometryParams(GeometryCommand *record);
