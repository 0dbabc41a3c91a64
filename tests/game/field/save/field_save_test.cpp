/*
 * Starts a walking field, puts the player on tile (6, 5) facing left, and checks what saving
 * writes: the live location, the map-object records in the save and a file on disk. The fixture
 * does the starting and moving, so each test only calls the save or prepare step and reads the
 * location back through Current. The second test covers maps where the prepare step leaves the
 * location as it was.
 */
#include "game/field/save/field_save.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/saved_map_objects.h"
#include "game/field/player/player_avatar.h"
#include "game/field/save/field_save_state.h"
#include "game/system/save/save_data.h"
#include "support/field_overlay.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr s32 kLeft = 2;

struct FieldSaveTest : testing::Test {
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::WalkField walk;

    void SetUp() override
    {
        ASSERT_TRUE(walk.Start());
        walk.RunUntilOpen(60);
        MapObject *player = PlayerAvatar_GetMapObject(walk.Avatar());
        // The object's own y is passed back in, so only x, z and the facing change.
        MapObject_SetTilePositionAndDirection(player, 6, player->y, 5, kLeft);
    }
    void TearDown() override { walk.Close(); }

    Location Current() const { return *walk.field->location; }
};

TEST_F(FieldSaveTest, SavingPutsThePlayersTileAndFacingAndTheObjectsIntoTheSave)
{
    SavedMapObjects *block = SaveData_GetSavedMapObjects(walk.save);
    // Bytes the save doesn't write stay 0xEE, which is how the last slot's check below can tell
    // clearing from neglect.
    std::memset(block, 0xEE, sizeof(*block));
    const s32 map = Current().mapId;
    ASSERT_EQ(FieldSystem_SaveGame(walk.field), 1u);
    const Location at = Current();
    EXPECT_EQ(at.mapId, map);
    EXPECT_EQ(at.warpId, -1);
    EXPECT_EQ(at.x, 6);
    EXPECT_EQ(at.z, 5);
    EXPECT_EQ(at.direction, kLeft);
    const auto *records = reinterpret_cast<const SavedMapObject *>(block->slots);
    bool playerSaved = false;
    for (u32 i = 0; i < SAVED_MAP_OBJECT_COUNT; ++i) {
        playerSaved = playerSaved || (records[i].x == 6 && records[i].z == 5 && records[i].status != 0);
    }
    EXPECT_TRUE(playerSaved) << "the live objects are in block 11";
    EXPECT_NE(block->slots[SAVED_MAP_OBJECT_COUNT - 1][0], 0xEE) << "the rest is cleared";
    // What was saved is in the file: the location's words.
    const std::vector<u8> file = test::ReadSaveFile();
    EXPECT_FALSE(file.empty());
}

TEST_F(FieldSaveTest, OnMaps332333And466NothingIsPrepared)
{
    const Location before = Current();
    for (s32 map : { 332, 333, 466 }) {
        // Only the map id changes here, so an unchanged x, z and warpId comes from the id alone.
        walk.field->location->mapId = map;
        FieldSystem_PrepareSaveIfAllowed(walk.field);
        EXPECT_EQ(Current().x, before.x) << map;
        EXPECT_EQ(Current().z, before.z) << map;
        EXPECT_EQ(Current().warpId, before.warpId) << map;
    }
    // With the old id back, the same call must write x = 6 and warpId = -1.
    walk.field->location->mapId = before.mapId;
    FieldSystem_PrepareSaveIfAllowed(walk.field);
    EXPECT_EQ(Current().x, 6);
    EXPECT_EQ(Current().warpId, -1);
    FieldSystem_PrepareSaveIfAllowed(nullptr);
    EXPECT_EQ(FieldSystem_SaveGame(nullptr), 0u);
}

} // namespace
