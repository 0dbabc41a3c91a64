// Closing draw calls without a display: texture lookup and caching, fog,
// deferral of translucent draw calls, and where texels are read from.
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "math/math_crc.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "sim/g3/sim_geometry_engine.h"
#include "sim/g3/sim_renderer.h"
#include "sim/g3/sim_texture_memory.h"

#include "support/geometry_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using SIM::G3::GeometryEngine;

// The tests' own checksum of the expected bytes, to hold against the cache keys. The table is
// built on the first call and kept; 0xEDB88320 is the reflected polynomial of the common CRC-32.
u32 Crc32(const u8 *data, u32 size)
{
    static u32 table[CRC_TABLE_SIZE];
    static bool built = false;
    if (!built) {
        Crc32_BuildTableReflected(table, 0xEDB88320);
        built = true;
    }
    return Crc32_Calc(table, data, size);
}

// The offset counts from the start of the texture space, not of a bank, so one load can run across
// two banks.
void LoadTexels(u32 offset, const std::vector<u8> &bytes)
{
    GX_BeginLoadTex();
    GX_LoadTex(bytes.data(), offset, static_cast<u32>(bytes.size()));
    GX_EndLoadTex();
}

void LoadPalette(u32 offset, const std::vector<u8> &bytes)
{
    GX_BeginLoadTexPltt();
    GX_LoadTexPltt(bytes.data(), offset, static_cast<u32>(bytes.size()));
    GX_EndLoadTexPltt();
}

// Each test posts geometry commands, closes the draw call with Commit and then looks into the
// engine's own state: the current draw call, the deferred and spare ones, and the texture cache.
class DrawCalls : public testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first, as the attributes posted below go to the engine it returns. Bank
        // A gives 128 KiB for texels and bank E 64 KiB for palettes; the tests' offsets build on
        // these sizes.
        e = &test::ResetGeometry();
        GX_SetBankForTex(GX_VRAM_A);
        GX_SetBankForTexPltt(GX_VRAM_E);
        Attributes(31);
    }

    // The two bits at 6 draw both faces, so the winding of the triangles does not matter. Alpha 31
    // is opaque; lower values make the polygon translucent.
    void Attributes(u32 alpha) { test::Post(GEOMETRY_POLYGON_ATTR, { 3u << 6 | alpha << 16 }); }

    // A 16 x 16 texture at a byte address (format 3: 16 colours).
    void Texture(u32 format, u32 address, u32 colour0 = 0)
    {
        // The address is stored in units of 8 bytes, so 0x800 becomes 0x100 and lower bits would
        // be lost. Each size field of 1 means 8 << 1 = 16 texels. In format 3 the texture takes 16
        // * 16 / 2 = 128 bytes, the length most checksums here run over.
        test::Post(GEOMETRY_TEXIMAGE_PARAM, { address >> 3 | 1u << 20 | 1u << 23 | format << 26 | colour0 << 29 });
    }

    // Stored in units of 16 bytes: 0x20 becomes 2. Formats with four-colour palettes use a
    // different unit, but no test here sets a base for one.
    void Palette(u32 address) { test::Post(GEOMETRY_PLTT_BASE, { address >> 4 }); }

    void Triangle()
    {
        // Mode 0 is separate triangles, so two calls under the same state can share one draw call
        // of six vertices.
        test::Post(GEOMETRY_BEGIN, { 0 });
        test::PostVertex(0, 0, 0);
        test::PostVertex(1024, 0, 0);
        test::PostVertex(0, 1024, 0);
    }

    void Commit() { SIM_CommitDrawCall(e); }

    GeometryEngine *e = nullptr;
};

TEST_F(DrawCalls, AnUnchangedTextureIsDecodedOnce)
{
    LoadTexels(0, std::vector<u8>(128, 0x12));
    Texture(3, 0);
    Palette(0);
    Triangle();
    Commit();
    // Holding the texture keeps its address from being reused, so the comparison below cannot
    // match a new texture by chance.
    auto first = e->currentDrawCall->texture;
    ASSERT_NE(first, nullptr);
    Triangle();
    Commit();
    EXPECT_EQ(e->currentDrawCall->texture, first);
    EXPECT_EQ(e->textureCache.size(), 1u);
}

TEST_F(DrawCalls, AnyChangedPaletteByteMakesANewTexture)
{
    LoadTexels(0, std::vector<u8>(128, 0x12));
    Texture(3, 0);
    Palette(0);
    Triangle();
    Commit();
    // Byte 511 of the 512 checksummed, far beyond the 16 colours used.
    LoadPalette(511, { 0x01 });
    Triangle();
    Commit();
    EXPECT_EQ(e->textureCache.size(), 2u);
}

TEST_F(DrawCalls, TheSameBytesReadAsAnotherShapeAreAnotherTexture)
{
    LoadTexels(0, std::vector<u8>(256, 0x21));
    Texture(3, 0);
    Triangle();
    Commit();
    // The bytes, and so both checksums, are the same as before. Only a key that also holds the
    // colour 0 flag tells the two textures apart.
    Texture(3, 0, 1);  // colour 0 transparent
    Triangle();
    Commit();
    Texture(4, 0);  // the same first bytes as 256 colours
    Triangle();
    Commit();
    EXPECT_EQ(e->textureCache.size(), 3u);
}

TEST_F(DrawCalls, TheKeyIsTheChecksumsOfPaletteAndTexels)
{
    std::vector<u8> texels(128);
    for (u32 i = 0; i < texels.size(); ++i) {
        // Varying bytes, so that a read from a wrong offset changes the checksum, which a constant
        // fill would hide.
        texels[i] = static_cast<u8>(i * 7);
    }
    LoadTexels(0x800, texels);
    Texture(3, 0x800);
    Palette(0x20);
    Triangle();
    Commit();
    ASSERT_EQ(e->textureCache.size(), 1u);
    // The low half of the key is the texel checksum, the high half the palette checksum.
    u64 key = e->textureCache.begin()->first.checksums;
    EXPECT_EQ(static_cast<u32>(key), Crc32(texels.data(), 128));
    // The expected palette bytes come straight from bank E, 0x20 bytes in, and always 512 of them,
    // though format 3 can use only 32.
    EXPECT_EQ(static_cast<u32>(key >> 32), Crc32(BankImage + VRAM_BANK_OFFSETS[VRAM_BANK_E] + 0x20, 512));
}

TEST_F(DrawCalls, TexturesOnBanksApartAreReadWhereTheLoaderPutThem)
{
    // A and C: the second 128 KiB of the texture space is bank C, not B.
    GX_SetBankForTex(GX_VRAM_A | GX_VRAM_C);
    std::vector<u8> texels(128);
    for (u32 i = 0; i < texels.size(); ++i) {
        texels[i] = static_cast<u8>(0x80 + i);
    }
    const u32 offset = 128 * 1024 - 64;  // straddles the two banks
    LoadTexels(offset, texels);
    // The first 64 bytes went to the end of bank A, so texel 64 must be the first byte of bank C.
    EXPECT_EQ(BankImage[VRAM_BANK_OFFSETS[VRAM_BANK_C]], texels[64]);
    Texture(3, offset);
    Triangle();
    Commit();
    ASSERT_EQ(e->textureCache.size(), 1u);
    EXPECT_EQ(static_cast<u32>(e->textureCache.begin()->first.checksums), Crc32(texels.data(), 128));
}

TEST_F(DrawCalls, ReadsPastTheTextureSpaceAreZeros)
{
    // The last 64 bytes of bank A hold data; the texture needs 128 from there.
    std::vector<u8> tail(64, 0x5A);
    LoadTexels(128 * 1024 - 64, tail);
    std::vector<u8> expected = tail;
    expected.resize(128, 0);
    Texture(3, 128 * 1024 - 64);
    Triangle();
    Commit();
    ASSERT_EQ(e->textureCache.size(), 1u);
    EXPECT_EQ(static_cast<u32>(e->textureCache.begin()->first.checksums), Crc32(expected.data(), 128));

    // An address beyond any bank: all zeros, no read outside the image.
    e->textureCache.clear();
    // Bank D alone leaves a space of 128 KiB, and 0x7FFF8 is just under 512 KiB. Format 7 has two
    // bytes per texel, hence the 512 zeros expected.
    GX_SetBankForTex(GX_VRAM_D);
    Texture(7, 0x7FFF8);
    Triangle();
    Commit();
    std::vector<u8> zeros(512, 0);
    EXPECT_EQ(static_cast<u32>(e->textureCache.begin()->first.checksums), Crc32(zeros.data(), 512));
}

TEST_F(DrawCalls, PalettesPastTheirSpaceReadAsZeros)
{
    // Bank G is 16 KiB, so a palette at its last 16 bytes has only those to read, and the other
    // 496 of its 512 bytes must count as zero.
    GX_SetBankForTexPltt(GX_VRAM_G);
    LoadPalette(16 * 1024 - 16, std::vector<u8>(16, 0x77));
    std::vector<u8> expected(512, 0);
    for (int i = 0; i < 16; ++i) {
        expected[i] = 0x77;
    }
    Texture(3, 0);
    Palette(16 * 1024 - 16);
    Triangle();
    Commit();
    EXPECT_EQ(static_cast<u32>(e->textureCache.begin()->first.checksums >> 32), Crc32(expected.data(), 512));
}

TEST(TextureMemory, SpacesFollowTheBankMasks)
{
    EXPECT_FALSE(SIM_HasTextureImageSpace(0));
    EXPECT_FALSE(SIM_HasTextureImageSpace(GX_VRAM_E));
    // Texture banks are 128 KiB each and need not be neighbours: A, B and D give 3 * 128 = 384.
    EXPECT_EQ(SIM_GetTextureImageSpaceSize(GX_VRAM_A | GX_VRAM_B | GX_VRAM_D), 384u * 1024);
    EXPECT_EQ(SIM_GetTextureImageSpaceSize(GX_VRAM_D), 128u * 1024);
    EXPECT_FALSE(SIM_HasTexturePaletteSpace(0));
    // E and G without F leave a hole, which counts as no palette space at all. With F between them
    // the sizes add up: 64 + 16 + 16 = 96 KiB.
    EXPECT_FALSE(SIM_HasTexturePaletteSpace(GX_VRAM_E | GX_VRAM_G));
    EXPECT_FALSE(SIM_HasTexturePaletteSpace(GX_VRAM_A));
    EXPECT_EQ(SIM_GetTexturePaletteSpaceSize(GX_VRAM_E | GX_VRAM_F | GX_VRAM_G), 96u * 1024);
    EXPECT_EQ(SIM_GetTexturePaletteSpaceSize(GX_VRAM_F | GX_VRAM_G), 32u * 1024);
}

TEST_F(DrawCalls, WithoutATextureSpaceTheDrawCallIsUntextured)
{
    GX_SetBankForTex(0);
    Texture(3, 0);
    Triangle();
    Commit();
    EXPECT_EQ(e->currentDrawCall->texture, nullptr);
    EXPECT_TRUE(e->textureCache.empty());
}

TEST_F(DrawCalls, TranslucentDrawCallsWaitForTheHostFrameInOrder)
{
    Texture(3, 0);
    Triangle();
    Attributes(30);  // closes the opaque one: drawn now
    EXPECT_TRUE(e->deferredDrawCalls.empty());
    Triangle();
    Attributes(20);
    // Nothing changes between these two triangles, so they gather in one draw call: six vertices,
    // and a copy with room for just those six.
    Triangle();
    Triangle();
    Texture(1, 0);  // A3I5 is translucent at any alpha
    Attributes(31);
    Triangle();
    Commit();
    // The three held back are the run at alpha 30, the pair at alpha 20 and the A3I5 one, in the
    // order they were closed. The opaque triangle is not among them.
    ASSERT_EQ(e->deferredDrawCalls.size(), 3u);
    EXPECT_EQ(e->deferredDrawCalls[0]->alphaCode, 30);
    EXPECT_EQ(e->deferredDrawCalls[1]->alphaCode, 20);
    EXPECT_EQ(e->deferredDrawCalls[1]->vertexCount, 6u);
    EXPECT_EQ(e->deferredDrawCalls[1]->vertexCapacity, 6u);
    EXPECT_EQ(e->deferredDrawCalls[2]->format, 1);
    EXPECT_EQ(e->currentDrawCall->vertexCount, 0u);
    SIM_FlushDrawCalls(e);
    EXPECT_TRUE(e->deferredDrawCalls.empty());
}

TEST_F(DrawCalls, TheHostFrameResetsOnlyTheAlpha)
{
    Attributes(10);
    SIM_ResetPolygonAlpha();
    // Only the float used for drawing goes back to 1; the code keeps the posted 10. No commit is
    // needed for this.
    EXPECT_FLOAT_EQ(e->currentDrawCall->alpha, 1.0f);
    EXPECT_EQ(e->currentDrawCall->alphaCode, 10);
}

TEST_F(DrawCalls, FogComesFromTheRegistersWhenClosed)
{
    GeometryRegisters.fog_color = 31 | 16 << 5 | 0 << 10 | 31u << 16;
    // Five bits each for red 31, green 16 and blue 0, with alpha 31 from bit 16. They are divided
    // by 32, not 31, so green becomes 0.5 and full red stays just below 1.
    GeometryRegisters.fog_offset = 0;
    for (int k = 0; k < 32; ++k) {
        GeometryRegisters.fog_table[k] = static_cast<u8>(4 * k);
    }
    DisplayRegisters.disp3dcnt = DISP3DCNT_FOG_ON;  // shift 0: step 0x400
    Triangle();
    Commit();
    // This reference is read again after later commits, so the test relies on opaque draw calls
    // being refilled in the same object.
    const auto &dc = *e->currentDrawCall;
    EXPECT_EQ(dc.fogOn, 1);
    EXPECT_FLOAT_EQ(dc.fogColour[0], 31 / 32.0f);
    EXPECT_FLOAT_EQ(dc.fogColour[1], 0.5f);
    EXPECT_FLOAT_EQ(dc.fogColour[3], 31 / 32.0f);
    // Boundary k lies at (k + 1) steps plus the offset, with depths 0 to 32767 mapped to -1 to 1.
    // The last one is 32 * 1024 = 32768, just past the far end, so it comes out slightly above 1.
    EXPECT_FLOAT_EQ(dc.fogBoundaries[31], 2.0f * 32768 / 32767 - 1);
    EXPECT_GT(dc.fogBoundaries[31], 1.0f);
    EXPECT_FLOAT_EQ(dc.fogBoundaries[0], 2.0f * 1024 / 32767 - 1);
    EXPECT_FLOAT_EQ(dc.fogDensities[31], 124 / 127.0f);

    // A shift of 2 and an offset move every boundary.
    GeometryRegisters.fog_offset = 0x6000;
    DisplayRegisters.disp3dcnt = DISP3DCNT_FOG_ON | 2 << DISP3DCNT_FOG_SHIFT_SHIFT;
    Triangle();
    Commit();
    // Shift 2 cuts the step from 0x400 to 0x100. Boundary 3 is then 4 * 256 + 24576 = 25600, about
    // 0.563 after the mapping.
    EXPECT_FLOAT_EQ(dc.fogBoundaries[3], 2.0f * (4 * 0x100 + 0x6000) / 32767 - 1);

    // Fog off keeps what the fields held.
    DisplayRegisters.disp3dcnt = 0;
    Triangle();
    Commit();
    EXPECT_EQ(dc.fogOn, 0);
    EXPECT_FLOAT_EQ(dc.fogBoundaries[3], 2.0f * (4 * 0x100 + 0x6000) / 32767 - 1);
}

TEST_F(DrawCalls, PaletteFadesCannotGrowTheCacheWithoutLimit)
{
    LoadTexels(0, std::vector<u8>(128, 0x31));
    Texture(3, 0);
    Palette(0);
    std::vector<u8> palette(32);
    for (u32 frame = 0; frame < 1000; ++frame) {
        palette[0] = static_cast<u8>(frame);
        // The second byte is needed because the first repeats after 256 frames; together they make
        // all 1000 palettes differ.
        palette[1] = static_cast<u8>(frame >> 8);
        LoadPalette(0, palette);
        Triangle();
        Commit();
        SIM_FlushDrawCalls(e);
    }
    // Each flush ends a frame, and textures left unused are dropped after a number of frames. The
    // cache may therefore hold the recent frames' textures, but not all 1000.
    EXPECT_LE(e->textureCache.size(), SIM::G3::TEXTURE_IDLE_FRAMES + 2);
}

TEST_F(DrawCalls, ATextureInUseStaysCached)
{
    LoadTexels(0, std::vector<u8>(128, 0x31));
    Texture(3, 0);
    Triangle();
    Commit();
    auto texture = e->currentDrawCall->texture;
    // Three times the idle limit: each commit has to renew the texture's age, or it would be
    // dropped and decoded anew.
    for (u32 frame = 0; frame < 3 * SIM::G3::TEXTURE_IDLE_FRAMES; ++frame) {
        Triangle();
        Commit();
        SIM_FlushDrawCalls(e);
    }
    EXPECT_EQ(e->currentDrawCall->texture, texture);
    EXPECT_EQ(e->textureCache.size(), 1u);
}

TEST_F(DrawCalls, AnEmptyDrawCallLooksNothingUp)
{
    Texture(3, 0);
    Texture(4, 0);
    // Two texture changes and a commit, but no vertices: a texture is looked up only for a draw
    // call that has something to draw.
    Commit();
    EXPECT_TRUE(e->textureCache.empty());
}

TEST_F(DrawCalls, ATextureRewrittenWithinAFrameIsReadAgain)
{
    LoadTexels(0, std::vector<u8>(128, 0x12));
    Texture(3, 0);
    Triangle();
    Commit();
    auto first = e->currentDrawCall->texture;
    LoadTexels(0, std::vector<u8>(128, 0x34));
    Triangle();
    Commit();
    // The address and format are unchanged, so only the bytes can reveal the rewrite; the lookup
    // may not trust the parameters alone.
    EXPECT_NE(e->currentDrawCall->texture, first);
    EXPECT_EQ(e->textureCache.size(), 2u);
    // Back at the first bytes: the cached texture, not the one just used.
    LoadTexels(0, std::vector<u8>(128, 0x12));
    Triangle();
    Commit();
    EXPECT_EQ(e->currentDrawCall->texture, first);
}

TEST_F(DrawCalls, AHeldBackDrawCallIsRefilledAfterTheFlush)
{
    LoadTexels(0, std::vector<u8>(128, 0x12));
    Texture(3, 0);
    Attributes(20);
    Triangle();
    Commit();
    ASSERT_EQ(e->deferredDrawCalls.size(), 1u);
    // A raw pointer on purpose: a shared_ptr would be a second owner, and the flush would then not
    // keep the draw call as a spare, as the next test shows.
    const SIM::G3::DrawCall *held = e->deferredDrawCalls[0].get();
    SIM_FlushDrawCalls(e);
    ASSERT_EQ(e->spareDrawCalls.size(), 1u);
    EXPECT_EQ(e->spareDrawCalls[0]->texture, nullptr);  // the cache may still let it go

    // The next frame's first held-back run fills it again, growing it.
    Attributes(10);
    Triangle();
    Triangle();
    Commit();
    ASSERT_EQ(e->deferredDrawCalls.size(), 1u);
    const SIM::G3::DrawCall &dc = *e->deferredDrawCalls[0];
    // The spare must be the very object held before, now with room for six vertices instead of
    // three.
    EXPECT_EQ(&dc, held);
    EXPECT_TRUE(e->spareDrawCalls.empty());
    EXPECT_EQ(dc.alphaCode, 10);
    EXPECT_EQ(dc.texture, e->currentDrawCall->texture);
    EXPECT_EQ(dc.vertexCount, 6u);
    EXPECT_EQ(dc.vertexCapacity, 6u);
    for (u32 i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(dc.vertices[i].x, e->currentDrawCall->vertices[i].x);
        EXPECT_FLOAT_EQ(dc.vertices[i].y, e->currentDrawCall->vertices[i].y);
        EXPECT_FLOAT_EQ(dc.vertices[i].a, e->currentDrawCall->vertices[i].a);
    }

    // A smaller run keeps the room it has.
    SIM_FlushDrawCalls(e);
    Triangle();
    Commit();
    EXPECT_EQ(e->deferredDrawCalls[0].get(), held);
    EXPECT_EQ(held->vertexCount, 3u);
    // Capacity never shrinks on reuse: three vertices sit in the room for six.
    EXPECT_EQ(held->vertexCapacity, 6u);
}

TEST_F(DrawCalls, AHeldBackDrawCallStillHeldElsewhereIsNotRefilled)
{
    Attributes(20);
    Triangle();
    Commit();
    // A second owner across the flush. Refilling the object would change it under that owner, so
    // it must not become a spare, and its alpha code has to stay 20.
    std::shared_ptr<SIM::G3::DrawCall> kept = e->deferredDrawCalls[0];
    SIM_FlushDrawCalls(e);
    EXPECT_TRUE(e->spareDrawCalls.empty());
    Attributes(10);
    Triangle();
    Commit();
    EXPECT_NE(e->deferredDrawCalls[0], kept);
    EXPECT_EQ(kept->alphaCode, 20);
}

} // namespace
