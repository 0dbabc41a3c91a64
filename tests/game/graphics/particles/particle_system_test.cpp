/*
 * Checks the layer that gives a particle system its slot, work buffer, camera and VRAM keys, from
 * its creation to its release. Tests make systems through the fixture, hand them a file in a heap
 * block and create emitters from its definitions. An accepted block belongs to the system from
 * then on, and after freeing all systems the fixture expects the heap to be empty. Slots, hooks
 * and the active camera are global, so they are reset around each test.
 */
#include "game/graphics/particles/particle_system.h"

#include "game/graphics/scene3d/camera.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "global3d/global3d.h"
#include "gx/gx_vram.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"
#include "support/particle_file_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr s32 kOne = 4096;

// A copy of the file in a heap block, as the archive would give it.
void *HeapFile(const test::ParticleFileImage &file)
{
    void *block = Heap_AllocFromHead(kHeap, static_cast<u32>(file.bytes.size()));
    std::memcpy(block, file.bytes.data(), file.bytes.size());
    return block;
}

// Definition 0 has a spin and a magnet, definition 1 has no behaviours at all. Tests use the
// second to see what happens when a behaviour is asked for that is not there.
test::ParticleFileImage SmallFile()
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.spin = ParticleSpin { 0x100, 2 };
    d.magnet = ParticleMagnet { 1, 2, 3, 4, 0 };
    return test::BuildParticleFile({ d, test::BasicParticleDefinition() },
        { test::DiscTexture(1, 1, 0x7FFF), test::DiscTexture(0, 0, 0x001F) });
}

// The allocators are plain functions that get just a size and a flag, so the keys they obtain are
// logged in globals for the tests to compare.
std::vector<TexVramKey> gTextureKeys;
std::vector<PlttVramKey> gPaletteKeys;

// Gets a key from the current hook and passes it through the system. The system notes the key for
// a later release and returns the address at which the texels are to be uploaded.
u32 RecordingTextureAlloc(u32 size, u32 is4x4)
{
    TexVramKey key = Gfd_AllocTexVram(size, is4x4, 0);
    gTextureKeys.push_back(key);
    return ParticleSystem_RecordTextureKey(key);
}

u32 RecordingPaletteAlloc(u32 size, u32 is4Color)
{
    PlttVramKey key = Gfd_AllocPlttVram(size, is4Color, 0);
    gPaletteKeys.push_back(key);
    return ParticleSystem_RecordPaletteKey(key);
}

// Adds up all free blocks, so the total comes back to the same value after a release even if the
// free space is split differently. The callback captures nothing and gets the sum through its user
// pointer.
u32 FreeTextureBytes()
{
    u32 total = 0;
    LnkTexVramManager_ForEachFreeBlock([](u32, u32 size, void *user) { *static_cast<u32 *>(user) += size; }, nullptr,
        &total);
    return total;
}

struct ParticleSystemTest : testing::Test {
    // Keeps the work buffers alive until the fixture is destroyed, which is after TearDown has
    // freed the systems living in them.
    std::vector<std::unique_ptr<std::vector<u8>>> buffers;
    std::vector<u8> texWork = std::vector<u8>(LnkTexVramManager_GetWorkSize(64));
    std::vector<u8> plttWork = std::vector<u8>(LnkPlttVramManager_GetWorkSize(64));

    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Global3D_Init();
        Camera_ClearActive();
        GX_SetBankForTex(GX_VRAM_A);
        GX_SetBankForTexPltt(GX_VRAM_E);
        LnkTexVramManager_Init(0x20000, 0, texWork.data(), static_cast<u32>(texWork.size()), 1);
        LnkPlttVramManager_Init(0x4000, plttWork.data(), static_cast<u32>(plttWork.size()), 1);
        ParticleSystem_ClearSlots();
        ParticleRandom_SetState(0);
        gTextureKeys.clear();
        gPaletteKeys.clear();
    }

    void TearDown() override
    {
        // The systems go first, while the hooks that take back their recorded keys are still set.
        // The heap count comes last, so a record, camera or file block that was not given back
        // makes any test fail.
        ParticleSystem_FreeAll();
        Camera_ClearActive();
        Gfd_ResetVramHooks();
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
    }

    // Passing 1 for camera makes the new system's camera the active one. The result is null if no
    // slot is free or the memory does not suffice.
    ParticleSystem *New(u32 size = PARTICLE_WORK_SIZE_SMALL, ParticleVramAllocFunc tex = nullptr,
        ParticleVramAllocFunc pltt = nullptr, u32 camera = 0)
    {
        buffers.push_back(std::make_unique<std::vector<u8>>(size));
        return ParticleSystem_New(tex, pltt, buffers.back()->data(), size, camera, kHeap);
    }
};

TEST_F(ParticleSystemTest, SixteenSlotsTheSeventeenthIsRefusedAndAFreedSlotIsReused)
{
    std::vector<ParticleSystem *> systems;
    for (u32 i = 0; i < 16; ++i) {
        systems.push_back(New());
        ASSERT_NE(systems.back(), nullptr) << i;
        EXPECT_EQ(systems.back()->slot, i);
    }
    EXPECT_EQ(New(), nullptr);
    EXPECT_EQ(ParticleSystem_CountActive(), 16u);
    // Slot 3 is now the single free one, so the next system has to land there and not behind the
    // others.
    ParticleSystem_Free(systems[3]);
    EXPECT_EQ(ParticleSystem_CountActive(), 15u);
    ParticleSystem *again = New();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->slot, 3);
    // The manager's allocation function takes nothing but a size and cannot say which system it
    // serves. Each slot therefore has a function of its own, which allocates from that slot's
    // buffer.
    EXPECT_EQ(again->manager->alloc, ParticleSystem_AllocForSlot(3));
    auto *manager = reinterpret_cast<u8 *>(again->manager);
    // The manager is the first thing placed in the work buffer; later blocks lie after it and
    // before workEnd.
    EXPECT_EQ(manager, static_cast<u8 *>(ParticleSystem_GetWorkBuffer(again)));
    void *block = ParticleSystem_AllocForSlot(3)(16);
    EXPECT_GT(static_cast<u8 *>(block), manager);
    EXPECT_LT(static_cast<u8 *>(block), again->workEnd);
    // Slots run from 0 to 15, so 16 has no function.
    EXPECT_EQ(ParticleSystem_AllocForSlot(16), nullptr);
}

TEST_F(ParticleSystemTest, TheScaledSmallestBufferHoldsThePoolsAndALargeFileWhereTheHandheldsSizeWouldNot)
{
    // All six behaviours on 24 definitions make 24 * 6 = 144 behaviour entries, on top of the 24
    // definition entries and 16 textures.
    std::vector<test::ParticleDefinitionSpec> defs(24, test::BasicParticleDefinition());
    for (test::ParticleDefinitionSpec &d : defs) {
        d.gravity = ParticleGravity {};
        d.randomForce = ParticleRandomForce {};
        d.magnet = ParticleMagnet {};
        d.spin = ParticleSpin {};
        d.collision = ParticleCollisionPlane {};
        d.converge = ParticleConverge {};
    }
    std::vector<test::ParticleTextureSpec> textures(16, test::DiscTexture(0, 0, 0x7FFF));
    test::ParticleFileImage file = test::BuildParticleFile(defs, textures);
    ParticleSystem *system = New(PARTICLE_WORK_SIZE_SMALL);
    ASSERT_NE(system, nullptr);
    // The work buffer is filled from its start upwards, so this difference is the number of bytes
    // in use: here the manager and pools, and after the load the tables as well.
    u32 pools = static_cast<u32>(system->workNext - system->workStart);
    test::AssertCounter asserts;
    ParticleSystem_SetResource(system, HeapFile(file), 0, 1);
    u32 used = static_cast<u32>(system->workNext - system->workStart);
    std::printf("manager and pools %u bytes, with the tables of 24 definitions and 16 textures %u of %u\n", pools,
        used, PARTICLE_WORK_SIZE_SMALL);
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(system->manager->definitionCount, 24);
    // The pools alone take more than 16896 bytes on the host, so a buffer of that size would fail
    // before any file was loaded.
    EXPECT_GT(pools, 16896u);
    EXPECT_LT(used, PARTICLE_WORK_SIZE_SMALL);
    EXPECT_EQ(PARTICLE_WORK_SIZE_LARGE, 36864u * HEAP_HOST_SIZE_FACTOR);
}

TEST_F(ParticleSystemTest, AMissingRecordOrATooSmallBufferGivesNullAndLeavesTheSlotFree)
{
    test::AssertCounter asserts;
    // Leaves about 64 bytes of the heap, too little for the system's record, so the creation fails
    // although the work buffer is large enough.
    void *filler = Heap_AllocFromHead(kHeap, Heap_GetFreeSize(kHeap) - 64);
    ASSERT_NE(filler, nullptr);
    std::vector<u8> work(PARTICLE_WORK_SIZE_SMALL);
    EXPECT_EQ(ParticleSystem_New(nullptr, nullptr, work.data(), static_cast<u32>(work.size()), 0, kHeap), nullptr);
    EXPECT_GE(asserts.count(), 1);
    EXPECT_EQ(ParticleSystem_CountActive(), 0u);
    Heap_Free(filler);
    asserts.reset();
    // This time the heap has room, but 4096 bytes cannot hold the manager and its pools. What was
    // already made by then has to be given back, the slot included.
    std::vector<u8> small(4096);
    EXPECT_EQ(ParticleSystem_New(nullptr, nullptr, small.data(), static_cast<u32>(small.size()), 1, kHeap), nullptr);
    EXPECT_GE(asserts.count(), 1);
    EXPECT_EQ(ParticleSystem_CountActive(), 0u);
    // Its camera was made active and then freed: no longer active.
    EXPECT_EQ(Camera_GetActive(), nullptr);
}

TEST_F(ParticleSystemTest, WorkAllocationNeverPassesTheBuffersEnd)
{
    ParticleSystem *system = New(PARTICLE_WORK_SIZE_SMALL);
    ASSERT_NE(system, nullptr);
    test::AssertCounter asserts;
    // The end of the buffer is an exact limit. One byte more than is left is refused with an
    // assertion and takes nothing, the exact rest succeeds and brings workNext to workEnd, and
    // after that even one byte is refused.
    u32 left = static_cast<u32>(system->workEnd - system->workNext);
    EXPECT_EQ(ParticleSystem_AllocFromWork(system, left + 1), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_NE(ParticleSystem_AllocFromWork(system, left), nullptr);
    EXPECT_EQ(system->workNext, system->workEnd);
    EXPECT_EQ(ParticleSystem_AllocFromWork(system, 1), nullptr);
    // The file's tables cannot be had: it is refused and nothing can be created from it.
    ParticleSystem_SetResource(system, HeapFile(SmallFile()), 0, 1);
    EXPECT_EQ(system->manager->definitionCount, 0);
    const FixedVec3 at { 0, 0, 0 };
    EXPECT_EQ(ParticleSystem_CreateEmitterAt(system, 0, &at), nullptr);
}

TEST_F(ParticleSystemTest, RecordedKeysAreFreedWithTheSystem)
{
    // Taken before the system exists, to be compared again after the release.
    u32 before = FreeTextureBytes();
    ParticleSystem *system = New(PARTICLE_WORK_SIZE_SMALL, RecordingTextureAlloc, RecordingPaletteAlloc);
    ASSERT_NE(system, nullptr);
    test::AssertCounter asserts;
    ParticleSystem_SetResource(system, HeapFile(SmallFile()),
        PARTICLE_VRAM_RECORD_TEXTURES | PARTICLE_VRAM_RECORD_PALETTES, 1);
    EXPECT_EQ(asserts.count(), 0);
    ASSERT_EQ(gTextureKeys.size(), 2u);
    EXPECT_EQ(system->textureKeys[0], gTextureKeys[0]);
    EXPECT_EQ(system->textureKeys[1], gTextureKeys[1]);
    // Keys are stored in the order of the load, and entries beyond the file's two textures stay 0.
    EXPECT_EQ(system->textureKeys[2], 0u);
    EXPECT_EQ(system->paletteKeys[1], gPaletteKeys[1]);
    EXPECT_EQ(system->manager->textures[1].textureAddress, TexVramKey_GetAddress(gTextureKeys[1]));
    EXPECT_LT(FreeTextureBytes(), before);
    // Freeing the system also frees the keys it recorded: the free texture space is back at its
    // starting total, and no key had to be released by the test.
    ParticleSystem_Free(system);
    EXPECT_EQ(FreeTextureBytes(), before);
    EXPECT_EQ(asserts.count(), 0);
    // Outside a load a key is not recorded.
    EXPECT_EQ(ParticleSystem_RecordTextureKey(TexVramKey_Make(0x100, 0x100, 0)), 0x100u);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(ParticleSystemTest, FrameManagerFlagsSaveAndRestoreItsStateAndOutrankKeyRecording)
{
    // These managers are set up after the linked ones from SetUp, and allocations now go through
    // them, as the changed state after the load shows.
    FrmTexVramManager_Init(1, 1);
    FrmPlttVramManager_Init(0x4000, 1);
    FrmTexVramState saved;
    FrmTexVramManager_GetState(&saved);
    FrmPlttVramState savedPalette;
    FrmPlttVramManager_GetState(&savedPalette);
    ParticleSystem *system = New(PARTICLE_WORK_SIZE_SMALL, RecordingTextureAlloc, RecordingPaletteAlloc);
    ASSERT_NE(system, nullptr);
    // Asks for both treatments at once, for textures and for palettes. Saving the manager's state
    // wins, and the system's copy must equal the state from before the load.
    ParticleSystem_SetResource(system, HeapFile(SmallFile()), 3 | 12, 1);
    ASSERT_EQ(gTextureKeys.size(), 2u);
    EXPECT_EQ(std::memcmp(&system->textureState, &saved, sizeof saved), 0);
    EXPECT_EQ(std::memcmp(&system->paletteState, &savedPalette, sizeof savedPalette), 0);
    FrmTexVramState during;
    FrmTexVramManager_GetState(&during);
    // The load has to have moved the manager's state, or finding the old state again after the
    // release would prove nothing.
    EXPECT_NE(std::memcmp(&during, &saved, sizeof saved), 0);
    ParticleSystem_Free(system);
    FrmTexVramState after;
    FrmTexVramManager_GetState(&after);
    EXPECT_EQ(std::memcmp(&after, &saved, sizeof saved), 0);
    FrmPlttVramState afterPalette;
    FrmPlttVramManager_GetState(&afterPalette);
    EXPECT_EQ(std::memcmp(&afterPalette, &savedPalette, sizeof savedPalette), 0);
}

TEST_F(ParticleSystemTest, ADeferredLoadRunsAtTheEndOfTheFrame)
{
    ParticleSystem *system = New();
    ASSERT_NE(system, nullptr);
    // With 0 as the last argument the file is only noted, and the definition count stays 0 until
    // the list run below does the load.
    ParticleSystem_SetResource(system, HeapFile(SmallFile()), 0, 0);
    EXPECT_EQ(system->manager->definitionCount, 0);
    SysTask_RunList(SysTask_GetVBlankList());
    EXPECT_EQ(system->manager->definitionCount, 2);
    // The loading task removes itself once it has run, so it cannot load the file a second time in
    // the next frame.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0);
    test::AssertCounter asserts;
    void *second = HeapFile(SmallFile());
    // A system holds one file. The second is turned down with an assertion and stays the caller's,
    // so the test frees it; otherwise TearDown would find it on the heap.
    ParticleSystem_SetResource(system, second, 0, 1);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_NE(system->resource, second);
    Heap_Free(second);
}

TEST_F(ParticleSystemTest, UpdateAndDrawAllCountTheSystemsAndNoneSendsNothing)
{
    test::GeometryRecorder r;
    EXPECT_EQ(ParticleSystem_UpdateAll(), 0u);
    EXPECT_EQ(ParticleSystem_DrawAll(), 0u);
    EXPECT_TRUE(r.Commands().empty());
    ParticleSystem *a = New();
    ParticleSystem *b = New(PARTICLE_WORK_SIZE_SMALL, nullptr, nullptr, 1);
    ParticleSystem *c = New(PARTICLE_WORK_SIZE_SMALL, nullptr, nullptr, 1);
    ASSERT_NE(c, nullptr);
    // The system created last with a camera owns the active one. When it is freed the active
    // camera becomes null; it does not fall back to the camera of b.
    EXPECT_EQ(Camera_GetActive(), ParticleSystem_GetCamera(c));
    ParticleSystem_Free(c);
    EXPECT_EQ(Camera_GetActive(), nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ParticleSystem_SetResource(a, HeapFile(SmallFile()), 0, 1);
    ParticleSystem_SetResource(b, HeapFile(SmallFile()), 0, 1);
    const FixedVec3 at { 0, 0, 0 };
    ASSERT_NE(ParticleSystem_CreateEmitterAt(a, 1, &at), nullptr);
    ASSERT_NE(ParticleSystem_CreateEmitterAt(b, 1, &at), nullptr);
    // The emitters need one update before drawing, since the particles come into being there.
    EXPECT_EQ(ParticleSystem_UpdateAll(), 2u);
    r.Clear();
    EXPECT_EQ(ParticleSystem_DrawAll(), 2u);
    // Both systems have one particle after the single update, and each draw opens one primitive
    // list.
    EXPECT_EQ(r.OfType(GEOMETRY_BEGIN).size(), 2u);
    EXPECT_EQ(Camera_GetActive(), nullptr);
    // The system's own camera sits at (0, 0, 4) looking at the origin.
    EXPECT_EQ(Camera_GetPosition(ParticleSystem_GetCamera(b)).z, 4 * kOne);
    // The view matrix moves the world the opposite way to the camera: a camera at z = 4 gives a
    // translation of -4, found in the fourth row.
    EXPECT_EQ(Global3D_GetCameraMatrix()->m[3][2], -4 * kOne);
}

void TakeData(ParticleEmitter *emitter)
{
    emitter->userWord = *static_cast<u32 *>(ParticleSystem_GetCallbackData());
}

TEST_F(ParticleSystemTest, EmittersAndTheirBehaviourParametersGoThroughTheSystem)
{
    ParticleSystem *system = New();
    ASSERT_NE(system, nullptr);
    ParticleSystem_SetResource(system, HeapFile(SmallFile()), 0, 1);
    u32 data = 77;
    // The callback runs inside this call, so the data may be a local variable. The pointer is
    // cleared again before the call returns, and so can be read only from within the callback.
    ParticleEmitter *e = ParticleSystem_CreateEmitterWithCallback(system, 0, TakeData, &data);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->userWord, 77u);
    EXPECT_EQ(system->current, e);
    EXPECT_EQ(ParticleSystem_GetCallbackData(), nullptr);
    const FixedVec3 at { kOne, 0, 0 };
    ParticleEmitter *sibling = ParticleSystem_CreateEmitterAt(system, 0, &at);
    ParticleEmitter *plain = ParticleSystem_CreateEmitterAt(system, 1, &at);
    EXPECT_EQ(ParticleSystem_GetActiveEmitterCount(system), 3);

    EXPECT_EQ(ParticleSystem_GetEmitterSpinAxis(e), 2);
    // Behaviour blocks belong to the definition, not to an emitter. A change made through e is
    // therefore seen by its sibling, which comes from the same definition 0.
    ParticleSystem_SetEmitterSpinAxis(e, 0);
    ParticleSystem_SetEmitterSpinAngle(e, 0x800);
    EXPECT_EQ(ParticleSystem_GetEmitterSpinAxis(sibling), 0);
    EXPECT_EQ(ParticleSystem_GetEmitterSpinAngle(sibling), 0x800);
    FixedVec3 point { 5, 6, 7 };
    ParticleSystem_SetEmitterAttractPoint(e, &point);
    ParticleSystem_SetEmitterAttractStrength(e, 99);
    FixedVec3 got {};
    ParticleSystem_GetEmitterAttractPoint(sibling, &got);
    EXPECT_EQ(got.z, 7);
    EXPECT_EQ(ParticleSystem_GetEmitterAttractStrength(sibling), 99);

    // An emitter without the behaviour reads as 0, the same value as a real axis 0. Where the
    // difference matters, FindEmitterBehavior tells it by returning null.
    EXPECT_EQ(ParticleSystem_GetEmitterSpinAxis(plain), 0);
    EXPECT_EQ(ParticleSystem_FindEmitterBehavior(plain, 0), nullptr);
    EXPECT_EQ(ParticleSystem_FindEmitterBehavior(e, 6), nullptr);
    // Setting a behaviour that the definition lacks does nothing, and no block is made for it.
    ParticleSystem_SetEmitterConvergeRatio(plain, 5);
    EXPECT_EQ(ParticleSystem_GetEmitterConvergeRatio(plain), 0);
    // The variable still holds the attract point's x of 5, so the 0 shows that the getter writes a
    // result even when there is no such behaviour.
    ParticleSystem_GetEmitterConvergePoint(plain, &got);
    EXPECT_EQ(got.x, 0);

    // This changes the definition behind the emitter, so one created afterwards starts with the
    // new count of 3.
    ParticleSystem_SetDefinitionEmissionCount(plain, 3 * kOne);
    ParticleEmitter *later = ParticleSystem_CreateEmitterAt(system, 1, &at);
    EXPECT_EQ(later->perEmission, 3 * kOne);
    ParticleSystem_DeleteEmitter(system, later);
    EXPECT_EQ(ParticleSystem_GetActiveEmitterCount(system), 3);
    ParticleSystem_DeleteAllEmitters(system);
    EXPECT_EQ(ParticleSystem_GetActiveEmitterCount(system), 0);
    // The system remembers the emitter created last; deleting them all must clear that too, or it
    // would point at an emitter back in the pool.
    EXPECT_EQ(system->current, nullptr);

    FixedVec3 up;
    ParticleSystem_InitUpVector(&up);
    EXPECT_EQ(up.y, kOne);
    ParticleSystem_GetCameraUp(system, &up);
    EXPECT_EQ(up.y, kOne);
    ParticleSystem_SetCameraProjection(system, 1);
    EXPECT_EQ(ParticleSystem_GetCameraProjection(system), 1);
}

} // namespace
