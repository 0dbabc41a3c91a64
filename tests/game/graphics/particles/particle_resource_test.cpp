/*
 * Checks how a particle file held in memory becomes a manager's tables, how its textures and
 * palettes reach VRAM, and how emitters are made from the definitions and go back to their pools.
 * The tests build a file image, load it into a manager and then read the manager's fields or the
 * simulated VRAM banks directly. The manager's entries point into the file's own bytes, so an
 * image has to stay alive as long as its manager is used. Two recording allocators hand out rising
 * addresses and log the requests in globals, which the fixture clears before each test.
 */
#include "game/graphics/particles/particle_manager.h"

#include "g3/g3_params.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"
#include "sim/g3/sim_geometry_command.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"
#include "support/particle_fixture.h"
#include "tex_vram/tex_vram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr u32 kPaletteBank = 0x80000;  // bank E in the bank image

// The texture is 8 << widthCode by 8 << heightCode texels at half a byte each, so codes 1 and 0
// give 16 * 8 / 2 = 64 bytes. The palette is filled with fill + 1, which lets a single byte in
// VRAM show whether it came from the texels or the palette.
test::ParticleTextureSpec Texture(u32 widthCode, u32 heightCode, u8 fill, u32 paletteBytes = 0)
{
    test::ParticleTextureSpec t;
    t.params = test::ParticleTextureParams(3, widthCode, heightCode);
    t.texels.assign((8u << widthCode) * (8u << heightCode) / 2, fill);
    t.palette.assign(paletteBytes, static_cast<u8>(fill + 1));
    return t;
}

// A shared texture carries no texels or palette of its own, just the index of the texture whose
// VRAM it is to use.
test::ParticleTextureSpec Shared(u32 index)
{
    test::ParticleTextureSpec t;
    t.params = test::ParticleTextureParams(3, 0, 0, 0, 0, 0, true, index);
    return t;
}

// Records every VRAM request of the caller's functions.
struct VramCalls {
    std::vector<u32> sizes;
    std::vector<u32> flags;
    // Starting above 0 keeps a granted address apart from the 0 that a texture without VRAM holds.
    u32 next = 0x1000;
};
VramCalls gTextureCalls;
VramCalls gPaletteCalls;

// The counter moves on by the size rounded up to a multiple of 8, so blocks do not overlap: 64
// bytes at 0x1000 put the next request at 0x1040.
u32 TextureAt(u32 size, u32 flag)
{
    gTextureCalls.sizes.push_back(size);
    gTextureCalls.flags.push_back(flag);
    u32 address = gTextureCalls.next;
    gTextureCalls.next += (size + 7) & ~7u;
    return address;
}

// Palettes have a counter of their own and also begin at 0x1000. That address counts from the
// start of the palette bank, so the tests look for the bytes at kPaletteBank + 0x1000.
u32 PaletteAt(u32 size, u32 flag)
{
    gPaletteCalls.sizes.push_back(size);
    gPaletteCalls.flags.push_back(flag);
    u32 address = gPaletteCalls.next;
    gPaletteCalls.next += (size + 7) & ~7u;
    return address;
}

struct ParticleResourceTest : testing::Test {
    void SetUp() override
    {
        test::ResetGeometry();
        GX_SetBankForTex(GX_VRAM_A);
        GX_SetBankForTexPltt(GX_VRAM_E);
        // The recorders are shared by the tests; sizes or addresses left by an earlier one would
        // upset the expected lists and the first address of 0x1000.
        gTextureCalls = {};
        gPaletteCalls = {};
    }
    // One test sets up VRAM managers whose work memory is local to it, so no hook may stay set for
    // the next test.
    void TearDown() override { Gfd_ResetVramHooks(); }
};

TEST_F(ParticleResourceTest, TheSecondDefinitionFollowsTheFirstsOptionalBlocks)
{
    test::ParticleDefinitionSpec first = test::BasicParticleDefinition();
    first.scale = ParticleScaleAnim { 4096, 8192, 0, 10, 200, 0, {} };
    first.gravity = ParticleGravity { 0, -100, 0, 0 };
    test::ParticleFileImage file = test::BuildParticleFile({ first, test::BasicParticleDefinition() },
        { Texture(3, 1, 0x11) });
    ParticleManager *manager = test::NewLoadedManager(file);
    ASSERT_NE(manager, nullptr);
    u8 *base = file.bytes.data();
    ASSERT_EQ(manager->definitionCount, 2);
    ASSERT_EQ(manager->textureCount, 1);
    const ParticleResourceEntry &a = manager->resources[0];
    const ParticleResourceEntry &b = manager->resources[1];
    // The header takes 32 bytes and a definition 88. The first definition's scale block adds 12
    // and its gravity block 8, so the second definition starts 88 + 12 + 8 = 108 bytes after the
    // first.
    EXPECT_EQ(reinterpret_cast<u8 *>(a.definition), base + 32);
    EXPECT_EQ(reinterpret_cast<u8 *>(a.scaleAnim), base + 32 + 88);
    EXPECT_EQ(a.colorAnim, nullptr);
    EXPECT_EQ(a.child, nullptr);
    ASSERT_EQ(a.behaviorCount, 1u);
    EXPECT_EQ(a.behaviors[0].block, base + 32 + 100);
    EXPECT_EQ(reinterpret_cast<u8 *>(b.definition), base + 32 + 108);
    EXPECT_EQ(b.scaleAnim, nullptr);
    EXPECT_EQ(b.behaviorCount, 0u);
    EXPECT_EQ(b.behaviors, nullptr);
    // The second definition has no optional blocks, so the textures begin straight after its 88
    // bytes.
    EXPECT_EQ(manager->textures[0].block, base + 32 + 108 + 88);
    EXPECT_EQ(manager->textures[0].width, 64);
    EXPECT_EQ(manager->textures[0].height, 16);
}

TEST_F(ParticleResourceTest, BehaviourBlocksComeInBitOrderWithTheirOperations)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.child = ParticleChildBlock {};
    d.child->lifetime = 5;
    // Spin is set before gravity here, but the blocks in the file follow the order of the flag
    // bits, which puts gravity first.
    d.spin = ParticleSpin { 0x100, 1 };
    d.gravity = ParticleGravity { 1, 2, 3, 0 };
    d.converge = ParticleConverge { 0, 0, 0, 100, 0 };
    test::ParticleFileImage file = test::BuildParticleFile({ d }, {});
    ParticleManager *manager = test::NewLoadedManager(file);
    ASSERT_NE(manager, nullptr);
    const ParticleResourceEntry &e = manager->resources[0];
    // Skips the header and the definition. The child block's 20 bytes come next, then gravity with
    // 8, spin with 4 and convergence, which gives the offsets 20, 28 and 32. The child has its own
    // pointer and is not counted among the three behaviours.
    u8 *base = file.bytes.data() + 32 + 88;
    EXPECT_EQ(reinterpret_cast<u8 *>(e.child), base);
    ASSERT_EQ(e.behaviorCount, 3u);
    EXPECT_EQ(e.behaviors[0].block, base + 20);       // gravity
    EXPECT_EQ(e.behaviors[1].block, base + 20 + 8);   // spin
    EXPECT_EQ(e.behaviors[2].block, base + 20 + 12);  // convergence
    EXPECT_NE(e.behaviors[0].function, e.behaviors[1].function);
}

TEST_F(ParticleResourceTest, TexturesUploadThroughTheCallersFunctionsAndSharedOnesAskForNone)
{
    test::ParticleFileImage file = test::BuildParticleFile({ test::BasicParticleDefinition() },
        { Texture(1, 0, 0x21, 32), Shared(0), Texture(0, 1, 0x43) });
    file.bytes[file.textureOffsets[2] + 4] = 5;  // the third in the 4x4 format
    ParticleManager *manager = test::NewLoadedManager(file);
    ASSERT_NE(manager, nullptr);
    ParticleManager_LoadTextures(manager, TextureAt);
    ParticleManager_LoadPalettes(manager, PaletteAt);
    // Three textures make two requests: 16 x 8 and 8 x 16 texels both come to 64 bytes, and the
    // shared one asks for nothing. The flag is 1 just for the texture patched to the 4x4 format.
    ASSERT_EQ(gTextureCalls.sizes, (std::vector<u32> { 64, 64 }));
    EXPECT_EQ(gTextureCalls.flags, (std::vector<u32> { 0, 1 }));
    EXPECT_EQ(manager->textures[0].textureAddress, 0x1000u);
    // The shared texture takes over the address of texture 0, which was loaded before it.
    EXPECT_EQ(manager->textures[1].textureAddress, 0x1000u);
    EXPECT_EQ(manager->textures[2].textureAddress, 0x1040u);
    // Texture addresses index the bank image directly, since bank A lies at its start. Comparing
    // all 64 bytes shows the whole block was copied.
    EXPECT_EQ(std::memcmp(BankImage + 0x1000, std::vector<u8>(64, 0x21).data(), 64), 0);
    EXPECT_EQ(std::memcmp(BankImage + 0x1040, std::vector<u8>(64, 0x43).data(), 64), 0);
    // Texture 0 alone has palette bytes. The shared texture takes over the texel address but not
    // the palette address, which stays 0.
    ASSERT_EQ(gPaletteCalls.sizes, (std::vector<u32> { 32 }));
    EXPECT_EQ(manager->textures[0].paletteAddress, 0x1000u);
    EXPECT_EQ(manager->textures[1].paletteAddress, 0u);
    EXPECT_EQ(BankImage[kPaletteBank + 0x1000], 0x22);
}

TEST_F(ParticleResourceTest, TheDefaultUploadsTakeTheirAddressesFromTheVramHooksKeys)
{
    std::vector<u8> texWork(LnkTexVramManager_GetWorkSize(16));
    std::vector<u8> plttWork(LnkPlttVramManager_GetWorkSize(16));
    LnkTexVramManager_Init(0x20000, 0, texWork.data(), static_cast<u32>(texWork.size()), 1);
    LnkPlttVramManager_Init(0x4000, plttWork.data(), static_cast<u32>(plttWork.size()), 1);
    // Occupies a block in both managers before the load. The uploads then have to land at or
    // beyond the end of these blocks, which an address of 0 used without asking for a key would
    // not.
    TexVramKey taken = Gfd_AllocTexVram(0x100, 0, 0);
    PlttVramKey takenPalette = Gfd_AllocPlttVram(0x40, 0, 0);
    test::ParticleFileImage file = test::BuildParticleFile({ test::BasicParticleDefinition() },
        { Texture(1, 1, 0x5A, 32), Texture(0, 0, 0x6B, 8) });
    file.bytes[file.textureOffsets[1] + 4] = 2;  // a 4-colour palette
    ParticleManager *manager = test::NewLoadedManager(file);
    ASSERT_NE(manager, nullptr);
    ParticleManager_LoadTexturesDefault(manager);
    ParticleManager_LoadPalettesDefault(manager);
    u32 first = manager->textures[0].textureAddress;
    u32 second = manager->textures[1].textureAddress;
    EXPECT_GE(first, TexVramKey_GetAddress(taken) + 0x100);
    // The first texture is 16 x 16 texels, or 128 bytes, so its last byte is at first + 127 and
    // the second may start at first + 128 at the earliest. The second is 8 x 8, or 32 bytes, and
    // ends at second + 31.
    EXPECT_GE(second, first + 128);
    EXPECT_EQ(BankImage[first], 0x5A);
    EXPECT_EQ(BankImage[first + 127], 0x5A);
    EXPECT_EQ(BankImage[second + 31], 0x6B);
    u32 palette = manager->textures[0].paletteAddress;
    EXPECT_GE(palette, PlttVramKey_GetAddress(takenPalette) + 0x40);
    EXPECT_EQ(BankImage[kPaletteBank + palette + 31], 0x5B);
    EXPECT_EQ(BankImage[kPaletteBank + manager->textures[1].paletteAddress], 0x6C);
}

TEST_F(ParticleResourceTest, DefaultUploadsThatGetNoKeyLeaveTheTextureWithoutVram)
{
    Gfd_ResetVramHooks();  // every request refused
    // Clears the first byte of both banks, so that an upload to address 0 in spite of the refusal
    // would show up as 0x77 or 0x78.
    BankImage[0] = 0;
    BankImage[kPaletteBank] = 0;
    test::ParticleFileImage file = test::BuildParticleFile({ test::BasicParticleDefinition() },
        { Texture(0, 0, 0x77, 8), Shared(0) });
    ParticleManager *manager = test::NewLoadedManager(file);
    ASSERT_NE(manager, nullptr);
    ParticleManager_LoadTexturesDefault(manager);
    ParticleManager_LoadPalettesDefault(manager);
    // hasVram is what marks a texture as unusable here. The shared texture ends up without VRAM
    // too, because the one it names has none.
    EXPECT_EQ(manager->textures[0].hasVram, 0);
    EXPECT_EQ(manager->textures[1].hasVram, 0);
    EXPECT_EQ(BankImage[0], 0);
    EXPECT_EQ(BankImage[kPaletteBank], 0);
}

// Refuses whatever the size and flag. Texture and palette allocators have the same function type,
// so the test below passes this one in either place.
u32 RefuseTexture(u32, u32)
{
    return PARTICLE_VRAM_ALLOC_FAILED;
}

// A caller's allocator that refuses leaves the texture untextured and its
// bytes unwritten, whether it refuses the texels or the palette.
TEST_F(ParticleResourceTest, RefusedCallerAllocationsLeaveTheTextureWithoutVram)
{
    struct Case {
        ParticleVramAllocFunc texture;
        ParticleVramAllocFunc palette;
    };
    // The first case refuses the texels, the second grants them and refuses the palette. TextureAt
    // is used in the second case alone, so its first grant is still 0x1000 although the recorders
    // are not cleared between the cases.
    for (const Case &c : { Case { RefuseTexture, PaletteAt }, Case { TextureAt, RefuseTexture } }) {
        // The bank image outlives a test, and 0x1000 is where other tests upload. The 0x2000 bytes
        // cleared in both banks cover that address, so a nonzero byte there must come from this
        // case.
        std::memset(BankImage, 0, 0x2000);
        std::memset(BankImage + kPaletteBank, 0, 0x2000);
        test::ParticleFileImage file = test::BuildParticleFile({ test::BasicParticleDefinition() },
            { Texture(1, 0, 0x21, 32), Shared(0) });
        ParticleManager *manager = test::NewLoadedManager(file);
        ASSERT_NE(manager, nullptr);
        ParticleManager_LoadTextures(manager, c.texture);
        ParticleManager_LoadPalettes(manager, c.palette);
        // The flag is read after both loads, because a texture that got its texels still loses its
        // VRAM when the palette is refused.
        EXPECT_EQ(manager->textures[0].hasVram, 0);
        if (c.texture == RefuseTexture) {
            EXPECT_EQ(manager->textures[1].hasVram, 0) << "a texture sharing it has none either";
            EXPECT_EQ(BankImage[0x1000], 0);
        } else {
            // The texels were granted in this case, so just the palette bank is expected to stay
            // clear.
            EXPECT_EQ(BankImage[kPaletteBank + 0x1000], 0);
        }
    }
}

TEST_F(ParticleResourceTest, SharedTexturesNamingThemselvesALaterOrAMissingTextureDrawUntextured)
{
    // Texture 1 names itself, 2 names the later 3, and 3 names 7, which lies past the last index,
    // 4. A share is good only when it points back to a texture that has already been loaded.
    test::ParticleFileImage file = test::BuildParticleFile({ test::BasicParticleDefinition() },
        { Texture(0, 0, 1), Shared(1), Shared(3), Shared(7), Texture(0, 0, 2) });
    ParticleManager *manager = test::NewLoadedManager(file);
    ASSERT_NE(manager, nullptr);
    ParticleManager_LoadTextures(manager, TextureAt);
    // Textures 0 and 4 are the ones with texels of their own, hence two requests.
    EXPECT_EQ(gTextureCalls.sizes.size(), 2u);
    EXPECT_EQ(manager->textures[0].hasVram, 1);
    for (u32 i : { 1u, 2u, 3u }) {
        EXPECT_EQ(manager->textures[i].hasVram, 0) << i;
        EXPECT_EQ(manager->textures[i].textureAddress, 0u) << i;
    }
    // A bad share does not stop the load: the texture after the three bad ones still gets its
    // VRAM.
    EXPECT_EQ(manager->textures[4].hasVram, 1);
}

TEST_F(ParticleResourceTest, AnEmitterTakesItsFieldsAndTextureExtentsFromTheDefinition)
{
    test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(6, 0);
    d.base.offset[0] = 4096;
    d.base.textureBits = 2;  // s shift 2, t shift 0
    d.base.flipBits = 1;
    d.child = ParticleChildBlock {};
    // The child keeps shifts and flips in one field. These two bits give t a shift of 1 and flip
    // it, so its extent is -(4096 << 1) = -8192, while s stays at 4096.
    d.child->textureBits = 1 << 2 | 1 << 5;
    test::ParticleFileImage file = test::BuildParticleFile({ d, test::ParticleDefinitionOf(1, 0) }, {});
    ParticleManager *manager = test::NewLoadedManager(file);
    ASSERT_NE(manager, nullptr);
    const FixedVec3 at { 100, 200, 300 };
    ParticleEmitter *e = ParticleManager_CreateEmitter(manager, 0, &at);
    ASSERT_NE(e, nullptr);
    // The definition's offset is added to the position asked for: 100 + 4096 = 4196 on x, and 200
    // + 0 on y.
    EXPECT_EQ(e->position.x, 4196);
    EXPECT_EQ(e->position.y, 200);
    // An extent is 4096 shifted left by the texture's shift and made negative by a flip: s gives
    // -(4096 << 2) = -16384, and t, with no shift or flip, 4096.
    EXPECT_EQ(e->extentS, -16384);
    EXPECT_EQ(e->extentT, 4096);
    EXPECT_EQ(e->childExtentS, 4096);
    EXPECT_EQ(e->childExtentT, -8192);
    EXPECT_EQ(e->color, 0x7FFF);
    EXPECT_EQ(e->planeOverride, PARTICLE_NO_PLANE);

    const FixedVec3 a { 0, 0, 0 };
    // The extra 1 makes the distance odd. Halving drops the remainder, 32769 / 2 = 16384, both for
    // the middle point and for the half length, and the axis is the direction scaled to a length
    // of 4096.
    const FixedVec3 b { 0, 8 * 4096 + 1, 0 };
    ParticleEmitter_SetFromTwoPoints(e, &a, &b);
    EXPECT_EQ(e->position.y, 4 * 4096);
    EXPECT_EQ(e->length, 4 * 4096);
    EXPECT_EQ(e->axis.y, 4096);
    ParticleEmitter *other = ParticleManager_CreateEmitter(manager, 1, &at);
    // This emitter's definition was made with 1 instead of 6 as its first argument. Two points
    // mean nothing to such an emitter, so the call must leave every byte of it as it was.
    ParticleEmitter before = *other;
    ParticleEmitter_SetFromTwoPoints(other, &a, &b);
    EXPECT_EQ(std::memcmp(&before, other, sizeof before), 0);
}

TEST_F(ParticleResourceTest, OneShotEmittersRunWithoutAHandleAndUnknownDefinitionsGiveNone)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.base.flags |= PARTICLE_DEF_ONE_SHOT;
    d.base.duration = 2;
    d.base.lifetime = 1;
    test::ParticleFileImage file = test::BuildParticleFile({ d }, {});
    ParticleManager *manager = test::NewLoadedManager(file);
    ASSERT_NE(manager, nullptr);
    const FixedVec3 at { 0, 0, 0 };
    // A null result has two meanings, told apart by the count. A one-shot emitter is running
    // although no handle is given out, while the unknown definition 1 below adds nothing.
    EXPECT_EQ(ParticleManager_CreateEmitter(manager, 0, &at), nullptr);
    EXPECT_EQ(manager->emitters.count, 1);
    EXPECT_EQ(ParticleManager_CreateEmitter(manager, 1, &at), nullptr);
    EXPECT_EQ(manager->emitters.count, 1);
    s32 frames = 0;
    // The limit of 20 frames keeps the test from hanging if the emitter never ends. With a
    // duration of 2 and a lifetime of 1 it should be gone well before that.
    while (manager->emitters.count != 0 && frames < 20) {
        ParticleManager_Update(manager);
        ++frames;
    }
    EXPECT_EQ(manager->emitters.count, 0);
    // The emitter has to go back to its pool by itself, since the caller holds no handle to delete
    // it with. The counts are the full pool sizes again.
    EXPECT_EQ(manager->freeEmitters.count, 20);
    EXPECT_EQ(manager->freeParticles.count, 200);
    EXPECT_LT(frames, 20);
}

TEST_F(ParticleResourceTest, AFullEmitterPoolGivesNullAndDeletingReturnsEverything)
{
    test::ParticleFileImage file = test::BuildParticleFile({ test::BasicParticleDefinition() }, {});
    ParticleManager *manager = test::NewLoadedManager(file);
    ASSERT_NE(manager, nullptr);
    const FixedVec3 at { 0, 0, 0 };
    for (int i = 0; i < 20; ++i) {
        ASSERT_NE(ParticleManager_CreateEmitter(manager, 0, &at), nullptr);
    }
    EXPECT_EQ(ParticleManager_CreateEmitter(manager, 0, &at), nullptr);
    ParticleManager_Update(manager);
    // The 20 emitters release one particle each in the first update, which leaves 200 - 20 = 180
    // free.
    EXPECT_EQ(manager->freeParticles.count, 180);
    ParticleManager_DeleteAllEmitters(manager);
    EXPECT_EQ(manager->emitters.count, 0);
    EXPECT_EQ(manager->freeEmitters.count, 20);
    EXPECT_EQ(manager->freeParticles.count, 200);
}

TEST_F(ParticleResourceTest, FilesThatDoNotFitTheirLengthAreRefusedWhole)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    // The optional blocks make both definitions longer than 88 bytes, so some cases can cut the
    // file or set flags inside them.
    d.alpha = ParticleAlphaAnim {};
    d.magnet = ParticleMagnet {};
    test::ParticleFileImage good = test::BuildParticleFile({ d, d }, { Texture(0, 0, 1, 8), Texture(0, 0, 2) });
    auto put32 = [](std::vector<u8> &b, u32 at, u32 v) { std::memcpy(&b[at], &v, 4); };
    const u32 t0 = good.textureOffsets[0];
    const u32 t1 = good.textureOffsets[1];
    // Each case spoils one thing in a copy of the good file. Bytes 8 and 10 are the definition and
    // texture counts. In a texture's header, +8 is the texel size, +12 the palette offset, +16 the
    // palette size and +28 the size of the whole block. The offset 0xFFFFFFF0 is there because
    // adding it to a start in 32 bits would wrap round to 16 bytes before that start.
    const struct {
        const char *what;
        std::function<void(std::vector<u8> &)> breakIt;
    } cases[] = {
        { "a header cut short", [](std::vector<u8> &b) { b.resize(20); } },
        { "more definitions than the file holds", [](std::vector<u8> &b) { b[8] = 40; } },
        { "a definition whose blocks run past the end",
            [&](std::vector<u8> &b) { b.resize(good.definitionOffsets[1] + 90); b[10] = 0; } },
        { "a flag announcing blocks that are not there",
            [&](std::vector<u8> &b) { b[good.definitionOffsets[1] + 2] |= 0x01; b[good.definitionOffsets[1] + 3] |= 0x3F; } },
        { "more textures than the file holds", [](std::vector<u8> &b) { b[10] = 3; } },
        { "a texture block larger than the file", [&](std::vector<u8> &b) { put32(b, t1 + 28, 4096); } },
        { "a texture block smaller than its header", [&](std::vector<u8> &b) { put32(b, t0 + 28, 16); } },
        { "texels past the block", [&](std::vector<u8> &b) { put32(b, t1 + 8, 40); } },
        { "a palette past the block", [&](std::vector<u8> &b) { put32(b, t0 + 16, 64); } },
        { "a palette offset past the block", [&](std::vector<u8> &b) { put32(b, t0 + 12, 0xFFFFFFF0u); } },
    };
    // The unspoiled file has to load first; otherwise the refusals below would say nothing about
    // the damage done in each case.
    test::ParticleFileImage check = good;
    ASSERT_NE(test::NewLoadedManager(check), nullptr);
    for (const auto &c : cases) {
        test::ParticleFileImage file = good;
        c.breakIt(file.bytes);
        // The manager comes from the arena, so the reset must precede its creation and ends the
        // use of the previous case's manager.
        test::ParticleArena::Reset(1 << 20);
        ParticleManager *manager = ParticleManager_Create(test::ParticleArena::Alloc, 20, 200, 5, 6, 63);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(ParticleManager_LoadResource(manager, file.bytes.data(), static_cast<u32>(file.bytes.size())), 0)
            << c.what;
        // A refusal leaves nothing behind. Even where the first definition is whole, both counts
        // stay 0, so index 0 gives no emitter either.
        EXPECT_EQ(manager->definitionCount, 0) << c.what;
        EXPECT_EQ(manager->textureCount, 0) << c.what;
        const FixedVec3 at { 0, 0, 0 };
        EXPECT_EQ(ParticleManager_CreateEmitter(manager, 0, &at), nullptr) << c.what;
    }
}

TEST_F(ParticleResourceTest, TablesThatCannotBeAllocatedRefuseTheFile)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    // Gives all three definitions a behaviour, so that each needs an array besides its entry in
    // the resource table.
    d.gravity = ParticleGravity {};
    test::ParticleFileImage file = test::BuildParticleFile({ d, d, d }, { Texture(0, 0, 1) });
    test::ParticleArena::Reset(1 << 16);
    // Pools of one emitter and one particle are enough here. The manager has to exist before the
    // limit is set, because the limit is counted from the bytes already used.
    ParticleManager *manager = ParticleManager_Create(test::ParticleArena::Alloc, 1, 1, 5, 6, 63);
    ASSERT_NE(manager, nullptr);
    // Room for the entries but not for every behaviour array.
    test::ParticleArena::LimitTo(test::ParticleArena::Used() + 3 * sizeof(ParticleResourceEntry) + 16);
    EXPECT_EQ(ParticleManager_LoadResource(manager, file.bytes.data(), static_cast<u32>(file.bytes.size())), 0);
    EXPECT_EQ(manager->definitionCount, 0);
    // The limit still holds, so a manager with full-sized pools does not fit either, and creation
    // reports that with null.
    EXPECT_EQ(ParticleManager_Create(test::ParticleArena::Alloc, 20, 200, 5, 6, 63), nullptr);
}

} // namespace
