// Berry patches on a running map: the manager lives with the map process,
// only patches on screen are marked, the item-use states, planting,
// mulching, watering and picking into the bag, and the watering walk's key
// traces.
#include "game/field_events/berries/berry_patches.h"

#include "game/data/items/bag.h"
#include "game/data/items/berry_plots.h"
#include "game/data/items/item_data.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/tv/tv_topic_harvest.h"
#include "game/field_events/tasks/field_task.h"
#include "support/archive_builder.h"
#include "support/berry_patch_builder.h"
#include "support/building_builder.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/model_file_builder.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every item in the items pocket, for the bag.
void WriteItemData()
{
    // The archive needs one member more than the highest index the item table names. Several items
    // may share a member, so the number of items would not give its size.
    u32 members = 0;
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    test::WriteGameArchive(15, std::vector<test::Bytes>(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } })));
}

// Runs a real map with a player on it, so patches are added as map objects next to the player, and
// their plots are read from the save that the map is bound to. The item records are written before
// the map is started.
class BerryPatchesTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteItemData();
        ASSERT_TRUE(walk_.Start());
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        // Done once the map is open, because from then on the plots are the save's own records and
        // those are the ones to empty.
        BerryPatches_Clear();
    }
    void TearDown() override { walk_.Close(); }

    MapObject *Player() { return PlayerAvatar_GetMapObject(walk_.Avatar()); }
    s32 X() { return PlayerAvatar_GetX(walk_.Avatar()); }
    s32 Z() { return PlayerAvatar_GetZ(walk_.Avatar()); }
    // The object only carries the number of its plot, in data[0]; what grows there is kept in the
    // plot record. Two patches given the same number would share one plot. The result is null if
    // the object could not be added.
    MapObject *AddPatch(s32 x, s32 z, s32 plot)
    {
        auto *manager = static_cast<MapObjectManager *>(walk_.field->mapObjectManager);
        MapObject *patch = MapObjectManager_AddObject(manager, x, z, 1, BERRY_PATCH_GRAPHICS_ID, 0, 0);
        if (patch != nullptr) {
            patch->data[0] = plot;
        }
        return patch;
    }
    BerryPlot *Plots() { return BerryPatches_GetPlots(); }

    // Declared before walk_, so it is made first and removed last.
    test::TempDir dir_;
    test::WalkField walk_;
};

TEST_F(BerryPatchesTest, TheManagerLivesWithTheMapAndBindsTheSavesPlots)
{
    ASSERT_NE(walk_.field->berryPatches, nullptr);
    EXPECT_EQ(BerryPatches_GetPlots(), SaveData_GetBerryPlotRecords(walk_.save));
    FieldSystem_RequestMapEnd(walk_.field);
    // The request only asks for the end. The map process needs some frames to finish, and the
    // limit keeps a process that hangs from stalling the test.
    for (int i = 0; i < 10 && FieldSystem_IsMapProcessRunning(walk_.field); ++i) {
        walk_.Frame();
    }
    EXPECT_EQ(walk_.field->berryPatches, nullptr);
    // Once the map is gone, the plots must no longer point into the save.
    EXPECT_NE(BerryPatches_GetPlots(), SaveData_GetBerryPlotRecords(walk_.save));
}

// A damaged patch model is named on one line; no patch then counts as on
// screen.
TEST(BerryPatchModel, ADamagedModelIsNamedAndNoPatchIsOnScreen)
{
    test::TempDir dir;
    test::ResetGameHeaps();
    test::WriteBerryPatchData();
    std::vector<std::vector<u8>> effects(18, std::vector<u8>(16, 0));
    effects[17] = test::UndrawnBlockModelFile();
    // The rest of the model file stays well formed, so the refusal comes from this one offset.
    test::WriteU32(effects[17], 16, 0x7FFFFF); // its block past the member
    // Written after the general patch data, so the damaged archive is the one in place when the
    // manager loads.
    test::WriteDataFile("data/mmodel/fldeff.narc", test::BuildArchive(effects));
    testing::internal::CaptureStdout();
    BerryPatchManager *manager = BerryPatchManager_New(nullptr, HEAP_ID_APPLICATION);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "archive 107 member 17 is refused (not a sound model or texture file); no patch counts as on screen\n");
    // A refused model must not stop the manager from being made; the patches merely count as off
    // screen, even at the origin.
    ASSERT_NE(manager, nullptr);
    FieldSystem field {};
    field.berryPatches = manager;
    const FixedVec3 origin {};
    EXPECT_EQ(BerryPatch_IsOnScreen(&field, &origin), 0u);
    // No map process owns this manager, so the test frees it itself.
    BerryPatchManager_Free(manager);
}

TEST_F(BerryPatchesTest, OnlyPatchesOnScreenAreMarkedAndGrow)
{
    // One tile away is in view and 200 tiles each way is not. Both plots get the same berry and
    // stage.
    MapObject *near = AddPatch(X() + 1, Z(), 4);
    MapObject *far = AddPatch(X() + 200, Z() + 200, 5);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    BerryPatches_SetPlot(4, 1, 1);
    BerryPatches_SetPlot(5, 1, 1);
    // The marks are set while the map runs, so frames have to pass before they can be read.
    walk_.Frame();
    walk_.Frame();
    EXPECT_EQ(Plots()[4].onScreen, 1);
    EXPECT_EQ(Plots()[5].onScreen, 0);
    // Both plots have the same 60 minutes left and are grown by 60, so the mark alone decides: the
    // near one goes from stage 1 to 2 and the far one stays at 1.
    Plots()[4].minutesLeft = Plots()[5].minutesLeft = 60;
    BerryPatches_Grow(walk_.field, 60);
    EXPECT_EQ(BerryPatch_GetGrowthStage(walk_.field, near), 2u);
    EXPECT_EQ(BerryPatch_GetGrowthStage(walk_.field, far), 1u);
}

TEST_F(BerryPatchesTest, ItemUseStatesAndTheCareOfAPatch)
{
    MapObject *patch = AddPatch(X(), Z() - 1, 9);
    ASSERT_NE(patch, nullptr);
    // A copy of the patch that differs only in its graphics id, so the 0 it gives shows that
    // patches are recognised by that id.
    MapObject person = *patch;
    person.graphicsId = 3;
    EXPECT_EQ(BerryPatch_GetItemUseState(walk_.field, nullptr), 0u);
    EXPECT_EQ(BerryPatch_GetItemUseState(walk_.field, &person), 0u);
    // The state follows the care given: 3 for a bare patch, 1 once it is mulched and still empty,
    // 4 once something is planted.
    EXPECT_EQ(BerryPatch_GetItemUseState(walk_.field, patch), 3u);
    // Items that are not mulch must leave the patch unchanged, which is checked through the mulch
    // item staying 0.
    BerryPatch_SetMulch(walk_.field, patch, 94); // no mulch
    BerryPatch_SetMulch(walk_.field, patch, 99);
    EXPECT_EQ(BerryPatch_GetMulchItem(walk_.field, patch), 0u);
    BerryPatch_SetMulch(walk_.field, patch, 96);
    EXPECT_EQ(BerryPatch_GetItemUseState(walk_.field, patch), 1u);
    // 148 and 213 are not berries and plant nothing, so the stage stays 0. Berry numbers are the
    // item less 148: item 150 below is berry 2.
    BerryPatch_Plant(walk_.field, patch, 148);
    BerryPatch_Plant(walk_.field, patch, 213);
    EXPECT_EQ(BerryPatch_GetGrowthStage(walk_.field, patch), 0u);
    BerryPatch_Plant(walk_.field, patch, 150);
    EXPECT_EQ(BerryPatch_GetItemUseState(walk_.field, patch), 4u);
    EXPECT_EQ(BerryPatch_GetBerry(walk_.field, patch), 2u);
    EXPECT_EQ(BerryPatch_GetBerryItem(walk_.field, patch), 150u);
    // Planting keeps the mulch laid before it.
    EXPECT_EQ(BerryPatch_GetMulchItem(walk_.field, patch), 96u);
    EXPECT_EQ(BerryPatch_GetMoistureLevel(walk_.field, patch), 2u);
    // Dried out by hand, so that the 100 below can only come from the watering.
    Plots()[9].moisture = 0;
    EXPECT_EQ(BerryPatch_GetMoistureLevel(walk_.field, patch), 0u);
    BerryPatch_Water(walk_.field, patch);
    EXPECT_EQ(Plots()[9].moisture, 100);
}

TEST_F(BerryPatchesTest, PickingPutsTheBerriesInTheBagAndAFullBagLeavesThemOnThePlant)
{
    MapObject *patch = AddPatch(X(), Z() - 1, 9);
    ASSERT_NE(patch, nullptr);
    Bag *bag = SaveData_GetBag(walk_.save);
    // Berry 3 is item 151, ready to pick at stage 5; the last value of the care call is the yield
    // of 4.
    BerryPatches_SetPlot(9, 3, 5);
    BerryPatches_SetPlotCare(9, 0, 50, 4);
    EXPECT_EQ(BerryPatch_Harvest(walk_.field, patch), 1u);
    EXPECT_EQ(Bag_GetItemQuantity(bag, 151, 4), 4u);
    // Picking empties the plot, which is why it has to be set up again for the second half.
    EXPECT_EQ(BerryPatch_GetGrowthStage(walk_.field, patch), 0u);
    EXPECT_EQ(TvTopic_GetLastHarvest().item, 151u);
    EXPECT_EQ(TvTopic_GetLastHarvest().yield, 4u);

    // 4 berries are already in the bag, so 995 more bring it to 999 and leave no room for another
    // 4.
    ASSERT_EQ(Bag_TryAddItem(bag, 151, 995, 4), 1u);
    BerryPatches_SetPlot(9, 3, 5);
    BerryPatches_SetPlotCare(9, 0, 50, 4);
    EXPECT_EQ(BerryPatch_Harvest(walk_.field, patch), 0u);
    EXPECT_EQ(Bag_GetItemQuantity(bag, 151, 4), 999u);
    // A pick that doesn't fit is refused as a whole: no berry is added, and the plant keeps its
    // stage and its full yield for a later try.
    EXPECT_EQ(BerryPatch_GetGrowthStage(walk_.field, patch), 5u);
    EXPECT_EQ(BerryPatch_GetYield(walk_.field, patch), 4u);
}

// The script's part: starts the walk and waits for it.
s32 WaterTask(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        // The state moves on before the walk is started, so the next call goes straight to the end
        // and the walk is started just once.
        ++*state;
        BerryWatering_Start(FieldTask_GetFieldSystem(task));
        return 0;
    }
    // Pairs with the start above and has to run before the task finishes.
    BerryWatering_End(FieldTask_GetFieldSystem(task));
    return 1;
}

// Drives the watering walk through the same kind of task a script would use, with the buttons held
// down on each frame.
class WateringTest : public BerryPatchesTest {
protected:
    // Frames until the walk ends (at most limit), holding the buttons.
    int Walk(s32 facing, const std::vector<SimButton> &buttons, int limit = 400)
    {
        // Set before the start, because the direction faced at that moment tells which row is
        // watered.
        MapObject_SetDirection(Player(), facing);
        FieldTask_Start(walk_.field, WaterTask, nullptr);
        int frames = 0;
        // A walk that doesn't end gives back the limit, which lies above the ranges the tests
        // allow.
        while (FieldSystem_HasTask(walk_.field) && frames < limit) {
            walk_.Frame(buttons);
            ++frames;
        }
        return frames;
    }
};

TEST_F(WateringTest, NinetyOneIdleFramesEndTheWalkFacingTheStart)
{
    AddPatch(X(), Z() - 1, 20);
    BerryPatches_SetPlot(20, 1, 2);
    const int frames = Walk(0, {});
    EXPECT_EQ(Plots()[20].moisture, 100);
    // The count is 91 idle frames and a few more for starting and ending the task, so a small
    // range is accepted.
    EXPECT_GE(frames, 93);
    EXPECT_LE(frames, 97);
    EXPECT_EQ(PlayerAvatar_GetDirection(walk_.Avatar()), 0);
}

TEST_F(WateringTest, SideStepsWaterTheRowAndEndWhereItStops)
{
    const s32 x = X();
    const s32 z = Z();
    AddPatch(x, z - 1, 30);
    AddPatch(x + 1, z - 1, 31);
    AddPatch(x + 2, z - 1, 32);
    // Right stays held, so the player steps along the row and waters the patch above each tile
    // reached: x, x + 1 and x + 2.
    Walk(0, { SIM_BUTTON_RIGHT });
    EXPECT_EQ(Plots()[30].moisture, 100);
    EXPECT_EQ(Plots()[31].moisture, 100);
    EXPECT_EQ(Plots()[32].moisture, 100);
    // Past the last patch the row above holds none: the walk ends there.
    EXPECT_EQ(X(), x + 2);
    EXPECT_EQ(Z(), z);
}

TEST_F(WateringTest, ABlockedSideStepKeepsCountingAndFacingDownChecksTheRowAbove)
{
    const s32 x = X();
    const s32 z = Z();
    AddPatch(x, z + 1, 40);
    AddPatch(x + 1, z - 1, 41); // the row above the step
    AddPatch(x + 1, z, 42);     // the step itself is taken
    // Facing down, the step to the right passes the row check thanks to patch 41, but patch 42
    // stands on the tile itself. The player stays at x, and the idle count must run on although
    // the button is held, so the walk still ends after its 91 frames.
    const int frames = Walk(1, { SIM_BUTTON_RIGHT });
    EXPECT_EQ(Plots()[40].moisture, 100);
    EXPECT_EQ(X(), x);
    EXPECT_GE(frames, 93);
    EXPECT_EQ(PlayerAvatar_GetDirection(walk_.Avatar()), 1);
}

TEST_F(WateringTest, TurningAwayFromTheRowEndsTheWalkAtOnce)
{
    AddPatch(X(), Z() - 1, 50);
    // Down points away from the row above. The walk must stop within 5 frames, far below the 93 or
    // more that idling takes.
    EXPECT_LE(Walk(0, { SIM_BUTTON_DOWN }), 5);
}

} // namespace
