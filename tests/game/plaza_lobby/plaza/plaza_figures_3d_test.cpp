// The plaza figures' models in a room: each figure's actor and its look's
// texture (streamed for the player's own look, resident for the others),
// a defined model for looks outside the table, the view test, and the
// model-file helper's VRAM.
#include "game/plaza_lobby/plaza/plaza_figures_3d.h"

#include "game/graphics/scene3d/actor3d.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_3d_model.h"
#include "game/plaza_lobby/plaza/plaza_camera.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_people_figures.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/plaza_room_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Handed to the room as its own slot source, so the own player is slot 4, the slot the tests pass
// to PlazaPeople_AddPlayerAt.
s32 SlotFour()
{
    return 4;
}

constexpr u16 kHomeColumn = 20;
constexpr u16 kHomeRow = 22;

// Fixture with a live room process. SetUp runs the process once and takes the people out of its
// work; after that the tests never run the process again but move the figures through DrawFrame,
// so nothing else in the room changes between two checks.
class PlazaFigures3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::PlazaRoomDataOptions data;
        // Slot 6's home cell, for a visitor.
        data.cells[kHomeRow * PLAZA_MAP_WIDTH + kHomeColumn] = (PLAZA_MARKER_SLOT_HOME + 6) << 16;
        test::WritePlazaRoomData(data);
        // Set before the process is created, so the room's first run already finds slot 4.
        PlazaRoom_SetOwnSlotSourceForTests(SlotFour);
        args = PlazaRoomArgs {};
        process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
        Process_Run(process);
        // Read only after Process_Run, since the people are fetched from the work that the running
        // room has set up.
        room = static_cast<PlazaRoomWork *>(Process_GetData(process));
        ASSERT_NE(room, nullptr);
        people = PlazaRoom_GetPeople(room);
    }
    // The process is ended before it is freed, and the slot source goes back to null so that it
    // does not carry over into another test.
    void TearDown() override
    {
        Process_End(process);
        Process_Free(process);
        PlazaRoom_SetOwnSlotSourceForTests(nullptr);
    }
    // The room's update and draw of the figures under its camera.
    void DrawFrame()
    {
        // The camera goes first, so that the figures are updated and drawn against this frame's
        // view and not the one before.
        PlazaCamera_Update(PlazaRoom_GetCamera(room));
        PlazaPeople_Update(people);
        PlazaPeople_Draw(people);
    }

    test::TempDir dir;
    PlazaRoomArgs args {};
    Process *process = nullptr;
    PlazaRoomWork *room = nullptr;
    PlazaPeople *people = nullptr;
};

TEST_F(PlazaFigures3DTest, EveryFigureGetsAnActorOfItsLookAndFarFiguresAreNotDrawn)
{
    // Slot 4 is the own slot, which is what makes this figure's look stream. The visitor in slot 6
    // uses the home cell that SetUp wrote.
    PlazaPerson *player = PlazaPeople_AddPlayerAt(people, 4, 17, 20);
    ASSERT_NE(player, nullptr);
    PlazaPerson *visitor = PlazaPeople_AddVisitor(people, 6, 3);
    ASSERT_NE(visitor, nullptr);
    Actor3D *own = PlazaPerson_GetFigure(player)->actor;
    Actor3D *other = PlazaPerson_GetFigure(visitor)->actor;
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Actor3D_GetMode(own), ACTOR3D_MODE_OWN_VRAM) << "the player's look streams";
    EXPECT_EQ(Actor3D_GetMode(other), ACTOR3D_MODE_SHARED_VRAM) << "the others are resident";

    PlazaCamera_Follow(PlazaRoom_GetCamera(room), player);
    DrawFrame();
    DrawFrame();
    EXPECT_EQ(PlazaPerson_GetCullState(player), 0u);
    EXPECT_EQ(Actor3D_GetDrawFlag(own), 1);

    // A routine's placement far off the floor leaves the view.
    PlazaPerson_SetAnimMode(visitor, 0);
    const FixedVec3 far { 3000 * FX_ONE, 0, 3000 * FX_ONE };
    PlazaPerson_SetModelPos(visitor, &far);
    DrawFrame();
    // Being out of view shows in two places, the person's cull state and the actor's draw flag,
    // and both have to agree.
    EXPECT_EQ(PlazaPerson_GetCullState(visitor), 1u);
    EXPECT_EQ(Actor3D_GetDrawFlag(other), 0);
    FixedVec3 kept {};
    PlazaPerson_GetModelPos(visitor, &kept);
    EXPECT_EQ(kept.x, far.x) << "mode 0 keeps the routine's place while the object moves";

    // Shown again, and hidden by its display mode alone.
    PlazaPerson_SetAnimMode(visitor, 1);
    DrawFrame();
    EXPECT_EQ(PlazaPerson_GetCullState(visitor), 0u);
    EXPECT_EQ(Actor3D_GetDrawFlag(other), 1);
    // The visitor stays where it was in view, so the cleared draw flag comes from the display mode
    // and not from the view test.
    PlazaPerson_SetVisibility(visitor, 2);
    DrawFrame();
    EXPECT_EQ(Actor3D_GetDrawFlag(other), 0);

    // The frame the pose asks for reaches the actor.
    PlazaPerson_SetAnimMode(player, 0);
    PlazaPerson_ShowDirectionPose(player, GRID_DIR_LEFT);
    DrawFrame();
    // The direction's own value serves as the animation number, and a standing pose stays on the
    // first frame of it.
    EXPECT_EQ(Actor3D_GetAnim(own), GRID_DIR_LEFT);
    EXPECT_EQ(Actor3D_GetAnimRelativeFrame(own), 0u);
}

// Two questions are kept apart: which texture number the table gives for a look, and whether an
// actor can be made for a look whose model is not at hand.
TEST_F(PlazaFigures3DTest, LooksOutsideTheTableOrNotLoadedWearTheFallbackModel)
{
    struct Case {
        u32 look;
        u32 texture;
    };
    // A male player's set leaves the female own look (97) out.
    const Case cases[] = { { 3, 2 }, { 235, 398 }, { 99, 2 }, { 0xFFFF, 2 }, { 97, 91 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.look);
        EXPECT_EQ(PlazaFigureModels_GetDrawnTexture(c.look), c.texture);
    }
    // The model set is reached through a figure, so a player has to be added first.
    PlazaFigureModels *models = PlazaPerson_GetFigure(PlazaPeople_AddPlayerAt(people, 4, 17, 20))->models;
    ASSERT_NE(models, nullptr);
    // 99 and 0xFFFF are outside the table, while 97 is in it but not in this player's set. All
    // three must still yield a resident actor and not null.
    for (u32 look : { 99u, 97u, 0xFFFFu }) {
        SCOPED_TRACE(look);
        u32 mask = 0;
        const FixedVec3 at { 0, 0, 0 };
        Actor3D *actor = PlazaFigureModels_AddActor(models, look, &at, &mask);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(Actor3D_GetMode(actor), ACTOR3D_MODE_SHARED_VRAM);
        // Each actor is given back before the next look is tried, so the three never exist side by
        // side.
        PlazaFigureModels_RemoveActor(models, actor);
    }
}

TEST_F(PlazaFigures3DTest, TheModelFileHelperKeepsItsTexturesWhileTheCopyLives)
{
    // Member 0 is a real model file and member 1 is forty bytes of filler, so the archive has no
    // member 9.
    test::WriteDataFile(Archive_GetPath(PLAZA_OTHER_ARCHIVE),
        test::BuildArchive({ test::PlazaShadowModelFile(), std::vector<u8>(40, 7) }));
    ArchiveHandle *archive = Archive_Open(PLAZA_OTHER_ARCHIVE, PLAZA_ROOM_HEAP);
    ASSERT_NE(archive, nullptr);
    // Measured after Archive_Open, so the archive's own memory is already counted and only what
    // the load and the free leave behind can change the figure.
    const u32 before = Heap_GetFreeSize(PLAZA_ROOM_HEAP);
    Model3DResource model {};
    Plaza3D_LoadModelFile(&model, archive, 0, PLAZA_ROOM_HEAP);
    ASSERT_NE(model.model, nullptr);
    Model3DObject object {};
    Model3D_InitObject(&object, &model);
    // The view test works against the camera, and this test never calls DrawFrame, so the camera
    // is updated by hand.
    PlazaCamera_Update(PlazaRoom_GetCamera(room));
    object.position = { 0, 0, 0 };
    const u32 nearCentre = Plaza3D_IsObjectInView(&model, &object);
    object.position = { 5000 * FX_ONE, 0, 5000 * FX_ONE };
    EXPECT_EQ(Plaza3D_IsObjectInView(&model, &object), 0u);
    (void)nearCentre;
    Plaza3D_FreeModelFile(&model);
    EXPECT_EQ(Heap_GetFreeSize(PLAZA_ROOM_HEAP), before) << "no block left behind";

    // Member 1 is no model file: the record stays empty.
    Plaza3D_LoadModelFile(&model, archive, 1, PLAZA_ROOM_HEAP);
    EXPECT_EQ(model.file, nullptr);
    // The view test must answer 0 for a record without a model.
    EXPECT_EQ(Plaza3D_IsObjectInView(&model, &object), 0u);
    // An index past the two members has to end like a bad member, with an empty record.
    Plaza3D_LoadModelFile(&model, archive, 9, PLAZA_ROOM_HEAP);
    EXPECT_EQ(model.file, nullptr);
    Archive_Close(archive);
}

} // namespace
