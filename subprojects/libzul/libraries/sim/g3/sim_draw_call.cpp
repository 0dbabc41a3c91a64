// Closing draw calls: the texture they are drawn with (decoded once per
// distinct content, from a cache keyed by CRC-32), their fog, and whether
// they are drawn at once or held back to the next host frame. The
// checksums of a texture's bytes are taken again only when a bank they lie
// in was written since (reg_memory.h).
#include "sim/g3/sim_draw_call.h"

#include "math/math_crc.h"
#include "reg/reg_display.h"
#include "reg/reg_geometry.h"
#include "reg/reg_memory.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_geometry_handlers.h"
#include "sim/g3/sim_gl_renderer.h"
#include "sim/g3/sim_renderer.h"
#include "sim/g3/sim_texture_decode.h"
#include "sim/g3/sim_texture_memory.h"
#include "sim/sim_host.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

namespace SIM::G3 {

namespace {

const u32 *CrcTable()
{
    static u32 table[CRC_TABLE_SIZE];
    static bool built = false;
    if (!built) {
        Crc32_BuildTableReflected(table, 0xEDB88320);
        built = true;
    }
    return table;
}

u32 Checksum(const u8 *data, u32 size)
{
    return Crc32_Calc(CrcTable(), data, size);
}

u32 ShapeOf(const DrawCall &dc)
{
    return dc.format | static_cast<u32>(dc.colour0Transparent) << 3 | dc.width << 4 | dc.height << 16;
}

// Where a texture's bytes were read from, and the bank write counts then.
struct ChecksumPlace {
    u32 textureAddress;
    u32 paletteAddress;
    u32 shape;
    u32 imageBanks;
    u32 paletteBanks;
    bool operator==(const ChecksumPlace &) const = default;
};

struct ChecksumPlaceHash {
    size_t operator()(const ChecksumPlace &p) const
    {
        u64 a = u64 { p.textureAddress } << 32 | p.paletteAddress;
        u64 b = u64 { p.shape } << 32 | p.imageBanks << 16 | p.paletteBanks;
        return std::hash<u64> {}(a * 0x9E3779B97F4A7C15ull ^ b);
    }
};

struct KnownChecksums {
    u64 imageWrites;
    u64 paletteWrites;
    u64 checksums;
};

// Bounded: a scene of changing addresses starts it afresh.
constexpr size_t kKnownChecksumLimit = 4096;
std::unordered_map<ChecksumPlace, KnownChecksums, ChecksumPlaceHash> sKnownChecksums;

// Scratch copies for reads that cross banks or the end of a space.
std::vector<u8> sTexelScratch;
std::vector<u8> sPaletteScratch;
std::vector<u8> sDecoded;

void ResolveTexture(GeometryEngine &e, DrawCall &dc)
{
    u32 imageBanks = SIM_GetTextureImageBanks();
    if (dc.format == TEXTURE_FORMAT_NONE || !SIM_HasTextureImageSpace(imageBanks)) {
        dc.texture.reset();
        return;
    }
    u32 paletteBanks = SIM_GetTexturePaletteBanks();
    ChecksumPlace place { dc.textureAddress, dc.paletteAddress, ShapeOf(dc), imageBanks, paletteBanks };
    u64 imageWrites = Reg_GetBankWrites(imageBanks);
    u64 paletteWrites = Reg_GetBankWrites(paletteBanks);
    TextureMemo &memo = e.lastTexture;
    if (memo.texture != nullptr && memo.textureAddress == place.textureAddress
        && memo.paletteAddress == place.paletteAddress && memo.shape == place.shape
        && memo.imageBanks == imageBanks && memo.paletteBanks == paletteBanks && memo.imageWrites == imageWrites
        && memo.paletteWrites == paletteWrites) {
        dc.texture = memo.texture;
        dc.texture->lastUsedFrame = e.frame;
        return;
    }
    u32 size = SIM_GetTextureDataSize(dc.format, dc.width, dc.height);
    const u8 *texels = SIM_ReadTextureImage(imageBanks, dc.textureAddress, size, sTexelScratch);
    // Without a palette space the palette reads as zeros (black).
    const u8 *palette = SIM_ReadTexturePalette(paletteBanks, dc.paletteAddress, TEXTURE_PALETTE_BYTES, sPaletteScratch);
    auto known = sKnownChecksums.find(place);
    u64 checksums = 0;
    if (known != sKnownChecksums.end() && known->second.imageWrites == imageWrites
        && known->second.paletteWrites == paletteWrites) {
        checksums = known->second.checksums;
    } else {
        checksums = static_cast<u64>(Checksum(palette, TEXTURE_PALETTE_BYTES)) << 32 | Checksum(texels, size);
        if (sKnownChecksums.size() >= kKnownChecksumLimit) {
            sKnownChecksums.clear();
        }
        sKnownChecksums[place] = { imageWrites, paletteWrites, checksums };
    }
    TextureKey key { checksums, ShapeOf(dc) };
    auto found = e.textureCache.find(key);
    if (found != e.textureCache.end()) {
        dc.texture = found->second;
    } else {
        sDecoded.assign(static_cast<size_t>(dc.width) * dc.height * 4, 0);
        SIM_DecodeTexture(dc.format, texels, palette, sDecoded.data(), dc.width, dc.height, dc.colour0Transparent != 0);
        dc.texture = e.renderer->CreateTexture(sDecoded.data(), dc.width, dc.height);
        e.textureCache.emplace(key, dc.texture);
    }
    dc.texture->lastUsedFrame = e.frame;
    memo = { place.textureAddress, place.paletteAddress, place.shape, imageBanks, paletteBanks, imageWrites,
        paletteWrites, dc.texture };
}

// A held-back draw call refilled from the spares the last flush left, so
// that a frame of many small translucent runs allocates nothing once warm.
std::shared_ptr<DrawCall> HoldBack(GeometryEngine &e, const DrawCall &source)
{
    if (e.spareDrawCalls.empty()) {
        return CopyDrawCall(source);
    }
    std::shared_ptr<DrawCall> dc = std::move(e.spareDrawCalls.back());
    e.spareDrawCalls.pop_back();
    CopyDrawCallInto(*dc, source);
    return dc;
}

// Only small draw calls nobody else holds are kept, which bounds what the
// spares take; they let go of their texture so that it can still leave the
// cache.
void KeepSpare(GeometryEngine &e, std::shared_ptr<DrawCall> &dc)
{
    if (dc.use_count() != 1 || dc->vertexCapacity > SPARE_DRAW_CALL_VERTICES
        || e.spareDrawCalls.size() >= SPARE_DRAW_CALL_LIMIT) {
        return;
    }
    dc->texture.reset();
    e.spareDrawCalls.push_back(std::move(dc));
}

void EvictIdleTextures(GeometryEngine &e)
{
    // A deferred draw call keeps its texture alive through its own reference.
    std::erase_if(e.textureCache,
        [&](const auto &entry) { return e.frame - entry.second->lastUsedFrame > TEXTURE_IDLE_FRAMES; });
}

} // namespace

std::shared_ptr<DrawCall> NewDrawCall(u64 capacity)
{
    auto dc = std::make_shared<DrawCall>();
    dc->vertices = std::make_unique<Vertex[]>(capacity);
    dc->vertexCapacity = capacity;
    return dc;
}

void CopyDrawCallInto(DrawCall &dc, const DrawCall &source)
{
    if (dc.vertices == nullptr || dc.vertexCapacity < source.vertexCount) {
        dc.vertices = std::make_unique_for_overwrite<Vertex[]>(source.vertexCount);
        dc.vertexCapacity = source.vertexCount;
    }
    std::copy(source.vertices.get(), source.vertices.get() + source.vertexCount, dc.vertices.get());
    dc.textureAddress = source.textureAddress;
    dc.repeatS = source.repeatS;
    dc.repeatT = source.repeatT;
    dc.flipS = source.flipS;
    dc.flipT = source.flipT;
    dc.width = source.width;
    dc.height = source.height;
    dc.format = source.format;
    dc.colour0Transparent = source.colour0Transparent;
    dc.texCoordTransform = source.texCoordTransform;
    dc.paletteAddress = source.paletteAddress;
    dc.lightMask = source.lightMask;
    dc.polygonMode = source.polygonMode;
    dc.culling = source.culling;
    dc.depthEqual = source.depthEqual;
    dc.fog = source.fog;
    dc.alpha = source.alpha;
    dc.alphaCode = source.alphaCode;
    dc.texture = source.texture;
    dc.vertexCount = source.vertexCount;
    dc.fogOn = source.fogOn;
    std::copy(std::begin(source.fogColour), std::end(source.fogColour), dc.fogColour);
    std::copy(std::begin(source.fogBoundaries), std::end(source.fogBoundaries), dc.fogBoundaries);
    std::copy(std::begin(source.fogDensities), std::end(source.fogDensities), dc.fogDensities);
}

std::shared_ptr<DrawCall> CopyDrawCall(const DrawCall &source)
{
    auto dc = std::make_shared<DrawCall>();
    CopyDrawCallInto(*dc, source);
    return dc;
}

void AppendVertices(DrawCall &dc, const Vertex *vertices, u32 count)
{
    if (dc.vertexCount + count > dc.vertexCapacity) {
        u64 capacity = std::max<u64>(dc.vertexCapacity, 1);
        while (capacity < dc.vertexCount + count) {
            capacity *= 2;
        }
        auto grown = std::make_unique<Vertex[]>(capacity);
        std::copy(dc.vertices.get(), dc.vertices.get() + dc.vertexCount, grown.get());
        dc.vertices = std::move(grown);
        dc.vertexCapacity = capacity;
    }
    std::copy(vertices, vertices + count, dc.vertices.get() + dc.vertexCount);
    dc.vertexCount += count;
}

bool IsTranslucent(const DrawCall &dc)
{
    return dc.format == TEXTURE_FORMAT_A3I5 || dc.format == TEXTURE_FORMAT_A5I3 || dc.alpha < 0.99f;
}

void ComputeFog(DrawCall &dc)
{
    u16 control = DisplayRegisters.disp3dcnt;
    dc.fogOn = (control & DISP3DCNT_FOG_ON) != 0;
    if (!dc.fogOn) {
        return;
    }
    const GeometryRegisterImage &r = GeometryRegisters;
    // 31 gives 31/32, not 1, as the handheld's fog colour does.
    dc.fogColour[0] = static_cast<float>(r.fog_color & 0x1F) / 32.0f;
    dc.fogColour[1] = static_cast<float>((r.fog_color >> 5) & 0x1F) / 32.0f;
    dc.fogColour[2] = static_cast<float>((r.fog_color >> 10) & 0x1F) / 32.0f;
    dc.fogColour[3] = static_cast<float>((r.fog_color >> 16) & 0x1F) / 32.0f;
    s32 step = 0x400 >> ((control & DISP3DCNT_FOG_SHIFT_MASK) >> DISP3DCNT_FOG_SHIFT_SHIFT);
    for (int k = 0; k < FOG_STEPS; ++k) {
        dc.fogBoundaries[k] = 2.0f * static_cast<float>((k + 1) * step + r.fog_offset) / 32767.0f - 1.0f;
        dc.fogDensities[k] = static_cast<float>(r.fog_table[k]) / 127.0f;
    }
}

void HandleSwapBuffers(GeometryEngine &e, GeometryCommand &c)
{
    e.swapRequested = 1;
    e.wBuffering = (GeometryCommand_Read32(&c, 8) >> 1) & 1;
}

} // namespace SIM::G3

using namespace SIM::G3;

void SIM_CommitDrawCall(GeometryEngine *engine)
{
    DrawCall &dc = *engine->currentDrawCall;
    // An empty draw call draws nothing, so its texture is not looked up.
    if (dc.vertexCount == 0) {
        return;
    }
    ResolveTexture(*engine, dc);
    ComputeFog(dc);
    if (IsTranslucent(dc)) {
        engine->deferredDrawCalls.push_back(HoldBack(*engine, dc));
    } else {
        engine->renderer->Draw(dc);
    }
    dc.vertexCount = 0;
}

void SIM_FlushDrawCalls(GeometryEngine *engine)
{
    for (auto &dc : engine->deferredDrawCalls) {
        engine->renderer->Draw(*dc);
        KeepSpare(*engine, dc);
    }
    engine->deferredDrawCalls.clear();
    engine->lastTexture = {};
    engine->frame++;
    EvictIdleTextures(*engine);
}
