// The map under a script: each puzzle kind's starting data, the event
// records moved (an index past the map's events changes nothing), the
// random-room warps drawn from a seed, the run's result, and live objects
// shown, hidden, turned and made passable by local id (an id no active
// object has changes nothing).
#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/numbers/random.h"
#include "game/system/records/misc_data.h"
#include "support/assert_counter.h"
#include "support/map_data_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Tests commands that change the map beneath a script, building only the part each test needs:
// parsed events, a live object or the save's gimmick state. LoadEvents and Add make those parts on
// demand, and TearDown frees the ones that exist. RunNow turns a list of operations into a whole
// script and finishes it inside the call, so its effect can be read on the next line. Targets that
// do not exist are tested by comparing the state before and after. Random results are worked out
// beforehand by drawing from the same seed.
class MapEventCommandsTest : public test::ScriptFixture {
protected:
    // What a test added goes before the base tear-down, and each part only if it was made. The
    // objects are deleted while their manager still exists, and the field's pointer is cleared so
    // that it does not keep a freed manager.
    void TearDown() override
    {
        if (manager_ != nullptr) {
            MapObjectManager_DeleteAll(manager_);
            MapObjectManager_Free(manager_);
            field_.mapObjectManager = nullptr;
        }
        if (field_.mapEvents != nullptr) {
            MapEvents_Free(&field_);
        }
        test::ScriptFixture::TearDown();
    }
    // Adds the script's start and its End, so callers give only the operations in between. Each
    // call writes the map's scripts again and runs script 1.
    void RunNow(const std::function<void(ScriptBuilder &)> &command)
    {
        ScriptBuilder b;
        b.Script();
        command(b);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }
    // Loads one background event, objects with local ids 5 and 6, and warps 0 to 3. Background
    // event 1, object 9 and warp 4 are therefore outside it. Each warp leads to map 100 at first,
    // so a changed destination stands out.
    void LoadEvents()
    {
        test::ZoneEvents events;
        events.bgs = { { 1, 0, 3, 3, 0 } };
        events.objects = { { 5, 1, 0, 0, 1, 2, 2 }, { 6, 1, 0, 0, 1, 4, 4 } };
        events.warps = { { 11, 1, 100, 0 }, { 20, 10, 100, 1 }, { 11, 20, 100, 2 }, { 5, 5, 100, 3 } };
        MapEvents_New(&field_, HEAP_ID_FIELD);
        const std::vector<u8> bytes = test::BuildZoneEvents(events);
        // The bytes have to be in the image before the parse, which is given only their length and
        // reads them from there.
        std::memcpy(field_.mapEvents->image, bytes.data(), bytes.size());
        ASSERT_TRUE(MapEvents_Parse(field_.mapEvents, static_cast<u32>(bytes.size())));
    }
    // The first call makes the manager and hangs it on the field; later calls reuse it. TearDown
    // frees it together with its objects.
    MapObject *Add(u32 localId)
    {
        if (manager_ == nullptr) {
            manager_ = MapObjectManager_New(&field_, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
            field_.mapObjectManager = manager_;
        }
        MapObject *object = MapObjectManager_AddObject(manager_, 3, 3, 1, 1, 0, 0);
        // Set by hand because the commands under test find an object by this id.
        object->localId = localId;
        return object;
    }
    MapGimmickState *Gimmick() { return static_cast<MapGimmickState *>(SaveData_GetMapGimmickState(save_)); }
    // Reads the word at byte 4 * n, so Word(1) covers bytes 4 to 7. Copying avoids reading a byte
    // array through a u32 pointer.
    u32 Word(u32 n)
    {
        u32 word = 0;
        std::memcpy(&word, Gimmick()->data + 4 * n, sizeof word);
        return word;
    }
    bool RestZero(u32 fromByte)
    {
        for (u32 i = fromByte; i < MAP_GIMMICK_DATA_SIZE; ++i) {
            if (Gimmick()->data[i] != 0) {
                return false;
            }
        }
        return true;
    }

    MapObjectManager *manager_ = nullptr;
};

struct GimmickCase {
    const char *name;
    // The location's z when the command runs. The kind 5 rows depend on it.
    s32 z;
    std::function<void(ScriptBuilder &)> command;
    u32 kind;
    // The whole first word, except in the kind 1 row, where it is compared with the first byte
    // only.
    u32 word0;
    u32 word1;
};

TEST_F(MapEventCommandsTest, EachPuzzleKindStartsWithItsData)
{
    // Ten bits of the first word are set, which gives 0xAD0DC0.
    const u32 kind3 = (1u << 6) | (1u << 7) | (1u << 8) | (1u << 10) | (1u << 11) | (1u << 16) | (1u << 18) | (1u << 19)
        | (1u << 21) | (1u << 23);
    const GimmickCase cases[] = {
        { "kind 1", 5, [](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind1); }, 1, 1, 0 },
        { "kind 2", 5, [](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind2); }, 2, 0, 0 },
        { "kind 3", 5, [](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind3); }, 3, kind3, 0 },
        { "kind 4", 5, [](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind4); }, 4, 0, 0 },
        { "kind 5 setting 0", 5, [](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind5).U8(0); }, 5, 2, 0 },
        { "kind 5 setting 0 at z 14", 14, [](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind5).U8(0); }, 5, 0, 0 },
        { "kind 5 setting 1", 14, [](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind5).U8(1); }, 5, 1, 1 },
        { "kind 5 setting 1 at z 21", 21, [](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind5).U8(1); }, 5, 0, 1 },
        { "kind 5 setting 2", 21, [](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind5).U8(2); }, 5, 0, 2 },
        { "kind 8", 5, [](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind8); }, 8, 0, 0 },
        { "kind 9", 5, [](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind9); }, 9, 0, 0 },
        { "kind 10", 5, [](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind10); }, 10, 0, 0 },
    };
    for (const GimmickCase &c : cases) {
        SCOPED_TRACE(c.name);
        Gimmick()->kind = 77;
        // Kind and data start as junk, so each zero found afterwards was written by the command
        // and not left from the case before.
        std::memset(Gimmick()->data, 0xAA, sizeof Gimmick()->data);
        // Kind 5 compares its setting with this z. Setting 0 gives a first word of 2 at z 5 but 0
        // at z 14, and setting 1 gives 1 at z 14 but 0 at z 21. The second word holds the setting
        // in each of these rows.
        location_.z = c.z;
        RunNow(c.command);
        EXPECT_EQ(Gimmick()->kind, c.kind);
        EXPECT_EQ(c.kind == 1 ? Gimmick()->data[0] : Word(0), c.word0);
        EXPECT_EQ(Word(1), c.word1);
        EXPECT_TRUE(RestZero(8)) << "the rest is cleared";
    }
    // A setting past 2 starts nothing.
    Gimmick()->kind = 77;
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind5).U8(3); });
    EXPECT_EQ(Gimmick()->kind, 77u);
    // 799 clears the three values of kind 9 only.
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::InitGimmickKind9); });
    // Starting kind 9 cleared the data, so it is filled again to show which bytes the next command
    // touches.
    std::memset(Gimmick()->data, 0x55, sizeof Gimmick()->data);
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::ClearGimmickKind9Values); });
    for (u32 i = 0; i < MAP_GIMMICK_DATA_SIZE; ++i) {
        // Bytes 4 to 9 become 0, while their neighbours 3 and 10 keep 0x55.
        EXPECT_EQ(Gimmick()->data[i], i >= 4 && i < 10 ? 0 : 0x55) << i;
    }
}

TEST_F(MapEventCommandsTest, EventRecordsMoveAndIndexesPastTheEventsChangeNothing)
{
    LoadEvents();
    RunNow([](ScriptBuilder &b) {
        // Objects are named by local id, so 6 is the second record and 5 the first. Warps and
        // background events are named by index.
        b.Op(ScriptOp::SetObjectEventPosition).Value(6).Value(9).Value(8);
        b.Op(ScriptOp::SetObjectEventMovementType).Value(5).Value(3);
        b.Op(ScriptOp::SetObjectEventDirection).Value(5).Value(2);
        b.Op(ScriptOp::SetWarpPosition).Value(3).Value(7).Value(6);
        b.Op(ScriptOp::SetBgEventPosition).Value(0).Value(12).Value(13);
    });
    const ObjectEvent *objects = MapEvents_GetObjectEvents(&field_);
    EXPECT_EQ(objects[1].x, 9);
    EXPECT_EQ(objects[1].z, 8);
    EXPECT_EQ(objects[0].movementType, 3);
    EXPECT_EQ(objects[0].direction, 2);
    EXPECT_EQ(MapEvents_GetWarp(&field_, 3)->x, 7);
    EXPECT_EQ(MapEvents_GetWarp(&field_, 3)->z, 6);
    EXPECT_EQ(MapEvents_GetBgEvents(&field_)[0].x, 12);
    // The whole image is copied, so a write that strayed outside the records would be found too.
    std::vector<u8> before(field_.mapEvents->image, field_.mapEvents->image + sizeof field_.mapEvents->image);
    RunNow([](ScriptBuilder &b) {
        b.Op(ScriptOp::SetObjectEventPosition).Value(9).Value(1).Value(1);
        b.Op(ScriptOp::SetObjectEventMovementType).Value(9).Value(1);
        b.Op(ScriptOp::SetObjectEventDirection).Value(9).Value(1);
        // Warp 4 and background event 1 are the first indexes past the end, where an off-by-one
        // check would let them through.
        b.Op(ScriptOp::SetWarpPosition).Value(4).Value(1).Value(1);
        b.Op(ScriptOp::SetBgEventPosition).Value(1).Value(1).Value(1);
    });
    EXPECT_EQ(std::memcmp(before.data(), field_.mapEvents->image, before.size()), 0);
}

TEST_F(MapEventCommandsTest, RandomRoomWarpsLeaveTheEntryWarpAndDrawFromTheSeed)
{
    LoadEvents();
    const auto dests = [this] {
        std::vector<u16> maps;
        for (u32 warp = 0; warp < 4; ++warp) {
            maps.push_back(MapEvents_GetWarp(&field_, warp)->destMapId);
        }
        return maps;
    };
    location_.x = 11;
    location_.z = 20; // came through warp 2
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::SetRandomRoomWarps).Value(3).Value(0); });
    // The warp the player came through keeps its 100; the others now lead to 270.
    EXPECT_EQ(dests(), (std::vector<u16> { 270, 270, 100, 270 }));
    location_.x = 20; // warp 1
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::SetRandomRoomWarps).Value(0).Value(30); });
    // Warp 1 is now the entry and keeps the 270 of the run before, while warp 2 is no longer
    // spared and gets 268. The second operand of 30 gives 268; the 29 used below draws instead.
    EXPECT_EQ(dests(), (std::vector<u16> { 268, 270, 268, 268 }));
    location_.x = 3; // warp 3
    for (u32 seed : { 1u, 2u, 3u, 4u, 5u, 6u }) {
        SCOPED_TRACE(seed);
        Random_SetSeed(seed);
        // The test draws the two numbers first, then sets the same seed again so that the command
        // meets the same sequence.
        const u16 first = Random_Next();
        const u16 second = Random_Next();
        const u16 rows[3][6] = { { 271, 272, 273, 518, 519, 520 }, { 521, 522, 523, 524, 525, 526 },
            { 527, 528, 529, 530, 531, 532 } };
        // Remainders 0 to 24, a quarter of them, give map 269. Otherwise the second number picks
        // from the row of the first operand: a first number of 130 leaves 30, and a second of 8
        // leaves 2, so row 1 gives 523.
        const u16 expected = first % 100 <= 24 ? 269 : rows[1][second % 6];
        Random_SetSeed(seed);
        RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::SetRandomRoomWarps).Value(1).Value(29); });
        const std::vector<u16> maps = dests();
        // One result serves all the warps that change; a new draw for each warp would make them
        // differ.
        EXPECT_EQ(maps[0], expected);
        EXPECT_EQ(maps[1], expected);
        EXPECT_EQ(maps[2], expected);
    }
}

// Outlives the frames of the child run, which writes through its address only when it ends.
u16 sResult;

// The first call moves the state to 1 and starts the script as a child. The task is called again
// once that child is done, and then returns 1 to end.
s32 StartChildWithResult(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        ++*state;
        ScriptManager_StartChild(task, 1, nullptr, &sResult);
        return 0;
    }
    return 1;
}

TEST_F(MapEventCommandsTest, TheResultIsWrittenOnlyWhenTheRunHasOne)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::SetResult).Value(1234).Op(ScriptOp::End);
    WriteMapScripts(b);
    // A run at once is given no address for a result, so SetResult only has to pass without a log
    // line. The address comes with the child run below.
    FieldSystem_RunScriptNow(&field_, 1);
    EXPECT_EQ(LogCount("not built"), 0u);
    sResult = 0;
    FieldTask_Start(&field_, StartChildWithResult, nullptr);
    RunUntilDone(10);
    EXPECT_EQ(sResult, 1234);
}

TEST_F(MapEventCommandsTest, LiveObjectsChangeByLocalIdAndUnknownIdsChangeNothing)
{
    MapObject *object = Add(4);
    RunNow([](ScriptBuilder &b) {
        // The operand of SetObjectSolid is the opposite of the flag: 0 sets pass-through and 1
        // clears it.
        b.Op(ScriptOp::HideObject).Value(4).Op(ScriptOp::SetObjectSolid).Value(4).U8(0);
        b.Op(ScriptOp::SetObjectDirection).Value(4).Value(3);
    });
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_HIDDEN));
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_PASS_THROUGH));
    EXPECT_EQ(object->facingDirection, 3);
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::ShowObject).Value(4).Op(ScriptOp::SetObjectSolid).Value(4).U8(1); });
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_HIDDEN));
    EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_PASS_THROUGH));
    // Copied by value, since a second pointer would show the same changes on both sides of the
    // comparison.
    const MapObject before = *object;
    RunNow([](ScriptBuilder &b) {
        b.Op(ScriptOp::HideObject).Value(9).Op(ScriptOp::SetObjectSolid).Value(9).U8(0);
        b.Op(ScriptOp::SetObjectDirection).Value(9).Value(2);
        b.Op(ScriptOp::SetObjectPositionAndDirection).Value(9).Value(1).Value(0).Value(1).Value(0);
    });
    EXPECT_EQ(object->status, before.status);
    EXPECT_EQ(object->facingDirection, before.facingDirection);
    EXPECT_EQ(object->x, before.x);
}

TEST_F(MapEventCommandsTest, HealSpotAndEscapeLocationAreStored)
{
    RunNow([](ScriptBuilder &b) {
        b.Op(ScriptOp::SetHealSpot).Value(7).Op(ScriptOp::SetEscapeLocation).Value(33).Value(4).Value(9);
        // No player or object manager is made in this test. These two operations are only checked
        // for the absence of a log line.
        b.Op(ScriptOp::GetPlayerPosition3D).Var(0x4000).Var(0x4001).Var(0x4002).Op(ScriptOp::SaveMapObjects);
    });
    EXPECT_EQ(FieldSaveState_GetHealSpot(SaveData_GetFieldSaveState(save_)), 7);
    const Location *escape = FieldSaveState_GetEscapeLocation(SaveData_GetFieldSaveState(save_));
    EXPECT_EQ(escape->mapId, 33);
    // The script gives only map, x and z. The warp of -1 and the direction of 1 are filled in by
    // the command.
    EXPECT_EQ(escape->warpId, -1);
    EXPECT_EQ(escape->x, 4);
    EXPECT_EQ(escape->z, 9);
    EXPECT_EQ(escape->direction, 1);
    EXPECT_EQ(LogCount("not built"), 0u);
}

TEST_F(MapEventCommandsTest, HeapSizesAreStoredAndADifferenceIsReported)
{
    test::AssertCounter asserts;
    // A run's own checks (heaps the fixture has not made) count alike in
    // every run; only the difference of a kept block adds one.
    const auto reports = [&](u16 mode) {
        // The counter adds up over the whole test, so one run's share is the difference across it.
        const int before = asserts.count();
        RunNow([mode](ScriptBuilder &b) { b.Op(ScriptOp::CheckHeapSizes).Value(mode); });
        return asserts.count() - before;
    };
    reports(0);
    const int same = reports(1);
    // Mode 0 stores the sizes again just before the allocation, so the 64-byte block is the only
    // difference that mode 2 can find.
    reports(0);
    void *kept = Heap_AllocFromHead(HEAP_ID_FIELD, 64);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(reports(2), same + 1);
    // Freed only after the check, because the block has to be in use while the sizes are compared.
    Heap_Free(kept);
}

} // namespace
