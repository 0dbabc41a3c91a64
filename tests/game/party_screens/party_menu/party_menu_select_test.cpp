// The party menu's selection modes run as an application on a party of
// the test's making, driven by keys: eligibility lines by mode, adding and
// removing with the renumbering, the jump to confirm, the confirm checks
// with their messages, the launch record's hostile values, and the
// contest's eligibility.
#include "tests/game/party_screens/party_menu/party_menu_app_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/items/mail.h"
#include "game/data/kinds/index_data.h"
#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/entry_rules.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/move_particle_data.h"
#include "support/party_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr u16 kPlainKind = 10;
constexpr u16 kOtherKind = 11;
constexpr u16 kRestrictedKind = 150;
constexpr u16 kBerry = 70;

class PartyMenuSelectTest : public test::PartyMenuAppTest {
protected:
    CreatureRecord &AddAt(u16 species, u32 level, u16 item = 0, bool egg = false)
    {
        CreatureRecord creature;
        Creature_Init(&creature, species, level, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 0x12345678);
        // The fixture's growth curve is flat: the level is put as it is.
        Put(creature, CREATURE_VALUE_LEVEL, level);
        Put(creature, CREATURE_VALUE_HELD_ITEM, item);
        if (egg) {
            Put(creature, CREATURE_VALUE_EGG_FLAG, 1);
        }
        Party_AddCreature(&party_, &creature);
        return At(Party_GetCount(&party_) - 1);
    }

    // A selection mode with its counts, level byte and launch selection, run
    // to the panel choice.
    void StartSelection(u8 mode, u8 counts, u8 level, std::array<u8, 6> selection = {}, EntryRules *rules = nullptr)
    {
        Start(mode);
        args_->pickCounts = counts;
        args_->levelValue = level;
        args_->rules = rules;
        std::memcpy(args_->selection, selection.data(), selection.size());
        ASSERT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
    }

    std::vector<s16> Lines()
    {
        std::vector<s16> lines;
        for (u32 slot = 0; slot < Party_GetCount(&party_); ++slot) {
            lines.push_back(PartyMenu_GetPanelModeLine(Menu(), slot));
        }
        return lines;
    }

    std::vector<u8> Commands()
    {
        return { Menu()->commands, Menu()->commands + Menu()->commandCount };
    }

    std::vector<u8> Chosen() { return { args_->selection, args_->selection + 6 }; }

    // The cursor to a slot, then A and the first command (add or remove).
    void FirstCommandOn(u8 slot)
    {
        PartyMenu_SetCursor(Menu(), slot);
        Press(SIM_BUTTON_A);
        ASSERT_EQ(State(), PARTY_MENU_STATE_COMMANDS);
        Press(SIM_BUTTON_A);
    }
};


constexpr u8 kAddCommand = 11;
constexpr u8 kRemoveCommand = 12;
constexpr u8 kSummaryCommand = 1;
constexpr u8 kCancelCommand = 9;
constexpr u8 kEnterCommand = 13;

TEST_F(PartyMenuSelectTest, EligibilityFollowsTheModesTestsInOrder)
{
    struct Case {
        const char *name;
        u8 mode;
        u8 level; // the level byte
        u16 kind;
        u32 creatureLevel;
        bool egg;
        s16 line;
    };
    const Case cases[] = {
        { "mode 2 at the limit", PARTY_MENU_MODE_SELECT, 30, kPlainKind, 30, false, 167 },
        { "mode 2 above the limit", PARTY_MENU_MODE_SELECT, 30, kPlainKind, 31, false, 168 },
        { "mode 2 restricted kinds allowed", PARTY_MENU_MODE_SELECT, 100, kRestrictedKind, 5, false, 167 },
        { "mode 17 restricted", PARTY_MENU_MODE_FACILITY, 100, kRestrictedKind, 5, false, 168 },
        { "mode 17 egg", PARTY_MENU_MODE_FACILITY, 100, kPlainKind, 5, true, 168 },
        { "mode 22 below the limit", PARTY_MENU_MODE_FACILITY_C, 50, kPlainKind, 49, false, 168 },
        { "mode 22 at the limit", PARTY_MENU_MODE_FACILITY_C, 50, kPlainKind, 50, false, 167 },
        { "mode 22 egg", PARTY_MENU_MODE_FACILITY_C, 1, kPlainKind, 50, true, 168 },
        { "mode 23 any level", PARTY_MENU_MODE_FACILITY_DE, 0, kPlainKind, 90, false, 167 },
        { "mode 23 restricted", PARTY_MENU_MODE_FACILITY_DE, 0, kRestrictedKind, 5, false, 168 },
        { "mode 23 egg", PARTY_MENU_MODE_FACILITY_DE, 0, kPlainKind, 5, true, 168 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        AddAt(c.kind, c.creatureLevel, 0, c.egg);
        StartSelection(c.mode, 0x11, c.level);
        EXPECT_EQ(Lines(), std::vector<s16> { c.line });
        Press(SIM_BUTTON_A);
        const std::vector<u8> eligible { kAddCommand, kSummaryCommand, kCancelCommand };
        const std::vector<u8> refused { kSummaryCommand, kCancelCommand };
        EXPECT_EQ(Commands(), c.line == 167 ? eligible : refused);
        Finish();
    }
}

TEST_F(PartyMenuSelectTest, AddingNumbersThePanelsAndTheLastChoiceJumpsToConfirm)
{
    for (u32 i = 0; i < 4; ++i) {
        AddAt(static_cast<u16>(kPlainKind + i), 50);
    }
    StartSelection(PARTY_MENU_MODE_FACILITY, 0x33, 50);
    EXPECT_EQ(Lines(), (std::vector<s16> { 167, 167, 167, 167 }));
    FirstCommandOn(2);
    FirstCommandOn(0);
    EXPECT_EQ(Menu()->cursor, 0u) << "two of three chosen";
    EXPECT_EQ(Menu()->prompt, 34);
    FirstCommandOn(3);
    EXPECT_EQ(Menu()->cursor, PARTY_MENU_SLOT_CONFIRM);
    EXPECT_EQ(Lines(), (std::vector<s16> { 170, 167, 169, 171 }));
    EXPECT_EQ(Chosen(), (std::vector<u8> { 3, 1, 4, 0, 0, 0 }));

    // A chosen creature offers remove; removing the first renumbers the rest.
    PartyMenu_SetCursor(Menu(), 2);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Commands(), (std::vector<u8> { kRemoveCommand, kSummaryCommand, kCancelCommand }));
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Chosen(), (std::vector<u8> { 1, 4, 0, 0, 0, 0 }));
    EXPECT_EQ(Lines(), (std::vector<s16> { 169, 167, 167, 170 }));
    EXPECT_EQ(Menu()->prompt, 29);

    FirstCommandOn(1);
    EXPECT_EQ(Menu()->cursor, PARTY_MENU_SLOT_CONFIRM);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(args_->slot, PARTY_MENU_SLOT_CONFIRM);
    EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_NONE);
    EXPECT_EQ(Chosen(), (std::vector<u8> { 1, 4, 2, 0, 0, 0 }));
}

TEST_F(PartyMenuSelectTest, AFullSelectionNamesItsMaximum)
{
    struct Case {
        u8 counts;
        s16 message;
    };
    // The launch selection already holds the maximum, the panel of slot 5
    // is free to add.
    const Case cases[] = { { 0x11, 123 }, { 0x21, 100 }, { 0x31, 124 }, { 0x41, 125 }, { 0x51, 126 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counts);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        for (u32 i = 0; i < 6; ++i) {
            AddAt(static_cast<u16>(kPlainKind + i), 5);
        }
        std::array<u8, 6> selection {};
        for (u32 i = 0; i < static_cast<u32>(c.counts >> 4); ++i) {
            selection[i] = static_cast<u8>(i + 1);
        }
        StartSelection(PARTY_MENU_MODE_FACILITY_DE, c.counts, 0, selection);
        FirstCommandOn(5);
        EXPECT_EQ(NextMessage(), c.message);
        Press(SIM_BUTTON_A);
        EXPECT_EQ(State(), PARTY_MENU_STATE_INPUT);
        EXPECT_EQ(Menu()->prompt, 34);
        EXPECT_EQ(args_->selection[5], 0u);
        Finish();
    }
}

TEST_F(PartyMenuSelectTest, TooFewChosenNamesTheMaximumNotTheMissingCount)
{
    struct Case {
        u8 counts;
        u32 chosen;
        s16 message;
    };
    const Case cases[] = {
        { 0x22, 1, 107 }, { 0x32, 1, 119 }, { 0x43, 0, 120 }, { 0x53, 2, 121 }, { 0x66, 5, 122 },
        { 0x11, 0, 29 },  // a maximum of 1 has no message of its own
        { 0x72, 1, 29 },  // a counts byte of 112 and more
        { 0xF6, 0, 29 },
        { 0x2F, 1, 107 }, // the required half past 6 reads as 6
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counts);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        for (u32 i = 0; i < 6; ++i) {
            AddAt(static_cast<u16>(kPlainKind + i), 5);
        }
        std::array<u8, 6> selection {};
        for (u32 i = 0; i < c.chosen; ++i) {
            selection[i] = static_cast<u8>(i + 1);
        }
        StartSelection(PARTY_MENU_MODE_FACILITY_DE, c.counts, 0, selection);
        PartyMenu_SetCursor(Menu(), PARTY_MENU_SLOT_CONFIRM);
        Menu()->soundCount = 0;
        Press(SIM_BUTTON_A);
        EXPECT_EQ(NextMessage(), c.message);
        ASSERT_GE(Menu()->soundCount, 1u);
        EXPECT_EQ(Menu()->sounds[0], PARTY_MENU_SOUND_REFUSED);
        Press(SIM_BUTTON_B);
        EXPECT_EQ(State(), PARTY_MENU_STATE_INPUT);
        Finish();
    }
}

TEST_F(PartyMenuSelectTest, PairChecksRunInSelectionOrder)
{
    struct Case {
        const char *name;
        u8 mode;
        std::array<u8, 6> selection;
        s16 message; // -1: confirmed
    };
    // Slots: 1 kind 10 with a berry, 2 kind 11 with a berry, 3 kind 10,
    // 4 kind 11.
    const Case cases[] = {
        { "17: the item pair comes first", PARTY_MENU_MODE_FACILITY, { 1, 2, 3 }, 183 },
        { "17: the kind pair comes first", PARTY_MENU_MODE_FACILITY, { 1, 3, 2 }, 182 },
        { "17: kind before item in one pair", PARTY_MENU_MODE_FACILITY, { 3, 1 }, 182 },
        { "17: all different", PARTY_MENU_MODE_FACILITY, { 1, 4 }, -1 },
        { "22: different kinds", PARTY_MENU_MODE_FACILITY_C, { 1, 3, 2 }, 201 },
        { "22: one kind", PARTY_MENU_MODE_FACILITY_C, { 1, 3 }, -1 },
        { "23: the same kind", PARTY_MENU_MODE_FACILITY_DE, { 2, 4 }, 182 },
        { "23: held items may repeat", PARTY_MENU_MODE_FACILITY_DE, { 1, 2 }, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        AddAt(kPlainKind, 50, kBerry);
        AddAt(kOtherKind, 50, kBerry);
        AddAt(kPlainKind, 50);
        AddAt(kOtherKind, 50);
        StartSelection(c.mode, 0x62, 50, c.selection);
        PartyMenu_SetCursor(Menu(), PARTY_MENU_SLOT_CONFIRM);
        Press(SIM_BUTTON_A);
        if (c.message < 0) {
            EXPECT_TRUE(RunToEnd());
            EXPECT_EQ(args_->slot, PARTY_MENU_SLOT_CONFIRM);
            EXPECT_EQ(std::memcmp(args_->selection, c.selection.data(), 6), 0);
        } else {
            EXPECT_EQ(NextMessage(), c.message);
        }
        Finish();
    }
}

TEST_F(PartyMenuSelectTest, RulesRefuseCreaturesAndSelections)
{
    EntryRules rules {};
    EntryRules_Init(&rules);
    rules.partySize = 2;
    rules.maxLevel = 30;
    rules.maxLevelTotal = 45;
    rules.ruleBits = 0x03; // evolved and restricted kinds allowed, no pairs
    AddAt(kPlainKind, 25);
    AddAt(kOtherKind, 25);
    AddAt(kPlainKind, 10);
    AddAt(kOtherKind, 40);
    StartSelection(PARTY_MENU_MODE_SELECT, 0x22, 100, { 1, 2 }, &rules);
    EXPECT_EQ(Lines(), (std::vector<s16> { 169, 170, 167, 168 })) << "slot 4 is above the rules' level";
    PartyMenu_SetCursor(Menu(), PARTY_MENU_SLOT_CONFIRM);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(NextMessage(), 184) << "levels 25 and 25 above a total of 45";
    EXPECT_TRUE(Menu()->messageFormatted);
    Press(SIM_BUTTON_A);
    Finish();

    StartSelection(PARTY_MENU_MODE_SELECT, 0x22, 100, { 1, 3 }, &rules);
    PartyMenu_SetCursor(Menu(), PARTY_MENU_SLOT_CONFIRM);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(NextMessage(), 182) << "two of kind 10";
    Finish();

    StartSelection(PARTY_MENU_MODE_SELECT, 0x22, 100, { 2, 3 }, &rules);
    PartyMenu_SetCursor(Menu(), PARTY_MENU_SLOT_CONFIRM);
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->slot, PARTY_MENU_SLOT_CONFIRM);
}

// The rules' selection check as the confirm button meets it: the level
// total, a kind twice and an item twice refuse with their messages; a count
// other than the rules' party size (4) and a refused creature brought in by
// the launch selection (5) are the rules module's to judge, and pass.
TEST_F(PartyMenuSelectTest, EachSelectionCheckResultReachesTheConfirmButton)
{
    constexpr u16 kCharm = 210;
    struct Case {
        const char *name;
        u8 counts;
        std::array<u8, 6> selection;
        s16 message; // -1: the menu ends on confirm
    };
    const Case cases[] = {
        { "1: levels 25 and 25 above a total of 45", 0x22, { 1, 2 }, 184 },
        { "2: two of one kind", 0x22, { 2, 3 }, 182 },
        { "3: two holding the charm", 0x22, { 1, 4 }, 183 },
        { "4: one where the rules ask for two", 0x21, { 5 }, -1 },
        { "5: slot 6 is above the rules' level", 0x22, { 5, 6 }, -1 },
        { "0: fits", 0x22, { 3, 5 }, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        EntryRules rules {};
        EntryRules_Init(&rules);
        rules.partySize = 2;
        rules.maxLevel = 30;
        rules.maxLevelTotal = 45;
        rules.ruleBits = 0x03;
        AddAt(kPlainKind, 25, kCharm);
        AddAt(kOtherKind, 25);
        AddAt(kOtherKind, 10);
        AddAt(12, 10, kCharm);
        AddAt(13, 10);
        AddAt(14, 40);
        StartSelection(PARTY_MENU_MODE_SELECT, c.counts, 100, c.selection, &rules);
        PartyMenu_SetCursor(Menu(), PARTY_MENU_SLOT_CONFIRM);
        Press(SIM_BUTTON_A);
        if (c.message < 0) {
            EXPECT_TRUE(RunToEnd());
            EXPECT_EQ(args_->slot, PARTY_MENU_SLOT_CONFIRM);
            EXPECT_EQ(std::memcmp(args_->selection, c.selection.data(), 6), 0) << "the selection is read back";
        } else {
            EXPECT_EQ(NextMessage(), c.message);
        }
        Finish();
    }
}

// Mode 2's index data is loaded with the player's gender from the field.
TEST_F(PartyMenuSelectTest, TheIndexDataOfTheRulesModeKnowsThePlayersGender)
{
    EntryRules rules {};
    EntryRules_Init(&rules);
    rules.partySize = 1;
    AddAt(kPlainKind, 10);
    for (u32 gender : { 1u, 0u }) {
        SCOPED_TRACE(gender);
        sPlayerGender = gender;
        StartSelection(PARTY_MENU_MODE_SELECT, 0x11, 100, {}, &rules);
        ASSERT_NE(Menu()->indexData, nullptr);
        EXPECT_EQ(IndexData_GetPlayerFemale(Menu()->indexData), gender);
        Finish();
    }
    const PartyMenuFieldAccess noGender = { NoFieldMove, nullptr, nullptr, nullptr, nullptr, nullptr, MapIdOf, nullptr };
    PartyMenu_RegisterFieldAccess(&noGender);
    sPlayerGender = 1;
    StartSelection(PARTY_MENU_MODE_SELECT, 0x11, 100, {}, &rules);
    ASSERT_NE(Menu()->indexData, nullptr);
    EXPECT_EQ(IndexData_GetPlayerFemale(Menu()->indexData), 0u) << "without the field's answer: male";
    Finish();
}

TEST_F(PartyMenuSelectTest, HostileLaunchSelectionsAreDroppedAndPacked)
{
    struct Case {
        const char *name;
        std::array<u8, 6> in;
        std::array<u8, 6> out;
    };
    const Case cases[] = {
        { "past the party", { 9, 2, 0, 200, 1, 0 }, { 2, 1 } },
        { "repeated", { 3, 3, 1, 3, 1, 2 }, { 3, 1, 2 } },
        { "a gap", { 0, 2, 0, 3, 0, 0 }, { 2, 3 } },
        { "all bad", { 255, 7, 4, 4, 9, 200 }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        for (u32 i = 0; i < 3; ++i) {
            AddAt(static_cast<u16>(kPlainKind + i), 5);
        }
        // Counts of 15 in both halves walk six entries only.
        StartSelection(PARTY_MENU_MODE_FACILITY_DE, 0xFF, 0, c.in);
        EXPECT_EQ(std::memcmp(args_->selection, c.out.data(), 6), 0);
        for (u32 slot = 0; slot < 3; ++slot) {
            if (PartyMenu_GetModeSelectStatus(Menu(), slot) == 1) {
                FirstCommandOn(static_cast<u8>(slot));
            }
        }
        for (u32 i = 0; i < 6; ++i) {
            EXPECT_LE(args_->selection[i], 3u);
        }
        PartyMenu_SetCursor(Menu(), PARTY_MENU_SLOT_CONFIRM);
        Press(SIM_BUTTON_A);
        EXPECT_EQ(NextMessage(), 29) << "three of six required, a counts byte past 112";
        Finish();
    }
}

TEST_F(PartyMenuSelectTest, ContestEntryNeedsRibbonsTwoMovesAndHp)
{
    struct Case {
        const char *name;
        u8 category;
        u8 required;
        u32 ribbons; // of the category's four
        u32 moves;
        bool egg;
        bool fainted;
        bool eligible;
    };
    const Case cases[] = {
        { "two ribbons of two", 2, 2, 2, 2, false, false, true },
        { "one ribbon of two", 2, 2, 1, 4, false, false, false },
        { "one move", 1, 0, 4, 1, false, false, false },
        { "an egg", 0, 0, 0, 4, true, false, false },
        { "fainted", 0, 0, 0, 4, false, true, false },
        { "category past 4, none needed", 9, 0, 4, 2, false, false, true },
        { "category past 4 has no ribbons", 200, 1, 4, 2, false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        CreatureRecord &creature = AddAt(kPlainKind, 20, 0, c.egg);
        const u32 category = c.category < 5 ? c.category : 4;
        for (u32 i = 0; i < 4; ++i) {
            Put(creature, CREATURE_VALUE_RIBBONS_C + 4 * category + i, i < c.ribbons ? 1 : 0);
            Put(creature, CREATURE_VALUE_MOVE_1 + i, i < c.moves ? 33 + i : 0);
        }
        if (c.fainted) {
            Put(creature, CREATURE_VALUE_HP, 0);
        }
        Start(PARTY_MENU_MODE_CONTEST);
        args_->ruleBytes[1] = c.category;
        args_->ruleBytes[2] = c.required;
        ASSERT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
        EXPECT_EQ(Lines(), std::vector<s16> { static_cast<s16>(c.eligible ? 180 : 181) });
        Press(SIM_BUTTON_A);
        const std::vector<u8> enter { kEnterCommand, kSummaryCommand, kCancelCommand };
        const std::vector<u8> refused { kSummaryCommand, kCancelCommand };
        EXPECT_EQ(Commands(), c.eligible ? enter : refused);
        if (c.eligible) {
            Press(SIM_BUTTON_A);
            EXPECT_TRUE(RunToEnd());
            EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_NONE);
            EXPECT_EQ(args_->slot, 0u);
        }
        Finish();
    }
}

} // namespace
