// The surf crossings: the path's marks frame by frame for both parameter
// rows, the path's ends when a speed does not divide its distance or cannot
// reach it, the wobble's pulse, and the two commands played on a walk field
// in kind 9: their steps' frames, the camera cues, the rider's sway, the
// landing on the other layer's plane and the movement actions after it.
#include "game/field_events/torn_world/torn_world_events.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/alt_water_mount.h"
#include "support/assert_counter.h"
#include "support/temp_dir.h"
#include "support/torn_chain_field.h"
#include "support/torn_world_steps.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

constexpr s32 kOne = 4096;
constexpr s32 kUnit = kOne;

struct MarkFrames {
    int switchFrame; // last first-half frame
    int oneTileFrame;
    int endFrame;
};

// Plays the path as a command does: half speed for the first frames, then
// full speed; the frames of its marks.
MarkFrames PlayPath(const TornWorldJumpParams &params, int halfSpeedFrames, TornWorldJumpMotion *motion)
{
    const FixedVec3 start { 5 * kOne, 7 * kOne, 9 * kOne };
    TornWorld_InitJumpMotion(motion, &params, &start);
    for (s32 &v : motion->velocity) {
        v = halfSpeedFrames > 0 ? v / 2 : v;
    }
    MarkFrames marks { -1, -1, -1 };
    int twos = 0;
    for (int frame = 1; frame <= 2000 && marks.endFrame < 0; ++frame) {
        const u32 result = TornWorld_StepJumpMotion(nullptr, motion);
        if (frame == halfSpeedFrames) {
            for (s32 &v : motion->velocity) {
                v *= 2;
            }
        }
        if (result == TORN_WORLD_JUMP_FIRST_HALF) {
            marks.switchFrame = frame;
        } else if (result == TORN_WORLD_JUMP_ONE_TILE_LEFT) {
            marks.oneTileFrame = frame;
            ++twos;
        } else if (result == TORN_WORLD_JUMP_ARRIVED) {
            marks.endFrame = frame;
        }
    }
    EXPECT_LE(twos, 1);
    return marks;
}

// The drop: 0.5 units a frame for 32 frames, then 1: the switch point (-336)
// after 352 frames, one tile left (-648) after 664, the end (-664) after
// 680. The rise: 4 units for 4 frames, then 8: 320 after 42, 648 after 83,
// 664 after 85.
TEST(TornWorldJumpMotion, TheMarksOfBothCrossingsFallOnTheirFrames)
{
    struct Case {
        const TornWorldJumpParams &params;
        int halfSpeedFrames;
        MarkFrames want;
        s32 end;
    };
    const Case cases[] = {
        { kTornWorldSurfDropParams, 32, { 352, 664, 680 }, -664 * kUnit },
        { kTornWorldSurfRiseParams, 4, { 42, 83, 85 }, 664 * kUnit },
    };
    for (const Case &c : cases) {
        TornWorldJumpMotion motion;
        const MarkFrames marks = PlayPath(c.params, c.halfSpeedFrames, &motion);
        EXPECT_EQ(marks.switchFrame, c.want.switchFrame) << c.end;
        EXPECT_EQ(marks.oneTileFrame, c.want.oneTileFrame) << c.end;
        EXPECT_EQ(marks.endFrame, c.want.endFrame) << c.end;
        EXPECT_EQ(motion.progress[1], c.end);
        EXPECT_EQ(motion.position[1], 7 * kOne + c.end);
        EXPECT_EQ(motion.position[0], 5 * kOne);
        EXPECT_NE(motion.flags & TORN_WORLD_JUMP_SECOND_HALF, 0);
        // Once there it stays there.
        EXPECT_EQ(TornWorld_StepJumpMotion(nullptr, &motion), TORN_WORLD_JUMP_ARRIVED);
        EXPECT_EQ(motion.progress[1], c.end);
    }
}

// Each axis stops when it reaches or passes its end: a speed that does not
// divide the distance stops on the end, an axis that cannot get there (no
// speed, or speed away from it) does not hold the others, and a switch point
// past the end is taken there.
TEST(TornWorldJumpMotion, APathEndsOnItsEndWhateverItsSpeeds)
{
    struct Case {
        const char *what;
        TornWorldJumpParams params;
        MarkFrames want;
    };
    const Case cases[] = {
        { "speed not dividing", { 1, 1, {}, { 0, -40, 0 }, { 0, -1, 0 }, { 0, -3 * kOne, 0 } },
            { 6, 8, 14 } },
        { "x without speed", { 1, 1, {}, { 10, -40, 0 }, { 0, -1, 0 }, { 0, -4 * kOne, 0 } }, { 4, 6, 10 } },
        { "y away from its end", { 1, 1, {}, { 0, -40, 0 }, { 0, -1, 0 }, { 0, 4 * kOne, 0 } }, { 1, -1, 2 } },
        { "switch past the end", { 1, 1, {}, { 0, -40, 0 }, { 0, -9, 0 }, { 0, -4 * kOne, 0 } }, { 10, -1, 11 } },
    };
    for (const Case &c : cases) {
        TornWorldJumpMotion motion;
        const MarkFrames marks = PlayPath(c.params, 0, &motion);
        EXPECT_EQ(marks.switchFrame, c.want.switchFrame) << c.what;
        EXPECT_EQ(marks.oneTileFrame, c.want.oneTileFrame) << c.what;
        EXPECT_EQ(marks.endFrame, c.want.endFrame) << c.what;
        if (c.params.velocity[1] < 0) {
            EXPECT_EQ(motion.progress[1], -40 * kUnit) << c.what;
        }
        EXPECT_EQ(motion.progress[0], 0) << c.what;
    }
}

TEST(TornWorldJumpMotion, ThePulseSwingsBetweenOneAndItsMaximum)
{
    TornWorldJumpMotion motion;
    const FixedVec3 start {};
    TornWorld_InitJumpMotion(&motion, &kTornWorldSurfDropParams, &start);
    TornWorld_StartJumpPulse(&motion, 0, kOne / 4, 4 * kOne);
    EXPECT_EQ(motion.wobble[0], kOne);
    std::vector<s32> values;
    for (int i = 0; i < 26; ++i) {
        TornWorld_StepJumpMotion(nullptr, &motion);
        values.push_back(motion.wobble[0]);
    }
    EXPECT_EQ(values[0], kOne + kOne / 4);
    EXPECT_EQ(values[11], 4 * kOne);
    EXPECT_EQ(values[12], 4 * kOne - kOne / 4);
    EXPECT_EQ(values[23], kOne);
    EXPECT_EQ(values[24], kOne + kOne / 4);
    EXPECT_EQ(motion.wobble[1], 0);

    test::AssertCounter asserts;
    TornWorldJumpMotion other;
    TornWorld_InitJumpMotion(&other, &kTornWorldSurfDropParams, &start);
    TornWorld_StartJumpPulse(&other, 3, kOne, 4 * kOne);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(other.flags & TORN_WORLD_JUMP_PULSING, 0);
}

TEST(TornWorldSurfLists, EachBuiltInListIsItsOneCommandThenTheEnd)
{
    EXPECT_EQ(kTornWorldSurfDropList[0].kind, TORN_WORLD_CMD_SURF_DROP);
    EXPECT_EQ(kTornWorldSurfDropList[0].args, &kTornWorldSurfDropParams);
    EXPECT_EQ(kTornWorldSurfDropList[1].kind, TORN_WORLD_CMD_END);
    EXPECT_EQ(kTornWorldSurfRiseList[0].kind, TORN_WORLD_CMD_SURF_RISE);
    EXPECT_EQ(kTornWorldSurfRiseList[0].args, &kTornWorldSurfRiseParams);
    EXPECT_EQ(kTornWorldSurfRiseList[1].kind, TORN_WORLD_CMD_END);
}

class TornWorldSurfTest : public testing::Test {
protected:
    test::TempDir dir;
    test::TornLayerField walk;
    TornWorldSystem *system = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(walk.Open());
        system = walk.system;
    }
    void TearDown() override { walk.Close(); }

    // What one crossing did, frame by frame (frame n: after the command's
    // n-th frame, before the field's).
    struct Crossing {
        std::map<u16, int> stepEntered; // step -> the frame that set it
        std::map<int, s32> sway;        // the player's extra offset x less the mount's offset x
        std::map<int, s32> riderZ;
        std::map<int, TornWorldCamera> camera;
        std::map<int, s32> facing;
        std::vector<u32> actions;
        s32 arrivalY = 0; // the player's position y and tile y in the frame of the arrival
        s32 arrivalTileY = 0;
        int frames = 0;
    };

    Crossing Play(const TornWorldEventSteps &steps, const TornWorldJumpParams &params, PoolObject *mount)
    {
        Crossing crossing;
        test::TornCommand command { steps, &params };
        MapObject *player = walk.Player();
        u16 last = 0;
        u32 lastAction = MOVEMENT_ACTION_NONE;
        command.afterFrame = [&] {
            const int n = command.frames;
            if (command.step != last) {
                crossing.stepEntered[command.step] = n;
                last = command.step;
                if (last == 4) {
                    crossing.arrivalY = player->position.y;
                    crossing.arrivalTileY = player->y;
                    lastAction = player->movementAction;
                }
            }
            if (const FixedVec3 *offset = AltWaterMount_GetCustomOffset(mount)) {
                crossing.sway[n] = player->movementOffset.x - offset->x;
                crossing.riderZ[n] = AltWaterMount_GetCustomCentre(mount)->z;
            }
            crossing.camera[n] = system->camera;
            crossing.facing[n] = player->facingDirection;
            if (command.step == 4 && player->movementAction != lastAction) {
                crossing.actions.push_back(player->movementAction);
                lastAction = player->movementAction;
            }
        };
        walk.Play(command, 1200);
        crossing.frames = command.frames;
        EXPECT_TRUE(command.done);
        EXPECT_FALSE(FieldSystem_HasTask(walk.field));
        return crossing;
    }

    u32 PlatformsOf(u32 mapId)
    {
        u32 count = 0;
        for (const TornWorldPlatform &platform : system->platforms) {
            count += platform.inUse && platform.mapId == mapId ? 1 : 0;
        }
        return count;
    }
};

// Command frame n steps the path for the (n-1)th time: half speed over path
// frames 1-32, the one-tile mark at 664 and the end at 680; the camera's
// first cue at 20 tiles down (path frame 336), the second at 36 (592); the
// player faces up 32 frames into the first cue and left again at the second.
TEST_F(TornWorldSurfTest, TheDropRunsItsStepsOnTheFramesOfItsPath)
{
    MapObject *player = walk.Player();
    PoolObject *mount = walk.Mount(5);
    ASSERT_NE(mount, nullptr);
    const s32 startY = player->position.y;
    const s32 startTileY = player->y;
    const Crossing c = Play(kTornWorldSurfDropSteps, kTornWorldSurfDropParams, mount);
    EXPECT_EQ(c.stepEntered.at(1), 1);
    EXPECT_EQ(c.stepEntered.at(2), 1 + 32);
    EXPECT_EQ(c.stepEntered.at(3), 1 + 664);
    EXPECT_EQ(c.stepEntered.at(4), 1 + 680);
    EXPECT_EQ(c.arrivalY, startY - 664 * kUnit);
    EXPECT_EQ(c.arrivalTileY, startTileY - 84);

    EXPECT_EQ(c.camera.at(1 + 335).moving, 0u);
    EXPECT_EQ(c.camera.at(1 + 336).moving, 1u);
    EXPECT_EQ(c.camera.at(1 + 336).targets[0], static_cast<s16>(245 * 256));
    EXPECT_EQ(c.camera.at(1 + 336).targets[1], static_cast<s16>(239 * 256));
    EXPECT_EQ(c.camera.at(1 + 336).framesLeft, 72);
    EXPECT_EQ(c.camera.at(1 + 592).targets[0], 0);
    EXPECT_EQ(c.camera.at(1 + 592).framesLeft, 32);
    EXPECT_EQ(c.facing.at(1), 2);
    EXPECT_EQ(c.facing.at(1 + 367), 2);
    EXPECT_EQ(c.facing.at(1 + 368), 0);
    EXPECT_EQ(c.facing.at(1 + 592), 2);

    // Actions 10 then 6, the last one ended so the player's own movement
    // takes over.
    EXPECT_EQ(c.actions, (std::vector<u32> { 10, 6 }));
    EXPECT_FALSE(MapObject_HasStatus(player, MAP_OBJECT_ACTION_ACTIVE));
}

// The sway and the rider offset: over the 70 frames from the first cue
// they fall by 234 and 936 a frame, over the 30 from the second they come
// back by 546 and 819; the sway is the extra offset beyond the mount's.
TEST_F(TornWorldSurfTest, TheDropsRiderSinksAndSwaysBetweenTheTwoCues)
{
    PoolObject *mount = walk.Mount(5);
    ASSERT_NE(mount, nullptr);
    const Crossing c = Play(kTornWorldSurfDropSteps, kTornWorldSurfDropParams, mount);
    const int first = 1 + 336;
    const int second = 1 + 592;
    EXPECT_EQ(c.riderZ.at(33), 10 * kOne);
    // The extra offset takes the sway before the frame's advance.
    EXPECT_EQ(c.sway.at(first), 0);
    EXPECT_EQ(c.riderZ.at(first), 10 * kOne - 936);
    EXPECT_EQ(c.sway.at(first + 1), -234);
    EXPECT_EQ(c.sway.at(first + 70), -234 * 70);
    EXPECT_EQ(c.sway.at(first + 120), -234 * 70);
    EXPECT_EQ(c.riderZ.at(first + 69), 10 * kOne - 936 * 70);
    EXPECT_EQ(c.riderZ.at(first + 120), 10 * kOne - 936 * 70);
    EXPECT_EQ(c.sway.at(second), -234 * 70);
    EXPECT_EQ(c.sway.at(second + 1), -234 * 70 + 546);
    EXPECT_EQ(c.sway.at(second + 30), -234 * 70 + 546 * 30);
    EXPECT_EQ(c.sway.at(second + 40), 0);
    EXPECT_EQ(c.riderZ.at(second + 29), 10 * kOne - 936 * 70 + 819 * 30);
    EXPECT_EQ(c.riderZ.at(second + 40), 10 * kOne - 936 * 70 + 819 * 30);
}

// The landing: the tile 42 down, standing, facing and moving left; the
// lower floor's plane selected, avatar plane 1 with the height following
// the terrain; the mount back to its own ways; event-object flag 7 and
// platform 0 of map 579 made once, however often the drop runs.
TEST_F(TornWorldSurfTest, AfterTheDropThePlayerStandsOnTheLowerFloorAndThePlatformIsMadeOnce)
{
    MapObject *player = walk.Player();
    PoolObject *mount = walk.Mount(5);
    ASSERT_NE(mount, nullptr);
    ASSERT_EQ(system->currentPlane, 0);
    TornWorld_ClearEventObjectFlag(system, 7);
    ASSERT_EQ(PlatformsOf(579), 0u);
    test::TornCommand command { kTornWorldSurfDropSteps, &kTornWorldSurfDropParams };
    bool checked = false;
    command.afterFrame = [&] {
        if (command.step != 4 || checked) {
            return;
        }
        checked = true;
        EXPECT_EQ(player->previousY, player->y);
        EXPECT_EQ(player->previousX, player->x);
        EXPECT_EQ(player->facingDirection, 2);
        EXPECT_EQ(player->movementDirection, 2);
        EXPECT_EQ(player->movementOffset.x, 0);
        EXPECT_EQ(player->spriteOffset.y, 0);
        EXPECT_EQ(system->currentPlane, 1);
        EXPECT_EQ(PlayerAvatar_GetOrientation(walk.Avatar()), 1u);
        EXPECT_FALSE(MapObject_HasStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT));
        EXPECT_EQ(AltWaterMount_GetFlags(mount) & 0x74, 0u);
        EXPECT_EQ(AltWaterMount_GetCustomCentre(mount)->z, 0);
        EXPECT_EQ(AltWaterMount_GetRotation(mount)[1], 270); // left, plane 1
        EXPECT_EQ(TornWorld_CheckEventObjectFlag(system, 7), 1u);
        EXPECT_EQ(PlatformsOf(579), 1u);
    };
    walk.Play(command, 1000);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(command.done);

    test::TornCommand again { kTornWorldSurfDropSteps, &kTornWorldSurfDropParams };
    walk.Play(again, 1000);
    EXPECT_TRUE(again.done);
    EXPECT_EQ(PlatformsOf(579), 1u);
    EXPECT_EQ(TornWorld_CheckEventObjectFlag(system, 7), 1u);
}

// Without the mount under the player the mount's steps are skipped and the
// crossing keeps its frames and its landing.
TEST_F(TornWorldSurfTest, ADropWithoutTheMountKeepsItsFramesAndLanding)
{
    ASSERT_EQ(PlayerAvatar_GetSurfBlob(walk.Avatar()), nullptr);
    const s32 startTileY = walk.Player()->y;
    const Crossing c = Play(kTornWorldSurfDropSteps, kTornWorldSurfDropParams, nullptr);
    EXPECT_EQ(c.stepEntered.at(3), 1 + 664);
    EXPECT_EQ(c.stepEntered.at(4), 1 + 680);
    EXPECT_EQ(c.arrivalTileY, startTileY - 84);
    EXPECT_EQ(system->currentPlane, 1);
}

// The rise: 4 frames at half speed, one tile left after 83, the end after
// 85; the cue at 20 tiles up (path frame 42); landing 42 tiles up on the
// ceiling, avatar plane 5 with the height fixed; actions 151, 147, 115.
TEST_F(TornWorldSurfTest, TheRiseCarriesThePlayerUpOntoTheCeiling)
{
    MapObject *player = walk.Player();
    PoolObject *mount = walk.Mount(1);
    ASSERT_NE(mount, nullptr);
    const s32 startY = player->position.y;
    const s32 startTileY = player->y;
    const Crossing c = Play(kTornWorldSurfRiseSteps, kTornWorldSurfRiseParams, mount);
    EXPECT_EQ(c.stepEntered.at(1), 1);
    EXPECT_EQ(c.stepEntered.at(2), 1 + 4);
    EXPECT_EQ(c.stepEntered.at(3), 1 + 83);
    EXPECT_EQ(c.stepEntered.at(4), 1 + 85);
    EXPECT_EQ(c.arrivalY, startY + 664 * kUnit);
    EXPECT_EQ(c.camera.at(1 + 41).moving, 0u);
    EXPECT_EQ(c.camera.at(1 + 42).moving, 1u);
    EXPECT_EQ(c.camera.at(1 + 42).targets[0], static_cast<s16>(55 * 256));
    EXPECT_EQ(c.camera.at(1 + 42).targets[1], static_cast<s16>(240 * 256));
    EXPECT_EQ(c.camera.at(1 + 42).framesLeft, 16);
    // The rider offset climbs from -7.0 by 4352 a frame from the cue on
    // while it is not above 0x9FFF: 16 frames, to 10.0.
    EXPECT_EQ(c.riderZ.at(1 + 41), -7 * kOne);
    EXPECT_EQ(c.riderZ.at(1 + 42), -7 * kOne + 4352);
    EXPECT_EQ(c.riderZ.at(1 + 82), -7 * kOne + 4352 * 16);
    EXPECT_EQ(c.facing.at(1), 3);

    EXPECT_EQ(c.arrivalTileY, startTileY + 84);
    EXPECT_EQ(system->currentPlane, 2);
    EXPECT_EQ(PlayerAvatar_GetOrientation(walk.Avatar()), 5u);
    EXPECT_TRUE(MapObject_HasStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT));
    EXPECT_EQ(AltWaterMount_GetFlags(mount) & 0x74, 0u);
    EXPECT_EQ(c.actions, (std::vector<u32> { 151, 147, 115 }));
    // The rise makes no platform.
    EXPECT_EQ(PlatformsOf(579), 0u);
}

// The built-in lists through the mode's runner: each plays its one command
// in the event task, lands as above and leaves the runner idle.
TEST_F(TornWorldSurfTest, TheBuiltInListsPlayThroughTheRunner)
{
    struct Case {
        const TornWorldEventCommand *list;
        u32 mountPlane;
        s32 plane;
        u32 avatarPlane;
        s32 actionFrames; // at least
    };
    const Case cases[] = {
        { kTornWorldSurfDropList, 5, 1, 1, 1 + 680 },
        { kTornWorldSurfRiseList, 1, 2, 5, 1 + 85 },
    };
    for (const Case &c : cases) {
        PlayerAvatar_SetSurfBlob(walk.Avatar(), nullptr);
        walk.Mount(c.mountPlane);
        TornWorld_SelectPlane(system, 0);
        int arrival = 0;
        const int frames = walk.RunList(c.list, 1500, [&](int n) {
            if (arrival == 0 && system->currentPlane == c.plane) {
                arrival = n;
            }
        });
        EXPECT_FALSE(FieldSystem_HasTask(walk.field)) << c.plane;
        EXPECT_EQ(system->eventRunner.active, 0u);
        EXPECT_EQ(arrival, c.actionFrames) << c.plane;
        EXPECT_GT(frames, arrival) << c.plane;
        EXPECT_EQ(PlayerAvatar_GetOrientation(walk.Avatar()), c.avatarPlane);
        EXPECT_FALSE(MapObject_HasStatus(walk.Player(), MAP_OBJECT_ACTION_ACTIVE));
    }
}

// On the chain of layers the switch point starts the transition toward the
// other layer in its own frame, and the player ends on the other map: the
// drop from 577 goes to the next layer (579), the rise from 579 back to the
// previous one (577). (Map 415 above has no neighbours: its transitions are
// refused and the crossings land all the same.)
TEST(TornWorldSurfChain, TheSwitchPointStartsTheTransitionTowardTheOtherLayer)
{
    test::TempDir dir;
    test::TornChainField walk;
    ASSERT_TRUE(walk.StartChain());
    walk.RunUntilOpen(60);
    test::WriteTornChainArchives({ { 576 }, { 577 }, { 579 }, { 580 } });
    struct Case {
        u32 from;
        const TornWorldEventSteps &steps;
        const TornWorldJumpParams &params;
        int switchFrame;
        u32 to;
    };
    const Case cases[] = {
        { 577, kTornWorldSurfDropSteps, kTornWorldSurfDropParams, 1 + 352, 579 },
        { 579, kTornWorldSurfRiseSteps, kTornWorldSurfRiseParams, 1 + 42, 577 },
    };
    for (const Case &c : cases) {
        TornWorldSystem *system = walk.OpenOn(c.from);
        ASSERT_NE(system, nullptr) << c.from;
        test::TornCommand command { c.steps, &c.params };
        int started = 0;
        command.afterFrame = [&] {
            if (started == 0 && TornWorld_IsLayerTransitionRunning(system)) {
                started = command.frames;
            }
        };
        command.Start(walk.field, system);
        for (int i = 0; i < 900 && !command.done; ++i) {
            walk.Frame();
        }
        walk.RunTransition(system);
        EXPECT_TRUE(command.done) << c.from;
        EXPECT_EQ(started, c.switchFrame) << c.from;
        EXPECT_EQ(TornWorld_GetMapId(system), c.to) << c.from;
        for (int i = 0; i < 4 && FieldSystem_HasTask(walk.field); ++i) {
            walk.Frame();
        }
    }
    walk.Close();
}

} // namespace
