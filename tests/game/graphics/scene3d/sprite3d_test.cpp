/*
 * Loads textures and palettes into a sprite manager, adds quads that use them and checks what is
 * stored, copied and drawn. Every fixture test starts from a fresh heap and a manager with two
 * places each for quads, textures and palettes. Results are read from the pooled structs, from the
 * bank image that stands for VRAM (at the addresses held in the keys), and from the geometry
 * commands a recorder collects during a draw. A quad can only be added once its texture is loaded,
 * so the loads come first. The teardown expects an empty heap, which turns a leak into a failure.
 */
#include "game/graphics/scene3d/sprite3d.h"

#include "game/graphics/scene3d/render3d_state.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"
#include "sim/g3/sim_geometry_command.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kPaletteBank = 0x80000;  // bank E in the bank image

struct Sprite3DTest : testing::Test {
    Render3DState *state = nullptr;
    Sprite3DManager *manager = nullptr;
    // 64 x 32 texels at two to a byte are 1024 bytes; the 32 colours below are two palettes of 16.
    std::vector<u8> texels = std::vector<u8>(64 * 32 / 2);
    std::vector<u16> colours = std::vector<u16>(32);
    // Four characters high and eight wide, so 32 by 64 texels, in 16-colour format.
    CharacterData characters { 4, 8, 3, G2D_MAPPING_2D, 0, 0, nullptr };
    PaletteBlock palette { 3, 0, 64, 0, nullptr };

    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        GX_SetBankForTex(GX_VRAM_A);
        GX_SetBankForTexPltt(GX_VRAM_E);
        state = Render3D_New(kHeap, 0, 1, 0, 1, nullptr);
        ASSERT_NE(state, nullptr);
        const Sprite3DManagerTemplate t { 2, 2, 2, kHeap };
        manager = Sprite3D_NewManager(&t);
        ASSERT_NE(manager, nullptr);
        for (size_t i = 0; i < texels.size(); ++i) {
            // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a copy
            // that is off by a few bytes does not compare equal.
            texels[i] = static_cast<u8>(i * 7 + 1);
        }
        for (size_t i = 0; i < colours.size(); ++i) {
            // 0x0421 is 1 in each of the three 5-bit channels, so entry i is a grey of level i.
            // The remainder keeps the level at 30 or less, and no channel spills into the next.
            colours[i] = static_cast<u16>(0x0421 * (i % 31));
        }
        characters.size = static_cast<u32>(texels.size());
        characters.data = texels.data();
        palette.colors = colours.data();
    }

    void TearDown() override
    {
        // Textures and palettes give their VRAM back first, while the manager that lists them and
        // the VRAM hooks both still exist.
        Sprite3D_FreeAllTextures(manager);
        Sprite3D_FreeAllPalettes(manager);
        Sprite3D_FreeManager(manager);
        Render3D_Free(state);
        Gfd_ResetVramHooks();
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
    }

    // Each call takes a texture slot, a palette slot and a quad, so the manager has room for two
    // calls. x and y are the top-left corner, and z is the depth.
    Sprite3D *AddQuad(s16 x, s16 y, s32 z, u16 paletteNumber = 0)
    {
        const Sprite3DTextureRequest tr { manager, &characters };
        // Two palettes of 16 colours, 64 bytes in all.
        const Sprite3DPaletteRequest pr { manager, &palette, 2 };
        Sprite3DTexture *texture = Sprite3D_LoadTexture(&tr);
        Sprite3DPalette *slot = Sprite3D_LoadPalette(&pr);
        const Sprite3DTemplate t { manager, texture, slot, x, y, 0, 31, z, paletteNumber };
        return Sprite3D_Add(&t);
    }
};

TEST_F(Sprite3DTest, TheTexturesSizeCodesGiveTheQuadItsSizeAndCentre)
{
    Sprite3D *quad = AddQuad(10, 20, 5);
    ASSERT_NE(quad, nullptr);
    // Size codes 3 and 2 stand for 8 << 3 = 64 and 8 << 2 = 32 texels; the centre is half of each.
    EXPECT_EQ(Sprite3D_GetSize(quad).x, 64);
    EXPECT_EQ(Sprite3D_GetSize(quad).y, 32);
    EXPECT_EQ(quad->centerX, 32);
    EXPECT_EQ(quad->centerY, 16);
    EXPECT_EQ(quad->scaleX, 4096);
    EXPECT_EQ(Sprite3D_GetPosition(quad).x, 10);
    EXPECT_EQ(Sprite3D_GetDepth(quad), 5);
    EXPECT_EQ(quad->inUse, 1);
    EXPECT_EQ(quad->draw, 1);
    const Sprite3DTexture &texture = manager->textures[0];
    EXPECT_EQ(std::memcmp(BankImage + TexVramKey_GetAddress(texture.key), texels.data(), texels.size()), 0);
    const Sprite3DPalette &slot = manager->palettes[0];
    EXPECT_EQ(PlttVramKey_GetSize(slot.key), 64u);
    EXPECT_EQ(std::memcmp(BankImage + kPaletteBank + PlttVramKey_GetAddress(slot.key), colours.data(), 64), 0);
    EXPECT_EQ(palette.size, 64u) << "restored";
}

TEST_F(Sprite3DTest, ADrawSendsTheQuadsMaterialAndTransform)
{
    Sprite3D *quad = AddQuad(10, 20, 5, 3);
    ASSERT_NE(quad, nullptr);
    Sprite3D_SetColor(quad, 0x001F);
    Sprite3D_SetAlpha(quad, 12);
    test::GeometryRecorder recorder;
    Sprite3D_DrawAll(manager);
    u32 paletteAddress = PlttVramKey_GetAddress(manager->palettes[0].key);
    u32 textureAddress = TexVramKey_GetAddress(manager->textures[0].key);
    ASSERT_EQ(recorder.OfType(GEOMETRY_PLTT_BASE).size(), 1u);
    // Palette number 3 starts 3 * 32 = 96 bytes into the slot, and the 16-colour format counts its
    // base in 16-byte units.
    EXPECT_EQ(recorder.OfType(GEOMETRY_PLTT_BASE)[0].words[0], (paletteAddress + 96) >> 4);
    u32 image = recorder.OfType(GEOMETRY_TEXIMAGE_PARAM)[0].words[0];
    // The low half holds the address in 8-byte units. The fields above it are the width code 3
    // (64), the height code 2 (32) and the format 3 (16 colours).
    EXPECT_EQ(image & 0xFFFF, textureAddress / 8);
    EXPECT_EQ(image >> 20 & 7, 3u);
    EXPECT_EQ(image >> 23 & 7, 2u);
    EXPECT_EQ(image >> 26 & 7, 3u);
    EXPECT_EQ(image >> 30, 1u) << "coordinates from the texture-coordinate commands";
    // The quad's colour is the diffuse part, bit 15 also makes it the vertex colour, and the upper
    // half is a white ambient.
    EXPECT_EQ(recorder.OfType(GEOMETRY_DIF_AMB)[0].words[0], 0x001Fu | 0x8000 | 0x7FFFu << 16);
    // Specular is 16 of 31 in each channel and emission is black.
    EXPECT_EQ(recorder.OfType(GEOMETRY_SPE_EMI)[0].words[0], 0x4210u);
    EXPECT_EQ(recorder.OfType(GEOMETRY_POLYGON_ATTR)[0].words[0] >> 16 & 31, 12u);
    EXPECT_EQ(recorder.OfType(GEOMETRY_POLYGON_ATTR)[0].words[0] >> 6 & 3, 3u) << "both faces";
    std::vector<test::PostedCommand> moves = recorder.OfType(GEOMETRY_MTX_TRANSLATE);
    ASSERT_GE(moves.size(), 2u);
    // The first move goes to the quad's centre, 10 + 32 and 20 + 16, and the second goes back by
    // half the size. Scale and rotation can then act about the centre while the position still
    // names the top-left corner.
    EXPECT_EQ(static_cast<s32>(moves[0].words[0]), 42 * 4096);
    EXPECT_EQ(static_cast<s32>(moves[0].words[1]), 36 * 4096);
    EXPECT_EQ(static_cast<s32>(moves[0].words[2]), 5 * 4096);
    EXPECT_EQ(static_cast<s32>(moves[1].words[0]), -32 * 4096);
    EXPECT_EQ(static_cast<s32>(moves[1].words[1]), -16 * 4096);
    std::vector<u32> types = recorder.Types();
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), static_cast<u32>(GEOMETRY_MTX_PUSH));
    EXPECT_EQ(types.back(), static_cast<u32>(GEOMETRY_MTX_POP));

    // The 4-colour format counts its palette base in 8-byte units.
    characters.pixelFormat = 2;
    manager->textures[0].proxy.attributes.pixelFormat = 2;
    recorder.Clear();
    Sprite3D_DrawAll(manager);
    // The offset of 96 bytes now adds 12 units where the 16-colour format added 6.
    EXPECT_EQ(recorder.OfType(GEOMETRY_PLTT_BASE)[0].words[0], (paletteAddress + 96) >> 3);
}

TEST_F(Sprite3DTest, AFlipSwapsTheTextureCoordinatesOfItsAxis)
{
    Sprite3D *quad = AddQuad(0, 0, 0);
    ASSERT_NE(quad, nullptr);
    // Draws once with a recorder of its own, so that each call returns the coordinates of that
    // draw alone, in the order they were sent.
    auto coordinates = [&] {
        test::GeometryRecorder recorder;
        Sprite3D_DrawAll(manager);
        std::vector<std::pair<s32, s32>> st;
        for (const test::PostedCommand &c : recorder.OfType(GEOMETRY_TEXCOORD)) {
            // s and t in sixteenths of a texel, packed in one word.
            st.push_back({ static_cast<s16>(c.words[0] & 0xFFFF), static_cast<s16>(c.words[0] >> 16) });
        }
        return st;
    };
    std::vector<std::pair<s32, s32>> plain = coordinates();
    Sprite3D_SetFlip(quad, 0, 1);
    std::vector<std::pair<s32, s32>> flipped = coordinates();
    ASSERT_EQ(plain.size(), 4u);
    ASSERT_EQ(flipped.size(), 4u);
    EXPECT_EQ(plain[3], std::make_pair(0, 0)) << "the top-left corner";
    EXPECT_EQ(plain[1], std::make_pair(64 * 16, 32 * 16));
    for (size_t i = 0; i < 4; ++i) {
        // A flip mirrors the coordinate within the texture: 0 becomes 1024 and 1024 becomes 0,
        // while the other axis stays as it was.
        EXPECT_EQ(flipped[i].first, 64 * 16 - plain[i].first) << i;
        EXPECT_EQ(flipped[i].second, plain[i].second) << i;
    }
    // The first axis is switched off again so that the second is checked by itself.
    Sprite3D_SetFlip(quad, 0, 0);
    Sprite3D_SetFlip(quad, 1, 1);
    std::vector<std::pair<s32, s32>> flippedT = coordinates();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(flippedT[i].first, plain[i].first) << i;
        EXPECT_EQ(flippedT[i].second, 32 * 16 - plain[i].second) << i;
    }
}

TEST_F(Sprite3DTest, ARemovedQuadIsClearedSkippedAndReused)
{
    Sprite3D *quad = AddQuad(0, 0, 0);
    ASSERT_NE(quad, nullptr);
    Sprite3D_SetColor(quad, 0x1234);
    Sprite3D_SetAlpha(quad, 3);
    Sprite3D_Remove(quad);
    // Removal puts alpha and colour back to opaque white, so the next user of the place does not
    // inherit 3 and 0x1234.
    EXPECT_EQ(quad->alpha, 31);
    EXPECT_EQ(quad->color, 0x7FFF);
    EXPECT_EQ(quad->inUse, 0);
    {
        test::GeometryRecorder recorder;
        Sprite3D_DrawAll(manager);
        EXPECT_EQ(recorder.Types(), (std::vector<u32> { GEOMETRY_MTX_PUSH, GEOMETRY_MTX_POP }));
    }
    // Removing the quad left its texture and palette loaded, so they can be used again without
    // another load.
    const Sprite3DTemplate t { manager, &manager->textures[0], &manager->palettes[0], 1, 2, 0, 31, 0, 0 };
    EXPECT_EQ(Sprite3D_Add(&t), quad);
}

TEST_F(Sprite3DTest, ExhaustedPoolsShortVramAndNullQuadsTouchNothing)
{
    ASSERT_NE(AddQuad(0, 0, 0), nullptr);
    ASSERT_NE(AddQuad(1, 1, 0), nullptr);
    const Sprite3DTextureRequest tr { manager, &characters };
    const Sprite3DPaletteRequest pr { manager, &palette, 2 };
    EXPECT_EQ(Sprite3D_LoadTexture(&tr), nullptr) << "two texture slots";
    EXPECT_EQ(Sprite3D_LoadPalette(&pr), nullptr) << "two palette slots";
    const Sprite3DTemplate t { manager, &manager->textures[0], &manager->palettes[0], 0, 0, 0, 31, 0, 0 };
    EXPECT_EQ(Sprite3D_Add(&t), nullptr) << "two quads";

    // A key of 0 marks the slot as free. With one slot open, the refusals that follow cannot come
    // from a full pool.
    Sprite3D_FreeTexture(&manager->textures[1]);
    EXPECT_EQ(manager->textures[1].key, 0u);
    characters.mapping = G2D_MAPPING_1D_32K;
    EXPECT_EQ(Sprite3D_LoadTexture(&tr), nullptr) << "not two-dimensional";
    characters.mapping = G2D_MAPPING_2D;
    // Only the stated size grows; the texel buffer still has 1024 bytes, so the load has to be
    // refused before anything is copied.
    characters.size = 0x40000;  // more than the one texture slot holds
    EXPECT_EQ(Sprite3D_LoadTexture(&tr), nullptr);
    EXPECT_EQ(manager->textures[1].key, 0u);
    const Sprite3DTemplate empty { manager, &manager->textures[1], &manager->palettes[0], 0, 0, 0, 31, 0, 0 };
    // Makes a place for a quad, so that the free texture slot is the only reason left to refuse.
    Sprite3D_Remove(&manager->quads[1]);
    EXPECT_EQ(Sprite3D_Add(&empty), nullptr) << "a free texture slot";

    Sprite3D_SetPosition(nullptr, 1, 2);
    Sprite3D_SetScale(nullptr, 1, 2);
    Sprite3D_SetFlip(nullptr, 0, 1);
    Sprite3D_SetDrawFlag(nullptr, 1);
    Sprite3D_Remove(nullptr);
    EXPECT_EQ(Sprite3D_GetDepth(nullptr), 0);
    // 200 is limited to 31; keeping only its low five bits would have given 8.
    Sprite3D_SetAlpha(&manager->quads[0], 200);
    EXPECT_EQ(manager->quads[0].alpha, 31) << "the polygon attribute's alpha has five bits";
    EXPECT_EQ(Sprite3D_GetSize(nullptr).x, 0);

    // A heap of 1024 bytes cannot hold the pools for 100 of each. The block count of 0 afterwards
    // shows that a manager which fails partway gives back what it had taken.
    ASSERT_EQ(Heap_Create(kHeap, 41, 1024), 1);
    const Sprite3DManagerTemplate big { 100, 100, 100, 41 };
    EXPECT_EQ(Sprite3D_NewManager(&big), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(41), 0u);
    Heap_Destroy(41);
}

// Four palettes are asked for but the file has one. The slot is still reserved at the full 4 * 32
// = 128 bytes, and only the 32 bytes that exist are copied. The vector holds exactly those 16
// colours, so reading further would leave it.
TEST_F(Sprite3DTest, AShortPaletteIsCopiedNoFurtherThanItsColours)
{
    std::vector<u16> few(16, 0x2222);
    PaletteBlock small { 3, 0, 32, 0, few.data() };
    const Sprite3DPaletteRequest pr { manager, &small, 4 };
    Sprite3DPalette *slot = Sprite3D_LoadPalette(&pr);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(PlttVramKey_GetSize(slot->key), 128u);
    const u8 *vram = BankImage + kPaletteBank + PlttVramKey_GetAddress(slot->key);
    EXPECT_EQ(std::memcmp(vram, few.data(), 32), 0);
    EXPECT_EQ(vram[32], 0) << "nothing read past the palette";
    EXPECT_EQ(small.size, 32u);
}

} // namespace
