/*
 * Checks two battle rules on a small hand-built state: whether the player is a creature's first
 * owner, and which type a move takes when that type depends on the creature, the weather or the
 * held item. The tests share one player record, battle system, context and creature, change a part
 * of them and ask the rule function again. SetUp gives the player and the creature's owner the
 * same id, gender and name, so a test starts from a match. Item data has to go through WriteItem,
 * which writes the archive first and then loads the context's table from it.
 */
#include "game/battle/battle_rules.h"

#include "game/battle/battle_context.h"
#include "game/battle/battle_system.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item_data.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr u32 kArchiveItems = 15;
// Ends a name and also fills the unused places after it.
constexpr u16 kEnd = 0xFFFF;

struct BattleRulesTest : testing::Test {
    test::TempDir dir;
    TrainerInfo player {};
    BattleSystem system {};
    BattleContext context {};
    CreatureRecord creature = test::MakeCreature({ 25 });

    // The heaps are reset first because tests load item tables from them. The system only points
    // at the player record, so a later change to the record is seen without setting it again.
    void SetUp() override
    {
        test::ResetGameHeaps();
        TrainerInfo_Init(&player);
        const u16 name[] = { 1, 2, 3, 4, 5, kEnd };
        TrainerInfo_SetNameChars(&player, name);
        TrainerInfo_SetId(&player, 0x12345678);
        TrainerInfo_SetGender(&player, 1);
        system.trainerInfo[0] = &player;
        SetOwner(0x12345678, 1, { 1, 2, 3, 4, 5, kEnd, 0, 0 });
    }

    // The name is padded with kEnd to eight characters, so { 1, 2, 3, 4, kEnd } is stored with
    // four terminators in a row. A list that already has eight entries, like the one in SetUp,
    // keeps whatever follows its terminator. The vector is taken by value because it is resized
    // here.
    void SetOwner(u32 id, u32 gender, std::vector<u16> name)
    {
        Creature_SetValue(&creature, CREATURE_VALUE_OWNER_ID, &id);
        Creature_SetValue(&creature, CREATURE_VALUE_OWNER_GENDER, &gender);
        name.resize(8, kEnd);
        Creature_SetValue(&creature, CREATURE_VALUE_OWNER_NAME_CHARS, name.data());
    }

    // Speed comes before the two special values. The loop adds n to the id of the HP value, so the
    // arguments must stay in the order of those consecutive ids.
    void SetIvs(u32 hp, u32 atk, u32 def, u32 spe, u32 spa, u32 spd)
    {
        const u32 values[6] = { hp, atk, def, spe, spa, spd };
        for (u32 n = 0; n < 6; n++) {
            Creature_SetValue(&creature, CREATURE_VALUE_IV_HP + n, &values[n]);
        }
    }

    // Item records for every member; the given item holds the parameters.
    void WriteItem(u32 item, const std::map<u32, s32> &params)
    {
        // Records are found by data member and not by item id, so the archive needs as many as the
        // highest member in use plus one.
        u32 members = 0;
        for (u32 i = 0; i < ITEM_COUNT; i++) {
            members = std::max(members, ItemTable_GetValue(i, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        // Each member gets an empty record first, so an item other than the one under test still
        // has data to read.
        std::vector<test::Bytes> records(members, test::ItemRecord({}));
        records[ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER)] = test::ItemRecord(params);
        test::WriteGameArchive(kArchiveItems, records);
        // The battle reads item data from the table its context loads.
        context.aiArea.itemTable = ItemTable_Load(HEAP_ID_APPLICATION);
        Creature_SetValue(&creature, CREATURE_VALUE_HELD_ITEM, &item);
    }
};

TEST_F(BattleRulesTest, ThePlayerIsFirstOwnerOnlyWhenIdGenderAndNameAllMatch)
{
    EXPECT_TRUE(Creature_IsPlayerFirstOwner(&system, &creature));
    SetOwner(0x12345679, 1, { 1, 2, 3, 4, 5, kEnd });
    EXPECT_FALSE(Creature_IsPlayerFirstOwner(&system, &creature)) << "same name, other id";
    SetOwner(0x12345678, 0, { 1, 2, 3, 4, 5, kEnd });
    EXPECT_FALSE(Creature_IsPlayerFirstOwner(&system, &creature)) << "other gender";
    SetOwner(0x12345678, 1, { 1, 2, 3, 4, 6, kEnd });
    EXPECT_FALSE(Creature_IsPlayerFirstOwner(&system, &creature)) << "other name";
    // The name is a prefix of the player's, so comparing only up to the end of the shorter name
    // would wrongly match.
    SetOwner(0x12345678, 1, { 1, 2, 3, 4, kEnd });
    EXPECT_FALSE(Creature_IsPlayerFirstOwner(&system, &creature)) << "a shorter name";
    system.trainerInfo[0] = nullptr;
    EXPECT_FALSE(Creature_IsPlayerFirstOwner(&system, &creature)) << "no player record";
}

// The lowest bit of each value forms a six-bit number, HP as bit 0 up to special defense as bit 5.
// Then t = bits * 15 / 63, rounded down, and the type is t + 1, or t + 2 once t reaches 8. Attack
// 3 and special defense 5 are both odd, giving 2 + 32 = 34; 34 * 15 / 63 is 8, so the type is 10.
TEST_F(BattleRulesTest, HiddenPowerSpreadsTheLowBitsOverEveryTypeButNine)
{
    struct Case {
        u32 ivs[6]; // HP, attack, defense, speed, special attack, special defense
        u32 type;
    };
    const Case cases[] = {
        { { 0, 0, 0, 0, 0, 0 }, 1 },        // bits 0: t 0
        { { 31, 0, 0, 0, 0, 0 }, 1 },       // bits 1: t 0
        { { 1, 1, 1, 1, 1, 0 }, 8 },        // bits 31: t 7
        { { 0, 0, 0, 0, 0, 1 }, 8 },        // bits 32: t 7
        { { 0, 3, 0, 0, 0, 5 }, 10 },       // bits 34: t 8, so 9 is skipped
        { { 0, 1, 0, 1, 0, 1 }, 12 },       // bits 42: t 10
        { { 31, 31, 31, 31, 31, 31 }, 17 }, // bits 63: t 15
    };
    for (const Case &c : cases) {
        SetIvs(c.ivs[0], c.ivs[1], c.ivs[2], c.ivs[3], c.ivs[4], c.ivs[5]);
        EXPECT_EQ(Creature_GetVariableMoveType(&system, &context, &creature, 237), c.type) << c.type;
    }
}

TEST_F(BattleRulesTest, WeatherBallTakesTheLastWeatherUnlessALivingBattlerStopsWeather)
{
    struct Seen {
        u8 ability;
        u16 hp;
    };
    struct Case {
        u32 field;
        Seen battlers[2];
        u32 type;
    };
    // Empty braces leave both battlers with ability 0 and 0 HP, so nothing stops the weather in
    // those rows.
    const Case cases[] = {
        { 0, {}, 0 },
        { 0x01, {}, 11 },
        { 0x04, {}, 5 },
        { 0x10, {}, 10 },
        { 0x40, {}, 15 },
        { 0x41, {}, 15 },                         // the later weather wins
        { 0x8000, {}, 0 },                        // counted as weather, yet none of the four
        { 0x01, { { 13, 10 }, { 0, 10 } }, 0 },   // ability 13
        { 0x01, { { 0, 10 }, { 76, 1 } }, 0 },    // ability 76
        { 0x01, { { 13, 0 }, { 0, 10 } }, 11 },   // a fainted battler does not count
    };
    for (const Case &c : cases) {
        context.fieldConditions = c.field;
        system.battlerCount = 2;
        for (u32 n = 0; n < 2; n++) {
            context.battlers[n].ability = c.battlers[n].ability;
            context.battlers[n].hp = c.battlers[n].hp;
        }
        EXPECT_EQ(Creature_GetVariableMoveType(&system, &context, &creature, 311), c.type) << std::hex << c.field;
    }
    // The last case left battler 0 fainted with ability 13 and battler 1 with ability 0, so the
    // weather still counts and the answer stays 11.
    system.battlerCount = 99; // never read past the battlers
    context.fieldConditions = 0x01;
    EXPECT_EQ(Creature_GetVariableMoveType(&system, &context, &creature, 311), 11u);
}

TEST_F(BattleRulesTest, JudgmentAndNaturalGiftTakeTheirTypeFromTheHeldItem)
{
    constexpr u32 kPlate = 298;
    // The two moves read different parameters of one record: 449 turns hold effect 126 into type
    // 10, while 363 takes the stored move type, 6, as it is.
    WriteItem(kPlate, { { ITEM_PARAM_HOLD_EFFECT, 126 }, { ITEM_PARAM_MOVE_TYPE, 6 } });
    EXPECT_EQ(Creature_GetVariableMoveType(&system, &context, &creature, 449), 10u) << "hold effect 126";
    EXPECT_EQ(Creature_GetVariableMoveType(&system, &context, &creature, 363), 6u);
    // The record is replaced and the table loaded again. No move type is given this time, so move
    // 363 falls back to 0.
    WriteItem(kPlate, { { ITEM_PARAM_HOLD_EFFECT, 1 } });
    EXPECT_EQ(Creature_GetVariableMoveType(&system, &context, &creature, 449), 0u) << "not a typed hold effect";
    EXPECT_EQ(Creature_GetVariableMoveType(&system, &context, &creature, 363), 0u);
    EXPECT_EQ(Creature_GetVariableMoveType(&system, &context, &creature, 33), 0u) << "a move of fixed type";
}

} // namespace
