// The selection modes in the real window, compared with PNG goldens by
// both compositors: a facility reception's menu (mode 17, three of three,
// level 50) with the eligibility lines after two creatures are added, and
// the same-kind refusal (182) after the third.
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "support/battle_gauge_data.h"
#include "support/creature_builder.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/input_script.h"
#include "support/message_bank_builder.h"
#include "support/party_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

struct Member {
    const char *name;
    u16 species;
    u16 hp;
    u16 maxHp;
    u32 status;
    bool egg;
    std::vector<u16> moves;
    u32 item = 0;
    u32 capsule = 0;
    u32 level = 12;
};

void AddMember(Party *party, const Member &m)
{
    CreatureRecord creature = test::MakeCreature({ .species = m.species });
    const u32 values[][2] = { { CREATURE_VALUE_MAX_HP, m.maxHp }, { CREATURE_VALUE_HP, m.hp },
        { CREATURE_VALUE_LEVEL, m.level }, { CREATURE_VALUE_STATUS, m.status }, { CREATURE_VALUE_EGG_FLAG, m.egg ? 1u : 0u }, { CREATURE_VALUE_HELD_ITEM, m.item },
        { CREATURE_VALUE_CAPSULE_ID, m.capsule } };
    for (const auto &[field, value] : values) {
        Creature_SetValue(&creature, field, &value);
    }
    test::Codes name = test::GameChars(m.name);
    name.push_back(0xFFFF);
    Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, name.data());
    for (u32 i = 0; i < m.moves.size(); ++i) {
        const u32 move = m.moves[i];
        Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + i, &move);
    }
    Party_AddCreature(party, &creature);
}

// Mode 17 on a party of four (kinds 1, 2, 1, 3; the fourth above level
// 50), the keys played, then the next frame against the golden.
int RunToGolden(const test::InputScript &keys, const char *golden)
{
    test::OpenCaptureWindow();
    test::ResetTextSystems();
    Font_InitManager();
    // The digit font with its slash and level mark, as the panels draw them.
    test::WriteGaugeFontArchive(true);
    test::WritePartyMenuData();
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
    Font_Load(0, HEAP_ID_APPLICATION);
    static Party party;
    Party_InitWithCapacity(&party, PARTY_CAPACITY);
    AddMember(&party, { "FIRST", 1, 30, 30, 0, false, { 33 } });
    AddMember(&party, { "SECOND", 2, 30, 30, 0, false, { 33 } });
    AddMember(&party, { "TWIN", 1, 30, 30, 0, false, { 33 } });
    AddMember(&party, { "OLDER", 3, 30, 30, 0, false, { 33 }, 0, 0, 60 });
    static PartyMenuArgs args;
    std::memset(&args, 0, sizeof(args));
    args.party = &party;
    args.mode = PARTY_MENU_MODE_FACILITY;
    args.pickCounts = 0x33;
    args.levelValue = 50;
    Process *process = Process_Create(&PartyMenu_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    for (int i = 0; i < 60 && process->subState != PARTY_MENU_STATE_INPUT; ++i) {
        test::RunGameFrame(process);
    }
    for (size_t i = 0; i < keys.Size(); ++i) {
        keys.Apply(i);
        test::RunGameFrame(process);
    }
    test::ReleaseAllInput();
    for (u32 i = 0; i < 4; ++i) {
        test::RunGameFrame(process);
    }
    const auto *menu = static_cast<const PartyMenu *>(Process_GetData(process));
    std::printf("state %u cursor %u message %d chosen %u %u %u\n", process->subState, menu->cursor,
        menu->shownMessage, args.selection[0], args.selection[1], args.selection[2]);
    const int result = test::CompareEachCompositorWithGolden([&] { test::RunGameFrame(process); }, __FILE__, golden);
    std::fflush(stdout);
    return result;
}

TEST(PartyMenuSelectGoldenTest, TheLinesAndTheSameKindRefusalShowInTheWindow)
{
    test::TempDir dir;
    struct Case {
        const char *golden;
        test::InputScript keys;
        const char *expected;
    };
    // Add slot 0, then slot 1 (the cursor stays, two of three chosen).
    const test::InputScript two = test::InputScript {}
                                      .Press(SIM_BUTTON_A)
                                      .Wait(2)
                                      .Press(SIM_BUTTON_A)
                                      .Wait(2)
                                      .Press(SIM_BUTTON_RIGHT)
                                      .Wait(2)
                                      .Press(SIM_BUTTON_A)
                                      .Wait(2)
                                      .Press(SIM_BUTTON_A)
                                      .Wait(2);
    // Then slot 2 (kind 1 again): the cursor jumps to confirm, A refuses.
    test::InputScript three = two;
    three.Press(SIM_BUTTON_DOWN).Wait(2).Press(SIM_BUTTON_LEFT).Wait(2).Press(SIM_BUTTON_A).Wait(2).Press(SIM_BUTTON_A)
        .Wait(2).Press(SIM_BUTTON_A).Wait(2);
    const Case cases[] = {
        { "party_menu_select_lines.png", two, "state 1 cursor 1 message -1 chosen 1 2 0" },
        { "party_menu_select_same_kind.png", three, "cursor 6 message 182 chosen 1 2 3" },
    };
    for (const Case &c : cases) {
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(c.keys, c.golden); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        EXPECT_NE(child.output.find(c.expected), std::string::npos) << c.golden << "\n" << child.output;
    }
}

} // namespace
