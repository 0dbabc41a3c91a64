// The party menu in the real window, compared with PNG goldens by both
// compositors: the panels of a party of four (a poisoned one, an egg, a
// fainted one, one at full HP knowing two field moves and holding an item
// and a capsule; two empty panels) with their sprites (cursor, balls,
// icons, status, held-item and capsule marks, the cancel button), the
// fourth creature's command menu, and a switch's slide at counter 8.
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
};

void AddMember(Party *party, const Member &m)
{
    CreatureRecord creature = test::MakeCreature({ .species = m.species });
    const u32 values[][2] = { { CREATURE_VALUE_MAX_HP, m.maxHp }, { CREATURE_VALUE_HP, m.hp },
        { CREATURE_VALUE_LEVEL, 12 }, { CREATURE_VALUE_STATUS, m.status }, { CREATURE_VALUE_EGG_FLAG, m.egg ? 1u : 0u }, { CREATURE_VALUE_HELD_ITEM, m.item },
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

// Opens the menu on the party of four in the real window, plays the keys,
// runs extra frames, then compares the next frame with the golden.
int RunToGolden(const test::InputScript &keys, u32 extra, const char *golden)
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
    AddMember(&party, { "POISON", 1, 15, 30, 0x08, false, {} });
    AddMember(&party, { "EGG", 2, 10, 10, 0, true, {} });
    AddMember(&party, { "FAINT", 3, 0, 25, 0, false, {} });
    AddMember(&party, { "FLYER", 4, 40, 40, 0, false, { 33, 19, 15 }, 1, 2 });
    static PartyMenuArgs args;
    std::memset(&args, 0, sizeof(args));
    args.party = &party;
    args.mode = PARTY_MENU_MODE_FIELD;
    args.slot = 3;
    Process *process = Process_Create(&PartyMenu_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    // Main then sub screen: the opening wipe takes both in turn.
    for (int i = 0; i < 60 && process->subState != PARTY_MENU_STATE_INPUT; ++i) {
        test::RunGameFrame(process);
    }
    for (size_t i = 0; i < keys.Size(); ++i) {
        keys.Apply(i);
        test::RunGameFrame(process);
    }
    test::ReleaseAllInput();
    for (u32 i = 0; i < extra; ++i) {
        test::RunGameFrame(process);
    }
    const auto *menu = static_cast<const PartyMenu *>(Process_GetData(process));
    std::printf("state %u cursor %u counter %u commands %u\n", process->subState, menu->cursor,
        menu->switching.counter, menu->commandCount);
    const int result = test::CompareEachCompositorWithGolden([&] { test::RunGameFrame(process); }, __FILE__, golden);
    std::fflush(stdout);
    return result;
}

TEST(PartyMenuGoldenTest, ThePanelsTheCommandMenuAndTheSlideShowInTheWindow)
{
    // A directory of its own: the other tests of this program write their data
    // files at the same time.
    test::TempDir dir;
    struct Case {
        const char *golden;
        test::InputScript keys;
        u32 extra;
        const char *expected;
    };
    const Case cases[] = {
        { "party_menu_panels.png", {}, 0, "state 1 cursor 3" },
        { "party_menu_commands.png", test::InputScript {}.Press(SIM_BUTTON_A), 0, "state 2 cursor 3 counter 0 commands 6" },
        // Summary, fly, cut, switch: then slot 2 as the target; the frame
        // after A plays the sound, eight more slide the panels.
        { "party_menu_switch_slide.png",
            test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN, 3).Press(SIM_BUTTON_A).Press(SIM_BUTTON_LEFT)
                .Press(SIM_BUTTON_A),
            8, "state 29 cursor 2 counter 8" },
    };
    for (const Case &c : cases) {
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(c.keys, c.extra, c.golden); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        EXPECT_NE(child.output.find(c.expected), std::string::npos) << c.golden << "\n" << child.output;
    }
}

} // namespace
