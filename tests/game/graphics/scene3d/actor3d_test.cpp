/*
 * Puts actors through their whole life, from a pool record taken from a manager to its return, and
 * checks what each draw binds and what goes back to VRAM and the heap. Every test starts from the
 * same fixture: one model file, one file of three pictures with two palettes, and a frame table
 * that chooses among them. Actors either hold VRAM of their own, filled through the transfer
 * queue, or share keys loaded beforehand, in which case the draw shifts the material. What happens
 * during a draw is caught by callbacks that write to file-level vectors, which SetUp clears.
 * TearDown expects an empty heap, so each test must leave its actors and managers where freeing
 * the system can reach them.
 */
#include "game/graphics/scene3d/actor3d.h"

#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/system/frame/game_port.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "gx/gx_vram.h"
#include "model_file/model_file.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/tex_pattern_fixture.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr s32 kOne = 4096;

// The frame rate switches are handed over by address, so these values have to be objects that can
// be pointed to.
const s32 kOn = 1;
const s32 kOff = 0;

// Adds up the free texture VRAM. The same adder serves both block lists that the manager walks,
// and the total travels through the user pointer because a lambda that converts to a plain
// function pointer cannot capture it.
u32 FreeTextureBytes()
{
    u32 total = 0;
    auto add = [](u32, u32 size, void *user) { *static_cast<u32 *>(user) += size; };
    LnkTexVramManager_ForEachFreeBlock(add, add, &total);
    return total;
}

// The low 16 bits of material 0's texture parameter and its palette base
// while each draw runs.
struct BoundMaterial {
    u32 texOffset;
    u32 paletteBase;
};
std::vector<BoundMaterial> sBound;

// Runs in the middle of a draw. Actors with the same model file share its materials, so the values
// belonging to one actor can be read only while that actor is being drawn.
void RecordMaterial(RenderState *state)
{
    Material *m = Model_GetMaterial(Model_GetMaterials(state->renderObject->model), 0);
    sBound.push_back({ m->texImageParam & 0xFFFF, m->paletteBase });
}

std::vector<Actor3D *> sCalled;

void RecordCall(Actor3D *actor, void *)
{
    sCalled.push_back(actor);
}

// Notes the actor before removing it, so the list shows that the callback ran although the record
// is free by the time it returns.
void RemoveSelf(Actor3D *actor, void *)
{
    sCalled.push_back(actor);
    Actor3D_Remove(actor);
}

// Frames 0, 10 and 20 start the table's entries, with pictures 0, 1, 2 and palettes 0, 1, 1. Both
// animation ranges run from frame 10 to 20; the third number tells them apart, 0 looping and 1
// holding the last frame.
struct Actor3DTest : testing::Test {
    test::ModelFileImage model = test::FaceModelFile(kOne);
    test::ModelFileImage pattern = test::BuildTextureFile(test::PictureTextures(3, 2));
    std::vector<u8> tableBytes = test::TexAnimTableBytes({ 0, 10, 20 }, { 0, 1, 2 }, { 0, 1, 1 });
    const Actor3DAnimRange ranges[2] = { { 10, 20, 0 }, { 10, 20, 1 } };
    TexAnimTable table {};
    Actor3DResource own {};
    Render3DState *state = nullptr;
    Actor3DManager *manager = nullptr;
    GamePort port {};
    const GamePort *savedPort = nullptr;

    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        GX_SetBankForTex(GX_VRAM_A);
        GX_SetBankForTexPltt(GX_VRAM_E);
        state = Render3D_New(kHeap, 0, 1, 0, 1, nullptr);
        ASSERT_NE(state, nullptr);
        VramTransfer_Init(16, kHeap);
        TexAnimTable_Init(tableBytes.data(), &table);
        Actor3D_InitResourceOwnVram(&own, model.bytes.data(), pattern.bytes.data(), ranges, &table);
        // Room for two managers. The fixture takes one, with a pool of two actors, which leaves
        // exactly one for the tests.
        ASSERT_EQ(Actor3D_InitSystem(2, kHeap), 1);
        const Actor3DManagerTemplate t { 2, kHeap };
        manager = Actor3D_NewManager(&t);
        ASSERT_NE(manager, nullptr);
        // Tests change a copy of the port, and TearDown registers the saved one again, so a
        // changed frame rate switch does not reach the next test.
        savedPort = GamePort_Get();
        port = *savedPort;
        Actor3D_SetSpeedFixSwitch(&kOff);
        sCalled.clear();
        sBound.clear();
    }

    void TearDown() override
    {
        Actor3D_SetSpeedFixSwitch(nullptr);
        GamePort_Register(savedPort == nullptr ? nullptr : savedPort);
        // Takes down every manager still in use together with its actors, and does so while the
        // transfer queue and the renderer still exist. Tests may therefore end with live actors.
        Actor3D_FreeSystem();
        VramTransfer_Free();
        Render3D_Free(state);
        Gfd_ResetVramHooks();
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
    }

    // Returns null when the manager refuses the actor, so callers check the result unless the
    // refusal is what they are after.
    Actor3D *Add(const Actor3DResource *resource, s32 x = 0)
    {
        const Actor3DTemplate t { manager, resource, { x, 0, 0 }, { kOne, kOne, kOne } };
        return Actor3D_Add(&t);
    }
};

TEST_F(Actor3DTest, APoolOfTwoRefusesTheThirdAndReusesARemovedRecord)
{
    Actor3D *a = Add(&own);
    Actor3D *b = Add(&own);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Actor3D_GetMode(a), ACTOR3D_MODE_OWN_VRAM);
    EXPECT_NE(a->texKey, b->texKey) << "each its own VRAM";
    EXPECT_EQ(Add(&own), nullptr);
    EXPECT_EQ(Actor3D_Remove(a), 1);
    // Removing a free record reports 0 and changes nothing, so the next Add still finds this
    // record and hands out the same address.
    EXPECT_EQ(Actor3D_Remove(a), 0) << "already free";
    EXPECT_EQ(Add(&own), a);

    const Actor3DTemplate none { nullptr, &own, {}, {} };
    EXPECT_EQ(Actor3D_Add(&none), nullptr);
}

TEST_F(Actor3DTest, DrawingFollowsInsertionOrderAcrossARemoval)
{
    const Actor3DManagerTemplate t { 3, kHeap };
    // The fixture's pool holds two actors and this test needs three, so its manager is replaced.
    // TearDown frees the new one with the rest of the system.
    Actor3D_FreeManager(manager);
    manager = Actor3D_NewManager(&t);
    ASSERT_NE(manager, nullptr);
    Actor3D *actors[3];
    for (Actor3D *&actor : actors) {
        actor = Add(&own);
        ASSERT_NE(actor, nullptr);
        Actor3D_SetCallback(actor, RecordCall, nullptr);
    }
    Actor3D_DrawAll();
    EXPECT_EQ(sCalled, (std::vector<Actor3D *> { actors[0], actors[1], actors[2] }));
    Actor3D_Remove(actors[1]);
    sCalled.clear();
    Actor3D_DrawAll();
    EXPECT_EQ(sCalled, (std::vector<Actor3D *> { actors[0], actors[2] }));

    // A callback may remove its own actor: that one is not drawn, the rest are.
    Actor3D_SetCallback(actors[0], RemoveSelf, nullptr);
    sCalled.clear();
    Actor3D_DrawAll();
    EXPECT_EQ(sCalled, (std::vector<Actor3D *> { actors[0], actors[2] }));
    EXPECT_EQ(Actor3D_GetMode(actors[0]), ACTOR3D_MODE_FREE);
}

TEST_F(Actor3DTest, RangesWithAndWithoutHold)
{
    Actor3D *actor = Add(&own);
    ASSERT_NE(actor, nullptr);
    // Steps are in 1/4096 of a frame. 19 + 2 = 21 passes the last frame: range 0 goes back to 10,
    // dropping the overshoot, while range 1 stays at 20 and returns 1. Landing exactly on 20 is
    // still inside and returns 0. A frame below the range, 3 + 1 = 4, is brought to 10 even in the
    // holding range.
    const struct {
        u16 anim;
        u32 from;
        s32 amount;
        u32 to;
        int result;
    } cases[] = {
        { 0, 19 * 4096, 2 * kOne, 10 * 4096, 0 },
        { 1, 19 * 4096, 2 * kOne, 20 * 4096, 1 },
        { 0, 25 * 4096, kOne, 10 * 4096, 0 },
        { 0, 12 * 4096, kOne, 13 * 4096, 0 },
        { 0, 19 * 4096, kOne, 20 * 4096, 0 },
        { 1, 3 * 4096, kOne, 10 * 4096, 0 },
    };
    for (const auto &c : cases) {
        Actor3D_SetAnim(actor, c.anim);
        Actor3D_SetAnimFrame(actor, c.from);
        EXPECT_EQ(Actor3D_AdvanceAnim(actor, c.amount), c.result) << c.anim << " from " << (c.from >> 12);
        EXPECT_EQ(Actor3D_GetAnimFrame(actor), c.to) << c.anim << " from " << (c.from >> 12);
    }
    // Relative frames count from the start of the current range, here 10, so 3 is stored as 13.
    Actor3D_SetAnimRelativeFrame(actor, 3 * 4096);
    EXPECT_EQ(Actor3D_GetAnimFrame(actor), 13u * 4096);
    EXPECT_EQ(Actor3D_GetAnimRelativeFrame(actor), 3u * 4096);
}

TEST_F(Actor3DTest, BothFrameRateSwitchesHalveTheStep)
{
    Actor3D *actor = Add(&own);
    ASSERT_NE(actor, nullptr);
    const struct {
        const s32 *fps60;
        const s32 *speedFix;
        // Half a frame, 2048, is expected only with both switches on; either one alone leaves the
        // full step of 4096.
        u32 step;
    } cases[] = { { &kOn, &kOn, 2048 }, { &kOn, &kOff, 4096 }, { &kOff, &kOn, 4096 }, { &kOff, &kOff, 4096 } };
    for (const auto &c : cases) {
        port.fps60 = c.fps60;
        GamePort_Register(&port);
        Actor3D_SetSpeedFixSwitch(c.speedFix);
        Actor3D_SetAnimFrame(actor, 10 * 4096);
        Actor3D_AdvanceAnim(actor, kOne);
        EXPECT_EQ(Actor3D_GetAnimFrame(actor) - 10 * 4096, c.step) << *c.fps60 << *c.speedFix;
    }
}

TEST_F(Actor3DTest, AnActorNotDrawnIsNotCalledBackNorAdvancesItsPattern)
{
    Actor3D *actor = Add(&own);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(VramTransferManager_GetPendingSize(), test::kPictureBytes + test::kPaletteBytes) << "the first picture";
    // Adding the actor has already queued its first picture and palette. Emptying the queue lets
    // the later checks see just what a draw adds.
    VramTransfer_RunAll();
    Actor3D_SetCallback(actor, RecordCall, nullptr);
    Actor3D_SetDrawFlag(actor, 0);
    // Frame 12 lies between 10 and 20 and so selects entry 1. The frame is set while the actor is
    // hidden, and the upload comes with the first draw that shows it.
    Actor3D_SetAnimFrame(actor, 12 * 4096);
    Actor3D_DrawAll();
    EXPECT_TRUE(sCalled.empty());
    EXPECT_EQ(VramTransferManager_GetPendingSize(), 0u);

    Actor3D_SetDrawFlag(actor, 1);
    Actor3D_DrawAll();
    EXPECT_EQ(sCalled.size(), 1u);
    EXPECT_EQ(VramTransferManager_GetPendingSize(), test::kPictureBytes + test::kPaletteBytes) << "entry 1";
}

TEST_F(Actor3DTest, ActorsSharingAModelFileDrawEachWithItsOwnKeys)
{
    Actor3D *a = Add(&own);
    Actor3D *b = Add(&own);
    ASSERT_NE(b, nullptr);
    // Each actor has its own render object, so the hook is set twice even though both record into
    // the same vector.
    RenderObject_SetCallback(Actor3D_GetRenderObj(a), RecordMaterial, nullptr, 4, RENDER_CALLBACK_A);
    RenderObject_SetCallback(Actor3D_GetRenderObj(b), RecordMaterial, nullptr, 4, RENDER_CALLBACK_A);
    Actor3D_DrawAll();
    ASSERT_EQ(sBound.size(), 2u);
    // Material texture addresses count in units of 8 bytes, hence the division. Both draws went
    // through the same material, and the two different values show that each actor's key was put
    // in place just for its own draw.
    EXPECT_EQ(sBound[0].texOffset, TexVramKey_GetAddress(a->texKey) / 8);
    EXPECT_EQ(sBound[1].texOffset, TexVramKey_GetAddress(b->texKey) / 8);
    EXPECT_NE(sBound[0].texOffset, sBound[1].texOffset);
    TextureBlock *block = Actor3D_GetTextureBlock(a);
    EXPECT_EQ(block, Actor3D_GetTextureBlock(b));
    // Keys left in the shared block after a draw would be found by the next actor with this model
    // file, so the block must come out with 0 in both.
    EXPECT_EQ(block->texKey, 0u) << "the block is left without keys";
    EXPECT_EQ(block->plttKey, 0u);
}

TEST_F(Actor3DTest, SharedVramShiftsTheMaterialsToTheFramesPicture)
{
    TextureBlock *pictures = ModelFile_GetTextureBlock(pattern.bytes.data());
    // All three pictures go to VRAM once, before any actor exists. The shared resource then
    // carries these keys, and its actor needs neither a slot nor an upload.
    ASSERT_EQ(Render3D_LoadTexturesToVram(pictures), 1);
    Actor3DResource shared;
    Actor3D_InitResource(&shared, model.bytes.data(), pattern.bytes.data(), ranges, &table, pictures->texKey, 0,
        pictures->plttKey);
    Actor3D *actor = Add(&shared);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(Actor3D_GetMode(actor), ACTOR3D_MODE_SHARED_VRAM);
    EXPECT_EQ(actor->slot, nullptr);
    RenderObject_SetCallback(Actor3D_GetRenderObj(actor), RecordMaterial, nullptr, 4, RENDER_CALLBACK_A);
    u32 base = TexVramKey_GetAddress(pictures->texKey) / 8;
    u32 paletteBase = PlttVramKey_GetAddress(pictures->plttKey) / 16;
    // Frames 0, 15 and 25 fall in entries 0, 1 and 2. The last two share palette 1, so the palette
    // base moves once while the texture moves at each step.
    for (u32 frame : { 0u, 15u, 25u }) {
        Actor3D_SetAnimFrame(actor, frame << 12);
        Actor3D_DrawAll();
    }
    ASSERT_EQ(sBound.size(), 3u);
    u32 pictureUnits = test::kPictureBytes / 8;
    EXPECT_EQ(sBound[0].texOffset, base);
    EXPECT_EQ(sBound[1].texOffset, base + pictureUnits);
    EXPECT_EQ(sBound[2].texOffset, base + 2 * pictureUnits);
    EXPECT_EQ(sBound[0].paletteBase, paletteBase);
    // Palette bases count in units of 16 bytes, unlike the 8 of textures.
    EXPECT_EQ(sBound[1].paletteBase, paletteBase + test::kPaletteBytes / 16);
    EXPECT_EQ(sBound[2].paletteBase, paletteBase + test::kPaletteBytes / 16);

    // Back to own VRAM and again to shared: the own keys come and go.
    u32 freeShared = FreeTextureBytes();
    ASSERT_EQ(Actor3D_SetResource(actor, &own), 1);
    EXPECT_EQ(Actor3D_GetMode(actor), ACTOR3D_MODE_OWN_VRAM);
    EXPECT_LT(FreeTextureBytes(), freeShared);
    ASSERT_EQ(Actor3D_SetResource(actor, &shared), 1);
    EXPECT_EQ(FreeTextureBytes(), freeShared);
    Actor3D_Remove(actor);
    EXPECT_EQ(FreeTextureBytes(), freeShared) << "shared keys stay with their owner";
    Model3DResource owner { pattern.bytes.data(), nullptr, nullptr, pictures };
    TexVramKey texKey, tex4x4Key;
    // The test loaded these keys, so it has to give them back. They are taken out of the block
    // first and then freed, and the block no longer refers to VRAM that has been released.
    TextureBlock_ReleaseTexKeys(owner.textureBlock, &texKey, &tex4x4Key);
    Gfd_FreeTexVram(texKey);
    Gfd_FreePlttVram(TextureBlock_ReleasePlttKey(owner.textureBlock));
}

TEST_F(Actor3DTest, RemovalStaysPendingUntilAFrameIsDrawnAndAcknowledged)
{
    Actor3D *actor = Add(&own);
    EXPECT_EQ(Actor3D_IsRemovalPending(manager), 0);
    Actor3D_Remove(actor);
    EXPECT_EQ(Actor3D_IsRemovalPending(manager), 1);
    Actor3D_AckRemoval(manager);
    // An acknowledgement before any draw is ignored: the removal has to pass through a drawn frame
    // first. The order that clears it is remove, draw, acknowledge.
    EXPECT_EQ(Actor3D_IsRemovalPending(manager), 1) << "no frame drawn yet";
    Actor3D_DrawAll();
    EXPECT_EQ(manager->removalState, ACTOR3D_REMOVAL_DRAWN);
    EXPECT_EQ(Actor3D_IsRemovalPending(manager), 1);
    Actor3D_AckRemoval(manager);
    EXPECT_EQ(Actor3D_IsRemovalPending(manager), 0);
}

TEST_F(Actor3DTest, RemovingAllStopsAtANodeItCannotRemove)
{
    // A manager whose memory was taken over lists a record still being added:
    // removing everything must end rather than meet it for ever.
    test::AssertCounter asserts;
    Actor3D *actor = Add(&own);
    ASSERT_NE(actor, nullptr);
    // An actor in this mode cannot be removed, so it stays at the head of the list after RemoveAll
    // gives up with an assert.
    actor->mode = ACTOR3D_MODE_ADDING;
    Actor3D_RemoveAll(manager);
    EXPECT_GE(asserts.count(), 1);
    EXPECT_EQ(manager->head.next, actor);
    // With a normal mode again the actor can really go. The list is a ring through the manager's
    // head, so empty means that the head points to itself.
    actor->mode = ACTOR3D_MODE_OWN_VRAM;
    Actor3D_RemoveAll(manager);
    EXPECT_EQ(manager->head.next, &manager->head);
}

TEST_F(Actor3DTest, ShortVramAndNullActorsTouchNothing)
{
    // Fill texture VRAM so that no own key can be had.
    std::vector<TexVramKey> taken;
    // Takes blocks until the allocator returns 0, which stands for no key. The keys are kept so
    // that they can be freed below.
    for (TexVramKey key; (key = Gfd_AllocTexVram(0x1000, 0, 0)) != 0;) {
        taken.push_back(key);
    }
    u32 plttFree = 0;
    auto add = [](u32, u32 size, void *user) { *static_cast<u32 *>(user) += size; };
    // Palette VRAM still has room, so a failing Add may already hold a palette key when the
    // texture key is refused. Equal totals before and after show that nothing of it stays behind.
    LnkPlttVramManager_ForEachFreeBlock(add, &plttFree);
    EXPECT_EQ(Add(&own), nullptr);
    EXPECT_EQ(manager->usedCount, 0u);
    EXPECT_EQ(manager->head.next, &manager->head);
    u32 plttAfter = 0;
    LnkPlttVramManager_ForEachFreeBlock(add, &plttAfter);
    EXPECT_EQ(plttAfter, plttFree) << "the palette key went back";
    for (TexVramKey key : taken) {
        Gfd_FreeTexVram(key);
    }

    FixedVec3 v { 1, 2, 3 };
    // Setters ignore a null actor, and getters answer with null or 0. A null rotation is accepted
    // here as well.
    Actor3D_SetPosition(nullptr, &v);
    Actor3D_SetScale(nullptr, &v);
    Actor3D_SetDrawFlag(nullptr, 1);
    Actor3D_SetAnim(nullptr, 1);
    Actor3D_SetAnimFrame(nullptr, 5);
    Actor3D_SetAnimRelativeFrame(nullptr, 5);
    Actor3D_SetRotation(nullptr, nullptr);
    Actor3D_SetCallback(nullptr, RecordCall, nullptr);
    Actor3D_UpdateTexPatternSlot(nullptr);
    EXPECT_EQ(Actor3D_GetPosition(nullptr), nullptr);
    EXPECT_EQ(Actor3D_GetModel(nullptr), nullptr);
    EXPECT_EQ(Actor3D_GetAnimFrame(nullptr), 0u);
    EXPECT_EQ(Actor3D_AdvanceAnim(nullptr, kOne), 0);
    EXPECT_EQ(Actor3D_Remove(nullptr), 0);
    EXPECT_EQ(Actor3D_FreeManager(nullptr), 0);
    EXPECT_EQ(Actor3D_InitSystem(1, kHeap), 0) << "one table at a time";

    // Every manager in use: no more.
    const Actor3DManagerTemplate t { 1, kHeap };
    Actor3DManager *second = Actor3D_NewManager(&t);
    ASSERT_NE(second, nullptr);
    // The fixture's manager and this second one fill the table of two.
    EXPECT_EQ(Actor3D_NewManager(&t), nullptr);
    EXPECT_EQ(Actor3D_FreeManager(second), 1);
    // Freeing a manager that is not in use counts as success, whereas a null manager gives 0.
    EXPECT_EQ(Actor3D_FreeManager(second), 1) << "not in use";

    // A heap without room for the pool leaves the manager free.
    ASSERT_EQ(Heap_Create(kHeap, 42, 1024), 1);
    const Actor3DManagerTemplate big { 64, 42 };
    EXPECT_EQ(Actor3D_NewManager(&big), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(42), 0u);
    EXPECT_NE(Actor3D_NewManager(&t), nullptr) << "the manager is still free";
    Heap_Destroy(42);
}

} // namespace
