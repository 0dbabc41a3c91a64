// The alternate world's event hooks on a running walk field with kind 9 set
// up on home (map 415): the move check's order (flag boxes, camera
// triggers, gravity turn, then the surf lists), the two script spots of the
// step, ended-action and held-direction checks, and the hooks the field
// itself calls. The map-dependent checks are asked with the location's map
// id set for the call and put back before any frame runs.
#include "game/field_events/torn_world/torn_world_hooks.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "support/field_effect_archive.h"
#include "support/gimmick_field.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"
#include "support/torn_world_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kHome = 415;
constexpr s32 kX = 6;
constexpr s32 kZ = 6;

std::vector<u16> sScripts;

void RecordScript(u16 scriptId, MapObject *)
{
    sScripts.push_back(scriptId);
}

class TornWorldHooksTest : public testing::Test {
protected:
    test::TempDir dir;
    test::GimmickField walk;
    TornWorldSystem *system = nullptr;
    s16 top = 0;

    void SetUp() override
    {
        ASSERT_TRUE(walk.Start());
        walk.RunUntilOpen(60);
        walk.PutPlayer(kX, kZ, 3);
        // Every script of file 0 (every map's) just ends.
        test::ScriptBuilder scripts;
        for (int i = 0; i < 6; ++i) {
            scripts.Script().Op(test::ScriptOp::End);
        }
        test::WriteScriptArchive({ { 0, scripts.Build() }, { 1, { 1, 2, 3, 4, 0, 0 } } });
        test::WriteFieldEffectArchive(test::FieldEffectArchiveMembers());
        sScripts.clear();
        ScriptManager_SetStartHook(RecordScript);
    }
    void TearDown() override
    {
        ScriptManager_SetStartHook(nullptr);
        walk.Close();
    }

    // A floor; at the player's tile a flag box for right (hiding bit 1) and a
    // camera trigger for right; at the tile below it a turn trigger for right.
    void Open(const std::vector<test::TornTurnRecord> &turns = {})
    {
        top = static_cast<s16>(walk.Player()->y / 2);
        test::TornLayerRecord layer;
        layer.planes = { { 0, 0, { 0, static_cast<s16>(top - 1), 0, 8, 1, 20 }, 9 } };
        layer.turns = turns;
        layer.cameras = { { { kX, top, kZ, 0, 0, 0 }, 8, 0, 0, 3, 6 } };
        layer.objects = test::TornObjectSection(0x3, { { 0, 0, kX - 2, top, kZ - 3 }, { 1, 0, kX + 2, top, kZ - 3 } },
            { { 1, 3, 0, { kX, top, kZ, 0, 0, 0 } } });
        test::WriteTornWorldArchives({ test::TornDirectory({ { kHome, 0, 0, 0, 0 } }), test::TornLayerFile(layer) },
            { test::TornGrid(9, 21, 0x0001) }, test::TornGraphicsMembers());
        walk.ReopenWith(TORN_WORLD_GIMMICK_KIND);
        system = TornWorld_Get(walk.field);
        ASSERT_NE(system, nullptr);
    }

    void Place(s32 x, s32 y, s32 z, s32 facing)
    {
        MapObject *player = walk.Player();
        player->x = x;
        player->y = 2 * y;
        player->z = z;
        MapObject_SetDirection(player, facing);
    }

    // The started task is taken off the chain unrun (the commands a list
    // starts need the layers of their own maps), the runner left idle.
    void DropTask()
    {
        FieldTask *task = walk.field->task;
        walk.field->task = nullptr;
        Heap_Free(task);
        TornWorld_ClearEventRunner(system);
    }

    void RunScripts()
    {
        walk.field->location->mapId = kHome;
        for (int i = 0; i < 30 && FieldSystem_HasTask(walk.field); ++i) {
            walk.Frame();
        }
        ASSERT_FALSE(FieldSystem_HasTask(walk.field));
    }

    void SetStage(u16 value)
    {
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(walk.save), 0x4055) = value;
    }
};

TEST_F(TornWorldHooksTest, TheMoveCheckAppliesFlagBoxesOnlyForAStepButCamerasForATurnToo)
{
    Open();
    ASSERT_EQ(walk.Player()->facingDirection, 3);
    ASSERT_EQ(TornWorld_IsCurrentObjectHidden(system, 1), 0u);
    // Facing up, right only turns: the box does nothing, the camera still swings.
    MapObject_SetDirection(walk.Player(), 0);
    EXPECT_EQ(TornWorld_CheckMoveEvents(walk.field, 3), 0u);
    EXPECT_EQ(TornWorld_IsCurrentObjectHidden(system, 1), 0u);
    EXPECT_EQ(system->camera.moving, 1u);
    EXPECT_FALSE(FieldSystem_HasTask(walk.field));
    for (int i = 0; i < 10; ++i) {
        walk.Frame();
    }
    ASSERT_EQ(system->camera.moving, 0u);
    // Facing right it is a step: the box hides bit 1.
    MapObject_SetDirection(walk.Player(), 3);
    EXPECT_EQ(TornWorld_CheckMoveEvents(walk.field, 3), 0u);
    EXPECT_EQ(TornWorld_IsCurrentObjectHidden(system, 1), 1u);
    // Other directions and no direction fire nothing.
    EXPECT_EQ(TornWorld_CheckMoveEvents(walk.field, 2), 0u);
    EXPECT_EQ(TornWorld_CheckMoveEvents(walk.field, -1), 0u);
}

// The turn comes before the surf lists: a trigger on the surf tile turns the
// player, and no list starts.
TEST_F(TornWorldHooksTest, AGravityTurnOnTheSurfTileWinsOverTheSurfDrop)
{
    walk.PutPlayer(kX, kZ, 3);
    const s16 y = static_cast<s16>(walk.Player()->y / 2);
    Open({ { 3, { 104, 170, 76, 0, 0, 0 }, 1, 2, 0, 90, 12, 1, 0, 0, 1, 0 } });
    ASSERT_EQ(top, y);
    walk.field->location->mapId = 577;
    Place(104, 170, 76, 3);
    EXPECT_EQ(TornWorld_CheckMoveEvents(walk.field, 3), 1u);
    EXPECT_TRUE(FieldSystem_HasTask(walk.field));
    EXPECT_EQ(system->eventRunner.list, nullptr);
    walk.field->location->mapId = kHome;
    DropTask();
}

TEST_F(TornWorldHooksTest, RightOnTheSurfTilesStartsTheDropOn577AndTheRiseOn579)
{
    Open();
    struct Case {
        u32 map;
        s32 x, y, z, direction;
        const TornWorldEventCommand *list; // null: nothing starts
    };
    const Case cases[] = {
        { 577, 104, 170, 75, 3, nullptr },
        { 577, 104, 170, 76, 3, kTornWorldSurfDropList },
        { 577, 104, 170, 79, 3, kTornWorldSurfDropList },
        { 577, 104, 170, 80, 3, nullptr },
        { 577, 104, 170, 77, 2, nullptr },
        { 577, 103, 170, 77, 3, nullptr },
        { 577, 104, 128, 77, 3, nullptr },
        { 579, 104, 128, 76, 3, kTornWorldSurfRiseList },
        { 579, 104, 128, 79, 3, kTornWorldSurfRiseList },
        { 579, 104, 170, 77, 3, nullptr },
        { 578, 104, 170, 77, 3, nullptr },
    };
    for (const Case &c : cases) {
        system->eventRunner.list = nullptr;
        walk.field->location->mapId = c.map;
        Place(c.x, c.y, c.z, c.direction);
        const u32 started = TornWorld_CheckMoveEvents(walk.field, c.direction);
        walk.field->location->mapId = kHome;
        EXPECT_EQ(started, c.list != nullptr ? 1u : 0u) << c.map << " z " << c.z;
        EXPECT_EQ(system->eventRunner.list, c.list) << c.map << " z " << c.z;
        EXPECT_EQ(FieldSystem_HasTask(walk.field), c.list != nullptr) << c.map << " z " << c.z;
        if (FieldSystem_HasTask(walk.field)) {
            DropTask();
        }
    }
}

TEST_F(TornWorldHooksTest, TheScriptSpotsStartTheirMapScriptsFacingTheBlockedTile)
{
    Open();
    enum Hook { kStep, kBump, kHeld };
    struct Case {
        Hook hook;
        u32 map;
        u16 stage;
        s32 x, y, z, direction; // the facing for the step check
        s32 script;             // -1: none
    };
    const Case cases[] = {
        { kStep, 581, 10, 89, 65, 56, 0, 2 },
        { kStep, 581, 10, 89, 65, 57, 0, 2 },
        { kStep, 581, 9, 89, 65, 57, 0, -1 },
        { kStep, 581, 10, 89, 65, 58, 0, -1 },
        { kStep, 581, 10, 89, 65, 57, 1, -1 },
        { kStep, 582, 0, 15, 1, 25, 1, 4 },
        { kStep, 582, 0, 15, 1, 26, 1, 4 },
        { kStep, 582, 0, 15, 1, 27, 1, -1 },
        { kStep, 582, 0, 15, 1, 25, 0, -1 },
        { kStep, 581, 10, 15, 1, 25, 1, -1 },
        { kBump, 581, 10, 89, 65, 57, 0, 2 },
        { kBump, 581, 10, 89, 65, 56, 0, -1 },
        { kBump, 581, 9, 89, 65, 57, 0, -1 },
        { kBump, 582, 0, 15, 1, 25, 1, 4 },
        { kBump, 582, 0, 15, 1, 26, 1, -1 },
        { kBump, 582, 0, 15, 1, 25, 2, -1 },
        { kHeld, 581, 12, 89, 65, 57, 0, 2 },
        { kHeld, 582, 0, 15, 1, 25, 1, 4 },
        { kHeld, 582, 0, 15, 1, 25, 255, -1 },
    };
    for (const Case &c : cases) {
        sScripts.clear();
        SetStage(c.stage);
        walk.field->location->mapId = c.map;
        // The ended-action and held checks take the direction, not the facing.
        Place(c.x, c.y, c.z, c.hook == kStep ? c.direction : 3);
        u32 started = 0;
        switch (c.hook) {
        case kStep:
            started = TornWorld_CheckStepEvents(walk.field);
            break;
        case kBump:
            started = TornWorld_CheckBumpEvents(walk.field, c.direction);
            break;
        case kHeld:
            started = TornWorld_CheckHeldDirectionEvents(walk.field, c.direction);
            break;
        }
        std::vector<u16> want;
        if (c.script >= 0) {
            want.push_back(static_cast<u16>(c.script));
        }
        EXPECT_EQ(started, c.script < 0 ? 0u : 1u) << c.hook << " " << c.map << " z " << c.z;
        EXPECT_EQ(sScripts, want) << c.hook << " " << c.map << " z " << c.z;
        RunScripts();
    }
}

// Off kind 9 every hook answers 0, and the field's table has the mode's.
TEST_F(TornWorldHooksTest, TheHooksAnswerNothingWithoutTheModeAndAreTheKindsOwn)
{
    EXPECT_EQ(TornWorld_Get(walk.field), nullptr);
    walk.field->location->mapId = 582;
    Place(15, 1, 25, 1);
    EXPECT_EQ(TornWorld_CheckStepEvents(walk.field), 0u);
    EXPECT_EQ(TornWorld_CheckBumpEvents(walk.field, 1), 0u);
    EXPECT_EQ(TornWorld_CheckHeldDirectionEvents(walk.field, 1), 0u);
    EXPECT_EQ(TornWorld_CheckMoveEvents(walk.field, 1), 0u);
    EXPECT_EQ(TornWorld_AllowsMoveEvents(walk.field), 0u);
    walk.field->location->mapId = kHome;
    EXPECT_TRUE(sScripts.empty());

    walk.PutPlayer(kX, kZ, 3);
    Open();
    const MapGimmickEventHooks *hooks = MapGimmick_GetEventHooks(walk.field);
    ASSERT_NE(hooks->step, nullptr);
    ASSERT_NE(hooks->stepEnded, nullptr);
    ASSERT_NE(hooks->push, nullptr);
    ASSERT_NE(hooks->allowsFieldAction, nullptr);
    EXPECT_EQ(hooks->allowsFieldAction(walk.field), 1);
    walk.field->location->mapId = 582;
    Place(15, 1, 25, 3);
    EXPECT_EQ(hooks->stepEnded(walk.field, 1), 1);
    RunScripts();
    walk.field->location->mapId = 582;
    Place(15, 1, 26, 1);
    EXPECT_EQ(hooks->step(walk.field), 1);
    RunScripts();
    EXPECT_EQ(sScripts, (std::vector<u16> { 4, 4 }));
}

// Holding right on a turn trigger: the field lets the move attempt reach the
// mode's move check, which applies the tile's flag box and camera trigger
// and then starts the turn instead of a step.
TEST_F(TornWorldHooksTest, TheFieldAsksTheMoveCheckForAMoveAttempt)
{
    const s16 y = static_cast<s16>(walk.Player()->y / 2);
    Open({ { 3, { kX, y, kZ, 0, 0, 0 }, 1, 2, 0, 90, 12, 1, 0, 0, 1, 0 } });
    ASSERT_EQ(TornWorld_IsCurrentObjectHidden(system, 1), 0u);
    int frames = 0;
    while (!FieldSystem_HasTask(walk.field) && frames < 10) {
        walk.Frame({ SIM_BUTTON_RIGHT });
        ++frames;
    }
    ASSERT_TRUE(FieldSystem_HasTask(walk.field));
    EXPECT_EQ(walk.Player()->x, kX);
    EXPECT_NE(walk.field->task->function, TornWorld_RunPlatformRideTask);
    EXPECT_EQ(system->camera.moving, 1u);
    EXPECT_EQ(TornWorld_IsCurrentObjectHidden(system, 1), 1u);
    for (int i = 0; i < 60 && FieldSystem_HasTask(walk.field); ++i) {
        walk.Frame();
    }
    EXPECT_EQ(walk.Player()->x, kX + 1);
}

// After a step onto a platform's tile the field asks the step check, which
// starts the ride.
TEST_F(TornWorldHooksTest, TheFieldAsksTheStepCheckAfterAStep)
{
    walk.PutPlayer(kX - 1, kZ, 3);
    const s16 y = static_cast<s16>(walk.Player()->y / 2);
    Open();
    // Platform 0 of map 573 (riding to the next layer) put on the tile to the right.
    TornWorld_CreatePlatform(system, 573, 0);
    TornWorldPlatform *platform = TornWorld_FindPlatform(system, 0, 573);
    ASSERT_NE(platform, nullptr);
    platform->mapId = kHome;
    platform->def.x = kX;
    platform->def.y = y;
    platform->def.z = kZ;
    int frames = 0;
    while (!FieldSystem_HasTask(walk.field) && frames < 40) {
        walk.Frame({ SIM_BUTTON_RIGHT });
        ++frames;
    }
    ASSERT_TRUE(FieldSystem_HasTask(walk.field));
    EXPECT_EQ(walk.Player()->x, kX);
    EXPECT_EQ(walk.field->task->function, TornWorld_RunPlatformRideTask);
    EXPECT_EQ(TornWorld_GetRideWork(system)->platform, platform);
    DropTask();
}

} // namespace
