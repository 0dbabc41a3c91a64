/*
 * Checks how a map trainer notices the player and which encounter script then starts. The fixture
 * writes ten trainer records, puts the player at (10, 10) facing down, and hooks script starts
 * into a shared list. The early tests call the distance and blocking functions directly; the later
 * ones run FieldSystem_CheckTrainerSight, then read the trainer records back through the script
 * manager's fields. Hook and list are global, so SetUp clears the list and sets the hook, and
 * TearDown removes the hook before the world is freed.
 */
#include "game/field/battles/trainer_sight.h"

#include "game/data/trainers/trainer_data.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/object_world.h"
#include "support/temp_dir.h"
#include "support/trainer_builder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Left and right change x, up and down change z, and z grows downwards: from z 10, a kDown line
// reaches a player at z 14 after 4 tiles.
constexpr s32 kUp = 0, kDown = 1, kLeft = 2, kRight = 3;
constexpr u16 kDoubleTrainer = 5;

// Kept at file level because the hook receives just the script id and the target object, with no
// way back to the fixture.
std::vector<std::pair<u16, MapObject *>> sStarts;

void RecordStart(u16 scriptId, MapObject *target)
{
    sStarts.emplace_back(scriptId, target);
}

// The trainer id travels inside the script id: trainer 3 gets script 3002, and the sight check
// must work back from 3002 to id 3.
u16 ScriptOf(u16 trainerId)
{
    return static_cast<u16>(2999 + trainerId);
}

class TrainerSightTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The position in the archive is the trainer id, so ids 0 to 9 exist and id 5 alone has
        // battleKind 1.
        std::vector<test::Bytes> trainers(10, test::TrainerRecord({}));
        trainers[kDoubleTrainer] = test::TrainerRecord({ .battleKind = 1 });
        test::WriteGameArchive(TRAINER_ARCHIVE_DATA, trainers);
        ASSERT_TRUE(world_.Make());
        world_.AddPlayer(10, 10, kDown);
        sStarts.clear();
        ScriptManager_SetStartHook(RecordStart);
    }
    void TearDown() override
    {
        ScriptManager_SetStartHook(nullptr);
        world_.Free();
    }

    MapObject *Trainer(u16 localId, u16 x, u16 z, s16 direction, u16 trainerType, u16 range, u16 trainerId,
        u16 movementType = 0)
    {
        return world_.Add({ .localId = localId, .x = x, .z = z, .direction = direction, .movementType = movementType,
            .trainerType = trainerType, .scriptId = ScriptOf(trainerId), .data = { range, 0, 0 } });
    }

    // Records lie 7 fields apart. The tests read field 0 as distance, 1 as direction, 2 as script
    // id, 3 as trainer id and 4 as encounter kind, so field 4 of record 1 sits 11 after
    // SCRIPT_FIELD_TRAINER0.
    u32 Field(u32 record, u32 field)
    {
        return *static_cast<u32 *>(ScriptManager_GetField(&world_.field, SCRIPT_FIELD_TRAINER0 + record * 7 + field));
    }
    // Field 5 holds an object pointer instead of a number, hence the separate cast. A record that
    // took no trainer is expected to read as nullptr.
    MapObject *RecordObject(u32 record)
    {
        return *static_cast<MapObject **>(ScriptManager_GetField(&world_.field, SCRIPT_FIELD_TRAINER0 + record * 7 + 5));
    }

    test::TempDir dir_;
    test::ObjectWorld world_;
};

TEST_F(TrainerSightTest, TheSightLineRunsFromTheTrainerWithinItsRange)
{
    MapObject *trainer = Trainer(1, 10, 10, kDown, 1, 4, 1);
    struct Case {
        s32 direction, range, px, pz, distance;
    };
    // The direction and range passed in decide the result, not the trainer's own. The player's
    // distance must be from 1 to the range on the exact row or column; the trainer's own tile, a
    // neighbouring column and the unknown direction 7 all give -1.
    const Case cases[] = {
        { kDown, 4, 10, 14, 4 }, { kDown, 4, 10, 15, -1 }, { kDown, 4, 10, 10, -1 }, { kDown, 4, 11, 12, -1 },
        { kUp, 4, 10, 6, 4 }, { kUp, 4, 10, 11, -1 }, { kLeft, 2, 8, 10, 2 }, { kLeft, 2, 7, 10, -1 },
        { kRight, 1, 11, 10, 1 }, { kRight, 0, 11, 10, -1 }, { 7, 4, 10, 12, -1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MapObject_SightDistance(trainer, c.direction, c.range, c.px, c.pz), c.distance)
            << c.direction << " " << c.px << "," << c.pz;
    }
}

TEST_F(TrainerSightTest, AFacingTrainerSeesFourTilesButNotFiveAndNothingBehind)
{
    MapObject *player = world_.PlayerObject();
    MapObject *trainer = Trainer(1, 10, 6, kDown, 1, 4, 1);
    s32 direction = -1;
    EXPECT_EQ(MapObject_CheckSightOfPlayer(trainer, world_.avatar, &direction), 4);
    EXPECT_EQ(direction, kDown);
    // From z 5 the player at z 10 is 5 tiles away, one more than the range of 4.
    trainer->z = 5;
    EXPECT_EQ(MapObject_CheckSightOfPlayer(trainer, world_.avatar, &direction), -1);
    trainer->z = 12;
    EXPECT_EQ(MapObject_CheckSightOfPlayer(trainer, world_.avatar, &direction), -1) << "the player is above it";
    trainer->trainerType = 6;
    trainer->facingDirection = kUp;
    EXPECT_EQ(MapObject_CheckSightOfPlayer(trainer, world_.avatar, &direction), 2) << "types 4-8 watch ahead too";
    trainer->trainerType = 3;
    EXPECT_EQ(MapObject_CheckSightOfPlayer(trainer, world_.avatar, &direction), -1) << "class 3 does not watch";
    (void)player;
}

TEST_F(TrainerSightTest, AnAllAroundTrainerFindsThePlayerInAnyDirection)
{
    // The trainer faces up while the player stands two tiles to its left, so the direction found
    // has to come from the search and not from its facing.
    MapObject *trainer = Trainer(1, 12, 10, kUp, 2, 3, 1);
    s32 direction = -1;
    EXPECT_EQ(MapObject_CheckSightOfPlayer(trainer, world_.avatar, &direction), 2);
    EXPECT_EQ(direction, kLeft);
}

TEST_F(TrainerSightTest, TreesTileEdgesAndHeightStepsBlockButTheRangeLimitDoesNot)
{
    MapObject *trainer = Trainer(1, 10, 7, kDown, 1, 5, 1);
    trainer->rangeX = 0;
    trainer->rangeZ = 0; // every tile of the line lies outside its range
    s32 direction = -1;
    EXPECT_EQ(MapObject_CheckSightOfPlayer(trainer, world_.avatar, &direction), 3);

    // The line from z 7 covers tiles 8, 9 and 10. This blocks the middle one, while the height
    // step below sits on the player's own tile, so the last tile is tested too.
    world_.ground.SetBlocked(10, 9);
    EXPECT_EQ(MapObject_CheckSightOfPlayer(trainer, world_.avatar, &direction), -1) << "a tree";
    world_.ground.SetBlocked(10, 9, false);

    world_.ground.SetHeight(10, 10, 0x30000);
    EXPECT_EQ(MapObject_CheckSightOfPlayer(trainer, world_.avatar, &direction), -1) << "a height step at the player";
    world_.ground.SetHeight(10, 10, 0);

    world_.ground.SetBehavior(10, 8, 0x32); // a wall on the north side of the tile
    const bool edge = MapObject_IsSightBlocked(trainer, kDown, 3);
    world_.ground.SetBehavior(10, 8, 0);
    EXPECT_TRUE(edge);
    EXPECT_TRUE(MapObject_IsSightBlocked(trainer, kDown, 0)) << "distance 0 is no line";
    EXPECT_FALSE(MapObject_IsSightBlocked(trainer, kDown, 3));
}

TEST_F(TrainerSightTest, TheFirstUnbeatenTrainerInArrayOrderStartsTheEncounterScript)
{
    // This trainer comes first in the array and also has the player in sight at distance 2, so the
    // set flag is what lets the second one win.
    MapObject *beaten = Trainer(1, 10, 8, kDown, 1, 3, 2);
    MapObject *next = Trainer(2, 12, 10, kLeft, 1, 3, 3);
    FieldSystem_SetTrainerFlag(&world_.field, 2);
    // Trainer flags start at 1360, so beating trainer 2 sets flag 1362.
    EXPECT_TRUE(FieldSystem_CheckFlag(&world_.field, 1360 + 2));
    EXPECT_FALSE(FieldSystem_IsTrainerReady(&world_.field, beaten));
    EXPECT_TRUE(FieldSystem_IsTrainerReady(&world_.field, next));
    ASSERT_EQ(FieldSystem_CheckTrainerSight(&world_.field, 1), 1);
    ASSERT_EQ(sStarts.size(), 1u);
    EXPECT_EQ(sStarts[0].first, TRAINER_SCRIPT_ENCOUNTER);
    EXPECT_EQ(sStarts[0].second, next);
    EXPECT_EQ(Field(0, 0), 2u) << "distance";
    EXPECT_EQ(Field(0, 1), static_cast<u32>(kLeft));
    EXPECT_EQ(Field(0, 2), ScriptOf(3));
    EXPECT_EQ(Field(0, 3), 3u);
    EXPECT_EQ(Field(0, 4), static_cast<u32>(TRAINER_ENCOUNTER_SINGLE));
    EXPECT_EQ(RecordObject(0), next);
}

TEST_F(TrainerSightTest, NobodyInSightStartsNothing)
{
    Trainer(1, 3, 3, kDown, 1, 3, 1);
    EXPECT_EQ(FieldSystem_CheckTrainerSight(&world_.field, 1), 0);
    EXPECT_TRUE(sStarts.empty());
}

TEST_F(TrainerSightTest, ADoubleBattleTrainerEngagesWithItsPartnerOnlyWhenADoubleBattleIsPossible)
{
    MapObject *first = Trainer(1, 10, 8, kDown, 1, 3, kDoubleTrainer);
    // The partner stands outside the line of sight and carries script 5004, which stands for the
    // same trainer 5 in a second range of script ids.
    MapObject *partner = world_.Add({ .localId = 2, .x = 3, .z = 3, .movementType = 50, .trainerType = 1,
        .scriptId = static_cast<u16>(4999 + kDoubleTrainer) });
    EXPECT_EQ(MapObject_FindTrainerPartner(first), partner);
    // The last argument says whether a double battle is possible. With 0 the trainer is passed
    // over altogether instead of falling back to a single battle.
    EXPECT_EQ(FieldSystem_CheckTrainerSight(&world_.field, 0), 0);
    EXPECT_TRUE(sStarts.empty()) << "it does not engage at all";

    ASSERT_EQ(FieldSystem_CheckTrainerSight(&world_.field, 1), 1);
    ASSERT_EQ(sStarts.size(), 1u);
    EXPECT_EQ(sStarts[0].second, first);
    EXPECT_EQ(Field(0, 4), static_cast<u32>(TRAINER_ENCOUNTER_DOUBLE_PAIR));
    EXPECT_EQ(Field(1, 4), static_cast<u32>(TRAINER_ENCOUNTER_DOUBLE_PAIR));
    EXPECT_EQ(RecordObject(1), partner);
    EXPECT_EQ(Field(1, 0), 2u) << "the partner takes the first trainer's distance and direction";
    EXPECT_EQ(Field(1, 1), static_cast<u32>(kDown));
}

TEST_F(TrainerSightTest, ADoubleBattleTrainerWithoutAPartnerEngagesAlone)
{
    MapObject *first = Trainer(1, 10, 8, kDown, 1, 3, kDoubleTrainer);
    test::AssertCounter asserts;
    ASSERT_EQ(FieldSystem_CheckTrainerSight(&world_.field, 1), 1);
    // The missing partner raises one assert, yet the check goes on and fills record 0 as a single
    // encounter.
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(RecordObject(0), first);
    EXPECT_EQ(Field(0, 4), static_cast<u32>(TRAINER_ENCOUNTER_SINGLE));
    EXPECT_EQ(RecordObject(1), nullptr);
}

TEST_F(TrainerSightTest, TwoTrainersSeeingThePlayerAtOnceMakeKindTwoWhenPossible)
{
    MapObject *first = Trainer(1, 10, 8, kDown, 1, 3, 1);
    MapObject *second = Trainer(2, 13, 10, kLeft, 2, 3, 2);
    ASSERT_EQ(FieldSystem_CheckTrainerSight(&world_.field, 1), 1);
    EXPECT_EQ(RecordObject(0), first);
    EXPECT_EQ(RecordObject(1), second);
    EXPECT_EQ(Field(0, 4), static_cast<u32>(TRAINER_ENCOUNTER_TWO_TRAINERS));
    EXPECT_EQ(Field(1, 4), static_cast<u32>(TRAINER_ENCOUNTER_TWO_TRAINERS));
    EXPECT_EQ(Field(1, 0), 3u);

    // The second half needs records without the first encounter in them, so the world is rebuilt
    // and both trainers are added again; the old object pointers must not be used past this point.
    world_.Free();
    ASSERT_TRUE(world_.Make());
    world_.AddPlayer(10, 10, kDown);
    first = Trainer(1, 10, 8, kDown, 1, 3, 1);
    Trainer(2, 13, 10, kLeft, 2, 3, 2);
    ASSERT_EQ(FieldSystem_CheckTrainerSight(&world_.field, 0), 1);
    EXPECT_EQ(RecordObject(0), first);
    EXPECT_EQ(Field(0, 4), static_cast<u32>(TRAINER_ENCOUNTER_SINGLE));
    EXPECT_EQ(RecordObject(1), nullptr);
}

} // namespace
