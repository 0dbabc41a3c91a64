/*
 * Checks how map objects gain, share and lose their 3D actors: loading under a per-frame limit,
 * upload in the V-blank, refusal of damaged archive members, and the per-tick choice of animation
 * frame, height offset and alpha. The fixture builds heaps, render state, transfer queue and actor
 * system, writes an archive, and afterwards takes it all down with a leak check. A fixture test
 * calls StartDrawing first and Add after it, then steps one object with MapObject_TickDraw or
 * whole frames with Frame. Suspending, resuming or changing graphics replaces an object's actor,
 * so its pointer is read again afterwards. The last test stands alone and checks the lookup
 * tables.
 */
#include "game/field/objects/map_object_graphics.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/texture_resource.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_vram.h"
#include "model_file/model_file.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/map_object_archive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// 1.0 in fixed point with 12 fraction bits, the unit of the frame counts and offsets below.
constexpr s32 kOne = 4096;
// The actor system is given the address of this value, not a copy, so it has to outlive SetUp;
// TearDown takes the pointer back with null.
const s32 kSpeedFixOff = 0;
// A preload list is closed by its end marker instead of a count, so a list of the marker alone
// preloads nothing.
const u16 kNoPreload[] = { MAP_OBJECT_PRELOAD_END };

// Collects the model members as a half-open range: the first animation member ends it and is not
// included.
std::vector<u32> AllModelMembers()
{
    std::vector<u32> members;
    for (u32 member = MAP_OBJECT_FIRST_MODEL_MEMBER; member < MAP_OBJECT_FIRST_ANIM_MEMBER; member++) {
        members.push_back(member);
    }
    return members;
}

// Owns what a drawing test needs. manager_ stays null until StartDrawing, and a test that frees
// the manager itself has to set it back to null, or TearDown would free it a second time.
class MapObjectGraphicsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The geometry and heap resets come before any allocation, so nothing left by an earlier
        // test counts in the block check of TearDown.
        test::ResetGeometry();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        GX_SetBankForTex(GX_VRAM_A);
        GX_SetBankForTexPltt(GX_VRAM_E);
        render_ = Render3D_New(HEAP_ID_APPLICATION, 0, 1, 0, 1, nullptr);
        ASSERT_NE(render_, nullptr);
        VramTransfer_Init(16, HEAP_ID_APPLICATION);
        ASSERT_EQ(Actor3D_InitSystem(4, HEAP_ID_APPLICATION), 1);
        Actor3D_SetSpeedFixSwitch(&kSpeedFixOff);
        // Both field heaps are made from the application heap, which therefore has to exist and
        // still have room after the systems above took their share.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x100000), 0);
        // Writes an archive with nothing damaged. The two damage tests write theirs over it before
        // they call StartDrawing.
        test::WriteMapObjectArchive();
    }
    void TearDown() override
    {
        // Objects go first, then the drawing, then the manager that holds both. The flag is tested
        // because StartDrawing may have stopped after making the manager but before the drawing
        // was up.
        if (manager_ != nullptr) {
            MapObjectManager_DeleteAll(manager_);
            if ((manager_->flags & MAP_OBJECT_MANAGER_DRAWING) != 0) {
                MapObjectManager_FreeDrawing(manager_);
            }
            MapObjectManager_Free(manager_);
        }
        // Read after the manager is gone and before the systems close: a block still counted here
        // was taken for drawing or objects and not returned.
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), 0u) << "the drawing gave back all it took";
        // The systems are shut down in the reverse of the order in which SetUp started them.
        Actor3D_SetSpeedFixSwitch(nullptr);
        Actor3D_FreeSystem();
        VramTransfer_Free();
        Render3D_Free(render_);
    }

    // Makes the manager and its drawing with defaults that suit most tests. The ASSERTs return
    // only from this helper, so the calling test runs on even when they fail.
    void StartDrawing(u32 maxObjects = MAP_OBJECT_COUNT_FIELD, const u16 *preload = kNoPreload, u32 resident = 3,
        u32 loadsPerFrame = 10)
    {
        manager_ = MapObjectManager_New(nullptr, maxObjects, MAP_OBJECT_TASK_PRIORITY_FIELD);
        ASSERT_NE(manager_, nullptr);
        MapObjectManager_InitDrawing(manager_, MAP_OBJECT_TEXTURE_SLOTS, resident, preload, loadsPerFrame);
        ASSERT_TRUE((manager_->flags & MAP_OBJECT_MANAGER_DRAWING) != 0);
    }

    // Places an object at (x, 2), facing down unless told otherwise. ASSERT macros need a void
    // function, so a null object is reported with EXPECT and still returned.
    MapObject *Add(u32 graphicsId, s32 x = 1, s32 direction = 1)
    {
        MapObject *object = MapObjectManager_AddObject(manager_, x, 2, direction, graphicsId, 0, 1);
        EXPECT_NE(object, nullptr);
        return object;
    }

    // One frame of the lists the drawing uses, the actors drawn between;
    // removals are acknowledged in the V-blank as the map's callback does.
    void Frame()
    {
        // The order matters: the main list ticks before the actors are drawn, and a removal is
        // acknowledged only after a draw and before the V-blank tasks run. Tests that count frames
        // depend on this sequence.
        SysTask_RunList(SysTask_GetMainList());
        Actor3D_DrawAll();
        SysTask_RunList(SysTask_GetIrqList());
        Actor3D_AckRemoval(MapObjectDrawState_GetActorManager(manager_));
        SysTask_RunList(SysTask_GetVBlankList());
    }

    test::TempDir dir_;
    Render3DState *render_ = nullptr;
    MapObjectManager *manager_ = nullptr;
};

// Two objects with the same graphics id have an actor each but one resource record between them.
// The record goes with its last user, while the texture outlives both.
TEST_F(MapObjectGraphicsTest, ObjectsOfOneGraphicsIdShareARecordFreedWithTheLast)
{
    StartDrawing();
    MapObject *a = Add(5);
    MapObject *b = Add(5, 2);
    ASSERT_NE(MapObject_GetDrawActor(a), nullptr);
    ASSERT_NE(MapObject_GetDrawActor(b), nullptr);
    EXPECT_NE(MapObject_GetDrawActor(a), MapObject_GetDrawActor(b));
    EXPECT_EQ(MapObjectDrawState_CountRecords(manager_), 1u);
    Actor3DResource record {};
    EXPECT_EQ(MapObjectDrawState_CopyResourceRecord(manager_, 5, &record), 1);
    EXPECT_EQ(record.ranges, ObjectGraphics_GetFrameRanges(5));

    MapObject_Delete(a);
    EXPECT_EQ(MapObjectDrawState_CountRecords(manager_), 1u);
    MapObject_Delete(b);
    EXPECT_EQ(MapObjectDrawState_CountRecords(manager_), 0u);
    EXPECT_EQ(MapObjectDrawState_GetTextureState(manager_, 5), OBJECT_TEXTURE_DYNAMIC) << "textures stay loaded";
}

// Checks the load limit with eleven different textures, once with a limit of 10 and once with 5.
TEST_F(MapObjectGraphicsTest, ElevenNewTexturesLoadTenThenOne)
{
    struct Case {
        u32 loadsPerFrame;
        // Frames that load something after the creating one. With a limit of 5, eleven textures go
        // 5 at creation, then 5, then 1, which makes two such frames.
        u32 framesNeeded;
    };
    for (const Case c : { Case { 10, 1 }, Case { 5, 2 } }) {
        StartDrawing(MAP_OBJECT_COUNT_FIELD, kNoPreload, 3, c.loadsPerFrame);
        std::vector<MapObject *> objects;
        for (u32 n = 0; n < 11; n++) {
            // Ids 1 to 11 are all different, so no object can share a texture and each one costs a
            // load.
            objects.push_back(Add(1 + n, static_cast<s32>(n)));
        }
        u32 drawn = 0;
        for (MapObject *object : objects) {
            drawn += MapObject_GetDrawActor(object) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(drawn, c.loadsPerFrame) << "at most the limit loads in the creating frame";
        EXPECT_TRUE(MapObject_IsGraphicsPending(objects[10]));
        u32 frames = 0;
        // The last object made is the last one served, so its actor marks the end of the queue.
        // The bound of 5 keeps a stuck queue from hanging the test.
        while (MapObject_GetDrawActor(objects[10]) == nullptr && frames < 5) {
            Frame();
            frames++;
        }
        // The creating frame's load task finds the limit used; the next loads.
        EXPECT_EQ(frames, c.framesNeeded + 1) << c.loadsPerFrame;
        EXPECT_FALSE(MapObject_IsGraphicsPending(objects[10]));
        // StartDrawing overwrites manager_, so each round frees its own manager here. The null
        // afterwards makes TearDown skip it.
        MapObjectManager_DeleteAll(manager_);
        MapObjectManager_FreeDrawing(manager_);
        MapObjectManager_Free(manager_);
        manager_ = nullptr;
    }
}

// Follows one texture through its stages by running the tasks directly instead of through Frame,
// so that the state between upload and finish can be seen.
TEST_F(MapObjectGraphicsTest, UploadsHappenInTheVBlankAndTheFileCopyGoesAfter)
{
    StartDrawing();
    Add(7);
    TextureResource *texture = TextureResource_FindById(MapObjectDrawState_GetTextureManager(manager_), 7);
    ASSERT_NE(texture, nullptr);
    // The file copy in main memory has to stay until the upload has read it; source is the pointer
    // to that copy.
    EXPECT_NE(texture->source, nullptr);
    EXPECT_EQ(MapObjectDrawState_CountUploads(manager_), 1u);
    MapObjectDrawState_RunFinishTask(manager_);
    EXPECT_NE(texture->source, nullptr) << "not uploaded yet: nothing to finish";
    MapObjectDrawState_RunUploadTask(manager_);
    // The upload alone does not drop the copy. Only the finish task, run after it, clears source
    // and takes the entry off the upload count.
    EXPECT_NE(texture->source, nullptr);
    MapObjectDrawState_RunFinishTask(manager_);
    EXPECT_EQ(texture->source, nullptr);
    EXPECT_EQ(MapObjectDrawState_CountUploads(manager_), 0u);
}

// Covers the three outcomes of a release: a preloaded texture without users stays, a dynamic one
// without users goes, and a dynamic one still in use stays.
TEST_F(MapObjectGraphicsTest, ReleasingAfterAMapChangeKeepsTheResidentTextures)
{
    const u16 preload[] = { 5, MAP_OBJECT_PRELOAD_END };
    StartDrawing(MAP_OBJECT_COUNT_FIELD, preload, 4);
    EXPECT_EQ(MapObjectDrawState_GetTextureState(manager_, 5), OBJECT_TEXTURE_RESIDENT);
    MapObject *a = Add(5);
    MapObject *b = Add(6, 2);
    MapObject *c = Add(7, 3);
    EXPECT_EQ(MapObjectDrawState_GetTextureState(manager_, 6), OBJECT_TEXTURE_DYNAMIC);
    // Ids 5 and 6 lose their only users while 7 keeps its own. After that only the resident state
    // separates 5 from 6.
    MapObject_Delete(a);
    MapObject_Delete(b);
    MapObjectDrawState_ReleaseUnused(manager_);
    EXPECT_EQ(MapObjectDrawState_GetTextureState(manager_, 5), OBJECT_TEXTURE_RESIDENT);
    EXPECT_EQ(MapObjectDrawState_GetTextureState(manager_, 6), OBJECT_TEXTURE_ABSENT);
    EXPECT_EQ(MapObjectDrawState_GetTextureState(manager_, 7), OBJECT_TEXTURE_DYNAMIC) << "still used";
    EXPECT_NE(MapObject_GetDrawActor(c), nullptr);
}

TEST_F(MapObjectGraphicsTest, FullListsRefuseAndLeaveTheObjectUndrawn)
{
    // The first argument caps the manager at two objects, and the two Adds below use up that room.
    StartDrawing(2, kNoPreload, 3, 0); // nothing loads: every request queues
    test::AssertCounter asserts;
    MapObject *a = Add(1);
    MapObject *b = Add(2, 2);
    EXPECT_TRUE(MapObject_IsGraphicsPending(a));
    EXPECT_TRUE(MapObject_IsGraphicsPending(b));
    EXPECT_EQ(asserts.count(), 0);
    Actor3D *extra = nullptr;
    // The request is made directly for an object that already waits, because a third object would
    // not fit the manager. It has to leave extra null, raise two asserts and load nothing for id
    // 3.
    MapObject_RequestActor(a, &extra, 3); // the pending and waiting lists hold two
    EXPECT_EQ(extra, nullptr);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(MapObjectDrawState_GetTextureState(manager_, 3), OBJECT_TEXTURE_ABSENT);
    // TearDown calls this again, so it also has to accept a manager with no objects left.
    MapObjectManager_DeleteAll(manager_);
}

// A damaged texture set is named on one line and not read again: its
// object waits undrawn while the others draw.
TEST_F(MapObjectGraphicsTest, ADamagedTextureSetIsNamedOnceAndItsObjectStaysUndrawn)
{
    // The member number is looked up from the tables so that the damage hits exactly the texture
    // of graphics id 1; id 5 is left whole for comparison.
    const u32 member = ObjectGraphics_GetTextureMember(1);
    test::WriteMapObjectArchive({}, {}, { member });
    StartDrawing();
    // Capture starts before the object is added, since the first load is already tried while it is
    // being created.
    testing::internal::CaptureStdout();
    MapObject *damaged = Add(1);
    MapObject *sound = Add(5, 2);
    // Three frames give the load task chances to try the damaged member again. The exact
    // comparison below fails if the line appears twice.
    for (int n = 0; n < 3; n++) {
        Frame();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "archive 81 member " + std::to_string(member)
            + " is refused (not a sound model or texture file); the object is not drawn\n");
    EXPECT_EQ(MapObject_GetDrawActor(damaged), nullptr);
    // The object stays pending instead of turning into one that is ready without an actor, as
    // happens for an id the tables do not know.
    EXPECT_TRUE(MapObject_IsGraphicsPending(damaged));
    EXPECT_EQ(MapObjectDrawState_GetTextureState(manager_, 1), OBJECT_TEXTURE_ABSENT);
    EXPECT_NE(MapObject_GetDrawActor(sound), nullptr);
    MapObjectManager_DeleteAll(manager_);
}

// A damaged model is named on one line before any actor takes it; its
// object gets none.
TEST_F(MapObjectGraphicsTest, ADamagedModelIsNamedAndItsObjectGetsNoActor)
{
    // All model members are damaged, so the test does not depend on which one graphics id 5 uses.
    test::WriteMapObjectArchive({}, {}, AllModelMembers());
    StartDrawing();
    testing::internal::CaptureStdout();
    MapObject *object = Add(5);
    Frame();
    const std::string said = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the member number is left open: 439 would pass as well as 402.
    EXPECT_EQ(said.rfind("archive 81 member 4", 0), 0u) << said;
    EXPECT_NE(said.find(" is refused (not a sound model or texture file); the object is not drawn\n"),
        std::string::npos)
        << said;
    // One newline means one line in all, over the creation and the frame after it.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(MapObject_GetDrawActor(object), nullptr);
    // A refused model must not leave a resource record behind, or the next object of this id would
    // find a record without a usable model.
    EXPECT_EQ(MapObjectDrawState_CountRecords(manager_), 0u);
    MapObjectManager_DeleteAll(manager_);
}

// An id without a table entry turns into the "none" id. The object then counts as ready and simply
// has no actor, so nothing waits for a load that cannot come.
TEST_F(MapObjectGraphicsTest, AGraphicsIdMissingFromTheTablesIsDrawnAsNothing)
{
    StartDrawing();
    test::AssertCounter asserts;
    MapObject *object = Add(119);
    EXPECT_EQ(object->graphicsId, MAP_OBJECT_GRAPHICS_NONE);
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_DRAW_READY));
    EXPECT_EQ(MapObject_GetDrawActor(object), nullptr);
    Frame();
    MapObject_SetGraphicsId(object, 4000);
    EXPECT_EQ(object->graphicsId, MAP_OBJECT_GRAPHICS_NONE);
    // Two asserts in all for the two unknown ids, 119 at creation and 4000 in the change. The
    // count is read before the lookups below, so it says nothing about them.
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(ObjectGraphics_GetTextureMember(119), 0xFFFFu);
    EXPECT_EQ(ObjectGraphics_GetFrameRanges(119), nullptr);
}

// Visibility is worked out again in each draw tick. An unknown height hides the actor, the show
// status overrides that, and hiding the object overrides the show status.
TEST_F(MapObjectGraphicsTest, AnObjectWithoutItsHeightIsHiddenUnlessShownWithoutIt)
{
    StartDrawing();
    MapObject *object = Add(1);
    Actor3D *actor = MapObject_GetDrawActor(object);
    ASSERT_NE(actor, nullptr);
    ASSERT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_HEIGHT_UNKNOWN));
    MapObject_TickDraw(object);
    EXPECT_EQ(Actor3D_GetDrawFlag(actor), 0);
    MapObject_SetStatus(object, MAP_OBJECT_SHOW_WITHOUT_HEIGHT);
    MapObject_TickDraw(object);
    EXPECT_EQ(Actor3D_GetDrawFlag(actor), 1);
    // The actor is placed 6.0 further along z than the object it draws.
    EXPECT_EQ(Actor3D_GetPosition(actor)->z, object->position.z + 6 * kOne);
    MapObject_SetHidden(object, 1);
    MapObject_TickDraw(object);
    EXPECT_EQ(Actor3D_GetDrawFlag(actor), 0);
}

// A suspend gives the actor up and a resume makes a new one, so animation and frame have to be
// carried over by the object.
TEST_F(MapObjectGraphicsTest, SuspendAndResumeKeepTheFrame)
{
    StartDrawing();
    MapObject *object = Add(1, 1, 2);
    // Without this status the unknown height would keep the actor hidden, and the draw flag
    // checked at the end would be 0.
    MapObject_SetStatus(object, MAP_OBJECT_SHOW_WITHOUT_HEIGHT);
    object->animationCode = 3;
    for (int n = 0; n < 5; n++) {
        MapObject_TickDraw(object);
    }
    Actor3D *actor = MapObject_GetDrawActor(object);
    ASSERT_NE(actor, nullptr);
    const u16 anim = Actor3D_GetAnim(actor);
    const u32 frame = Actor3D_GetAnimFrame(actor);
    EXPECT_EQ(anim, 2);

    MapObjectManager_SuspendDrawing(manager_);
    EXPECT_EQ(MapObject_GetDrawActor(object), nullptr);
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_DRAW_SUSPENDED));
    // The old actor's removal is drawn and acknowledged in this frame, before the resume asks for
    // a new actor.
    Frame();
    MapObjectManager_ResumeDrawing(manager_);
    // The earlier pointer belongs to the removed actor, so it is fetched again.
    actor = MapObject_GetDrawActor(object);
    ASSERT_NE(actor, nullptr);
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_DRAW_SUSPENDED));
    EXPECT_EQ(Actor3D_GetAnim(actor), anim);
    EXPECT_EQ(Actor3D_GetAnimFrame(actor), frame);
    EXPECT_EQ(Actor3D_GetDrawFlag(actor), 1);
}

// Whole frames since the start of the current direction's cycle. The actor is used without a null
// check, so call this only for an object that is drawn.
u32 Relative(MapObject *object)
{
    return Actor3D_GetAnimRelativeFrame(MapObject_GetDrawActor(object)) / kOne;
}

// Stopping rounds the frame down to a multiple of 8: 11 - 11 % 8 = 8. Another standing tick finds
// 8 and leaves it.
TEST_F(MapObjectGraphicsTest, AWalkerThatStopsSnapsToAMultipleOf8)
{
    StartDrawing();
    MapObject *object = Add(1);
    object->animationCode = 3; // 1.0 a frame
    for (int n = 0; n < 11; n++) {
        MapObject_TickDraw(object);
    }
    EXPECT_EQ(Relative(object), 11u);
    object->animationCode = 0;
    MapObject_TickDraw(object);
    EXPECT_EQ(Relative(object), 8u);
    MapObject_TickDraw(object);
    EXPECT_EQ(Relative(object), 8u) << "kept while standing";
    MapObject_SetDirection(object, 3);
    MapObject_TickDraw(object);
    EXPECT_EQ(Actor3D_GetAnim(MapObject_GetDrawActor(object)), 3);
    EXPECT_EQ(Relative(object), 0u) << "a turn starts the new direction's cycle";

    test::AssertCounter asserts;
    // One walking tick moves the new cycle to frame 1. The bad code is then handled as standing,
    // which rounds 1 down to 0 and raises one assert.
    object->animationCode = 3;
    MapObject_TickDraw(object);
    object->animationCode = 40; // past the table: played as code 0
    MapObject_TickDraw(object);
    EXPECT_EQ(Relative(object), 0u);
    EXPECT_EQ(asserts.count(), 1);
}

// Running down uses animation 5 where walking down uses 1. The first standing tick still shows the
// running picture, and the second goes back to 1 with the frame rounded down to a multiple of 8.
TEST_F(MapObjectGraphicsTest, ARunnerHoldsOneFrameAfterRunningThenWalksOn)
{
    StartDrawing();
    MapObject *object = Add(0); // direction down
    object->animationCode = 9;
    for (int n = 0; n < 6; n++) {
        MapObject_TickDraw(object);
    }
    Actor3D *actor = MapObject_GetDrawActor(object);
    EXPECT_EQ(Actor3D_GetAnim(actor), 5) << "running down";
    const u32 running = Relative(object);
    object->animationCode = 0;
    MapObject_TickDraw(object);
    EXPECT_EQ(Actor3D_GetAnim(actor), 5) << "held one frame";
    EXPECT_EQ(Relative(object), running);
    MapObject_TickDraw(object);
    EXPECT_EQ(Actor3D_GetAnim(actor), 1) << "back to walking";
    EXPECT_EQ(Relative(object), running - running % 8);
}

// Figure 265 writes its bobbing height into movementOffset.y, a field that other movement may
// write too, so it gives way when it finds a foreign value there.
TEST_F(MapObjectGraphicsTest, TheFigureBobsUnlessSomethingElseMovesIt)
{
    StartDrawing();
    MapObject *object = Add(265);
    // The draw init ran the first tick: step 0 gave height 0.
    const s32 expected[] = { 0, kOne / 2, kOne / 2, kOne, kOne };
    for (s32 height : expected) {
        MapObject_TickDraw(object);
        EXPECT_EQ(object->movementOffset.y, height);
    }
    // 20.0 is a height the figure did not set, so the tick leaves it alone. Back at 1.0, the last
    // height it gave in the loop above, it takes over again.
    object->movementOffset.y = 20 * kOne;
    MapObject_TickDraw(object);
    EXPECT_EQ(object->movementOffset.y, 20 * kOne) << "waits";
    object->movementOffset.y = kOne;
    MapObject_TickDraw(object);
    EXPECT_EQ(object->movementOffset.y, 2 * kOne) << "goes on";
}

// Figure 264 raises its alpha by one a tick and stops at 31. Neither the ticks after that nor a
// suspend and resume start it again.
TEST_F(MapObjectGraphicsTest, TheFadeInReachesFullAlphaAtItsThirtyFirstTick)
{
    StartDrawing();
    MapObject *object = Add(264);
    EXPECT_EQ(MapObject_GetFadeAlpha(object), 1u) << "the draw init's tick counts";
    // n is the alpha expected after the tick. It starts at 2 because the draw init has already
    // counted 1.
    for (int n = 2; n <= 30; n++) {
        MapObject_TickDraw(object);
    }
    EXPECT_EQ(MapObject_GetFadeAlpha(object), 30u);
    MapObject_TickDraw(object);
    EXPECT_EQ(MapObject_GetFadeAlpha(object), 31u);
    MapObject_TickDraw(object);
    EXPECT_EQ(MapObject_GetFadeAlpha(object), 31u);
    MapObjectManager_SuspendDrawing(manager_);
    MapObjectManager_ResumeDrawing(manager_);
    EXPECT_EQ(MapObject_GetFadeAlpha(object), 31u);
}

// The fade counter belongs to the object but the alpha is kept in the model's materials, so the
// two have to agree after each frame.
TEST_F(MapObjectGraphicsTest, TheFadeInDrawsItsMaterialsAtTheCounterAlpha)
{
    StartDrawing();
    MapObject *object = Add(264);
    // The height is unknown here, and a hidden actor would not show the alpha being applied.
    MapObject_SetStatus(object, MAP_OBJECT_SHOW_WITHOUT_HEIGHT);
    Actor3D *actor = MapObject_GetDrawActor(object);
    ASSERT_NE(actor, nullptr);
    Model *model = Actor3D_GetModel(actor);
    const Material *material = Model_GetMaterial(Model_GetMaterials(model), 0);
    ASSERT_NE(material, nullptr);
    for (int n = 0; n < 5; n++) {
        Frame();
        EXPECT_EQ(Model_GetMaterialAlpha(model, 0), MapObject_GetFadeAlpha(object)) << "frame " << n;
    }
    EXPECT_LT(Model_GetMaterialAlpha(model, 0), 31u) << "still fading";
    // Bits 16 to 20 hold the alpha, five bits with a largest value of 31. The mask has to have all
    // of them set for the model's value to count.
    EXPECT_EQ(material->polygonAttrMask & 0x1F0000, 0x1F0000u) << "the alpha comes from the model";
    // After a suspend and resume the new actor fades on from the same count.
    const u32 before = MapObject_GetFadeAlpha(object);
    MapObjectManager_SuspendDrawing(manager_);
    MapObjectManager_ResumeDrawing(manager_);
    actor = MapObject_GetDrawActor(object);
    ASSERT_NE(actor, nullptr);
    Frame();
    EXPECT_EQ(Model_GetMaterialAlpha(Actor3D_GetModel(actor), 0), MapObject_GetFadeAlpha(object));
    // One frame may add at most one step, so the resume must not push the fade ahead.
    EXPECT_LE(MapObject_GetFadeAlpha(object), before + 1);
}

TEST_F(MapObjectGraphicsTest, FiguresTakeTheFogExceptThoseOfModelNine)
{
    // 0xFFFF stands for "not found". The loop condition tests it too, so the search stops at the
    // first id that uses model 9.
    u32 unfogged = 0xFFFF;
    for (u32 id = 0; id < 4096 && unfogged == 0xFFFF; id++) {
        if (ObjectGraphics_GetModelId(id) == 9) {
            unfogged = id;
        }
    }
    ASSERT_NE(unfogged, 0xFFFFu) << "some figure uses model 9";
    StartDrawing();
    Actor3D *plain = MapObject_GetDrawActor(Add(1));
    Actor3D *clear = MapObject_GetDrawActor(Add(unfogged, 2));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(clear, nullptr);
    // Bit 15 of the polygon attributes switches the fog for a material.
    EXPECT_EQ(Model_TestMaterialFlag(Actor3D_GetModel(plain), 0, 15), 1u);
    EXPECT_EQ(Model_TestMaterialFlag(Actor3D_GetModel(clear), 0, 15), 0u);
}

// Movement can be held by pausing the object or by the animation status. Both have to keep frame
// 2, although the animation code still asks for walking.
TEST_F(MapObjectGraphicsTest, PausedMovementKeepsTheFrame)
{
    StartDrawing();
    MapObject *object = Add(1);
    object->animationCode = 3;
    MapObject_TickDraw(object);
    MapObject_TickDraw(object);
    MapObject_PauseMovement(object);
    MapObject_TickDraw(object);
    EXPECT_EQ(Relative(object), 2u);
    // The first pause is lifted before the status is set, so the second check rests on the status
    // alone.
    MapObject_UnpauseMovement(object);
    MapObject_SetStatus(object, MAP_OBJECT_ANIMATION_PAUSED);
    MapObject_TickDraw(object);
    EXPECT_EQ(Relative(object), 2u);
}

// Copies reported by the callback, in order. At file scope because RecordCopy is a plain function;
// its address also serves as the user pointer.
std::vector<Actor3D *> sCopies;

// Called when a kept copy is handed back. It checks that the user pointer arrives unchanged and
// notes the copy.
void RecordCopy(void *user, Actor3D *copy)
{
    EXPECT_EQ(user, &sCopies);
    sCopies.push_back(copy);
}

// When new graphics have to wait for a load, the old actor lives on as a copy so that the object
// does not vanish. The callback reports that copy once the new actor is there.
TEST_F(MapObjectGraphicsTest, ChangingGraphicsKeepsACopyUntilTheNewOnesHaveLoaded)
{
    StartDrawing(MAP_OBJECT_COUNT_FIELD, kNoPreload, 3, 1);
    MapObject *object = Add(1);
    ASSERT_NE(MapObject_GetDrawActor(object), nullptr);
    sCopies.clear();
    Actor3D *copy = MapObject_ChangeGraphics(object, 2, RecordCopy, &sCopies);
    ASSERT_NE(copy, nullptr) << "this frame's one load is used: the new texture waits";
    EXPECT_EQ(object->graphicsId, 2u);
    EXPECT_TRUE(MapObject_IsGraphicsPending(object));
    EXPECT_EQ(Actor3D_GetDrawFlag(copy), 1);
    Frame();
    EXPECT_TRUE(sCopies.empty()) << "the old actor's removal holds the loads back";
    // The object must remain pending for as long as the copy has not been reported. The bound of 5
    // ends the loop if it never is.
    for (int n = 0; n < 5 && sCopies.empty(); n++) {
        EXPECT_TRUE(MapObject_IsGraphicsPending(object));
        Frame();
    }
    EXPECT_FALSE(MapObject_IsGraphicsPending(object));
    EXPECT_NE(MapObject_GetDrawActor(object), nullptr);
    // Exactly one report, and of the copy that the change returned.
    EXPECT_EQ(sCopies, (std::vector<Actor3D *> { copy }));
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 1u) << "only the finish task is left";

    // Still loading: changed at once, no copy.
    Frame(); // the copy's removal is drawn and acknowledged
    // With one load a frame, id 3 takes it, and 4 and 5 have to wait.
    MapObject *other = Add(3, 2);
    Add(4, 3);
    MapObject *waiting = Add(5, 4);
    ASSERT_TRUE(MapObject_IsGraphicsPending(waiting));
    ASSERT_NE(MapObject_GetDrawActor(other), nullptr);
    // The waiting object has no actor to copy, so the change returns null and makes no report. Id
    // 3 is already loaded, so the object is drawn at once and drops its old request.
    EXPECT_EQ(MapObject_ChangeGraphics(waiting, 3, RecordCopy, &sCopies), nullptr);
    EXPECT_EQ(waiting->graphicsId, 3u);
    EXPECT_FALSE(MapObject_IsGraphicsPending(waiting));
    EXPECT_NE(MapObject_GetDrawActor(waiting), nullptr) << "texture 3 is loaded";
    EXPECT_EQ(sCopies.size(), 1u);
    // Unlike a plain delete, which leaves the texture loaded, a change of graphics gives up the
    // old id's texture.
    EXPECT_EQ(MapObjectDrawState_GetTextureState(manager_, 1), OBJECT_TEXTURE_ABSENT) << "the old id's texture went";
}

// The quick lookup has to agree with the linear search over the first 300 ids, gaps included. The
// spot values then pin single table entries, some with ids far above that range.
TEST(ObjectDrawTables, TheIndexedKindAnswersAsTheSearch)
{
    for (u32 id = 0; id < 300; id++) {
        EXPECT_EQ(ObjectDraw_GetKind(id), ObjectDraw_FindKindLinear(id)) << id;
    }
    // Ids inside the range that have no drawing of their own: the kind is "none" and the callbacks
    // are null, so callers have to test for null.
    for (u32 id : { 101u, 117u, 119u, 276u }) {
        EXPECT_EQ(ObjectDraw_GetKind(id), OBJECT_DRAW_NONE) << id;
        EXPECT_EQ(ObjectDraw_GetCallbacks(id), nullptr) << id;
    }
    struct Info {
        u32 id;
        u32 info;
    };
    for (const Info c : { Info { 1, 0x451 }, Info { 38, 0x491 }, Info { 212, 0x441 }, Info { 250, 0x411 },
             Info { 100, 0x401 }, Info { 259, 0x001 }, Info { 183, 0x002 }, Info { 118, 0x012 }, Info { 8192, 0 } }) {
        EXPECT_EQ(ObjectGraphicsInfo_Get(c.id), c.info) << c.id;
    }
    EXPECT_EQ(ObjectGraphics_GetTextureMember(4100), 171u);
    EXPECT_EQ(ObjectGraphics_GetTextureMember(194), 360u);
    EXPECT_EQ(ObjectGraphics_GetModelId(249), 16u);
    EXPECT_EQ(ObjectGraphics_GetAnimationId(161), 20u);
    EXPECT_EQ(ObjectGraphics_GetModelMember(15), 439u);
}

} // namespace
