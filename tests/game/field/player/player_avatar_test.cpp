/*
 * Exercises the player avatar record and the map object it drives: ids per appearance, creation,
 * orientation bits, saving and restoring, speed, and the effects made when drawing is set up. Most
 * tests share a fixture that builds an empty map object manager on a fresh field heap, while the
 * draw-state test at the end opens a field world of its own. An avatar and its map object have
 * separate lifetimes: freeing the record leaves the object in the manager, where a restored avatar
 * can pick it up. Tests therefore free their records themselves and leave remaining objects to the
 * manager's cleanup.
 */
#include "game/field/player/player_avatar.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/effect_field.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

class PlayerAvatarTest : public testing::Test {
protected:
    // Heaps and task lists are reset before anything is created, so each test starts without
    // leftovers. A failed assertion here keeps the test body from running without a manager.
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
        manager_ = MapObjectManager_New(nullptr, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
        ASSERT_NE(manager_, nullptr);
    }
    // The objects are deleted while their manager still exists; PlayerAvatar_FreeRecord leaves
    // them behind for this.
    void TearDown() override
    {
        MapObjectManager_DeleteAll(manager_);
        MapObjectManager_Free(manager_);
    }

    MapObjectManager *manager_ = nullptr;
    PlayerSaveState save_ {};
};

// The second argument picks the column of the pair, so type 2 gives 178 for 0 and 179 for 1.
TEST_F(PlayerAvatarTest, TheAppearanceTableGivesEachTypeItsPairOfIds)
{
    struct Row {
        u32 type;
        u32 ids[2];
    };
    const Row rows[] = { { 0, { 0, 97 } }, { 1, { 21, 98 } }, { 2, { 178, 179 } }, { 16, { 176, 177 } },
        { 17, { 180, 181 } }, { 18, { 186, 187 } }, { 19, { 188, 189 } }, { 20, { 196, 197 } },
        { 21, { 198, 199 } }, { 22, { 200, 201 } }, { 23, { 256, 257 } }, { 24, { 212, 263 } },
        { 25, { 258, 259 } }, { 26, { 268, 269 } }, { 27, { 270, 271 } }, { 28, { 210, 211 } },
        { 29, { 272, 273 } }, { 30, { 274, 275 } } };
    for (const Row &row : rows) {
        EXPECT_EQ(PlayerAppearance_GetGraphicsId(row.type, 0), row.ids[0]) << row.type;
        EXPECT_EQ(PlayerAppearance_GetGraphicsId(row.type, 1), row.ids[1]) << row.type;
    }
    // Request bits don't follow the type number: type 22 maps to 256, which is bit 8.
    EXPECT_EQ(PlayerAppearance_GetRequestBit(0), 1u);
    EXPECT_EQ(PlayerAppearance_GetRequestBit(2), 4u);
    EXPECT_EQ(PlayerAppearance_GetRequestBit(22), 256u);
    // Type 3 lies in the gap between 2 and 16, and 31 is past the last row. Each raises one
    // assertion and falls back to the answer for type 0 (id 0, bit 1), so the result alone doesn't
    // tell a caller that the type was unknown.
    test::AssertCounter asserts;
    EXPECT_EQ(PlayerAppearance_GetGraphicsId(3, 0), 0u);
    EXPECT_EQ(PlayerAppearance_GetRequestBit(31), 1u);
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(PlayerAvatarTest, ANewAvatarOwnsAPreparedPlayerObject)
{
    // Walking is type 0, and the 1 after the form picks the second id of its pair {0, 97}, hence
    // 97 below.
    PlayerAvatar *avatar = PlayerAvatar_New(manager_, 8, 9, 1, PLAYER_FORM_WALKING, 1, 0, &save_);
    ASSERT_NE(avatar, nullptr);
    MapObject *object = PlayerAvatar_GetMapObject(avatar);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->graphicsId, 97u);
    EXPECT_EQ(object->localId, MAP_OBJECT_LOCAL_ID_PLAYER);
    EXPECT_EQ(object->movementType, MAP_OBJECT_MOVEMENT_PLAYER);
    EXPECT_EQ(object->rangeX, -1);
    EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_KEEP_ON_MAP_CHANGE | MAP_OBJECT_SHOW_WITHOUT_HEIGHT
        | MAP_OBJECT_HEIGHT_LAYER_TWO));
    // The reference is the address of the object's own position, not a copy, so it follows the
    // object's moves and is valid only as long as the object.
    EXPECT_EQ(PlayerAvatar_GetPositionRef(avatar), &object->position);
    EXPECT_EQ(PlayerAvatar_GetX(avatar), 8);
    EXPECT_EQ(PlayerAvatar_GetDirection(avatar), 1);
    // These two start at 255 and -1, so a record that is merely zeroed would not pass.
    EXPECT_EQ(avatar->lastAction, 255u);
    EXPECT_EQ(avatar->heldHorizontal, -1);
    EXPECT_TRUE(PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_FORCED_MOVE_SUPPRESSED));
    EXPECT_TRUE(PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_SINK_SUSPENDED));

    // One manager can hold several avatars, and a null save state is accepted. The remote one,
    // with 1 as its seventh argument, gets 253, an id outside the appearance table.
    PlayerAvatar *surfer = PlayerAvatar_New(manager_, 1, 1, 0, PLAYER_FORM_SURFING, 1, 0, nullptr);
    PlayerAvatar *remote = PlayerAvatar_New(manager_, 2, 2, 0, PLAYER_FORM_WALKING, 1, 1, nullptr);
    EXPECT_EQ(PlayerAvatar_GetMapObject(surfer)->graphicsId, 179u);
    EXPECT_EQ(PlayerAvatar_GetMapObject(remote)->graphicsId, 253u);
    // PlayerAvatar_Delete takes the map object along with the record: three were made, two remain.
    // The other two avatars lose only their records below.
    PlayerAvatar_Delete(remote);
    EXPECT_EQ(MapObjectManager_GetCount(manager_), 2u);
    PlayerAvatar_FreeRecord(surfer);
    PlayerAvatar_FreeRecord(avatar);
}

// Orientation n from 1 up sets the single bit 0x80 << n, so 3 gives 0x400, and 0 sets none.
// Orientation 2 counts as both turned and upright, so neither question is the opposite of the
// other.
TEST_F(PlayerAvatarTest, OrientationIsOneHotAndRefusesAbove5)
{
    PlayerAvatar *avatar = PlayerAvatar_New(manager_, 1, 1, 0, 0, 0, 0, nullptr);
    ASSERT_NE(avatar, nullptr);
    struct Case {
        u32 orientation;
        u32 bits;
        bool turned;
        bool upright;
    };
    for (const Case c : { Case { 0, 0, false, true }, Case { 1, 0x100, false, true }, Case { 2, 0x200, true, true },
             Case { 3, 0x400, true, false }, Case { 5, 0x1000, true, false } }) {
        PlayerAvatar_SetOrientation(avatar, c.orientation);
        EXPECT_EQ(avatar->state & PLAYER_ORIENTATION_MASK, c.bits);
        EXPECT_EQ(PlayerAvatar_GetOrientation(avatar), c.orientation);
        EXPECT_EQ(PlayerAvatar_IsOrientationTurned(avatar), c.turned);
        EXPECT_EQ(PlayerAvatar_IsOrientationUpright(avatar), c.upright);
    }
    test::AssertCounter asserts;
    // The loop left orientation 5, bit 0x1000. The refused 6 still clears it, so a bad value ends
    // in no orientation and not in the old one.
    PlayerAvatar_SetOrientation(avatar, 6);
    EXPECT_EQ(avatar->state & PLAYER_ORIENTATION_MASK, 0u);
    avatar->state |= 0x300; // two bits: no orientation
    // Reading the invalid pair of bits gives 0 without an assertion; the count of 1 belongs to the
    // refused 6.
    EXPECT_EQ(PlayerAvatar_GetOrientation(avatar), 0u);
    EXPECT_EQ(asserts.count(), 1);
    PlayerAvatar_FreeRecord(avatar);
}

TEST_F(PlayerAvatarTest, FormsGoIntoTheSaveStateAndComeBackFromIt)
{
    PlayerSaveState_Init(&save_);
    PlayerAvatar *avatar = PlayerAvatar_New(manager_, 3, 3, 2, PLAYER_FORM_WALKING, 1, 0, &save_);
    ASSERT_NE(avatar, nullptr);
    // The form is written through to the save state at once, with no separate saving step.
    PlayerAvatar_SetForm(avatar, PLAYER_FORM_SURFING);
    EXPECT_EQ(save_.form, 2u);
    PlayerAvatar_SetBikeGear(avatar, 1);
    EXPECT_EQ(save_.bicycleGear, 1);
    PlayerAvatar_FreeRecord(avatar);

    // The record is gone but its player object is still in the manager, and the restored avatar
    // takes it over. Form 2 with the second id of the pair gives graphics 179.
    PlayerAvatar *restored = PlayerAvatar_NewFromSaved(manager_, &save_, 1);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(PlayerAvatar_GetForm(restored), 2u);
    EXPECT_EQ(PlayerAvatar_GetMapObject(restored)->graphicsId, 179u);
    EXPECT_EQ(PlayerAvatar_GetBikeGear(restored), 1u);

    test::AssertCounter asserts;
    // Unlike an orientation out of range, a bad form is kept after the assertion, so code reading
    // the form can meet 6.
    PlayerAvatar_SetForm(restored, 6);
    EXPECT_EQ(PlayerAvatar_GetForm(restored), 6u) << "reported, still stored";
    EXPECT_EQ(asserts.count(), 1);
    PlayerAvatar_FreeRecord(restored);
}

// Reads from a null save state give 0 or false and writes do nothing, so avatars without one need
// no checks around these calls.
TEST_F(PlayerAvatarTest, AMissingSaveStateReadsZeroAndTakesNoWrites)
{
    EXPECT_FALSE(PlayerSaveState_HasRunningShoes(nullptr));
    PlayerSaveState_SetRunningShoes(nullptr, 1);
    PlayerSaveState_Init(nullptr);
    EXPECT_EQ(PlayerSaveState_GetForm(nullptr), 0u);
    PlayerAvatar *avatar = PlayerAvatar_New(manager_, 1, 1, 0, PLAYER_FORM_CYCLING, 0, 0, nullptr);
    ASSERT_NE(avatar, nullptr);
    // The gear lives in the save state, so without one the 1 is dropped and reads back as 0.
    PlayerAvatar_SetBikeGear(avatar, 1);
    EXPECT_EQ(PlayerAvatar_GetBikeGear(avatar), 0u);
    EXPECT_EQ(PlayerAvatar_GetMapObject(avatar)->graphicsId, 21u);

    PlayerSaveState_SetRunningShoes(&save_, 1);
    EXPECT_TRUE(PlayerSaveState_HasRunningShoes(&save_));
    // Being nonzero is not enough: 7 replaces the stored 1 and then reads as no shoes.
    PlayerSaveState_SetRunningShoes(&save_, 7);
    EXPECT_FALSE(PlayerSaveState_HasRunningShoes(&save_));
    PlayerAvatar_FreeRecord(avatar);
    // Removes the player object that the freed record left behind; otherwise the restore below
    // would find it.
    MapObjectManager_DeleteAll(manager_);

    test::AssertCounter asserts;
    EXPECT_EQ(PlayerAvatar_NewFromSaved(manager_, nullptr, 0), nullptr) << "no player object left";
    EXPECT_EQ(PlayerAvatar_GetMapObject(nullptr), nullptr);
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(PlayerAvatarTest, SpeedAddsUpToItsCapAndResetStopsCoasting)
{
    PlayerAvatar *avatar = PlayerAvatar_New(manager_, 1, 1, 0, 0, 0, 0, nullptr);
    ASSERT_NE(avatar, nullptr);
    // The arguments are the amount and the cap, and the new speed is returned: 0 + 2 gives 2, then
    // 2 + 2 is cut to 3.
    EXPECT_EQ(PlayerAvatar_AddSpeed(avatar, 2, 3), 2u);
    EXPECT_EQ(PlayerAvatar_AddSpeed(avatar, 2, 3), 3u);
    // Set by hand so that the reset has a coasting bit to clear.
    PlayerAvatar_SetStateBits(avatar, PLAYER_STATE_COASTING);
    PlayerAvatar_ResetSpeed(avatar);
    EXPECT_EQ(PlayerAvatar_GetSpeed(avatar), 0u);
    EXPECT_FALSE(PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_COASTING));
    PlayerAvatar_TeleportToTile(avatar, 4, 6, 3);
    EXPECT_EQ(PlayerAvatar_GetX(avatar), 4);
    EXPECT_EQ(PlayerAvatar_GetZ(avatar), 6);
    EXPECT_EQ(PlayerAvatar_GetDirection(avatar), 3);
    // The flag is inverted on the object: visible 0 sets the hidden status.
    PlayerAvatar_SetVisible(avatar, 0);
    EXPECT_TRUE(MapObject_HasStatus(PlayerAvatar_GetMapObject(avatar), MAP_OBJECT_HIDDEN));
    PlayerAvatar_FreeRecord(avatar);
}

} // namespace

namespace {

// Surfing alone doesn't bring the blob; the map's gimmick decides too, as the last two cases
// differ in nothing else.
TEST(PlayerAvatarDrawState, MakesThePlayersEffectAndASurfBlobOutsideTheAlternateWorld)
{
    struct Case {
        u32 form;
        u32 gimmick;
        bool blob;
    };
    const Case cases[] = {
        { PLAYER_FORM_WALKING, MAP_GIMMICK_NONE, false },
        { PLAYER_FORM_SURFING, MAP_GIMMICK_NONE, true },
        { PLAYER_FORM_SURFING, MAP_GIMMICK_ALTERNATE_WORLD, false },
    };
    test::TempDir dir;
    test::EffectField world;
    world.Open();
    PlayerSaveState save {};
    for (const Case &c : cases) {
        // Empties the log so that entry 0 is this case's first effect.
        FieldEffect_ResetAll();
        PlayerAvatar *avatar = PlayerAvatar_New(world.manager, 8, 9, 3, c.form, 0, 0, &save);
        ASSERT_NE(avatar, nullptr);
        PlayerAvatar_InitDrawState(avatar, c.gimmick);
        // Stops here if nothing was logged, since the next lines read through entry 0.
        ASSERT_GE(FieldEffect_GetLogCount(), 1u);
        EXPECT_EQ(FieldEffect_GetLogEntry(0)->kind, FIELD_EFFECT_PLAYER);
        EXPECT_EQ(FieldEffect_GetLogEntry(0)->object, PlayerAvatar_GetMapObject(avatar));
        EXPECT_EQ(FieldEffect_GetLogCount(), c.blob ? 2u : 1u) << c.form << " " << c.gimmick;
        EXPECT_EQ(PlayerAvatar_GetSurfBlob(avatar) != nullptr, c.blob);
        EXPECT_EQ(ObjectPool_GetActiveCount(world.Effects()->pool), c.blob ? 2 : 1) << "the arrow, then the mount";
        if (c.blob) {
            const FieldEffect *blob = FieldEffect_GetLogEntry(1);
            EXPECT_EQ(blob->kind, FIELD_EFFECT_SURF_BLOB);
            EXPECT_EQ(blob->object, PlayerAvatar_GetMapObject(avatar));
            EXPECT_EQ(blob->x, 8);
            EXPECT_EQ(blob->z, 9);
            EXPECT_EQ(blob->variant, 3) << "facing the player's direction";
            EXPECT_EQ(MountEffect_IsAttached(static_cast<PoolObject *>(PlayerAvatar_GetSurfBlob(avatar))), 1)
                << "attached under the player";
        }
        // The effects refer to the player's object, so they go before it. Clearing both also keeps
        // the next case's counts at one or two.
        ObjectPool_RemoveAll(world.Effects()->pool);
        MapObjectManager_DeleteAll(world.manager);
        PlayerAvatar_FreeRecord(avatar);
    }
    world.Close();
}

} // namespace
