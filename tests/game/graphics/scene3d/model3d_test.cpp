/*
 * Takes models and animations from archive members or plain files through loading, texture upload,
 * drawing and freeing. The fixture writes a small archive, creates a 3D state over VRAM and, after
 * the test, requires the application heap to be empty, so a test has to free what it loads. An
 * archive load only queues the texture upload as a VBlank task; RunEndOfFrame runs that list by
 * hand, after which the textures have VRAM keys and the materials are bound. Drawing is observed
 * through a recorder of geometry commands.
 */
#include "game/graphics/scene3d/model3d.h"

#include "fx/fx_mtx.h"
#include "game/field/render/field_model_holder.h"
#include "game/graphics/scene3d/projection.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "global3d/global3d.h"
#include "gx/gx_vram.h"
#include "heap/allocator.h"
#include "model_file/anim_file.h"
#include "model_file/model_file.h"
#include "reg/reg_geometry.h"
#include "reg/reg_memory.h"
#include "support/archive_builder.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"
#include "support/model_file_fixture.h"
#include "support/temp_dir.h"
#include "tex_vram/tex_vram.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u32 kArchive = 27;
constexpr s32 kOne = 4096;

// The values are the member numbers inside the test archive, and MEMBER_COUNT sizes the list that
// SetUp fills, so a new member goes before it.
enum Member : u32 { MODEL, BROKEN, ANIM, UNTEXTURED, MEMBER_COUNT };

// The box starts at -0.5 and is 1 long on each axis, which centres it on the origin. The
// visibility tests rely on that when they place the model by its centre.
test::ModelSpec BoxedModel()
{
    test::ModelSpec layout = test::ThreeMaterialModel();
    layout.box = { -kOne / 2, -kOne / 2, -kOne / 2, kOne, kOne, kOne };
    layout.boxScale = 2 * kOne;
    return layout;
}

// Sums the free blocks of both lists the linked texture manager reports. Tests compare the sum
// before and after a call to see whether VRAM was taken or given back.
u32 FreeTextureBytes()
{
    u32 total = 0;
    // The lambda captures nothing, so it converts to the plain callback pointer; the running total
    // travels through the user pointer instead.
    auto add = [](u32, u32 size, void *user) { *static_cast<u32 *>(user) += size; };
    LnkTexVramManager_ForEachFreeBlock(add, add, &total);
    return total;
}

// Besides the archive, the model and animation images stay in memory, so tests can also use them
// without loading. The animation lasts 30 frames and targets the material named mat16.
struct Model3DTest : testing::Test {
    test::TempDir dir;
    test::ModelFileImage model;
    test::AnimFileImage anim = test::BuildMaterialColourAnimFile(30, { { "mat16" } });
    Render3DState *state = nullptr;
    Allocator allocator {};

    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        // The task lists have to be ready before a test loads a model, because the load puts its
        // texture task on the VBlank list.
        SysTask_InitSystemLists();
        GX_SetBankForTex(GX_VRAM_A | GX_VRAM_B | GX_VRAM_C | GX_VRAM_D);
        GX_SetBankForTexPltt(GX_VRAM_E);
        // The state's texture manager keeps no 4x4 area.
        test::TextureBlockSpec textures = test::ThreeTextures();
        textures.textures.pop_back();
        model = test::BuildModelFile({ BoxedModel() }, &textures);
        std::vector<std::vector<u8>> members(MEMBER_COUNT);
        members[MODEL] = model.bytes;
        // Starts as an exact copy of the good model, so the one offset changed below is the sole
        // reason for its refusal.
        members[BROKEN] = model.bytes;
        test::WriteU32(members[BROKEN], 16, 0x7FFFFF);  // the model set past the member
        members[ANIM] = anim.bytes;
        members[UNTEXTURED] = test::BuildModelFile({ BoxedModel() }, nullptr).bytes;
        test::WriteDataFile(Archive_GetPath(kArchive), test::BuildArchive(members));
        state = Render3D_New(kHeap, 0, 4, 0, 4, nullptr);
        // A fatal failure here skips the test body, but GoogleTest still calls TearDown.
        ASSERT_NE(state, nullptr);
        Heap_InitAllocator(&allocator, kHeap, 4);
    }

    // The state goes first because its own blocks lie in the heap counted here. The hooks are then
    // reset so that the next test does not allocate through managers whose work memory has been
    // freed. A count above zero means the test body leaked a block.
    void TearDown() override
    {
        Render3D_Free(state);
        Gfd_ResetVramHooks();
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
    }

    void RunEndOfFrame() { SysTask_RunList(SysTask_GetVBlankList()); }
};

TEST_F(Model3DTest, AMemberLoadsAndItsTexturesArriveAtTheEndOfTheFrame)
{
    Model3DResource resource;
    Model3D_LoadModelFromArchive(&resource, kArchive, MODEL, kHeap);
    ASSERT_NE(resource.file, nullptr);
    ASSERT_NE(resource.model, nullptr);
    ASSERT_NE(resource.textureBlock, nullptr);
    EXPECT_EQ(resource.modelSet, ModelFile_GetModelSet(resource.file));
    // Kept apart because Model3D_FreeModel clears the pointer in the record. The keys are 0 until
    // the task runs, which is how the test tells queued from uploaded.
    TextureBlock *block = resource.textureBlock;
    EXPECT_EQ(block->texKey, 0u) << "nothing in VRAM during the frame";
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 1);

    RunEndOfFrame();
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0) << "the task ran once";
    ASSERT_NE(block->texKey, 0u);
    EXPECT_EQ(block->tex4x4Key, 0u);
    EXPECT_NE(block->plttKey, 0u);
    const u8 *bytes = reinterpret_cast<const u8 *>(block);
    // Compares VRAM at the key's address with the texture bytes still held in the file, over the
    // full size of the ordinary texture data.
    EXPECT_EQ(std::memcmp(BankImage + TexVramKey_GetAddress(block->texKey), bytes + block->texOffset,
                  TextureBlock_GetTexSize(block)),
        0);
    Material *first = Model_GetMaterial(Model_GetMaterials(resource.model), 0);
    // The low 16 bits hold a VRAM address in units of 8 bytes. The first material's texture begins
    // at the start of the block, so after binding the field equals the key's address divided by 8.
    EXPECT_EQ(first->texImageParam & 0xFFFF, TexVramKey_GetAddress(block->texKey) / 8) << "bound";

    // Measured after the upload, so the free space has to grow once the model's keys are returned.
    u32 freeBefore = FreeTextureBytes();
    Model3D_FreeModel(&resource);
    EXPECT_EQ(resource.file, nullptr);
    EXPECT_EQ(resource.textureBlock, nullptr);
    EXPECT_GT(FreeTextureBytes(), freeBefore) << "keys given back";
}

// The queued task works on the file's texture block, so freeing the model has to take the task off
// the list too; otherwise it would run on freed memory. The free VRAM is measured before the load
// and must be unchanged at the end.
TEST_F(Model3DTest, FreeingBeforeTheTaskRanCancelsIt)
{
    u32 freeBefore = FreeTextureBytes();
    ArchiveHandle *archive = Archive_Open(kArchive, kHeap);
    ASSERT_NE(archive, nullptr);
    Model3DResource resource;
    Model3D_LoadModel(&resource, archive, MODEL, kHeap);
    // The archive can close before the model is used or freed; the loaded file has its own block
    // in the heap.
    Archive_Close(archive);
    ASSERT_NE(resource.file, nullptr);
    Model3D_FreeModel(&resource);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0);
    RunEndOfFrame();
    EXPECT_EQ(FreeTextureBytes(), freeBefore);
}

TEST_F(Model3DTest, ABrokenMemberLeavesTheRecordEmptyAndAnUntexturedOneNeedsNoTask)
{
    Model3DResource resource;
    Model3D_LoadModelFromArchive(&resource, kArchive, BROKEN, kHeap);
    EXPECT_EQ(resource.file, nullptr);
    EXPECT_EQ(resource.model, nullptr);
    // The record can be reused without freeing it, since the failed load above left it empty.
    Model3D_LoadModelFromArchive(&resource, kArchive, ANIM, kHeap);
    EXPECT_EQ(resource.file, nullptr) << "not a model file";
    // These are the state itself and its texture and palette work areas, so both refused loads
    // gave back what they had allocated.
    EXPECT_EQ(Heap_GetBlockCount(kHeap), 3u) << "only the state's blocks";

    // Without a texture block there is nothing to upload, so no task is queued, but the file still
    // has to be freed.
    Model3D_LoadModelFromArchive(&resource, kArchive, UNTEXTURED, kHeap);
    ASSERT_NE(resource.model, nullptr);
    EXPECT_EQ(resource.textureBlock, nullptr);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0);
    Model3D_FreeModel(&resource);
}

// A map opening loads its members again each time: a refused one is told
// once a run, and again only for a new tree. Past 256 members one line says
// that the rest go untold.
TEST_F(Model3DTest, AMemberRefusedAtEveryLoadIsToldOncePerRun)
{
    Render3D_ForgetRefusedMembers();
    testing::internal::CaptureStdout();
    for (u32 opening = 0; opening < 3; opening++) {
        Model3DResource broken;
        Model3D_LoadModelFromArchive(&broken, kArchive, BROKEN, kHeap);
        EXPECT_EQ(broken.file, nullptr);
        // The same member number in another archive counts as a different member. Three openings
        // with two refusals each therefore print two lines, not one or six.
        Render3D_RefuseMember(kArchive + 1, BROKEN, "other");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        test::RefusedMemberLine(kArchive, BROKEN, "the scene draws without it")
            + test::RefusedMemberLine(kArchive + 1, BROKEN, "other"));

    Render3D_ForgetRefusedMembers();
    testing::internal::CaptureStdout();
    for (u32 member = 0; member < 300; member++) {
        Render3D_RefuseMember(kArchive, member, "x");
        Render3D_RefuseMember(kArchive, member, "x");
    }
    const std::string said = testing::internal::GetCapturedStdout();
    // Members 0 to 255 give 256 lines and the closing notice makes 257. The second refusal of each
    // member adds nothing, and neither do members 256 to 299 after the notice.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 257) << said;
    EXPECT_NE(said.find(test::RefusedMemberLine(kArchive, 255, "x")), std::string::npos);
    EXPECT_EQ(said.find(test::RefusedMemberLine(kArchive, 256, "x")), std::string::npos);
    EXPECT_NE(said.find("too many refused archive members; further ones are not reported\n"), std::string::npos);
    // Empties the full list, which would otherwise keep later refusals from being reported.
    Render3D_ForgetRefusedMembers();
}

// A second state made beside the first keeps the session's list; once
// every state is freed, the next one (a new screen, or a test's) tells the
// member again.
TEST_F(Model3DTest, ARefusedMemberIsToldAgainOnlyInANew3DSession)
{
    // Returns only what this one refusal printed, so an empty string means the member was already
    // on the list.
    auto refuse = [] {
        testing::internal::CaptureStdout();
        Render3D_RefuseMember(kArchive, BROKEN, "x");
        return testing::internal::GetCapturedStdout();
    };
    const std::string line = test::RefusedMemberLine(kArchive, BROKEN, "x");
    EXPECT_EQ(refuse(), line);
    Render3DState *beside = Render3D_New(kHeap, 0, 1, 0, 1, nullptr);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(refuse(), "");
    // Freeing the second state leaves the fixture's alive, so the session goes on and the list
    // stays.
    Render3D_Free(beside);
    EXPECT_EQ(refuse(), "");
    Render3D_Free(state);
    // Stored in the fixture's own pointer, so TearDown frees the new state and not the one already
    // freed.
    state = Render3D_New(kHeap, 0, 4, 0, 4, nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(refuse(), line);
}

// Each refused member is named on one line with what the game does
// without it; an unreadable member says nothing. The empty record draws
// nothing and the sound model beside it still draws.
TEST_F(Model3DTest, ARefusedMemberIsNamedOnOneLineAndTheSceneDrawsWithoutIt)
{
    Model3DResource good;
    Model3D_LoadModelFromArchive(&good, kArchive, MODEL, kHeap);
    ArchiveHandle *archive = Archive_Open(kArchive, kHeap);
    ASSERT_NE(archive, nullptr);
    // A tree of its own: its refused members are told afresh.
    Render3D_ForgetRefusedMembers();
    testing::internal::CaptureStdout();
    Model3DResource broken;
    Model3D_LoadModelFromArchive(&broken, kArchive, BROKEN, kHeap);
    Model3DResource notAModel;
    Model3D_LoadModel(&notAModel, archive, ANIM, kHeap);
    Model3DAnim anim;
    // Uses the good model as its resource, so the refusal comes from the member alone. BROKEN was
    // already told as a model, and the list goes by archive and member, not by the kind of load,
    // so no third line appears.
    Model3D_LoadAnim(&anim, &good, archive, BROKEN, kHeap, &allocator);
    Model3DResource absent;
    // The archive holds members 0 to 3, so number 6 cannot be read. That is not a refusal, and
    // nothing is printed.
    Model3D_LoadModel(&absent, archive, MEMBER_COUNT + 2, kHeap);
    const std::string said = testing::internal::GetCapturedStdout();
    Archive_Close(archive);
    EXPECT_EQ(said,
        test::RefusedMemberLine(kArchive, BROKEN, "the scene draws without it")
            + test::RefusedMemberLine(kArchive, ANIM, "the scene draws without it"))
        << "the broken member again as an animation is not told again";
    EXPECT_EQ(broken.file, nullptr);
    EXPECT_EQ(notAModel.file, nullptr);
    EXPECT_EQ(anim.file, nullptr);
    EXPECT_EQ(absent.file, nullptr);

    RunEndOfFrame();
    Model3DObject empty;
    Model3D_InitObject(&empty, &broken);
    // Both records are empty here: the object keeps a null model, and attaching the empty
    // animation leaves its list null.
    Model3D_AddAnimToObject(&empty, &anim);
    EXPECT_EQ(empty.renderObj.model, nullptr);
    EXPECT_EQ(empty.renderObj.materialAnims, nullptr);
    test::GeometryRecorder recorder;
    Model3D_DrawObject(&empty);
    Model3DObject shown;
    Model3D_InitObject(&shown, &good);
    EXPECT_EQ(Model3D_DrawObject(&shown), 1);
    EXPECT_FALSE(recorder.Commands().empty()) << "the sound model still draws";
    // Freeing an animation record that never loaded is allowed. The broken model records hold no
    // blocks, so only the good one is freed.
    Model3D_FreeAnim(&anim, &allocator);
    Model3D_FreeModel(&good);
}

// Covers the two ways of moving a frame. Looping wraps into the range from 0 up to, but not
// including, the frame count; advancing stops at 0 or at the count and returns 1 when it gets
// there. Both also have to write the frame into the animation object, since that is what drawing
// reads.
TEST_F(Model3DTest, LoopAndAdvanceTables)
{
    Model3DResource resource;
    Model3D_LoadModelFromArchive(&resource, kArchive, MODEL, kHeap);
    ArchiveHandle *archive = Archive_Open(kArchive, kHeap);
    Model3DAnim owned;
    Model3D_LoadAnim(&owned, &resource, archive, ANIM, kHeap, &allocator);
    Archive_Close(archive);
    ASSERT_EQ(ModelFile_Check(anim.bytes.data(), static_cast<u32>(anim.bytes.size())), 1);
    ASSERT_NE(owned.file, nullptr);
    ASSERT_NE(owned.animation, nullptr);
    ASSERT_NE(owned.object, nullptr);
    EXPECT_EQ(owned.notOwned, 0);
    Model3DAnim a;
    // Built over bytes the caller owns, so notOwned is 1 and freeing it must leave them alone. The
    // animation loaded from the archive has 0 and releases its file itself.
    Model3D_InitAnimFromData(&a, &resource, anim.bytes.data(), &allocator);
    ASSERT_NE(a.object, nullptr);
    EXPECT_EQ(a.notOwned, 1);
    // Frames are fixed-point like lengths, so 30 frames are 30 * 4096.
    const s32 count = 30 * kOne;
    EXPECT_EQ(Model3D_GetAnimFrameCount(&a), count);

    const struct {
        s32 from;
        s32 delta;
        s32 to;
    } loops[] = { { 29 * kOne, 2 * kOne, 1 * kOne }, { 1 * kOne, -2 * kOne, 29 * kOne }, { 0, count, 0 },
        { 5 * kOne, 0, 5 * kOne } };
    for (const auto &c : loops) {
        Model3D_SetAnimFrame(&a, c.from);
        Model3D_LoopAnimFrame(&a, c.delta);
        EXPECT_EQ(Model3D_GetAnimFrame(&a), c.to) << c.from << " + " << c.delta;
        EXPECT_EQ(a.object->frame, c.to) << "written into the animation object";
    }
    const struct {
        s32 from;
        s32 delta;
        s32 to;
        int end;
    } advances[] = { { count - kOne, 2 * kOne, count, 1 }, { count - 2 * kOne, kOne, count - kOne, 0 },
        { kOne, -2 * kOne, 0, 1 }, { 2 * kOne, -kOne, kOne, 0 }, { count - kOne, kOne, count, 1 } };
    for (const auto &c : advances) {
        Model3D_SetAnimFrame(&a, c.from);
        EXPECT_EQ(Model3D_AdvanceAnimFrame(&a, c.delta), c.end) << c.from << " + " << c.delta;
        EXPECT_EQ(Model3D_GetAnimFrame(&a), c.to);
        EXPECT_EQ(a.object->frame, c.to);
    }

    Model3DObject object;
    Model3D_InitObject(&object, &resource);
    Model3D_AddAnimToObject(&object, &a);
    // With one animation attached, the head of the list is that animation's object, and removing
    // it leaves the list null.
    EXPECT_EQ(object.renderObj.materialAnims, a.object);
    Model3D_RemoveAnimFromObject(&object, &a);
    EXPECT_EQ(object.renderObj.materialAnims, nullptr);

    Model3D_FreeAnim(&a, &allocator);
    Model3D_FreeAnim(&owned, &allocator);
    EXPECT_EQ(a.file, nullptr);
    // The texture task has been waiting since the model was loaded at the top of the test.
    RunEndOfFrame();
    Model3D_FreeModel(&resource);
}

TEST_F(Model3DTest, AHiddenObjectPostsNothingAndAShownOneDrawsWithYZXRotation)
{
    Model3DResource resource;
    Model3D_LoadModelFromArchive(&resource, kArchive, MODEL, kHeap);
    RunEndOfFrame();
    Model3DObject object;
    Model3D_InitObject(&object, &resource);
    s32 x, y, z;
    Model3D_GetObjectScale(&object, &x, &y, &z);
    EXPECT_EQ(x, kOne);
    EXPECT_EQ(Model3D_GetObjectVisible(&object), 1);
    Model3D_SetObjectPosition(&object, kOne, 2 * kOne, 3 * kOne);
    Model3D_GetObjectPosition(&object, &x, &y, &z);
    EXPECT_EQ(z, 3 * kOne);
    Model3D_SetObjectRotation(&object, 0x1000, 0);
    Model3D_SetObjectRotation(&object, 0x2000, 1);
    Model3D_SetObjectRotation(&object, 0x3000, 2);
    // Axes 0, 1 and 2 are x, y and z. An axis out of range is ignored on writing and reads back as
    // 0.
    Model3D_SetObjectRotation(&object, 0x4000, 3);
    EXPECT_EQ(Model3D_GetObjectRotation(&object, 1), 0x2000);
    EXPECT_EQ(Model3D_GetObjectRotation(&object, 3), 0);

    test::GeometryRecorder recorder;
    Model3D_SetObjectVisible(&object, 0);
    EXPECT_EQ(Model3D_DrawObject(&object), 0);
    FixedMtx33 identity;
    FX_Mtx33Identity(&identity);
    // The variant that takes a matrix has to respect the visible flag too. The recorder is checked
    // after both calls, so neither posted a command.
    EXPECT_EQ(Model3D_DrawObjectWithMatrix(&object, &identity), 0);
    EXPECT_TRUE(recorder.Commands().empty());

    Model3D_SetObjectVisible(&object, 1);
    EXPECT_EQ(Model3D_DrawObject(&object), 1);
    EXPECT_FALSE(recorder.Commands().empty());
    FixedMtx33 rx, ry, rz, zx, expected;
    FX_Mtx33RotX(&rx, Math_SinAngle(0x1000), Math_CosAngle(0x1000));
    FX_Mtx33RotY(&ry, Math_SinAngle(0x2000), Math_CosAngle(0x2000));
    FX_Mtx33RotZ(&rz, Math_SinAngle(0x3000), Math_CosAngle(0x3000));
    // The product is Y * (Z * X). Fixed-point products round at each step, so both the order and
    // the grouping have to match the drawing code for the byte comparison below to hold.
    FX_Mtx33Concat(&rz, &rx, &zx);
    FX_Mtx33Concat(&ry, &zx, &expected);
    EXPECT_EQ(std::memcmp(Global3D_GetBaseRotation(), &expected, sizeof expected), 0);
    EXPECT_EQ(Global3D_GetBaseTranslation()->y, 2 * kOne);
    Model3D_FreeModel(&resource);
}

TEST(Render3DSplitBoxScale, HalvesAboveTheLimitAndCountsTheMultiplier)
{
    Render3DBox box;
    // Sizes above 32766 are halved until they fit, and the multiplier doubles each time: 40000
    // becomes 20000 * 2, and 70000 becomes 35000 and then 17500 * 4.
    Render3D_SplitBoxScale(40000, 100, 70000, &box);
    EXPECT_EQ(box.width, 20000);
    EXPECT_EQ(box.xScale, 2);
    EXPECT_EQ(box.height, 100);
    EXPECT_EQ(box.yScale, 1);
    EXPECT_EQ(box.depth, 17500);
    EXPECT_EQ(box.zScale, 4);
    // 32766 is the largest size left whole. 32767 is halved to 16383 and loses its odd unit,
    // giving 16383 * 2 = 32766.
    Render3D_SplitBoxScale(32766, 32767, 0xFFFFFFFF, &box);
    EXPECT_EQ(box.width, 32766);
    EXPECT_EQ(box.xScale, 1);
    EXPECT_EQ(box.height, 16383);
    EXPECT_EQ(box.yScale, 2);
    EXPECT_LE(box.depth, 32766);
    // The largest u32 needs 18 halvings, since 17 leave 32767, one too many. The result is 16383 *
    // 2^18, the input with its low 18 bits cleared. The product exceeds a signed 32-bit value,
    // hence the s64.
    EXPECT_EQ(static_cast<s64>(box.depth) * box.zScale, 0xFFFFFFFFll >> 18 << 18);
}

TEST_F(Model3DTest, TheBoxTestSeesBoxesInFrontOfTheCameraAndNotBehindIt)
{
    Global3D_SetPerspective(2048, 3547, 5461, kOne, 64 * kOne);
    // The camera stands at z = 10 and looks towards the origin, with near and far planes at 1 and
    // 64. A box at z = 20 is therefore behind it. At distance 10 the view reaches about 7.7 to
    // either side, so a box at x = 40 is outside.
    const FixedVec3 eye { 0, 0, 10 * kOne }, up { 0, kOne, 0 }, target { 0, 0, 0 };
    Global3D_LookAt(&eye, &up, &target);
    Model *m = ModelFile_GetModelByIndex(model.bytes.data(), 0);
    FixedMtx33 identity;
    FX_Mtx33Identity(&identity);
    const FixedVec3 one { kOne, kOne, kOne };
    const FixedVec3 centre { 0, 0, 0 }, behind { 0, 0, 20 * kOne }, aside { 40 * kOne, 0, 0 };
    EXPECT_EQ(Render3D_IsModelBoxVisible(m, &centre, &identity, &one), 2);
    EXPECT_EQ(Render3D_IsModelBoxVisible(m, &behind, &identity, &one), 0);
    EXPECT_EQ(Render3D_IsModelBoxVisible(m, &aside, &identity, &one), 0);
    // Repeats the first case to show that the two rejected boxes left nothing behind that changes
    // the answer.
    EXPECT_EQ(Render3D_IsModelBoxVisible(m, &centre, &identity, &one), 2);
    EXPECT_EQ(Render3D_IsModelBoxVisible(nullptr, &centre, &identity, &one), 0);

    Render3DBox box;
    // The depth of 70000 is stored as 17500 * 4, about 17.1 units. From z = -1 the box runs past
    // the camera at z = 10, and it still counts as visible because part of it lies in view.
    Render3D_SplitBoxScale(2 * kOne, 2 * kOne, 70000, &box);
    const FixedVec3 corner { -kOne, -kOne, -kOne };
    EXPECT_EQ(Render3D_IsBoxVisible(&corner, &box), 2);
    EXPECT_EQ(Render3D_IsBoxVisible(&aside, &box), 0);
}

TEST_F(Model3DTest, AnEngineThatStaysBusyEndsTheBoxTestAsNotVisible)
{
    Global3D_SetPerspective(2048, 3547, 5461, kOne, 64 * kOne);
    const FixedVec3 eye { 0, 0, 10 * kOne }, up { 0, kOne, 0 }, target { 0, 0, 0 };
    Global3D_LookAt(&eye, &up, &target);
    Render3DBox box;
    Render3D_SplitBoxScale(2 * kOne, 2 * kOne, 2 * kOne, &box);
    const FixedVec3 corner { -kOne, -kOne, -kOne };
    // The busy bit is set by hand and stays set, so the test also shows that the wait has a limit.
    // After the bit is cleared, the same box is visible, which proves that the 0 came from the
    // wait and not from the box.
    GeometryRegisters.gxstat |= GXSTAT_TEST_BUSY;
    EXPECT_EQ(Render3D_IsBoxVisible(&corner, &box), 0);
    GeometryRegisters.gxstat &= ~GXSTAT_TEST_BUSY;
    EXPECT_EQ(Render3D_IsBoxVisible(&corner, &box), 2);
}

TEST(Model3DAnimFrames, WithoutAnAnimationTheFrameStaysZero)
{
    Model3DAnim none {};
    none.frame = 5 * kOne;
    EXPECT_EQ(Model3D_GetAnimFrameCount(&none), 0);
    Model3D_LoopAnimFrame(&none, kOne);
    EXPECT_EQ(Model3D_GetAnimFrame(&none), 0);
    // Without an animation the advance reports the end at once, so a caller that steps until the
    // end does not loop forever. The frame set to 5 by hand also drops to 0.
    EXPECT_EQ(Model3D_AdvanceAnimFrame(&none, kOne), 1);
    EXPECT_EQ(Model3D_GetAnimFrame(&none), 0);
}

TEST_F(Model3DTest, VramShortageKeepsNoKeyAndAZero4x4SizeNeedsNoKey)
{
    test::TextureBlockSpec layout = test::ThreeTextures();
    layout.textures.pop_back();
    test::ModelFileImage plain = test::BuildModelFile({ BoxedModel() }, &layout);
    auto *block = reinterpret_cast<TextureBlock *>(plain.bytes.data() + plain.textureBlock);
    ASSERT_EQ(TextureBlock_GetTex4x4Size(block), 0u);
    // Called directly, the upload happens at once and no VBlank task is involved.
    EXPECT_EQ(Render3D_LoadTexturesToVram(block), 1);
    EXPECT_NE(block->texKey, 0u);
    EXPECT_EQ(block->tex4x4Key, 0u);
    EXPECT_EQ(Render3D_LoadTexturesToVram(nullptr), 0);
    EXPECT_EQ(Render3D_BindTextures(plain.bytes.data(), nullptr), 0);
    EXPECT_EQ(Render3D_BindTextures(plain.bytes.data(), block), 1);

    // Taken after the first block's upload, so it already excludes that block's memory.
    u32 freeBefore = FreeTextureBytes();
    // Static, because the palette manager set up over it is still in place when the test body
    // returns and TearDown runs.
    static u8 work[64];
    LnkPlttVramManager_Init(8, work, sizeof work, 1);  // too little for any palette
    test::ModelFileImage other = test::ThreeMaterialFile();
    auto *otherBlock = reinterpret_cast<TextureBlock *>(other.bytes.data() + other.textureBlock);
    // A load gets all its VRAM or none. Textures that did fit must be given back when the palette
    // does not, or their space would be lost with no key left to free it.
    EXPECT_EQ(Render3D_LoadTexturesToVram(otherBlock), 0);
    EXPECT_EQ(otherBlock->texKey, 0u);
    EXPECT_EQ(otherBlock->plttKey, 0u);
    EXPECT_EQ(FreeTextureBytes(), freeBefore) << "the texture keys went back";
}

TEST_F(Model3DTest, FilesByPathAndTheOverworldHolders)
{
    test::WriteDataFile("models/box.bin", model.bytes);
    test::WriteDataFile("models/broken.bin", std::vector<u8>(64, 0x5A));
    Model *loaded = nullptr;
    void *file = nullptr;
    RenderObject ro;
    Render3D_LoadRenderObjByPath(kHeap, "models/box.bin", &ro, &loaded, &file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ro.model, loaded);
    TextureBlock *block = ModelFile_GetTextureBlock(file);
    EXPECT_NE(block->texKey, 0u) << "set up at once";
    Model *again = nullptr;
    // Setting up a render object again from the loaded file finds the same model and loads nothing
    // new.
    Render3D_InitRenderObj(&ro, &again, file);
    EXPECT_EQ(again, loaded);

    // Starts out non-null, so the check below proves that the failed load wrote null and did not
    // merely leave the variable alone.
    Model *none = loaded;
    void *brokenFile = nullptr;
    Render3D_LoadModelByPath(kHeap, "models/broken.bin", &none, &brokenFile);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(brokenFile, nullptr);

    Model3DAnim a;
    Model3DResource resource { file, ModelFile_GetModelSet(file), loaded, block };
    Model3D_InitAnimFromData(&a, &resource, anim.bytes.data(), &allocator);
    FieldModelHolder modelHolder { 1, file, nullptr, loaded, nullptr };
    FieldAnimHolder animHolder {};
    animHolder.animObject = a.object;
    // Fills the object with rubbish first, so the fields checked below can be right only if the
    // call sets them itself.
    std::memset(&ro, 0xAB, sizeof ro);
    Model3D_InitRenderObjWithAnim(&ro, &modelHolder, &animHolder);
    EXPECT_EQ(ro.model, loaded);
    EXPECT_EQ(ro.materialAnims, a.object);
    Model3D_FreeAnim(&a, &allocator);

    // A file loaded by path belongs to the caller, and the record above was only put together by
    // hand around it. ModelFile_Release still works on the file, so it has to come before the
    // block is freed.
    ModelFile_Release(file);
    Heap_Free(file);
}

} // namespace
