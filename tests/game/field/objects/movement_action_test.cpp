/*
 * Runs movement actions on one map object and compares each frame with a separately written model
 * of what should happen. ExpectFor turns an action id into an Expect, and Check starts that
 * action, steps the task list and compares position, tile, animation, height offset, sounds and
 * the done mark. Further tests cover the speed fix switches, status bits, emotes, direction rows,
 * refused ids and the difference between actions started from outside and by a behaviour. Tests
 * share the fixture's single object, so Reset has to put it back before each new action, and an
 * action must have finished before it can be ended.
 */
#include "game/field/objects/movement_action.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/system/frame/game_port.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/object_ground.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The unit of the height curves and step tables. Sixteen of them make one tile side of 0x10000.
constexpr s32 kOne = 0x1000;
constexpr s32 kStartX = 10;
constexpr s32 kStartZ = 10;
// Reset writes this code into the object. It differs from every animation code expected below, so
// finding it again proves that an action left the animation alone.
constexpr u32 kUntouchedAnimation = 77;
// Named constants, not literals, because the switches are registered by address. They outlive
// every test, which a temporary would not.
constexpr s32 kOn = 1;
constexpr s32 kOff = 0;

// Jump heights in units of kOne, indexed by progress divided by 256. Progress is capped at 3840,
// which is index 15, the last entry.
const s32 kCurve0[16] = { 4, 6, 8, 10, 11, 12, 12, 12, 11, 10, 9, 8, 6, 4, 0, 0 };
// The lower curve of the wall jumps 133 to 144, with a peak of 6 instead of 12.
const s32 kCurve1[16] = { 0, 2, 3, 4, 5, 6, 6, 6, 5, 5, 4, 3, 2, 0, 0, 0 };

// Direction 0 is toward negative z, 1 positive z, 2 negative x and 3 positive x. Along(2, 8192)
// gives { -8192, 0, 0 }.
FixedVec3 Along(s32 direction, s32 distance)
{
    switch (direction) {
    case 0:
        return { 0, 0, -distance };
    case 1:
        return { 0, 0, distance };
    case 2:
        return { -distance, 0, 0 };
    default:
        return { distance, 0, 0 };
    }
}

// A y tile is 0x8000 high, half the side of an x or z tile. The comparison lets a whole tile be
// checked at once.
struct Tile {
    s32 x, y, z;
    bool operator==(const Tile &other) const = default;
};

// What one action must do, frame by frame (frame 1 is the frame of its start).
struct Expect {
    // The last frame the action runs in. The default of 1 suits actions that finish in the frame
    // they start.
    u32 doneFrame = 1;
    std::vector<FixedVec3> moves; // position change per frame, none past the list
    std::vector<u32> tileFrames; // frames in which the tile changes
    Tile tileStep { 0, 0, 0 }; // the change of each tile step
    s32 animation = -1; // while it runs; -1 untouched
    bool standsAtEnd = true; // animation code 0 in the done frame
    std::vector<s32> offsets; // movement offset y per frame, none past the list
    // Read only when the done frame lies past the end of the offsets list.
    s32 finalOffset = 0;
    bool startSound = false;
    bool landingSound = false;
    // -1 here and in the next field means that the direction is not checked.
    s32 facing = -1;
    s32 movementDirection = -1;
};

// Four neighbouring ids, one for each direction 0 to 3, that share distance per frame, frame count
// and animation.
struct Family {
    u32 first;
    s32 distance;
    s32 frames;
    s32 animation;
};

void Walk(Expect &e, s32 direction, s32 distance, s32 frames, s32 animation, bool speedFix)
{
    // The speed fix doubles the frames and halves the distance, so the length stays one tile. For
    // id 12, 8 frames of 8192 become 16 of 4096, and both add up to 0x10000.
    if (speedFix) {
        frames *= 2;
        distance >>= 1;
    }
    e.doneFrame = static_cast<u32>(frames);
    e.moves.assign(static_cast<size_t>(frames), Along(direction, distance));
    // The tile changes in the first frame, before the position has crossed over to it.
    e.tileFrames = { 1 };
    const FixedVec3 unit = Along(direction, 1);
    e.tileStep = { unit.x, 0, unit.z };
    e.animation = animation;
    e.facing = e.movementDirection = direction;
}

void Jump(Expect &e, s32 direction, s32 distance, s32 frames, s32 animation, s32 curveStep, bool sound)
{
    e.doneFrame = static_cast<u32>(frames);
    e.animation = animation;
    e.startSound = sound;
    e.landingSound = true;
    e.facing = e.movementDirection = direction;
    // A jump in place has distance 0 and expects neither position nor tile changes.
    if (distance != 0) {
        e.moves.assign(static_cast<size_t>(frames), Along(direction, distance));
        const FixedVec3 unit = Along(direction, 1);
        e.tileStep = { unit.x, 0, unit.z };
        e.tileFrames = { 1 };
        s32 since = 0;
        for (s32 k = 1; k <= frames; k++) {
            // The check comes before the addition, so a new tile counts in the frame after a full
            // one was covered. With 8192 per frame, frame 8 reaches 0x10000 and the second tile
            // falls in frame 9. A jump that ends exactly there, such as id 52 with 8 frames, gets
            // no extra step.
            if (since > 0xFFFF) {
                since = 0;
                e.tileFrames.push_back(static_cast<u32>(k));
            }
            since += distance;
        }
    }
    for (s32 k = 1; k < frames; k++) {
        // With a curve step of 256, frame 1 reads entry 1, a height of 6. With 160 it still reads
        // entry 0, a height of 4.
        e.offsets.push_back(kCurve0[std::min(k * curveStep, 3840) >> 8] * kOne);
    }
    // The landing frame is back at height 0, whatever the curve holds there.
    e.offsets.push_back(0);
}

// Wall moves: axis, sign, facing, movement direction.
const s32 kWallMoves[12][4] = {
    { 1, 1, 2, 0 }, { 1, -1, 3, 1 }, { 2, 1, 1, 2 }, { 2, -1, 0, 3 }, { 1, 1, 3, 0 }, { 1, -1, 2, 1 },
    { 2, -1, 0, 2 }, { 2, 1, 1, 2 }, { 2, 1, 1, 0 }, { 2, -1, 0, 1 }, { 0, -1, 3, 2 }, { 0, 1, 2, 3 },
};
// The same four rows as the last four of kWallMoves, used by the wall walks that have only these
// directions.
const s32 kWallWalks[4][4] = { { 2, 1, 1, 0 }, { 2, -1, 0, 1 }, { 0, -1, 3, 2 }, { 0, 1, 2, 3 } };

// Axis 0 is x, 1 is y, and anything else is z.
FixedVec3 OnAxis(s32 axis, s32 value)
{
    return axis == 0 ? FixedVec3 { value, 0, 0 } : axis == 1 ? FixedVec3 { 0, value, 0 } : FixedVec3 { 0, 0, value };
}

Tile TileOnAxis(s32 axis, s32 sign)
{
    // Up or down, one tile length of 0x10000 is two y tiles of 0x8000, hence the factor 2.
    return axis == 0 ? Tile { sign, 0, 0 } : axis == 1 ? Tile { 0, 2 * sign, 0 } : Tile { 0, 0, sign };
}

// Takes one row of the wall tables. The facing and the movement direction come from separate
// columns because they differ on walls. There is no speed fix parameter, as these moves keep their
// timing with the switch on.
void WallMove(Expect &e, const s32 *row, s32 speed, s32 frames, s32 animation)
{
    e.doneFrame = static_cast<u32>(frames);
    e.moves.assign(static_cast<size_t>(frames), OnAxis(row[0], row[1] * speed));
    e.tileFrames = { 1 };
    e.tileStep = TileOnAxis(row[0], row[1]);
    e.animation = animation;
    e.facing = row[2];
    e.movementDirection = row[3];
}

// Looks the id up family by family and returns at the first match. Ids that match none fall
// through to the facing case at the end, so a new action needs its own branch above it. Only the
// walks use speedFix.
Expect ExpectFor(u32 id, bool speedFix)
{
    Expect e;
    // In each row distance times frames is 0x10000, one tile, for example 2048 times 32.
    const Family walks[] = { { 4, 2048, 32, 1 }, { 8, 4096, 16, 2 }, { 12, 8192, 8, 3 }, { 16, 0x4000, 4, 4 },
        { 20, 0x8000, 2, 5 }, { 84, 0x10000, 1, 0 }, { 88, 0x4000, 4, 9 } };
    for (const Family &f : walks) {
        if (id >= f.first && id < f.first + 4) {
            Walk(e, static_cast<s32>(id - f.first), f.distance, f.frames, f.animation, speedFix);
            return e;
        }
    }
    const Family inPlace[] = { { 24, 0, 32, 1 }, { 28, 0, 16, 2 }, { 32, 0, 8, 3 }, { 36, 0, 4, 4 }, { 40, 0, 2, 5 } };
    for (const Family &f : inPlace) {
        if (id >= f.first && id < f.first + 4) {
            // Walking in place needs one frame more than its count, unlike a real walk, which is
            // done in the frame of its last move. Id 32 ends in frame 9.
            e.doneFrame = static_cast<u32>(f.frames + 1);
            e.animation = f.animation;
            e.facing = static_cast<s32>(id - f.first);
            return e;
        }
    }
    struct JumpFamily {
        u32 first, count;
        s32 firstDirection, distance, frames, animation, curveStep;
        bool sound;
    };
    // The rows at 92 and 94 have just two ids each, for directions 2 and 3. Id 94 moves 0x4000 in
    // each of 12 frames, three tiles, with tile steps in frames 1, 5 and 9. The row at 117 makes
    // no start sound but does make the landing one.
    const JumpFamily jumps[] = { { 44, 4, 0, 0, 16, 2, 256, true }, { 48, 4, 0, 0, 8, 3, 512, true },
        { 52, 4, 0, 8192, 8, 3, 512, true }, { 56, 4, 0, 8192, 16, 3, 256, true },
        { 92, 2, 2, 4096, 16, 9, 240, true }, { 94, 2, 2, 0x4000, 12, 10, 320, true },
        { 117, 4, 0, 8192, 24, 3, 160, false } };
    for (const JumpFamily &f : jumps) {
        if (id >= f.first && id < f.first + f.count) {
            Jump(e, f.firstDirection + static_cast<s32>(id - f.first), f.distance, f.frames, f.animation, f.curveStep,
                f.sound);
            return e;
        }
    }
    const s32 delays[] = { 1, 2, 4, 8, 15, 16, 32 };
    if (id >= 60 && id <= 66) {
        // A delay also ends one frame after its count: id 63 waits 8 and is done in frame 9. It
        // must leave the animation as it was.
        e.doneFrame = static_cast<u32>(delays[id - 60] + 1);
        e.standsAtEnd = false;
        return e;
    }
    if (id == 67 || id == 68) {
        e.doneFrame = 20;
        e.animation = 0;
        for (s32 k = 1; k <= 20; k++) {
            // Id 67 climbs from 16 to 320 units. Id 68 starts at 304 and comes down to 0, although
            // Reset has put the offset at 0, so the action has to write the height itself and not
            // count down from the current one.
            e.offsets.push_back((id == 67 ? 16 * k : 320 - 16 * k) * kOne);
        }
        e.finalOffset = id == 67 ? 320 * kOne : 0;
        return e;
    }
    // Covers 69 to 74, which finish in their first frame and leave the animation code alone. Their
    // status bits have a test of their own.
    if (id >= 69 && id <= 75 + 0 && id != 75) {
        e.standsAtEnd = false;
        return e;
    }
    // The emotes make their icon in the first frame and find nothing left to wait for in the
    // second.
    if (id == 75 || id == 103 || id == 153) {
        e.doneFrame = 2;
        e.standsAtEnd = false;
        return e;
    }
    struct TableFamily {
        u32 first;
        std::vector<s32> steps;
        s32 animation;
    };
    // Uneven steps that still add up to one tile: 2+3+3+2+3+3 and 5+6+5 are both 16 units, and
    // 9472 plus six times 9344 is 65536.
    const TableFamily tables[] = { { 76, { 2 * kOne, 3 * kOne, 3 * kOne, 2 * kOne, 3 * kOne, 3 * kOne }, 6 },
        { 80, { 5 * kOne, 6 * kOne, 5 * kOne }, 7 }, { 96, { 9472, 9344, 9344, 9344, 9344, 9344, 9344 }, 8 } };
    for (const TableFamily &f : tables) {
        if (id >= f.first && id < f.first + 4) {
            const s32 direction = static_cast<s32>(id - f.first);
            e.doneFrame = static_cast<u32>(f.steps.size());
            for (s32 step : f.steps) {
                e.moves.push_back(Along(direction, step));
            }
            e.tileFrames = { 1 };
            const FixedVec3 unit = Along(direction, 1);
            e.tileStep = { unit.x, 0, unit.z };
            e.animation = f.animation;
            e.facing = e.movementDirection = direction;
            return e;
        }
    }
    // Ten frames that end facing direction 1. The animation code is checked only in the done
    // frame.
    if (id == 100) {
        e.doneFrame = 10;
        e.facing = 1;
        return e;
    }
    if (id == 101) {
        e.doneFrame = 10;
        e.standsAtEnd = false;
        // Frame 1 stays on the ground. Frames 2 to 9 take every second curve entry from 0 to 14,
        // heights 4, 8, 11, 12, 11, 9, 6 and 0, and frame 10 is the closing 0.
        e.offsets.push_back(0);
        for (s32 i = 0; i <= 14; i += 2) {
            e.offsets.push_back(kCurve0[i] * kOne);
        }
        e.offsets.push_back(0);
        return e;
    }
    if (id == 102 || id == 104) {
        e.doneFrame = 22;
        // Id 102 keeps code 0 to the end. Id 104 runs with code 1, and its code in the last frame
        // is not checked.
        e.animation = id == 102 ? 0 : 1;
        e.standsAtEnd = id == 102;
        return e;
    }
    if (id >= 105 && id <= 116) {
        // These four families cover the same length at different speeds: 8 frames of 8192, 4 of
        // 0x4000 or 2 of 0x8000.
        WallMove(e, kWallMoves[id - 105], 8192, 8, 3);
        return e;
    }
    if (id >= 121 && id <= 132) {
        WallMove(e, kWallMoves[id - 121], 0x4000, 4, 9);
        return e;
    }
    if (id >= 145 && id <= 148) {
        WallMove(e, kWallWalks[id - 145], 0x4000, 4, 4);
        return e;
    }
    if (id >= 149 && id <= 152) {
        WallMove(e, kWallWalks[id - 149], 0x8000, 2, 5);
        return e;
    }
    if (id >= 133 && id <= 144) {
        const s32 *row = kWallMoves[id - 133];
        e.doneFrame = 8;
        // The wall jumps move like the wall moves at 105 but add a height from the lower curve.
        // That height is kept in the movement offset, so it does not mix with the position even
        // when the jump runs along y. Frame 1 reads entry 2, a height of 3.
        e.moves.assign(8, OnAxis(row[0], row[1] * 8192));
        e.tileFrames = { 1 };
        e.tileStep = TileOnAxis(row[0], row[1]);
        e.animation = 3;
        e.facing = row[2];
        e.movementDirection = row[3];
        e.landingSound = true;
        for (s32 k = 1; k < 8; k++) {
            e.offsets.push_back(kCurve1[std::min(k * 512, 3840) >> 8] * kOne);
        }
        e.offsets.push_back(0);
        return e;
    }
    // Face 0-3.
    e.animation = 0;
    // The id itself is the direction, which holds only because every id above 3 has returned by
    // now.
    e.facing = static_cast<s32>(id);
    return e;
}

// Holds one object on test ground and a private copy of the game port, in which the frame rate
// switch can be changed without touching the registered one.
class MovementActionTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x4000), 0);
        manager_ = MapObjectManager_New(&fieldSystem_, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
        ASSERT_NE(manager_, nullptr);
        fieldSystem_.mapObjectManager = manager_;
        // The ground goes in before the object is made, so the object's first frame already has
        // it.
        ground_.Install(manager_);
        object_ = MapObjectManager_AddObject(manager_, kStartX, kStartZ, 1, 1, 0, 0);
        ASSERT_NE(object_, nullptr);
        FieldEffect_ResetAll();
        saved_ = GamePort_Get();
        port_ = *saved_;
        SetSwitches(kOff, kOn);
        Frame();
    }
    void TearDown() override
    {
        // The saved port is registered again and the switch pointer dropped before the fixture
        // goes away, since the registered port is one of its members.
        GamePort_Register(saved_);
        MovementAction_SetSpeedFixSwitch(nullptr);
        MapObjectManager_DeleteAll(manager_);
        MapObjectManager_Free(manager_);
        FieldEffect_ResetAll();
    }

    // Stores the addresses of its arguments, so they must refer to constants that live on, such as
    // kOn and kOff. A conditional between those two still yields one of them and not a copy.
    void SetSwitches(const s32 &fps60, const s32 &speedFix)
    {
        port_.fps60 = &fps60;
        GamePort_Register(&port_);
        MovementAction_SetSpeedFixSwitch(&speedFix);
    }

    void Frame() { SysTask_RunList(SysTask_GetMainList()); }

    // Ending an action has no effect while it runs, so callers let it finish first. The object
    // then returns to its start tile with the marker animation code, and one idle frame passes so
    // that the next frame counted belongs to the new action. The effects are cleared last, which
    // leaves an empty log.
    void Reset()
    {
        MapObject_EndMovementAction(object_);
        MapObject_ClearStatus(object_, MAP_OBJECT_DIRECTION_LOCKED | MAP_OBJECT_HIDDEN | MAP_OBJECT_ANIMATION_PAUSED);
        MapObject_SetTilePositionAndDirection(object_, kStartX, 0, kStartZ, 1);
        object_->movementOffset = {};
        object_->animationCode = kUntouchedAnimation;
        object_->movementDirection = 1;
        std::memset(object_->movementWork, 0, sizeof object_->movementWork);
        Frame();
        FieldEffect_ResetAll();
    }

    // Runs the action to its end and checks it against the expectation.
    void Check(u32 id, const Expect &e, test::SoundLayer &sound)
    {
        SCOPED_TRACE(testing::Message() << "action " << id);
        Reset();
        // Moves the sound layer on by one frame first, so that the sounds read in frame 1 are
        // those of the action.
        sound.Frame();
        MapObject_StartMovementAction(object_, id);
        Tile tile { object_->x, object_->y, object_->z };
        u32 tileSteps = 0;
        for (u32 frame = 1; frame <= e.doneFrame; frame++) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            const FixedVec3 before = object_->position;
            Frame();
            const std::vector<u32> sounds = sound.Prepared(sound.Frame());
            // Frames past the list must not move the object at all.
            const FixedVec3 move = frame <= e.moves.size() ? e.moves[frame - 1] : FixedVec3 {};
            EXPECT_EQ(object_->position.x - before.x, move.x);
            EXPECT_EQ(object_->position.y - before.y, move.y);
            EXPECT_EQ(object_->position.z - before.z, move.z);
            if (std::find(e.tileFrames.begin(), e.tileFrames.end(), frame) != e.tileFrames.end()) {
                tile = { tile.x + e.tileStep.x, tile.y + e.tileStep.y, tile.z + e.tileStep.z };
                tileSteps++;
            }
            EXPECT_EQ((Tile { object_->x, object_->y, object_->z }), tile);
            const bool last = frame == e.doneFrame;
            const s32 offset = frame <= e.offsets.size() ? e.offsets[frame - 1] : (last ? e.finalOffset : 0);
            // Actions with no offset list are checked for height only in their last frame.
            if (!e.offsets.empty() || last) {
                EXPECT_EQ(object_->movementOffset.y, offset);
            }
            // Three cases: standing code 0 at the end, the running code before that, and the
            // marker code for actions that must not touch the animation.
            if (last && e.standsAtEnd) {
                EXPECT_EQ(object_->animationCode, 0u);
            } else if (!last && e.animation >= 0 && id != 100) {
                EXPECT_EQ(object_->animationCode, static_cast<u32>(e.animation));
            } else if (e.animation < 0 && !e.standsAtEnd) {
                EXPECT_EQ(object_->animationCode, kUntouchedAnimation);
            }
            std::vector<u32> expectedSounds;
            if (frame == 1 && e.startSound) {
                expectedSounds.push_back(MOVEMENT_SOUND_JUMP);
            }
            if (last && e.landingSound) {
                expectedSounds.push_back(MOVEMENT_SOUND_LANDING);
            }
            EXPECT_EQ(sounds, expectedSounds);
            // Checked in every frame, so an action that ends early fails just like one that ends
            // late.
            EXPECT_EQ(MapObject_IsMovementActionDone(object_), last);
        }
        // Guards the expectation itself: a tile frame after the done frame would never have been
        // counted.
        EXPECT_EQ(tileSteps, e.tileFrames.size());
        if (e.facing >= 0) {
            EXPECT_EQ(object_->facingDirection, e.facing);
        }
        if (e.movementDirection >= 0) {
            EXPECT_EQ(object_->movementDirection, e.movementDirection);
        }
        EXPECT_EQ(MapObject_EndMovementAction(object_), 1);
    }

    test::TempDir dir_;
    FieldSystem fieldSystem_ {};
    MapObjectManager *manager_ = nullptr;
    MapObject *object_ = nullptr;
    test::ObjectGround ground_;
    // The port that was registered before the test, put back in TearDown.
    const GamePort *saved_ = nullptr;
    GamePort port_ {};
};

test::SoundArchiveDesc JumpSounds()
{
    // Sized so that the landing sound is the last index. Only the two sounds the actions play are
    // given a sequence.
    test::SoundArchiveDesc archive = test::SparseSoundArchive(MOVEMENT_SOUND_LANDING + 1);
    archive.sequences[MOVEMENT_SOUND_JUMP] = test::TimedSequence(4, 3);
    archive.sequences[MOVEMENT_SOUND_LANDING] = test::TimedSequence(4, 3);
    return archive;
}

TEST_F(MovementActionTest, EveryActionFrameByFrameWithTheSpeedFixOnAndOff)
{
    test::SoundLayer sound(JumpSounds());
    for (const bool speedFix : { false, true }) {
        SCOPED_TRACE(speedFix ? "speed fix on" : "speed fix off");
        // The frame rate switch stays on in both rounds, so the speed fix switch alone decides.
        SetSwitches(kOn, speedFix ? kOn : kOff);
        EXPECT_EQ(MovementAction_IsSpeedFixOn(), speedFix);
        for (u32 id = 0; id < MOVEMENT_ACTION_COUNT; id++) {
            Check(id, ExpectFor(id, speedFix), sound);
        }
    }
}

TEST_F(MovementActionTest, TheSpeedFixNeedsBothSwitches)
{
    test::SoundLayer sound(JumpSounds());
    // With the frame rate switch off, the fix has no effect and id 12 takes 8 frames. With both on
    // it takes 16.
    SetSwitches(kOff, kOn);
    EXPECT_FALSE(MovementAction_IsSpeedFixOn());
    Check(12, ExpectFor(12, false), sound);
    SetSwitches(kOn, kOn);
    Check(12, ExpectFor(12, true), sound);
    // The two-tile jump is never adjusted: its tile steps at its start and ninth frame.
    const Expect jump = ExpectFor(56, true);
    EXPECT_EQ(jump.doneFrame, 16u);
    EXPECT_EQ(jump.tileFrames, (std::vector<u32> { 1, 9 }));
    Check(56, jump, sound);
}

TEST_F(MovementActionTest, ADelayOf15EndsInItsSixteenthFrameAWalkInPlaceOf8InItsNinth)
{
    for (const auto &[action, frames] : { std::pair<u32, int> { MOVEMENT_ACTION_DELAY_15, 16 },
             std::pair<u32, int> { MOVEMENT_ACTION_WALK_IN_PLACE_NORMAL_UP + 1, 9 } }) {
        SCOPED_TRACE(action);
        Reset();
        MapObject_StartMovementAction(object_, action);
        int frame = 0;
        // The limit of 100 turns an action that never ends into a failed comparison instead of an
        // endless loop.
        while (!MapObject_IsMovementActionDone(object_) && frame < 100) {
            Frame();
            frame++;
        }
        EXPECT_EQ(frame, frames);
    }
}

TEST_F(MovementActionTest, JumpInPlaceShowsCurveEntriesOneToFifteen)
{
    const Expect e = ExpectFor(44, false);
    ASSERT_EQ(e.offsets.size(), 16u);
    for (u32 k = 0; k < 15; k++) {
        // Entry 0 is never shown, because progress has already advanced by one step in the first
        // frame. The sixteenth offset is the landing 0 and is left out of the loop.
        EXPECT_EQ(e.offsets[k], kCurve0[std::min(k + 1, 15u)] * kOne) << k;
    }
    test::SoundLayer sound(JumpSounds());
    Check(44, e, sound);
}

TEST_F(MovementActionTest, StatusActionsSetAndClearTheirBitsInOneFrame)
{
    const struct {
        u32 action;
        u32 bit;
        bool set;
    } cases[] = {
        { MOVEMENT_ACTION_HIDE, MAP_OBJECT_HIDDEN, true },
        { MOVEMENT_ACTION_SHOW, MAP_OBJECT_HIDDEN, false },
        { MOVEMENT_ACTION_LOCK_DIRECTION, MAP_OBJECT_DIRECTION_LOCKED, true },
        { MOVEMENT_ACTION_UNLOCK_DIRECTION, MAP_OBJECT_DIRECTION_LOCKED, false },
        { MOVEMENT_ACTION_PAUSE_ANIMATION, MAP_OBJECT_ANIMATION_PAUSED, true },
        { MOVEMENT_ACTION_RESUME_ANIMATION, MAP_OBJECT_ANIMATION_PAUSED, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        Reset();
        // Reset leaves the bit clear, so for the clearing actions it is set first. Otherwise they
        // would pass without doing anything.
        if (!c.set) {
            MapObject_SetStatus(object_, c.bit);
        }
        MapObject_StartMovementAction(object_, c.action);
        Frame();
        EXPECT_TRUE(MapObject_IsMovementActionDone(object_));
        EXPECT_EQ(MapObject_HasStatus(object_, c.bit), c.set);
    }
}

TEST_F(MovementActionTest, EmotesMakeTheirIconAndRemoveItWhenItIsDone)
{
    const struct {
        u32 action;
        s32 icon;
        s32 variant;
    } cases[] = { { 75, 0, 0 }, { 103, 1, 0 }, { 153, 0, 1 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        Reset();
        MapObject_StartMovementAction(object_, c.action);
        Frame();
        // Exactly one entry, which relies on Reset having emptied the log.
        ASSERT_EQ(FieldEffect_GetLogCount(), 1u);
        const FieldEffect *made = FieldEffect_GetLogEntry(0);
        EXPECT_EQ(made->kind, FIELD_EFFECT_EMOTE);
        EXPECT_EQ(made->argument, c.icon);
        EXPECT_EQ(made->variant, c.variant);
        EXPECT_EQ(made->object, object_);
        EXPECT_FALSE(MapObject_IsMovementActionDone(object_));
        // Without the map's effects no icon is made, and none is waited for.
        Frame();
        EXPECT_TRUE(MapObject_IsMovementActionDone(object_));
    }
}

TEST_F(MovementActionTest, ALockedFacingWalksButKeepsLooking)
{
    Reset();
    MapObject_SetStatus(object_, MAP_OBJECT_DIRECTION_LOCKED);
    MapObject_StartMovementAction(object_, MOVEMENT_ACTION_WALK_NORMAL_UP + 2);
    // Eight frames are enough because SetUp leaves the frame rate switch off, so the walk is not
    // stretched to 16.
    for (int n = 0; n < 8; n++) {
        Frame();
    }
    EXPECT_TRUE(MapObject_IsMovementActionDone(object_));
    EXPECT_EQ(object_->x, kStartX - 1);
    EXPECT_EQ(object_->facingDirection, 1);
    // The direction walked and the direction faced part ways here: the object moves toward
    // negative x while still facing 1.
    EXPECT_EQ(object_->movementDirection, 2);
}

// The action given may be any member of its row: 15 with direction 0 gives 12, the row's first id.
TEST_F(MovementActionTest, DirectionRows)
{
    const struct {
        s32 direction;
        u32 action;
        u32 expected;
    } cases[] = {
        { 2, 92, 92 }, { 1, 94, 95 }, { 3, 48, 51 }, { 0, 15, 12 }, { 3, 113, 116 }, { 0, 152, 149 }, { 1, 118, 118 },
        { 2, 0, 2 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MovementAction_ForDirection(c.direction, c.action), c.expected) << c.direction << " " << c.action;
    }
    EXPECT_EQ(MovementAction_GetDirection(51), 3);
    // 92 answers to direction 2 above, yet 93 is reported as direction 1, so for this pair the
    // direction cannot be read as the id less 92.
    EXPECT_EQ(MovementAction_GetDirection(93), 1);
    // -1 marks an action that has no direction.
    EXPECT_EQ(MovementAction_GetDirection(60), -1);
    EXPECT_EQ(MovementAction_GetDirection(254), -1);
}

TEST_F(MovementActionTest, RequestsPastTheTablesAreReportedAndRefused)
{
    test::AssertCounter asserts;
    // An action in no row, and a direction past the four.
    EXPECT_EQ(MovementAction_ForDirection(1, 60), 60u);
    EXPECT_EQ(MovementAction_ForDirection(4, 12), 12u);
    EXPECT_EQ(MovementAction_ForDirection(-1, 12), 12u);
    EXPECT_EQ(asserts.count(), 3);

    for (const u32 id : { 154u, 200u, 254u, 0xFFFFu }) {
        SCOPED_TRACE(id);
        Reset();
        asserts.reset();
        MapObject_StartMovementAction(object_, id);
        EXPECT_EQ(asserts.count(), 1);
        // Done before any frame has run, so a caller waiting for the end is not left hanging. The
        // following frame must not move the object either.
        EXPECT_TRUE(MapObject_IsMovementActionDone(object_));
        Frame();
        EXPECT_EQ((Tile { object_->x, object_->y, object_->z }), (Tile { kStartX, 0, kStartZ }));
        EXPECT_EQ(object_->animationCode, 0u);
        EXPECT_EQ(MapObject_EndMovementAction(object_), 1);
    }

    // A behaviour's own action past the table ends at once.
    Reset();
    asserts.reset();
    MapObject_SetMovementAction(object_, 160);
    EXPECT_EQ(asserts.count(), 1);
    // A behaviour gets 1 on its first call and finds the action cleared, as after a normal end.
    EXPECT_EQ(MapObject_RunMovementAction(object_), 1);
    EXPECT_EQ(object_->movementAction, MOVEMENT_ACTION_NONE);

    // An id that got into the object some other way.
    Reset();
    asserts.reset();
    MapObject_StartMovementAction(object_, 12);
    // Overwrites the id after a valid start, so the check made while running has to catch it, not
    // the one at the start.
    object_->movementAction = 180;
    Frame();
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_TRUE(MapObject_IsMovementActionDone(object_));

    // A wall jump along no axis.
    Reset();
    asserts.reset();
    MapObject_StartMovementAction(object_, 133);
    // Axis 3 does not exist. The call returns 0 and marks the action done, and neither it nor the
    // next frame moves the object.
    EXPECT_EQ(MovementAction_StartWallJump(object_, 3, 1, 2, 0), 0);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_TRUE(MapObject_IsMovementActionDone(object_));
    EXPECT_EQ((Tile { object_->x, object_->y, object_->z }), (Tile { kStartX, 0, kStartZ }));
    Frame();
    EXPECT_EQ((Tile { object_->x, object_->y, object_->z }), (Tile { kStartX, 0, kStartZ }));
}

TEST_F(MovementActionTest, OutsideActionsHoldUntilEnded)
{
    Reset();
    EXPECT_TRUE(MapObject_CanStartMovementAction(object_));
    MapObject_StartMovementAction(object_, MOVEMENT_ACTION_WALK_NORMAL_UP + 1);
    EXPECT_FALSE(MapObject_CanStartMovementAction(object_));
    Frame();
    EXPECT_EQ(MapObject_EndMovementAction(object_), 0) << "the walk still runs";
    EXPECT_TRUE(MapObject_HasStatus(object_, MAP_OBJECT_ACTION_ACTIVE));
    // Seven more frames after the first complete the eight of the walk. The early attempt to end
    // it did not cut it short.
    for (int n = 0; n < 7; n++) {
        Frame();
    }
    EXPECT_EQ(object_->z, kStartZ + 1) << "the walk kept running";
    // A finished action no longer blocks a new one, even before it has been ended.
    EXPECT_TRUE(MapObject_CanStartMovementAction(object_));
    EXPECT_EQ(MapObject_EndMovementAction(object_), 1);
    EXPECT_FALSE(MapObject_HasStatus(object_, MAP_OBJECT_ACTION_ACTIVE | MAP_OBJECT_ACTION_DONE));
    EXPECT_EQ(object_->movementAction, 13u) << "the id is kept";

    // The moving mark alone is enough to refuse a start, with no action active.
    MapObject_SetStatus(object_, MAP_OBJECT_MOVING);
    EXPECT_FALSE(MapObject_CanStartMovementAction(object_));
}

TEST_F(MovementActionTest, BehaviourActionsRunWithoutTheOutsideMark)
{
    Reset();
    // Started this way, the action is driven by the caller through MapObject_RunMovementAction,
    // which returns 0 while it runs and 1 when it ends. A delay of 2 therefore ends on the third
    // call.
    MapObject_SetMovementAction(object_, MOVEMENT_ACTION_DELAY_2);
    EXPECT_FALSE(MapObject_HasStatus(object_, MAP_OBJECT_ACTION_ACTIVE));
    EXPECT_EQ(MapObject_RunMovementAction(object_), 0);
    EXPECT_EQ(MapObject_RunMovementAction(object_), 0);
    EXPECT_EQ(MapObject_RunMovementAction(object_), 1);
    // The end clears the id and the step by itself and leaves no done mark, whereas an outside
    // action keeps its id and waits for MapObject_EndMovementAction.
    EXPECT_EQ(object_->movementAction, MOVEMENT_ACTION_NONE);
    EXPECT_EQ(object_->movementActionStep, 0u);
    EXPECT_FALSE(MapObject_HasStatus(object_, MAP_OBJECT_ACTION_DONE));
}

} // namespace
