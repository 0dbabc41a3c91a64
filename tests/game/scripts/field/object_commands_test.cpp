// People and the camera in a scene: the camera object that the camera and
// the land loader follow, objects removed and added again, the lock that
// lets a stepping player finish, the limits of 94 and the rematch
// commands.
#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/land_data.h"
#include "game/field/map/map_events.h"
#include "game/field/objects/movement_action.h"
#include "game/field_events/battles/rematch.h"
#include "game/graphics/scene3d/camera.h"
#include "game/scripts/engine/script_commands.h"
#include "game/system/records/misc_data.h"
#include "support/assert_counter.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kDone = 0x4001;
constexpr u16 kCameraId = 241;

class ObjectCommandsTest : public test::SceneField {
protected:
    template <typename T> T *RunField(u32 id)
    {
        return ScriptManager_GetCurrent(fieldSystem_) != nullptr
            ? static_cast<T *>(ScriptManager_GetField(fieldSystem_, id))
            : nullptr;
    }
    bool FramesUntil(u16 var, int limit)
    {
        for (int i = 0; i < limit && Var(var) == 0; ++i) {
            Frame();
        }
        return Var(var) != 0;
    }
};

// 102 puts a camera object on (3, 3) that 94 moves as object 241; camera
// and land loader follow it until 103 gives them back to the player.
TEST_F(ObjectCommandsTest, TheCameraObjectIsMovedAs241AndFollowedUntilRemoved)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::AddCameraObject).Value(3).Value(3);
    b.Op(ScriptOp::ApplyMovement).Value(kCameraId).To("walk").Op(ScriptOp::WaitMovement);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::WaitButton);
    b.Op(ScriptOp::RemoveCameraObject).Op(ScriptOp::End);
    b.Label("walk").U16(MOVEMENT_ACTION_WALK_NORMAL_UP + 3).U16(2).U16(254).U16(0);
    Open(b.Build(), test::SceneTexts());
    ASSERT_NE(fieldSystem_->camera, nullptr);
    ASSERT_NE(fieldSystem_->landDataLoader, nullptr);
    const FixedVec3 *playerPosition = PlayerAvatar_GetPositionRef(FieldSystem_GetPlayerAvatar(fieldSystem_));
    const u32 objects = MapObjectManager_GetCount(Objects());
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    ASSERT_TRUE(FramesUntil(kDone, 120));
    MapObject **slot = RunField<MapObject *>(SCRIPT_FIELD_CAMERA_OBJECT);
    ASSERT_NE(slot, nullptr);
    MapObject *camera = *slot;
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->x, 5) << "walked two tiles right from (3, 3)";
    EXPECT_EQ(camera->z, 3);
    EXPECT_EQ(camera->graphicsId, MAP_OBJECT_GRAPHICS_INVISIBLE);
    EXPECT_TRUE(MapObject_HasStatus(camera, MAP_OBJECT_HIDDEN));
    EXPECT_EQ(MapObjectManager_GetCount(Objects()), objects + 1);
    EXPECT_EQ(fieldSystem_->camera->followed, &camera->position);
    EXPECT_EQ(fieldSystem_->landDataLoader->tracked, &camera->position);
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(MapObjectManager_GetCount(Objects()), objects) << "the camera object is gone";
    EXPECT_EQ(fieldSystem_->camera->followed, playerPosition);
    EXPECT_EQ(fieldSystem_->landDataLoader->tracked, playerPosition);
}

TEST_F(ObjectCommandsTest, TheCameraObjectOnlyFormsLeaveCameraAndLoaderAlone)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::AddCameraObjectOnly).Value(4).Value(4).Op(ScriptOp::SetVar).Var(kDone).U16(1);
    b.Op(ScriptOp::WaitButton).Op(ScriptOp::RemoveCameraObjectOnly).Op(ScriptOp::End);
    Open(b.Build(), test::SceneTexts());
    const FixedVec3 *followed = fieldSystem_->camera->followed;
    const FixedVec3 *tracked = fieldSystem_->landDataLoader->tracked;
    const u32 objects = MapObjectManager_GetCount(Objects());
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    ASSERT_TRUE(FramesUntil(kDone, 10));
    EXPECT_EQ(MapObjectManager_GetCount(Objects()), objects + 1);
    EXPECT_EQ(fieldSystem_->camera->followed, followed);
    EXPECT_EQ(fieldSystem_->landDataLoader->tracked, tracked);
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    EXPECT_EQ(MapObjectManager_GetCount(Objects()), objects);
}

// A second camera object replaces the first rather than leaving it on the
// map with nothing naming it.
TEST_F(ObjectCommandsTest, ASecondCameraObjectReplacesTheFirst)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::AddCameraObjectOnly).Value(4).Value(4).Op(ScriptOp::AddCameraObject).Value(6).Value(2);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::RemoveCameraObject);
    b.Op(ScriptOp::End);
    Open(b.Build(), test::SceneTexts());
    const u32 objects = MapObjectManager_GetCount(Objects());
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    ASSERT_TRUE(FramesUntil(kDone, 10));
    EXPECT_EQ(MapObjectManager_GetCount(Objects()), objects + 1);
    MapObject *camera = *RunField<MapObject *>(SCRIPT_FIELD_CAMERA_OBJECT);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->x, 6);
    EXPECT_EQ(camera->z, 2);
    EXPECT_EQ(fieldSystem_->camera->followed, &camera->position);
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    EXPECT_EQ(MapObjectManager_GetCount(Objects()), objects);
}

// 101 sets the person's event flag as it deletes it, so 100 cannot make it
// again until the flag is cleared; a movement still playing on it ends.
TEST_F(ObjectCommandsTest, ARemovedPersonComesBackOnlyOnceItsFlagIsClear)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::ApplyMovement).Value(2).To("walk");
    b.Op(ScriptOp::RemoveObject).Value(2).Op(ScriptOp::WaitMovement);
    b.Op(ScriptOp::AddObject).Value(2).Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::WaitButton);
    b.Op(ScriptOp::AddObject).Value(2).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    b.Label("walk").U16(MOVEMENT_ACTION_WALK_NORMAL_UP + 1).U16(4).U16(254).U16(0);
    Open(b.Build(), test::SceneTexts());
    ASSERT_NE(Person(2), nullptr);
    // Home's people have no flag of their own: person 2's event gets one.
    const u16 flag = 700;
    ASSERT_EQ(fieldSystem_->mapEvents->objectEvents[1].localId, 2);
    fieldSystem_->mapEvents->objectEvents[1].flag = flag;
    Person(2)->flag = flag;
    ASSERT_FALSE(VarsFlags_CheckFlag(vars_, flag));
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    test::AssertCounter asserts;
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    ASSERT_TRUE(FramesUntil(kDone, 20)) << "95 did not wait for the removed person's walk";
    EXPECT_EQ(Person(2), nullptr);
    EXPECT_TRUE(VarsFlags_CheckFlag(vars_, flag));
    EXPECT_EQ(asserts.count(), 1) << "100 with the flag set is reported";
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks) << "the walk and its watcher were freed";
    VarsFlags_ClearFlag(vars_, flag);
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    ASSERT_NE(Person(2), nullptr);
    EXPECT_EQ(Person(2)->x, 5);
    EXPECT_EQ(Person(2)->z, 5);
}

// 96 with a target while the player is mid-step: the player finishes its
// step and stops; the wait ends once it has.
TEST_F(ObjectCommandsTest, TheLockLetsAPlayerMidStepFinishThenWaitsNoLonger)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::WaitButton);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    Open(b.Build(), test::SceneTexts());
    MapObject *player = Player();
    MapObject_SetTilePositionAndDirection(player, player->x, player->y, player->z, 1);
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    const s32 z = player->z;
    int frames = 0;
    while (MapObject_IsMovementActionDone(player) && frames < 20) {
        Frame({ SIM_BUTTON_DOWN });
        ++frames;
    }
    ASSERT_FALSE(MapObject_IsMovementActionDone(player)) << "the player is mid-step";
    ScriptManager_Start(fieldSystem_, 100, Person(2));
    int stoppedAt = -1;
    int pausedAt = -1;
    int doneAt = -1;
    for (int i = 0; i < 40 && Var(kDone) == 0; ++i) {
        Frame();
        if (stoppedAt < 0 && MapObject_IsMovementActionDone(player)) {
            stoppedAt = i;
        }
        if (pausedAt < 0 && MapObject_HasStatus(player, MAP_OBJECT_MOVEMENT_PAUSED)) {
            pausedAt = i;
        }
        if (Var(kDone) != 0) {
            doneAt = i;
        }
    }
    ASSERT_GT(stoppedAt, 0) << "the step went on under the lock";
    // The wait's check in the next frame finds the step done, pauses the
    // player and ends; the script goes on in the frame after.
    EXPECT_EQ(pausedAt, stoppedAt + 1);
    EXPECT_EQ(doneAt, pausedAt + 1);
    EXPECT_TRUE(MapObject_HasStatus(player, MAP_OBJECT_MOVEMENT_PAUSED));
    EXPECT_EQ(player->z, z + 1) << "one whole step";
    for (int i = 0; i < 10; ++i) {
        Frame({ SIM_BUTTON_DOWN });
    }
    EXPECT_EQ(player->z, z + 1) << "locked";
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    EXPECT_FALSE(MapObject_HasStatus(player, MAP_OBJECT_MOVEMENT_PAUSED));
}

// A 256th movement, or one whose watcher finds no room, starts nothing:
// the person stays, nothing is left allocated and the count is unchanged.
enum class Refusal { CountFull, NoRoom };

class RefusedMovementTest : public ObjectCommandsTest, public testing::WithParamInterface<Refusal> {};

TEST_P(RefusedMovementTest, AMovementThatCannotBeWatchedStartsNothing)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::ApplyMovement).Value(1).To("walk");
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::ReleaseAll);
    b.Op(ScriptOp::End);
    b.Label("walk").U16(MOVEMENT_ACTION_WALK_NORMAL_UP + 3).U16(2).U16(254).U16(0);
    Open(b.Build(), test::SceneTexts());
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    test::AssertCounter asserts;
    ScriptManager_Start(fieldSystem_, 100, Person(1));
    Frame(); // the lock yields
    u8 *count = RunField<u8>(SCRIPT_FIELD_MOVEMENT_COUNT);
    ASSERT_NE(count, nullptr);
    std::vector<void *> filler;
    if (GetParam() == Refusal::CountFull) {
        *count = 255;
    } else {
        for (u32 size = 1u << 20; size >= 4;) {
            void *block = Heap_AllocFromHead(HEAP_ID_FIELD_MAP, size);
            if (block != nullptr) {
                filler.push_back(block);
            } else {
                size /= 2;
            }
        }
    }
    const u32 before = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    const u8 countBefore = *count;
    Frame();
    ASSERT_EQ(Var(kDone), 1);
    EXPECT_EQ(*count, countBefore) << "nothing counted";
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), before) << "nothing left allocated";
    for (void *block : filler) {
        Heap_Free(block);
    }
    *count = 0;
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    EXPECT_EQ(Person(1)->x, 2) << "the person did not walk";
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
}

INSTANTIATE_TEST_SUITE_P(Why, RefusedMovementTest, testing::Values(Refusal::CountFull, Refusal::NoRoom),
    [](const testing::TestParamInfo<Refusal> &info) {
        return std::string(info.param == Refusal::CountFull ? "TwoHundredFiftyFiveRunning" : "NoRoomForTheWatcher");
    });

// 107 offsets the player's sprite by whole units and moves the camera by
// the same vector.
TEST_F(ObjectCommandsTest, OffsetPlayerAndCameraMovesBothByTheVector)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::OffsetPlayerAndCamera).Value(2).Value(0xFFFF).Value(3).Op(ScriptOp::End);
    Open(b.Build(), test::SceneTexts());
    Camera *camera = fieldSystem_->camera;
    // Without following, the camera's own position shows the move.
    Camera_ClearTrackTarget(camera);
    const FixedVec3 position = camera->position;
    const FixedVec3 target = camera->target;
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    Frame();
    EXPECT_EQ(Player()->spriteOffset.x, 2 * 4096);
    EXPECT_EQ(Player()->spriteOffset.y, -4096);
    EXPECT_EQ(Player()->spriteOffset.z, 3 * 4096);
    EXPECT_EQ(camera->position.x, position.x + 2 * 4096);
    EXPECT_EQ(camera->position.y, position.y - 4096);
    EXPECT_EQ(camera->target.z, target.z + 3 * 4096);
}

// The rematch commands without a row for the trainer: 155 gives 0, 522 with
// an empty charge gives 1 and resumes, 523 turns the target's wish into a
// facing movement.
TEST_F(ObjectCommandsTest, RematchCommandsWithoutRowsAnswerZeroAndEndTheWish)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::GetRematchTrainer).Value(3).Var(0x4002);
    b.Op(ScriptOp::UseRematchDevice).Var(0x4003).Op(ScriptOp::ClearRematchWish);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::End);
    Open(b.Build(), test::SceneTexts());
    *VarsFlags_GetVarAddress(vars_, 0x4002) = 77;
    *VarsFlags_GetVarAddress(vars_, 0x4003) = 77;
    MapObject *person = Person(2);
    MapObject_SetMovementType(person, REMATCH_MOVEMENT_WISH);
    MapObject_SetDirection(person, 2);
    ScriptManager_Start(fieldSystem_, 100, person);
    RunUntilFree(10);
    EXPECT_EQ(Var(kDone), 1) << "the script resumed after the device";
    EXPECT_EQ(Var(0x4002), 0);
    EXPECT_EQ(Var(0x4003), 1) << "not charged";
    EXPECT_EQ(person->movementType, 16u) << "facing left";
}

// In the rotating-room gimmick (kind 2) the wish ends with the person's
// tile as its home, facing left and movement type 3.
TEST_F(ObjectCommandsTest, ClearingTheWishInTheRotatingRoomKeepsThePersonWhereItStands)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::ClearRematchWish).Op(ScriptOp::End);
    Open(b.Build(), test::SceneTexts());
    MapGimmickState_InitKind(SaveData_GetMapGimmickState(save_), 2);
    MapObject *person = Person(2);
    MapObject_SetMovementType(person, REMATCH_MOVEMENT_WISH);
    MapObject_SetTilePositionAndDirection(person, 6, person->y, 7, 1);
    ScriptManager_Start(fieldSystem_, 100, person);
    RunUntilFree(5);
    EXPECT_EQ(person->initialX, 6);
    EXPECT_EQ(person->initialZ, 7);
    EXPECT_EQ(person->facingDirection, 2);
    EXPECT_EQ(person->movementType, 3u);
}

// 692 is the lock with a target; without one it is reported and still
// pauses everyone.
TEST_F(ObjectCommandsTest, TheTargetLockPausesEveryoneAndWantsATarget)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAllWithTarget).Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::WaitButton);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    Open(b.Build(), test::SceneTexts());
    for (MapObject *target : { Person(2), static_cast<MapObject *>(nullptr) }) {
        test::AssertCounter asserts;
        ScriptManager_Start(fieldSystem_, 100, target);
        ASSERT_TRUE(FramesUntil(kDone, 5));
        EXPECT_EQ(asserts.count(), target == nullptr ? 1 : 0);
        EXPECT_TRUE(MapObject_HasStatus(Person(1), MAP_OBJECT_MOVEMENT_PAUSED));
        EXPECT_TRUE(MapObject_HasStatus(Person(2), MAP_OBJECT_MOVEMENT_PAUSED));
        EXPECT_TRUE(MapObject_HasStatus(Player(), MAP_OBJECT_MOVEMENT_PAUSED));
        Press(SIM_BUTTON_A);
        RunUntilFree(10);
        EXPECT_FALSE(MapObject_HasStatus(Person(1), MAP_OBJECT_MOVEMENT_PAUSED));
        *VarsFlags_GetVarAddress(vars_, kDone) = 0;
    }
}

// 110 gives the following partner (movement type 48) local id 254.
TEST_F(ObjectCommandsTest, RestartingThePartnerGivesItLocalId254)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::RestartPartner).Op(ScriptOp::End);
    Open(b.Build(), test::SceneTexts());
    MapObject *person = Person(2);
    MapObject_SetMovementType(person, 48);
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    RunUntilFree(5);
    EXPECT_EQ(person->localId, 254u);
}

} // namespace
