// Scenes on a running field: a person's script locks the map, turns to the
// player, talks, asks, walks and gives; movements of several people at
// once; the key waits and the box's reopening.
#include "game/data/items/bag.h"
#include "game/field/objects/movement_action.h"
#include "game/scripts/engine/script_commands.h"
#include "game/system/text/text_printer.h"
#include "support/assert_counter.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

namespace {

using test::HomeScripts;
using test::kAgreedFlag;
using test::PersonScene;
using test::SceneTexts;
using test::ScriptBuilder;
using test::ScriptOp;

class SceneCommandsTest : public test::SceneField {
protected:
    // The player one tile below person 1 (at (2, 3)), facing up.
    void FacePersonOne()
    {
        MapObject *player = Player();
        MapObject_SetTilePositionAndDirection(player, 2, player->y, 4, 0);
        // The land loader sees the jump (and reports it) in these frames.
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
    }
    const ScriptManager *Run() { return ScriptManager_GetCurrent(fieldSystem_); }
    // Frames until the run waits on its yes/no question, at most limit.
    bool FramesUntilYesNo(int limit)
    {
        for (int i = 0; i < limit; ++i) {
            void **menu = static_cast<void **>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_YES_NO_MENU));
            if (menu != nullptr && *menu != nullptr) {
                return true;
            }
            Frame();
        }
        return false;
    }
};

TEST_F(SceneCommandsTest, YesSetsTheFlagWalksThePersonGivesTheItemAndReleases)
{
    Open(PersonScene(), SceneTexts());
    FacePersonOne();
    MapObject *person = Person(1);
    ASSERT_NE(person, nullptr);
    test::AssertCounter asserts;
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(FieldSystem_HasTask(fieldSystem_)) << "A facing the person starts its script";
    ASSERT_TRUE(FramesUntilYesNo(120)) << "the first message printed, then the question";
    EXPECT_EQ(person->facingDirection, 1) << "the person turned to face the player";
    const u8 *open = static_cast<const u8 *>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_MESSAGE_WINDOW_OPEN));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(*open, 1);
    Press(SIM_BUTTON_A); // yes
    // The walk, the second message, then A to end it.
    int frames = 0;
    while (!(person->x == 4 && Run() != nullptr && *static_cast<u8 *>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_MOVEMENT_COUNT)) == 0) && frames < 120) {
        Frame();
        ++frames;
    }
    for (int i = 0; i < 60 && FieldSystem_HasTask(fieldSystem_); ++i) {
        Press(SIM_BUTTON_A);
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_)) << "the run ended";
    EXPECT_TRUE(VarsFlags_CheckFlag(vars_, kAgreedFlag));
    EXPECT_EQ(Bag_GetItemQuantity(SaveData_GetBag(save_), test::kSceneItem, HEAP_ID_FIELD), 1u);
    EXPECT_EQ(person->x, 4);
    EXPECT_EQ(person->z, 3);
    EXPECT_FALSE(MapObject_HasStatus(person, MAP_OBJECT_MOVEMENT_PAUSED)) << "released";
    EXPECT_FALSE(MapObject_HasStatus(Player(), MAP_OBJECT_MOVEMENT_PAUSED));
    // The player walks again.
    const s32 z = Player()->z;
    for (int i = 0; i < 20 && Player()->z == z; ++i) {
        Frame({ SIM_BUTTON_DOWN });
    }
    EXPECT_GT(Player()->z, z);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(SceneCommandsTest, NoLeavesFlagBagAndPersonAsTheyWere)
{
    Open(PersonScene(), SceneTexts());
    FacePersonOne();
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(FramesUntilYesNo(120));
    Press(SIM_BUTTON_B); // cancel gives the second answer
    for (int i = 0; i < 10 && FieldSystem_HasTask(fieldSystem_); ++i) {
        Frame();
    }
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_FALSE(VarsFlags_CheckFlag(vars_, kAgreedFlag));
    EXPECT_EQ(Bag_GetItemQuantity(SaveData_GetBag(save_), test::kSceneItem, HEAP_ID_FIELD), 0u);
    EXPECT_EQ(Person(1)->x, 2);
}

// Persons 1 and 2 walk 3 and 5 tiles; 95 waits for the longer one.
TEST_F(SceneCommandsTest, WaitMovementWaitsForBothOfTwoMovementsStartedTogether)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAll);
    b.Op(ScriptOp::ApplyMovement).Value(1).To("three").Op(ScriptOp::ApplyMovement).Value(2).To("five");
    b.Op(ScriptOp::WaitMovement);
    b.Op(ScriptOp::GetObjectPosition).Value(1).Var(0x4000).Var(0x4001);
    b.Op(ScriptOp::GetObjectPosition).Value(2).Var(0x4002).Var(0x4003);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    b.Label("three").U16(MOVEMENT_ACTION_WALK_NORMAL_UP + 1).U16(3).U16(254).U16(0);
    b.Label("five").U16(MOVEMENT_ACTION_WALK_NORMAL_UP + 1).U16(5).U16(254).U16(0);
    Open(b.Build(), SceneTexts());
    MapObject *person = Person(1);
    ScriptManager_Start(fieldSystem_, 100, person);
    Frame();
    Frame(); // the lock yields first
    const u8 *count = static_cast<const u8 *>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_MOVEMENT_COUNT));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(*count, 2);
    int frames = 0;
    bool sawOne = false;
    while (FieldSystem_HasTask(fieldSystem_) && frames < 200) {
        Frame();
        ++frames;
        count = static_cast<const u8 *>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_MOVEMENT_COUNT));
        sawOne = sawOne || (count != nullptr && *count == 1);
    }
    EXPECT_TRUE(sawOne) << "the shorter walk ended first";
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Var(0x4000), 2);
    EXPECT_EQ(Var(0x4001), 6);
    EXPECT_EQ(Var(0x4002), 5);
    EXPECT_EQ(Var(0x4003), 10);
}

// 673 from (2, 3) to (5, 5): three right, two up (away from z, kept).
TEST_F(SceneCommandsTest, WalkByTileDifferenceWalksTowardXAndAwayFromZ)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::WalkObjectByTileDifference).Value(1).Value(5).Value(5);
    b.Op(ScriptOp::WaitMovement).Op(ScriptOp::GetObjectMovementType).Var(0x4000).Value(77);
    b.Op(ScriptOp::GetObjectMovementType).Var(0x4001).Value(1);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    Open(b.Build(), SceneTexts());
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    ScriptManager_Start(fieldSystem_, 100, Person(1));
    RunUntilFree(300);
    EXPECT_EQ(Person(1)->x, 5);
    EXPECT_EQ(Person(1)->z, 1) << "ends on (x, 2 cz - z)";
    EXPECT_EQ(Var(0x4000), 0) << "no object 77";
    EXPECT_EQ(Var(0x4001), Person(1)->movementType);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks) << "the watcher freed the built list";
}

// A run ended mid-walk ends its movements and watchers with it; the next
// run's count is its own.
TEST_F(SceneCommandsTest, ARunEndedMidWalkEndsItsMovementsAndWatchers)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::ApplyMovement).Value(1).To("long").Op(ScriptOp::WaitMovement);
    b.Op(ScriptOp::End);
    b.Label("long").U16(MOVEMENT_ACTION_WALK_NORMAL_UP + 1).U16(8).U16(254).U16(0);
    Open(b.Build(), SceneTexts());
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    ScriptManager_Start(fieldSystem_, 100, Person(1));
    Frame();
    Frame();
    test::AssertCounter asserts;
    FieldSystem_EndScriptRun(fieldSystem_);
    Frame();
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    for (int i = 0; i < 40; ++i) {
        Frame();
    }
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks) << "movement and watcher records freed";
    EXPECT_LE(Person(1)->z, 5) << "the walk did not go on to its eighth tile";
    EXPECT_LE(asserts.count(), 1) << "at most the mid-step end is reported";
}

// 400 with n = 3 and no button: the script goes on 4 frames after the
// command; 44 after 52 opens the box again before printing.
TEST_F(SceneCommandsTest, FramesWaitAndTheBoxReopenedAfterClosing)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::MessageInstant).U8(0).Op(ScriptOp::CloseMessageBox);
    b.Op(ScriptOp::SetVar).Var(0x4002).U16(1);
    b.Op(ScriptOp::WaitButtonOrFrames).Value(3).Op(ScriptOp::SetVar).Var(0x4000).U16(1);
    b.Op(ScriptOp::Message).U8(1).Op(ScriptOp::SetVar).Var(0x4001).U16(1);
    b.Op(ScriptOp::CloseMessageBox).Op(ScriptOp::End);
    Open(b.Build(), SceneTexts());
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    for (int i = 0; i < 5 && Var(0x4002) == 0; ++i) {
        Frame();
    }
    ASSERT_EQ(Var(0x4002), 1);
    const u8 *open = static_cast<const u8 *>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_MESSAGE_WINDOW_OPEN));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(*open, 0);
    int frames = 0;
    while (Var(0x4000) == 0 && frames < 20) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 4) << "the script goes on 4 frames after the command";
    EXPECT_EQ(*open, 1) << "44 opened the box again";
    RunUntilFree(200);
    EXPECT_EQ(Var(0x4001), 1);
}

} // namespace

namespace {

// 94's list is read no further than the script file's end: a list cut
// short by the file's end plays what it has and ends.
TEST_F(SceneCommandsTest, AMovementListAtTheFilesEndStopsThere)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::ApplyMovement).Value(1).To("cut").Op(ScriptOp::WaitMovement);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    b.Label("cut").U16(MOVEMENT_ACTION_WALK_NORMAL_UP + 3).U16(1).U16(MOVEMENT_ACTION_WALK_NORMAL_UP + 3);
    Open(b.Build(), SceneTexts());
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    ScriptManager_Start(fieldSystem_, 100, Person(1));
    RunUntilFree(200);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Person(1)->x, 3) << "one step right, the half command dropped";
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
}

} // namespace
