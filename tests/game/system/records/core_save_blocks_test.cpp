/*
 * Exercises small records of the save data: trainer info, options, the save clock, system data,
 * entry rules, the day care and miscellaneous data. The first tests work on records of their own
 * on the stack, while the CoreBlocks tests start a save container and reach the records through
 * its getters, several of which are checked to point straight into the save image. Some tests
 * first fill a record with junk or set its bits, so that a field left alone or changed by mistake
 * shows up.
 */
#include <gtest/gtest.h>

#include "game/system/records/day_care.h"
#include "game/system/records/entry_rules.h"
#include "game/system/records/game_options.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/player_data.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <cstring>

namespace {

TEST(TrainerInfo, MoneyStaysWithinItsCap)
{
    struct Case {
        u32 balance;
        u32 add;
        u32 result;
    };
    // Adding clamps to 999999. 4000000000 does not fit a signed 32-bit value, so treating the sum
    // as signed would turn it negative and miss the cap.
    const Case adds[] = {
        { 0, 1000000, 999999 },
        { 500, 1000000, 999999 },
        { 999999, 4000000000u, 999999 },
        { 999999, 1, 999999 },
        { 999000, 999999, 999999 },
        { 1000, 500, 1500 },
    };
    TrainerInfo info;
    for (const Case &c : adds) {
        TrainerInfo_Init(&info);
        TrainerInfo_SetMoney(&info, c.balance);
        EXPECT_EQ(TrainerInfo_AddMoney(&info, c.add), c.result) << c.balance << " + " << c.add;
    }
    TrainerInfo_SetMoney(&info, 1234567);
    EXPECT_EQ(TrainerInfo_GetMoney(&info), 999999u);
    TrainerInfo_SetMoney(&info, 300);
    // Taking more than the balance leaves 0, where plain unsigned subtraction would wrap.
    EXPECT_EQ(TrainerInfo_SubtractMoney(&info, 301), 0u);
    TrainerInfo_SetMoney(&info, 300);
    EXPECT_EQ(TrainerInfo_SubtractMoney(&info, 100), 200u);
}

TEST(TrainerInfo, InitNameBadgesAndFlags)
{
    TrainerInfo info;
    std::memset(&info, 0xEE, sizeof info);
    TrainerInfo_Init(&info);
    EXPECT_EQ(TrainerInfo_GetLanguage(&info), 2u);
    EXPECT_EQ(TrainerInfo_GetGameVersion(&info), 12u);
    EXPECT_EQ(TrainerInfo_IsNameEmpty(&info), 1u);
    EXPECT_EQ(TrainerInfo_GetMoney(&info), 0u);

    TrainerInfo_SetBadge(&info, 0);
    TrainerInfo_SetBadge(&info, 7);
    EXPECT_EQ(TrainerInfo_CountBadges(&info), 2u);
    EXPECT_EQ(TrainerInfo_HasBadge(&info, 7), 1u);
    EXPECT_EQ(TrainerInfo_HasBadge(&info, 3), 0u);
    TrainerInfo_SetNationalIndexFlag(&info);
    EXPECT_EQ(TrainerInfo_HasNationalIndexFlag(&info), 1u);
    EXPECT_EQ(TrainerInfo_IsGameCompleted(&info), 0u);
    // The whole byte is compared, so setting the national index flag must touch bit 1 and nothing
    // else.
    EXPECT_EQ(info.flags, 0x02);
}

TEST(TrainerInfo, ALongNameIsAFailedCheckAndIsCut)
{
    test::AssertCounter asserts;
    TrainerInfo a;
    TrainerInfo b;
    TrainerInfo_Init(&a);
    TrainerInfo_Init(&b);
    const u16 seven[] = { 1, 2, 3, 4, 5, 6, 7, 0xFFFF };
    // Nine units with no end marker: the cut keeps the first seven, so the stored name equals the
    // one made from seven.
    const u16 nine[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    TrainerInfo_SetNameChars(&a, seven);
    EXPECT_EQ(asserts.count(), 0);
    TrainerInfo_SetNameChars(&b, nine);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(std::memcmp(a.name, b.name, sizeof a.name), 0);
    TrainerInfo_SetId(&a, 99);
    TrainerInfo_SetId(&b, 99);
    b.name[7] = 0x1234; // past the 7 units that identify a player
    EXPECT_EQ(TrainerInfo_IsSamePlayer(&a, &b), 1u);
    TrainerInfo_SetId(&b, 98);
    EXPECT_EQ(TrainerInfo_IsSamePlayer(&a, &b), 0u);
}

TEST(Options, SettersChangeOnlyTheirOwnBits)
{
    Options options;
    Options_Init(&options);
    EXPECT_EQ(Options_GetTextSpeed(&options), 1u);
    // With every bit set, a setter that clears too much is visible. Sound mode covers bits 4 and 5
    // of byte 0 (0xFF to 0xCF), the frame bits 2 to 6 of byte 1 (0xFF to 0x83), and the button
    // mode the two lowest bits of byte 1.
    options.bytes[0] = 0xFF;
    options.bytes[1] = 0xFF;
    Options_SetSoundMode(&options, 0);
    EXPECT_EQ(options.bytes[0], 0xCF);
    Options_SetFrame(&options, 0);
    EXPECT_EQ(options.bytes[1], 0x83);
    Options_SetFrame(&options, 31);
    Options_SetButtonMode(&options, 2);
    EXPECT_EQ(options.bytes[1], 0xFE);
    EXPECT_EQ(Options_GetBattleScene(&options), 1u);
    EXPECT_EQ(Options_GetBattleStyle(&options), 1u);
    EXPECT_EQ(Options_GetTextSpeed(&options), 15u);
}

TEST(Options, TextFrameDelayByTextSpeed)
{
    // Text speed, then delay. 15 is the largest value its four bits hold and gets the same delay
    // as 2.
    const u32 delays[][2] = { { 0, 8 }, { 1, 4 }, { 2, 1 }, { 15, 1 } };
    Options options;
    Options_Init(&options);
    for (const auto &row : delays) {
        Options_SetTextSpeed(&options, row[0]);
        EXPECT_EQ(Options_GetTextFrameDelay(&options), row[1]) << row[0];
    }
}

TEST(SaveClock, PenaltyIsCappedAtADayBeforeItShrinks)
{
    SaveClock clock {};
    clock.penaltyMinutes = 5000;
    // 5000 is first cut to 1440, the minutes in a day, and then loses 10. Subtracting first would
    // give 4990 and end at 1440.
    SaveClock_ReducePenalty(&clock, 10);
    EXPECT_EQ(clock.penaltyMinutes, 1430u);
    SaveClock_ReducePenalty(&clock, 2000);
    EXPECT_EQ(clock.penaltyMinutes, 0u);
    EXPECT_EQ(SaveClock_HasPenalty(&clock), 0u);
    clock.seconds = 123456789;
    SaveClock_ResetWithPenalty(&clock);
    EXPECT_EQ(clock.penaltyMinutes, 1440u);
    EXPECT_EQ(clock.seconds, 123456789u);
    EXPECT_EQ(SaveClock_HasPenalty(&clock), 1u);
}

TEST(SystemData, InitValidatesTheClockAndTheFirstProfileIdSticks)
{
    SystemData data;
    std::memset(&data, 0xEE, sizeof data);
    SystemData_Init(&data);
    EXPECT_EQ(data.clock.valid, 1u);
    EXPECT_EQ(data.clock.penaltyMinutes, 0u);
    EXPECT_EQ(data.clock.secondValue, 0u);
    EXPECT_EQ(SystemData_IsGiftMenuEnabled(&data), 0u);
    SystemData_SetFirstProfileId(&data, 77);
    SystemData_SetFirstProfileId(&data, 88);
    EXPECT_EQ(SystemData_GetFirstProfileId(&data), 77u);
    SystemData_StoreDeviceIdentity(&data);
    EXPECT_EQ(SystemData_IsSameDevice(&data), 1u);
    EXPECT_EQ(SystemData_IsSameClockOffset(&data), 1u);
    // One flipped bit in the stored address is enough to make it another device.
    data.macAddress[5] ^= 1;
    EXPECT_EQ(SystemData_IsSameDevice(&data), 0u);
}

TEST(EntryRules, ValuesByKind)
{
    EntryRules rules {};
    rules.partySize = 3;
    rules.maxLevel = 30;
    rules.maxLevelTotal = 80;
    rules.heightLimit = -20;
    rules.weightLimit = 7;
    rules.ruleBits = 0x1A; // bits 1, 3 and 4
    // Pairs of kind and expected value. Kinds 1, 2, 3, 5 and 7 return a field as it stands, a
    // negative limit included, while 0 and 13, on either side of the range, answer 0.
    const s32 expected[][2] = { { 1, 3 }, { 2, 30 }, { 3, 80 }, { 4, 0 }, { 5, -20 }, { 6, -1 }, { 7, 7 },
        { 8, 1 }, { 9, 1 }, { 10, 0 }, { 11, 1 }, { 12, 1 }, { 0, 0 }, { 13, 0 } };
    for (const auto &row : expected) {
        EXPECT_EQ(EntryRules_GetValue(&rules, static_cast<u32>(row[0])), row[1]) << "kind " << row[0];
    }
    rules.weightLimit = 0;
    EXPECT_EQ(EntryRules_GetValue(&rules, ENTRY_RULES_WEIGHT_SIGN), 0);
}

TEST(EntryRules, BuiltInRulesAreFoundByTheirWholeRecord)
{
    EntryRules copy;
    EntryRules_Copy(EntryRules_GetByIndex(nullptr, 3), &copy);
    EXPECT_EQ(EntryRules_FindBuiltIn(&copy), 3u);
    EXPECT_EQ(EntryRules_GetValue(&copy, ENTRY_RULES_WEIGHT), -99);
    // The match covers the name too, so one changed unit is enough to lose it. 5 is the answer for
    // a record that is none of the built-in ones, while null gives 255.
    copy.name[4] = 1;
    EXPECT_EQ(EntryRules_FindBuiltIn(&copy), 5u);
    EXPECT_EQ(EntryRules_FindBuiltIn(nullptr), 255u);
    EXPECT_EQ(EntryRules_GetValue(EntryRules_GetByIndex(nullptr, 1), ENTRY_RULES_HEIGHT), -20);
    const EntryRules *open = EntryRules_GetOpenRules();
    EXPECT_EQ(open->partySize, 6);
    EXPECT_EQ(open->maxLevel, 100);
    EXPECT_EQ(open->ruleBits, 0x0F);
    EXPECT_EQ(EntryRules_FindBuiltIn(open), 5u);
}

class CoreBlocks : public ::testing::Test {
protected:
    // Members are initialised in this order, so the temporary directory exists before the save
    // container starts.
    test::TempDir dir_;
    SaveData *save_ = test::StartSaveContainer();
};

TEST_F(CoreBlocks, CustomEntryRulesExistOnceTheyHaveAPartySize)
{
    // A party size of 0 marks the custom slot as empty, so a new save has no rules to return.
    EXPECT_EQ(SaveData_GetCustomEntryRules(save_, 0), nullptr);
    EntryRules rules {};
    rules.partySize = 2;
    rules.name[0] = 42;
    SaveData_SetCustomEntryRules(save_, &rules);
    EntryRules *saved = SaveData_GetCustomEntryRules(save_, 0);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->name[0], 42);
    // Index 5, which the built-in search gives for no match, is where the custom rules are looked
    // up.
    EXPECT_EQ(EntryRules_GetByIndex(save_, 5), saved);
    EXPECT_EQ(reinterpret_cast<u8 *>(saved), save_->image + 17948);
}

TEST_F(CoreBlocks, GettersPointIntoTheirBlocks)
{
    // Fixed byte offsets pin the layout of the save image; a record that starts anywhere else
    // makes its check fail.
    EXPECT_EQ(reinterpret_cast<u8 *>(SaveData_GetSaveClock(save_)), save_->image + 16);
    EXPECT_EQ(reinterpret_cast<u8 *>(SaveData_GetOptions(save_)), save_->image + 100);
    EXPECT_EQ(reinterpret_cast<u8 *>(SaveData_GetTrainerInfo(save_)), save_->image + 104);
    EXPECT_EQ(reinterpret_cast<u8 *>(SaveData_GetCoins(save_)), save_->image + 136);
    EXPECT_EQ(reinterpret_cast<u8 *>(SaveData_GetPlayTime(save_)), save_->image + 138);
    EXPECT_EQ(reinterpret_cast<u8 *>(SaveData_GetDayCare(save_)), save_->image + 5716);
    EXPECT_EQ(reinterpret_cast<u8 *>(SaveData_GetMapGimmickState(save_)), save_->image + 8388 + 1792);
    EXPECT_EQ(Options_GetTextSpeed(SaveData_GetOptions(save_)), 1u);
}

TEST_F(CoreBlocks, DayCareHasAnEggExactlyWhenItsPersonalityIsSet)
{
    DayCare *dayCare = SaveData_GetDayCare(save_);
    EXPECT_EQ(DayCare_HasEgg(dayCare), 0u);
    DayCare_SetEggPersonality(dayCare, 1);
    EXPECT_EQ(DayCare_HasEgg(dayCare), 1u);
    // Zero alone means no egg, so the largest value must count too and not be taken for an unset
    // mark.
    DayCare_SetEggPersonality(dayCare, 0xFFFFFFFF);
    EXPECT_EQ(DayCare_HasEgg(dayCare), 1u);
    DayCare_SetEggPersonality(dayCare, 0);
    EXPECT_EQ(DayCare_HasEgg(dayCare), 0u);

    DayCareSlot *slot = DayCare_GetSlot(dayCare, 1);
    std::memset(slot, 0x77, sizeof *slot);
    DayCareSlot_Init(slot);
    EXPECT_EQ(DayCareSlot_GetSteps(slot), 0u);
    // The extra data is raw bytes, so its 16-bit units are copied out rather than read through a
    // cast pointer. Byte 55 keeps its 0x77: initialising a slot does not clear all of it.
    u16 unit;
    std::memcpy(&unit, DayCareSlot_GetExtra(slot) + 56, 2);
    EXPECT_EQ(unit, 0xFFFF);
    std::memcpy(&unit, DayCareSlot_GetExtra(slot) + 58, 2);
    EXPECT_EQ(unit, 0);
    std::memcpy(&unit, DayCareSlot_GetExtra(slot) + 72, 2);
    EXPECT_EQ(unit, 0xFFFF);
    EXPECT_EQ(DayCareSlot_GetExtra(slot)[55], 0x77);
    DayCareSlot_AddSteps(slot, 255);
    // 255 + 2 passes what one byte can hold, so the steps need a wider counter.
    DayCareSlot_AddSteps(slot, 2);
    EXPECT_EQ(DayCareSlot_GetSteps(slot), 257u);
}

TEST_F(CoreBlocks, MiscDataStartsWithEmptyLinksAndNames)
{
    MiscData *misc = SaveData_GetMiscData(save_);
    for (u32 area = 1; area <= 5; area++) {
        u32 key;
        u32 previous;
        u32 copy;
        MiscData_GetLinkRecords(misc, area, &key, &previous, &copy);
        EXPECT_EQ(key, 0xFFFFFFFFu);
        EXPECT_EQ(previous, 0xFFFFFFFFu);
        EXPECT_EQ(copy, 0u);
    }
    EXPECT_EQ(misc->rivalName[3], 0xFFFF);
    EXPECT_EQ(misc->rivalName[4], 0);
    EXPECT_EQ(misc->extraName[4], 0xFFFF);
    EXPECT_EQ(misc->extraName[5], 0);
    EXPECT_EQ(misc->sentence.kind, 4);
    EXPECT_EQ(misc->sentence.words[0], 1281);
    EXPECT_EQ(misc->sentence.words[1], 0xFFFF);
    EXPECT_EQ(SaveData_IsExtraDataInitialised(save_), 0u);
}

TEST_F(CoreBlocks, RecorderSettingKeepsTheBitsAroundIt)
{
    MiscData *misc = SaveData_GetMiscData(save_);
    // 0xE1 has the setting's four bits, 1 to 4, clear and the others set. 0x1F is cut to 0xF,
    // which fills those four bits and gives 0xFF.
    misc->flags = 0xE1;
    MiscData_SetRecorderSetting(misc, 0x1F);
    EXPECT_EQ(misc->flags, 0xFF);
    EXPECT_EQ(MiscData_GetRecorderSetting(misc), 0xFu);
    MiscData_SetRecorderSetting(misc, 0);
    EXPECT_EQ(misc->flags, 0xE1);
    // The small value keeps only seven bits, so 0xFF comes back as 0x7F, and the flag is still
    // read on its own.
    MiscData_SetFavourite(misc, 0x1234, 0xFF, 1);
    u16 value;
    u8 small;
    u32 flag;
    MiscData_GetFavourite(misc, &value, &small, &flag);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(small, 0x7F);
    EXPECT_EQ(flag, 1u);
}

TEST_F(CoreBlocks, LinkRecordsOutsideTheLinkedAreasAreRefused)
{
    test::AssertCounter asserts;
    MiscData *misc = SaveData_GetMiscData(save_);
    MiscData_SetLinkRecords(misc, 6, 1, 2, 1);
    MiscData_SetLinkRecords(misc, 0, 1, 2, 1);
    EXPECT_EQ(asserts.count(), 2);
    // The starting key and copy differ from the expected ones, so the getter must write them even
    // for a refused area. The last check sees that the refused writes left reserved1929[0] at 0.
    u32 key = 0;
    u32 previous = 0;
    u32 copy = 9;
    MiscData_GetLinkRecords(misc, 0, &key, &previous, &copy);
    EXPECT_EQ(key, 0xFFFFFFFFu);
    EXPECT_EQ(copy, 0u);
    EXPECT_EQ(misc->reserved1929[0], 0);
}

} // namespace
