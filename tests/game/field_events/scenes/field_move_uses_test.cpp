// Field-move uses on the walking field: a start menu whose party screen has
// just closed takes each row's use, returns to the map and hands its task
// to the row's follow-up; the escape row spins to the escape location; the
// fly lands nowhere on a map without a heal spot; the script record's magic.
#include "game/field_events/scenes/field_move_uses.h"

#include "game/data/records/journal.h"
#include "game/field/menu/start_menu.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/town_map_args.h"
#include "game/field_effects/scenes/field_cut_in.h"
#include "game/field_events/encounters/lure_effect.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/spin_warp.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/bg/window.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/display_hardware.h"
#include "support/field_cut_in_archive.h"
#include "support/field_overlay.h"
#include "support/temp_dir.h"
#include "support/town_map_data.h"
#include "support/title_data_tree.h"
#include "support/walk_field.h"
#include "support/warp_maps.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs field moves on a walking field: a start menu task is left with the map closed,
// FieldMove_Start takes a row, and frames are stepped until the task has changed hands. The
// FieldTask object stays the same throughout; its function and env are replaced, and the tests
// read both to see what was handed over. Where a follow-up cannot run on the test data,
// FreeEnvAndEnd takes its place: it frees the env and returns 1, which ends the task, so RunToEnd
// can wait for an idle field.
s32 FreeEnvAndEnd(FieldTask *task)
{
    Heap_Free(FieldTask_GetEnv(task));
    return 1;
}

class FieldMoveUsesTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        // The archives are written before the walk starts, so the cut-in finds its picture and
        // letters when a test reaches it.
        test::WriteFieldCutInArchive();
        creature_ = test::MakeCreature({ 25 });
        test::WriteCutInPicture(creature_);
        test::WriteLetterFontArchive();
        FieldCutIn_ResetAll();
        ASSERT_TRUE(walk_.Start(test::WarpMapsTree()));
        // Does between frames what the display interrupt would: runs its task list and copies the
        // sprites out, skipping the sprites while no sprite manager exists.
        walk_.afterFrame = [] {
            SysTask_RunList(SysTask_GetIrqList());
            if (GlobalOam_Exists()) {
                GlobalOam_ApplyAll();
            }
        };
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        // Kept in the save, where the escape warp looks for it; the heal-spot test is sent here as
        // well.
        const Location escape { static_cast<s32>(test::kWalkSecondMap), -1, 3, 4, 1 };
        *FieldSaveState_GetEscapeLocation(SaveData_GetFieldSaveState(walk_.save)) = escape;
        // Starts with an empty page, so entries found later were written during the test.
        std::memset(&page_, 0, sizeof(page_));
        walk_.field->journalPage = &page_;
    }
    void TearDown() override
    {
        // The page is a member of the fixture, so the field lets go of it before Close runs the
        // rest of the shutdown.
        walk_.field->journalPage = nullptr;
        walk_.Close();
    }

    s32 MapId() const { return FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(walk_.save))->mapId; }

    // The start menu as the party screen leaves it: waiting, the map closed.
    // Its list and icons are already gone then, so none is made here.
    FieldTask *MenuWithMapClosed()
    {
        auto *menu = static_cast<StartMenu *>(Heap_AllocFromHead(START_MENU_HEAP, sizeof(StartMenu)));
        std::memset(menu, 0, sizeof(*menu));
        // Must follow the memset, which would wipe what Window_Init sets.
        Window_Init(&menu->menuWindow);
        Window_Init(&menu->zoneWindow);
        menu->state = 3; // an application's return with nothing to continue
        // From here the task holds the menu as its env; whatever replaces StartMenu_RunTask also
        // takes over the duty to free it or the record put in its place.
        FieldTask *task = FieldTask_Start(walk_.field, StartMenu_RunTask, menu);
        // Filled while the map is still running; the close is requested afterwards and waited for
        // below.
        FieldMove_FillContext(walk_.field, menu->fieldMoveContext);
        FieldSystem_RequestMapEnd(walk_.field);
        for (int i = 0; i < 60 && FieldSystem_IsMapProcessRunning(walk_.field); i++) {
            walk_.Frame();
        }
        return task;
    }

    // Frames until the menu has handed its task over (or the limit).
    bool RunToHandOver(FieldTask *task, int limit = 120)
    {
        for (int i = 0; i < limit; i++) {
            walk_.Frame();
            // The hand-over shows as a new function in the same task, so the caller's pointer
            // stays good for looking at the new env.
            if (task->function != StartMenu_RunTask) {
                return true;
            }
        }
        return false;
    }

    bool RunToEnd(int limit = 600)
    {
        for (int i = 0; i < limit; i++) {
            // Both conditions are needed: a task can be over before the map is active, and the map
            // can be active while a task still runs. An idle field returns at once, without a
            // frame.
            if (!FieldSystem_HasTask(walk_.field) && FieldSystem_IsMapActive(walk_.field)) {
                return true;
            }
            walk_.Frame();
        }
        return false;
    }

    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
    CreatureRecord creature_ {};
    JournalPage page_ {};
};

TEST_F(FieldMoveUsesTest, ScriptRowsHandTheirRecordToTheScriptStarter)
{
    struct Case {
        u32 row;
        u16 script;
        bool withTarget;
    };
    // Rows 1, 9, 10 and 11 are not listed because they lead to tasks of their own, tested further
    // down.
    const Case cases[] = {
        { 0, 10008, true }, { 2, 10012, false }, { 3, 10010, true }, { 4, 10014, false }, { 5, 10009, true },
        { 6, 10013, false }, { 7, 10011, false }, { 8, 10015, false }, { 12, 8900, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(FieldMove_GetScript(c.row), c.script);
        FieldTask *task = MenuWithMapClosed();
        auto *menu = static_cast<StartMenu *>(task->env);
        auto *context = reinterpret_cast<FieldMoveContext *>(menu->fieldMoveContext);
        MapObject *ahead = reinterpret_cast<MapObject *>(&page_); // only compared
        context->target = ahead;
        // Slot 2 rather than 0, so the check on record->slot tells a passed value from a zeroed
        // one.
        ASSERT_TRUE(FieldMove_Start(task, 2, c.row, context));
        ASSERT_TRUE(RunToHandOver(task));
        EXPECT_TRUE(FieldSystem_IsMapProcessRunning(walk_.field)) << "back on the map first";
        ASSERT_EQ(task->function, FieldMove_ScriptStarter);
        // The env is no longer the menu but the record the script starter will read.
        auto *record = static_cast<FieldMoveScriptRecord *>(task->env);
        EXPECT_EQ(record->magic, FIELD_MOVE_SCRIPT_MAGIC);
        EXPECT_EQ(record->slot, 2u);
        EXPECT_EQ(record->row, c.row);
        EXPECT_EQ(record->target, ahead);
        task->function = FreeEnvAndEnd; // the scripts are not in the test tree
        ASSERT_TRUE(RunToEnd());
    }
}

TEST_F(FieldMoveUsesTest, RowsWithoutUseStartNothing)
{
    FieldTask *task = MenuWithMapClosed();
    auto *menu = static_cast<StartMenu *>(task->env);
    // The row count is the first index past the table: the start is refused and the lookup below
    // gives null.
    EXPECT_FALSE(FieldMove_Start(task, 0, FIELD_MOVE_ROW_COUNT, menu->fieldMoveContext));
    EXPECT_EQ(FieldMove_GetFunction(FIELD_MOVE_FUNCTION_USE, FIELD_MOVE_ROW_COUNT), nullptr);
    EXPECT_EQ(FieldMove_GetFunction(FIELD_MOVE_FUNCTION_CHECK, 4), reinterpret_cast<void *>(FieldMove_GetCheck(4)));
    EXPECT_EQ(FieldMove_GetScript(1), 0u);
    // A refused start leaves the map closed, so the test reopens it; otherwise RunToEnd would wait
    // for an active map until its limit.
    FieldSystem_StartMapProcess(walk_.field);
    task->function = FreeEnvAndEnd; // the menu has no list to show again here
    ASSERT_TRUE(RunToEnd());
}

TEST_F(FieldMoveUsesTest, EscapeRowSpinsToTheEscapeLocationAfterTheCutIn)
{
    // The number of starts is compared as a difference, so earlier cut-ins do not matter.
    const u32 cutIns = FieldCutIn_GetStartCount();
    // Read before the warp, because the journal entry names the map that was left.
    const s32 from = MapId();
    FieldTask *task = MenuWithMapClosed();
    ASSERT_TRUE(FieldMove_Start(task, 0, 10, static_cast<StartMenu *>(task->env)->fieldMoveContext));
    ASSERT_TRUE(RunToHandOver(task));
    // The departure task is looked for one frame after the hand-over, unlike the script and lure
    // rows, which are checked right at it.
    walk_.Frame();
    ASSERT_EQ(task->function, SpinWarp_CutInDepartureTask);
    EXPECT_EQ(static_cast<SpinWarp *>(task->env)->kind, 1);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(MapId(), static_cast<s32>(test::kWalkSecondMap));
    EXPECT_EQ(FieldCutIn_GetStartCount(), cutIns + 1);
    EXPECT_EQ(FieldCutIn_CountLive(), 0u);
    u32 noted = 0;
    for (u32 entry : page_.actions) {
        // The low six bits of an entry hold its kind and the upper 16 the map: an entry for map
        // 411 is 411 << 16 = 0x019B0000 plus the kind.
        if ((entry & 0x3F) == SPIN_WARP_JOURNAL_ESCAPE && (entry >> 16) == static_cast<u32>(from)) {
            noted++;
        }
    }
    EXPECT_EQ(noted, 1u) << "one escape entry for the map left";
}

TEST_F(FieldMoveUsesTest, HealSpotAndLureRowsHandOverTheirFollowUps)
{
    {
        FieldTask *task = MenuWithMapClosed();
        ASSERT_TRUE(FieldMove_Start(task, 0, 9, static_cast<StartMenu *>(task->env)->fieldMoveContext));
        ASSERT_TRUE(RunToHandOver(task));
        walk_.Frame();
        ASSERT_EQ(task->function, SpinWarp_CutInDepartureTask);
        auto *warp = static_cast<SpinWarp *>(task->env);
        // Kind 2 is the heal-spot warp and kind 1 the escape; the kind is checked before the test
        // changes it.
        EXPECT_EQ(warp->kind, 2);
        warp->kind = 1; // the test tree has no heal-spot maps: land at the escape location
        ASSERT_TRUE(RunToEnd());
    }
    {
        // Read again here, since the warp above has moved the player to the second map.
        const s32 here = MapId();
        FieldTask *task = MenuWithMapClosed();
        ASSERT_TRUE(FieldMove_Start(task, 0, 11, static_cast<StartMenu *>(task->env)->fieldMoveContext));
        u32 noted = 0;
        // Counted before another frame runs, so the entry must come from FieldMove_Start itself
        // and not from the follow-up.
        for (u32 entry : page_.actions) {
            if ((entry & 0x3F) == FIELD_MOVE_JOURNAL_LURE && (entry >> 16) == static_cast<u32>(here)) {
                noted++;
            }
        }
        EXPECT_EQ(noted, 1u);
        ASSERT_TRUE(RunToHandOver(task));
        ASSERT_EQ(task->function, LureEffect_FieldMoveTask);
        EXPECT_EQ(static_cast<FieldMovePartyRecord *>(task->env)->zero, 0u);
        // The lure effect itself is not run; the task is ended by freeing its small record.
        task->function = FreeEnvAndEnd;
        ASSERT_TRUE(RunToEnd());
    }
}

TEST_F(FieldMoveUsesTest, FlyLandsAtTheDestinationsHealSpotOrNowhere)
{
    struct Case {
        u16 map;
        bool lands;
    };
    // Map 411 is a heal spot's outside map; 65534 has no heal-spot row.
    const Case cases[] = { { static_cast<u16>(test::kWalkSecondMap), true }, { 65534, false } };
    // The cases share one field: the first lands on the second map, so the failing one has to stay
    // there, which is why its start is read inside the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.map);
        test::AssertCounter asserts;
        const s32 from = MapId();
        const u32 cutIns = FieldCutIn_GetStartCount();
        // Builds the fly directly, without a menu, so the map is open when its task starts.
        FlyTask *fly = FlyTask_New(HEAP_ID_FIELD, walk_.field, &creature_, c.map, 16, 16);
        ASSERT_NE(fly, nullptr);
        EXPECT_EQ(fly->state, 0u);
        EXPECT_EQ(fly->cutIn, nullptr);
        ASSERT_NE(FieldTask_Start(walk_.field, FlyTask_Run, fly), nullptr);
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(FieldCutIn_GetStartCount(), cutIns + 1) << "the cut-in is shown first";
        EXPECT_EQ(FieldCutIn_CountLive(), 0u);
        EXPECT_EQ(MapId(), c.lands ? static_cast<s32>(c.map) : from);
        if (!c.lands) {
            // The missing row must be reported once, and the task must still end with the player
            // on the same map.
            EXPECT_EQ(asserts.count(), 1) << "no heal-spot row is reported";
        }
    }
}

TEST_F(FieldMoveUsesTest, FlyOpensTheTownMapAndFliesToTheChosenBlock)
{
    FieldTask *task = MenuWithMapClosed();
    auto *menu = static_cast<StartMenu *>(task->env);
    ASSERT_TRUE(FieldMove_Start(task, 0, 1, menu->fieldMoveContext));
    // The arguments are ready as soon as the row is started, and the town map reads them later, so
    // they can still be changed here.
    auto *map = static_cast<TownMapArgs *>(menu->continuationData);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mode, FIELD_MOVE_FLY_MODE);
    // The town map opens on block (0, 1), a visited town with its record,
    // and A takes it as the destination.
    test::TownMapWorld world;
    world.Set(0, 1, static_cast<u16>(test::kWalkSecondMap));
    test::WriteTownMapBlocks({ { 0, 1 } });
    map->playerX = 0;
    // Blocks are 32 tiles wide, so tile z 32 is block row 1, the town set above.
    map->playerZ = 32;
    map->arrivals[0] = 1; // the marker row of the second map
    // Waits for the town map to exist and also to reach its input step; pressed earlier, A would
    // be lost.
    for (int i = 0; i < 60 && (TownMap_GetRunning() == nullptr || TownMap_GetRunning()->step != TOWN_MAP_STEP_INPUT);
         i++) {
        walk_.Frame();
    }
    ASSERT_NE(TownMap_GetRunning(), nullptr);
    EXPECT_EQ(TownMap_GetRunning()->mode, 1);
    walk_.Frame({ SIM_BUTTON_A });
    ASSERT_TRUE(RunToHandOver(task));
    EXPECT_EQ(TownMap_GetRunning(), nullptr);
    ASSERT_EQ(task->function, FlyTask_Run);
    auto *fly = static_cast<FlyTask *>(task->env);
    EXPECT_EQ(fly->map, test::kWalkSecondMap);
    // The target is the middle of block (0, 1): x is 0 * 32 + 16 = 16 and z is 1 * 32 + 16 = 48.
    EXPECT_EQ(fly->x, 16);
    EXPECT_EQ(fly->z, 48);
    u32 noted = 0;
    for (u32 entry : page_.actions) {
        // The fly notes the destination map, where the escape notes the map left, and does so
        // before the flight has run.
        if ((entry & 0x3F) == FIELD_MOVE_JOURNAL_FLY && (entry >> 16) == test::kWalkSecondMap) {
            noted++;
        }
    }
    EXPECT_EQ(noted, 1u);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(MapId(), static_cast<s32>(test::kWalkSecondMap));
}

TEST_F(FieldMoveUsesTest, ScriptRecordChecksItsMagicWord)
{
    test::AssertCounter asserts;
    const FieldMoveUseArgs args { nullptr, 1, 0 };
    FieldMoveScriptRecord *record = FieldMoveScriptRecord_New(&args, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->magic, FIELD_MOVE_SCRIPT_MAGIC);
    // One flipped bit is enough for the free to be refused and reported. The record must stay
    // allocated then, as it is written to again below.
    record->magic ^= 1;
    EXPECT_FALSE(FieldMoveScriptRecord_Free(record));
    EXPECT_EQ(asserts.count(), 1);
    record->magic ^= 1;
    EXPECT_TRUE(FieldMoveScriptRecord_Free(record));
    // Still one: the second free, with the word restored, succeeds without another report.
    EXPECT_EQ(asserts.count(), 1);
}

} // namespace
