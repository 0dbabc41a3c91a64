/*
 * Saves live map objects into fixed-size records, restores them, and checks both the bytes written
 * and the objects that come back. Saving follows the order of the object array and skips free
 * slots; restoring fills free slots, finds the movement functions again from the movement type,
 * and puts each object on the centre of its tile. Pointers kept in an object's work bytes are
 * saved as zeros, so the behaviours have to find their partner or make their cover again in the
 * frames after a restore. Restored objects are read from manager->objects, since pointers taken
 * before the deletion no longer refer to them.
 */
#include "game/field/objects/saved_map_objects.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/objects/movement_behaviour.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/object_models.h"
#include "game/graphics/object_pool.h"
#include "support/assert_counter.h"
#include "support/object_world.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr u32 kRecordSize = SAVED_MAP_OBJECT_SIZE;

// Puts the value together byte by byte, so the checks demand little-endian records whatever the
// host's own byte order is.
u16 Read16(const u8 *bytes)
{
    return static_cast<u16>(bytes[0] | bytes[1] << 8);
}

u32 Read32(const u8 *bytes)
{
    // The top byte is made unsigned before the shift. As a plain int, a byte of 0x80 or more would
    // be shifted into the sign bit.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<u32>(bytes[3]) << 24;
}

// The hidden trainer's cover: its tile model, kept in the movement work.
PoolObject *CoverOf(const MapObject *object)
{
    PoolObject *cover = nullptr;
    // Copied rather than read through a cast, because the work area is a byte array and need not
    // be aligned for a pointer.
    std::memcpy(&cover, object->movementWork + TILE_MODEL_LINK_OFFSET, sizeof cover);
    // A reference to a pool object that is no longer active counts as no cover.
    return cover != nullptr && ObjectPool_IsObjectActive(cover) ? cover : nullptr;
}

class SavedMapObjectsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world_.Make(true));
    }
    void TearDown() override { world_.Free(); }

    const u8 *Record(u32 index) { return SaveData_GetSavedMapObjects(world_.save)->slots[index]; }

    // Saves, deletes every object and restores them into the emptied array.
    void SaveAndRestore()
    {
        // Saving has to come before the deletion, which empties the array that the records are
        // made from. Object pointers a test took earlier are stale after this call.
        FieldSystem_SaveMapObjects(&world_.field);
        MapObjectManager_DeleteAll(world_.manager);
        FieldSystem_RestoreMapObjects(&world_.field);
    }

    test::TempDir dir_;
    test::ObjectWorld world_;
};

TEST_F(SavedMapObjectsTest, TenLiveObjectsFillTheFirstTenRecordsInArrayOrderByteForByte)
{
    // Fills the save with a non-zero pattern, so unused records and unused bytes pass only if
    // saving really clears them.
    std::memset(SaveData_GetSavedMapObjects(world_.save), 0xAB, sizeof(SavedMapObjects));
    std::vector<MapObject *> objects;
    for (u16 n = 0; n < 12; n++) {
        objects.push_back(world_.Add({ .localId = static_cast<u16>(20 + n), .x = static_cast<u16>(2 + n), .z = 5,
            .movementType = 14, .scriptId = static_cast<u16>(3000 + n) }));
    }
    // Two gaps: the records follow the array, not the ids.
    MapObject_Delete(objects[3]);
    // Ids 23 and 27 are now gone and ten objects remain. The gaps check that saving packs the
    // records together instead of leaving empty ones at index 3 and 7.
    MapObject_Delete(objects[7]);
    MapObject *probe = objects[0];
    // Gives the first object different values in neighbouring fields, some of them negative, so
    // that a swapped field, a shifted offset or a lost sign shows up in the record.
    probe->flags2 = 0x4;
    probe->trainerType = 2;
    probe->flag = 0x1234;
    probe->rangeX = -1;
    probe->rangeZ = 3;
    probe->initialDirection = 2;
    probe->facingDirection = 3;
    probe->movementDirection = 1;
    probe->data[0] = -5;
    probe->data[1] = 7;
    probe->data[2] = 0x7FFF;
    probe->initialY = 4;
    probe->y = -2;
    probe->position.y = 0x1234;
    // The terrain's height differs from the object's own 0x1234, so the record tells which of the
    // two was saved.
    world_.ground.SetHeight(probe->x, probe->z, 0x28000);
    for (u32 n = 0; n < 16; n++) {
        // Each byte has its own value, from 0xC0 to 0xCF, so a copy that is off by one byte is
        // noticed.
        probe->subMovementWork[n] = static_cast<u8>(0xC0 + n);
    }
    FieldSystem_SaveMapObjects(&world_.field);

    // The record starts with two 32-bit words, followed by single bytes from 8, 16-bit values from
    // 16, a 32-bit height at 44 and the two 16-byte work areas at 48 and 64. Moving a field would
    // make older records unreadable.
    const u8 *record = Record(0);
    EXPECT_EQ(Read32(record + 0), probe->status);
    EXPECT_EQ(Read32(record + 4), 0x4u);
    EXPECT_EQ(record[8], 20);
    EXPECT_EQ(record[9], 14);
    EXPECT_EQ(static_cast<s8>(record[10]), -1);
    EXPECT_EQ(record[11], 3);
    EXPECT_EQ(record[12], 2);
    EXPECT_EQ(record[13], 3);
    EXPECT_EQ(record[14], 1);
    EXPECT_EQ(record[15], 0);
    EXPECT_EQ(Read16(record + 16), world_.mapId);
    EXPECT_EQ(Read16(record + 18), 1);
    EXPECT_EQ(Read16(record + 20), 2);
    EXPECT_EQ(Read16(record + 22), 0x1234);
    EXPECT_EQ(Read16(record + 24), 3000);
    EXPECT_EQ(static_cast<s16>(Read16(record + 26)), -5);
    EXPECT_EQ(Read16(record + 28), 7);
    EXPECT_EQ(Read16(record + 30), 0x7FFF);
    // Two tile triples follow each other: the initial tile (2, 4, 5) and then the current tile (2,
    // -2, 5). They differ only in y here, which is why y was changed above.
    EXPECT_EQ(Read16(record + 32), 2);
    EXPECT_EQ(Read16(record + 34), 4);
    EXPECT_EQ(Read16(record + 36), 5);
    EXPECT_EQ(Read16(record + 38), 2);
    EXPECT_EQ(static_cast<s16>(Read16(record + 40)), -2);
    EXPECT_EQ(Read16(record + 42), 5);
    EXPECT_EQ(Read32(record + 44), 0x28000u) << "the terrain's height at the tile's centre";
    EXPECT_EQ(std::memcmp(record + 48, probe->movementWork, 16), 0);
    EXPECT_EQ(std::memcmp(record + 64, probe->subMovementWork, 16), 0);

    const u32 expectedIds[10] = { 20, 21, 22, 24, 25, 26, 28, 29, 30, 31 };
    for (u32 n = 0; n < 10; n++) {
        EXPECT_EQ(Record(n)[8], expectedIds[n]) << n;
        EXPECT_NE(Read32(Record(n)) & MAP_OBJECT_ACTIVE, 0u);
    }
    const std::vector<u8> zero(kRecordSize, 0);
    // Records past the tenth must be all zero, so the pattern from the start of the test may not
    // survive and no unused record looks active.
    for (u32 n = 10; n < SAVED_MAP_OBJECT_COUNT; n++) {
        EXPECT_EQ(std::memcmp(Record(n), zero.data(), kRecordSize), 0) << n;
    }
}

TEST_F(SavedMapObjectsTest, AnObjectWithoutTerrainHeightKeepsItsOwn)
{
    MapObject *object = world_.Add({ .x = 3, .z = 3 });
    world_.ground.SetHeight(3, 3, 0x10000);
    object->position.y = 0x4321;
    MapObject_SetStatus(object, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    FieldSystem_SaveMapObjects(&world_.field);
    EXPECT_EQ(Read32(Record(0) + 44), 0x4321u);
    MapObject_ClearStatus(object, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    // The status is cleared, so it no longer explains the result. This height belongs to a height
    // area, and the object is not on its second layer, so its own height is kept again.
    world_.ground.SetHeight(3, 3, 0x10000, 2);
    FieldSystem_SaveMapObjects(&world_.field);
    EXPECT_EQ(Read32(Record(0) + 44), 0x4321u) << "a height area's height only for the second layer";
}

TEST_F(SavedMapObjectsTest, RestoredObjectsStandOnTheirTilesCentresWithFreshStatus)
{
    for (u16 n = 0; n < 10; n++) {
        MapObject *object = world_.Add({ .localId = static_cast<u16>(n + 1), .x = static_cast<u16>(n), .z = 7,
            .movementType = 15 });
        world_.ground.SetHeight(n, 7, n * 0x8000);
        // Sets both statuses that must be gone after a restore and one, the bridge status, that
        // must come back.
        MapObject_SetStatus(object, MAP_OBJECT_HIDDEN | MAP_OBJECT_MOVEMENT_PAUSED | MAP_OBJECT_PASS_THROUGH
            | MAP_OBJECT_TALK_DISABLED | MAP_OBJECT_SHADOW_MADE | MAP_OBJECT_ON_BRIDGE);
        // Moves the object off its tile's centre, as in the middle of a step. For tile 0 the
        // position becomes 0xB000, and the restore must give 0x8000 again.
        object->position.x += 0x3000; // mid-step
        object->previousX = n + 1;
    }
    SaveAndRestore();
    EXPECT_EQ(MapObjectManager_GetCount(world_.manager), 10u);
    for (u32 n = 0; n < 10; n++) {
        // The array was emptied before the restore, so record n lands in slot n.
        const MapObject *object = &world_.manager->objects[n];
        EXPECT_EQ(object->localId, n + 1);
        EXPECT_EQ(object->position.x, static_cast<s32>(n) * 0x10000 + 0x8000);
        EXPECT_EQ(object->position.z, 7 * 0x10000 + 0x8000);
        EXPECT_EQ(object->position.y, static_cast<s32>(n) * 0x8000);
        EXPECT_EQ(object->previousX, object->x);
        EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_ACTIVE | MAP_OBJECT_STEP_BEGUN | MAP_OBJECT_ON_BRIDGE));
        EXPECT_EQ(object->status & (0xEF4248 | MAP_OBJECT_EFFECT_RESET_MASK), 0u);
        EXPECT_EQ(object->movementAction, MOVEMENT_ACTION_NONE);
        EXPECT_NE(object->task, nullptr);
        // A function pointer cannot come out of a record, so the restore has to look it up from
        // the saved type 15.
        EXPECT_EQ(object->movement.tick, MovementBehaviour_Get(15)->tick);
    }
    world_.Frame();
    EXPECT_EQ(world_.manager->objects[0].facingDirection, 1) << "type 15 was already applied; restore ran no init";
}

TEST_F(SavedMapObjectsTest, HostReferencesAreWrittenAsZerosAndRestoreFindsThePartnerAgain)
{
    MapObject *leader = world_.Add({ .localId = 1, .x = 10, .z = 10, .trainerType = 1, .scriptId = 3001 });
    MapObject *follower = world_.Add({ .localId = 2, .x = 10, .z = 9, .movementType = 50, .scriptId = 5001 });
    MapObject *hidden = world_.Add({ .localId = 3, .x = 4, .z = 4, .movementType = 53 });
    // The follower looks for its partner while frames run, so the reference is only there
    // afterwards.
    world_.Frames(2);
    MapObject *partner = nullptr;
    std::memcpy(&partner, follower->movementWork + 8, sizeof partner);
    ASSERT_EQ(partner, leader);
    FieldSystem_SaveMapObjects(&world_.field);
    const std::vector<u8> zero(8, 0);
    // The movement work starts at byte 48 of the record and the reference at byte 8 of the work,
    // so bytes 56 to 63 must be zero.
    EXPECT_EQ(std::memcmp(Record(1) + 48 + 8, zero.data(), 8), 0) << "the partner's reference";
    EXPECT_EQ(std::memcmp(Record(2) + 48 + 8, zero.data(), 8), 0) << "the cover's reference";
    EXPECT_EQ(Record(1)[48 + 1], 1) << "the known flag is kept as it was";
    (void)hidden;

    // Deletion and restore are separate from the save here, because the records are examined in
    // between.
    MapObjectManager_DeleteAll(world_.manager);
    FieldSystem_RestoreMapObjects(&world_.field);
    leader = &world_.manager->objects[0];
    follower = &world_.manager->objects[1];
    // The saved flag is 1 but the saved reference is zero. Were the flag kept, the follower would
    // take the zero reference for a known partner, so the restore clears it and the next frame
    // searches again.
    EXPECT_EQ(follower->movementWork[1], 0) << "restore forgets the partner";
    world_.Frame();
    std::memcpy(&partner, follower->movementWork + 8, sizeof partner);
    EXPECT_EQ(partner, leader);
    MapObject_StartMovementAction(leader, MOVEMENT_ACTION_WALK_NORMAL_UP + 1);
    // Eight frames for the leader's walk from z 10 to 11 and one more. The follower, which stood
    // on 9, must then be on the tile the leader left.
    world_.Frames(9);
    EXPECT_EQ(follower->z, 10) << "and follows it again";
}

TEST_F(SavedMapObjectsTest, ARevealedHiddenTrainerStaysVisibleAndAHiddenOneIsBuriedAgain)
{
    MapObject *revealed = world_.Add({ .localId = 1, .x = 4, .z = 4, .movementType = 51 });
    world_.Add({ .localId = 2, .x = 8, .z = 4, .movementType = 54 });
    world_.Frame();
    MapObject_StartMovementAction(revealed, MOVEMENT_ACTION_REVEAL);
    // Gives the reveal time to finish, so the saved state is a revealed trainer and not one on its
    // way out.
    world_.Frames(12);
    ASSERT_TRUE(MapObject_IsRevealed(revealed));
    SaveAndRestore();
    const MapObject *first = &world_.manager->objects[0];
    const MapObject *second = &world_.manager->objects[1];
    EXPECT_TRUE(MapObject_IsRevealed(first));
    EXPECT_EQ(first->movementOffset.y, 0);
    EXPECT_FALSE(MapObject_HasStatus(first, MAP_OBJECT_SHADOW_HIDDEN | MAP_OBJECT_HIDDEN));
    EXPECT_EQ(second->movementOffset.y, -32 * 0x1000);
    EXPECT_TRUE(MapObject_HasStatus(second, MAP_OBJECT_SHADOW_HIDDEN));
    // Covers are looked up only after two frames, so a cover wrongly made for the revealed trainer
    // would have had time to appear.
    world_.Frames(2);
    EXPECT_EQ(CoverOf(first), nullptr);
    EXPECT_NE(CoverOf(second), nullptr);
}

TEST_F(SavedMapObjectsTest, AWalkerSavedMidStepWalksOnAfterTheRestore)
{
    // The movement action is not saved: the behaviour waiting for it must
    // not wait for ever.
    MapObject *walker = world_.Add({ .x = 10, .z = 10, .direction = 3, .movementType = 20, .rangeX = 3, .rangeZ = 0 });
    // Stops inside the first step, so the save happens while the behaviour is waiting for its
    // movement action.
    world_.Frames(4);
    ASSERT_TRUE(MapObject_HasStatus(walker, MAP_OBJECT_MOVING));
    SaveAndRestore();
    walker = &world_.manager->objects[0];
    // Read after the restore, so only a new step can change it. A walker still waiting for the
    // lost action would stay here.
    const s32 x = walker->x;
    world_.Frames(20);
    EXPECT_NE(walker->x, x);
}

TEST_F(SavedMapObjectsTest, HostileRecordsGiveDefinedObjectsOrAreSkipped)
{
    SavedMapObject records[SAVED_MAP_OBJECT_COUNT] {};
    for (u32 n = 0; n < SAVED_MAP_OBJECT_COUNT; n++) {
        SavedMapObject &record = records[n];
        // Every status bit is set, including the active one, so none of the records is passed over
        // as empty.
        record.status = 0xFFFFFFFF;
        record.localId = static_cast<u8>(n);
        // Types 60, 63 and 66 are valid. From the fourth record on the values run from 69 to 249
        // and must be replaced.
        record.movementType = static_cast<u8>(60 + n * 3); // many above 67
        record.trainerType = static_cast<u16>(n * 1000);
        // Initial directions run from -20 to 43. The facings below start at 100 and turn negative
        // once they pass 127, so both sides of the valid range 0 to 3 are tried.
        record.initialDirection = static_cast<s8>(n - 20);
        record.facingDirection = static_cast<s8>(100 + n);
        record.movementDirection = -7;
        record.graphicsId = static_cast<u16>(n * 997);
        record.x = static_cast<s16>(n % 32);
        record.z = 3;
        record.rangeX = static_cast<s8>(n % 5);
        // Each record's work areas hold one repeated byte, so states, indexes and references read
        // from them make no sense. They must be harmless when the frames run below.
        std::memset(record.movementWork, static_cast<int>(0x80 + n), sizeof record.movementWork);
        std::memset(record.subMovementWork, static_cast<int>(0xF0 - n), sizeof record.subMovementWork);
    }
    // These four take slots 0 to 3, which leaves 60 of the 64 slots for the records and makes the
    // restored objects start at slot 4.
    for (u16 n = 0; n < 4; n++) {
        world_.Add({ .localId = static_cast<u16>(200 + n), .x = static_cast<u16>(n), .z = 20 });
    }
    test::AssertCounter asserts;
    MapObjectManager_RestoreObjects(world_.manager, records, SAVED_MAP_OBJECT_COUNT);
    EXPECT_EQ(MapObjectManager_GetCount(world_.manager), 64u) << "four records found no slot";
    EXPECT_GE(asserts.count(), 4);
    for (u32 n = 4; n < 64; n++) {
        const MapObject &object = world_.manager->objects[n];
        EXPECT_LT(object.movementType, MAP_OBJECT_MOVEMENT_TYPE_COUNT);
        EXPECT_GE(object.facingDirection, 0);
        EXPECT_LE(object.facingDirection, 3);
        EXPECT_GE(object.initialDirection, 0);
        EXPECT_LE(object.initialDirection, 3);
    }
    // No value is compared afterwards: the point is that every behaviour can run on its restored
    // work area for 120 frames.
    world_.Frames(120);

    // More live objects than records: the rest are not written.
    SavedMapObject few[5];
    // With room for five records, the last one must hold the object in slot 4.
    MapObjectManager_SaveObjects(world_.manager, few, 5);
    EXPECT_EQ(few[4].localId, world_.manager->objects[4].localId);
}

} // namespace
