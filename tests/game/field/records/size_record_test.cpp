/*
 * Checks how a creature's 16-bit size value is derived and turned into a row, a factor, a size and
 * tenths of an inch, and how sizes are compared. The plain tests need just a value or an encoded
 * creature. The fixture adds a save, a field heap and index data, since sizes depend on the
 * species' height and the record lives in a script variable. Comparisons go through rounded
 * tenths, so different values can count as equal.
 */
#include "game/field/records/size_record.h"

#include "game/data/creature/box_creature.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/index_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// A creature whose size value is exactly v: all strength values 0, the
// personality's low half byte-swapped into it.
CreatureRecord WithSize(u16 value, u32 species = 25)
{
    // The value is read back as the personality's lowest byte times 256 plus its second byte,
    // hence the swap. For 10 the personality is 0xABCD0A00: lowest byte 0x00, second byte 0x0A,
    // giving 0 * 256 + 10. This works while the strengths are 0, as they are otherwise mixed in by
    // exclusive or.
    test::PlainCreature plain;
    plain.personality = 0xABCD0000u | static_cast<u32>((value >> 8) | (value & 0xFF) << 8);
    plain.Put(test::PLAIN_A, 0, 2, species);
    return test::EncodeCreature(plain);
}

TEST(CreatureSize, FactorsOfValues)
{
    struct Case {
        u16 value;
        u32 row;
        u32 factor;
    };
    // The pairs sit on both sides of a row's start. Row 1 begins at value 10 with factor 300 and
    // grows by 1 per value, so 109 gives 300 + 99 = 399 and 110 opens row 2 at 400. The last case
    // is the largest u16.
    for (const Case &c : { Case { 0, 0, 290 }, Case { 9, 0, 299 }, Case { 10, 1, 300 }, Case { 109, 1, 399 },
             Case { 110, 2, 400 }, Case { 711, 4, 600 }, Case { 32'710, 8, 1'000 }, Case { 65'410, 14, 1'600 },
             Case { 65'509, 14, 1'699 }, Case { 65'510, 15, 1'700 }, Case { 65'535, 15, 1'725 } }) {
        EXPECT_EQ(CreatureSize_GetRow(c.value), c.row) << c.value;
        EXPECT_EQ(CreatureSize_GetFactor(c.value), c.factor) << c.value;
    }
}

TEST(CreatureSize, ValueFromPersonalityAndStrengths)
{
    test::PlainCreature plain;
    plain.personality = 0x12345678;
    plain.Put(test::PLAIN_A, 0, 2, 25);
    // Values HP 3, Atk 5, Def 6, Spe 7, SpA 9, SpD 20 (20 mod 16 = 4).
    const u32 ivs[6] = { 3, 5, 6, 7, 9, 20 };
    u32 word = 0;
    for (u32 i = 0; i < 6; i++) {
        // Five bits per strength, HP in the lowest; 20 needs the fifth bit, which the size formula
        // then drops.
        word |= ivs[i] << (5 * i);
    }
    plain.Put(test::PLAIN_B, 16, 4, word);
    const BoxCreatureRecord boxed = test::EncodeBoxCreature(plain);
    // The multipliers 3 and 7 are the HP and Spe values. High is 0x78 ^ (3 * 3) = 0x71 and low is
    // 0x56 ^ (13 * 7) = 0x0D, so the value is 0x710D, or 28941.
    const u32 high = (0x78 ^ ((5 ^ 6) * 3)) & 0xFF;
    const u32 low = (0x56 ^ ((9 ^ 4) * 7)) & 0xFF;
    EXPECT_EQ(CreatureSize_GetValue(&boxed), high * 256 + low);
}

struct SizeRecordTest : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;
    FieldSystem field {};

    // The container must exist before the party can be fetched from it, and the field heap before
    // a field call that allocates there.
    void SetUp() override
    {
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x8000), 0);
        field.saveData = save;
        Party_InitWithCapacity(SaveData_GetParty(save), PARTY_CAPACITY);
        test::WriteIndexData(); // height 10 for every species
    }

    void TearDown() override { Heap_Destroy(HEAP_ID_FIELD_MAP); }
};

TEST_F(SizeRecordTest, SizesInTheSameTenthOfAnInchCountAsEqual)
{
    // Height 10 for every species: size = factor; tenths = (size x 500 / 127 + 5) / 10.
    EXPECT_EQ(CreatureSize_GetSize(25, 10), 300u);
    // 300 * 500 / 127 is 1181 after truncation, plus 5 is 1186, so 118. 301 gives 1185 + 5 = 1190,
    // so 119: here one step of size is enough to change the tenth.
    EXPECT_EQ(CreatureSize_GetTenths(300), 118u);
    EXPECT_EQ(CreatureSize_GetTenths(301), 119u);
    // Factors 1000 and 1002 round to the same tenth, 1004 does not.
    EXPECT_EQ(CreatureSize_Compare(25, 32'710, 32'710), static_cast<u32>(SIZE_EQUAL));
    // At this size a step can vanish in the rounding: 1000 gives 3937 + 5 = 3942 and 1001 gives
    // 3940 + 5 = 3945, both 394.
    EXPECT_EQ(CreatureSize_GetTenths(1000), CreatureSize_GetTenths(1001));
    EXPECT_EQ(CreatureSize_Compare(25, 32'860, 32'710), static_cast<u32>(SIZE_EQUAL));
    EXPECT_EQ(CreatureSize_Compare(25, 33'310, 32'710), static_cast<u32>(SIZE_LARGER));
    EXPECT_EQ(CreatureSize_Compare(25, 0, 32'710), static_cast<u32>(SIZE_SMALLER));

    u32 whole = 0;
    u32 tenth = 0;
    CreatureSize_GetInches(25, 10, &whole, &tenth);
    EXPECT_EQ(whole, 11u); // (300 x 500) / 127 + 5 = 1186
    EXPECT_EQ(tenth, 8u);
}

TEST_F(SizeRecordTest, TheRecordIsOneSavedVariable)
{
    Party *party = SaveData_GetParty(save);
    CreatureRecord small = WithSize(10);
    CreatureRecord big = WithSize(65'535);
    // The order of adding fixes the slots used below: small is slot 0 and big is slot 1.
    ASSERT_EQ(Party_AddCreature(party, &small), 1u);
    ASSERT_EQ(Party_AddCreature(party, &big), 1u);
    EXPECT_EQ(CreatureSize_GetValue(Creature_GetBoxForm(&big)), 65'535u);
    u16 *record = FieldSystem_GetVarPointer(&field, VAR_SIZE_RECORD);
    ASSERT_NE(record, nullptr);
    *record = SIZE_RECORD_RESET_VALUE;
    EXPECT_EQ(CreatureSize_CompareWithRecord(&field, 0), static_cast<u32>(SIZE_SMALLER));
    EXPECT_EQ(CreatureSize_CompareWithRecord(&field, 1), static_cast<u32>(SIZE_LARGER));
    // Stores the creature's raw value, not its size in inches, so the same creature then compares
    // as equal.
    CreatureSize_SetRecord(&field, 1);
    EXPECT_EQ(*record, 65'535u);
    EXPECT_EQ(CreatureSize_CompareWithRecord(&field, 1), static_cast<u32>(SIZE_EQUAL));

    // A slot outside the party must answer smaller and leave the stored record alone.
    test::AssertCounter asserts;
    EXPECT_EQ(CreatureSize_CompareWithRecord(&field, 6), static_cast<u32>(SIZE_SMALLER)) << "no such slot";
    CreatureSize_SetRecord(&field, 6);
    EXPECT_EQ(*record, 65'535u);
}

} // namespace
