// The summary screen in the real window, compared with PNG goldens by both
// compositors: a creature's information page (index number, kind, first
// trainer, id, experience and its bar), its memo, its skills (HP bar,
// stats, ability), its condition chart grown after its four frames, its
// ribbons page, each with the lower screen's eight tabs, the creature's
// picture and the sprites of the page (tab icons, ball, markings, type
// icons, the highest condition's star, twelve ribbon icons).
#include "game/party_screens/summary_screen.h"
#include "game/party_screens/summary_screen_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/party_screens/ribbon_table.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "support/creature_builder.h"
#include "support/fork_run.h"
#include "sim/sim_host.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/input_script.h"
#include "support/message_bank_builder.h"
#include "support/summary_screen_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr u8 kAllPages[] = { 0, 1, 2, 4, 3, 5, 6, 7, SUMMARY_PAGE_END };

void Set(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

CreatureRecord Creature()
{
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    const u32 values[][2] = { { CREATURE_VALUE_LEVEL, 12 }, { CREATURE_VALUE_EXPERIENCE, 1440 + 125 },
        { CREATURE_VALUE_MAX_HP, 40 }, { CREATURE_VALUE_HP, 26 }, { CREATURE_VALUE_ATTACK, 21 },
        { CREATURE_VALUE_ATTACK + 1, 18 }, { CREATURE_VALUE_ATTACK + 2, 30 }, { CREATURE_VALUE_ATTACK + 3, 25 },
        { CREATURE_VALUE_ATTACK + 4, 19 }, { CREATURE_VALUE_ABILITY, 9 }, { CREATURE_VALUE_OWNER_ID, 0x12345 },
        { CREATURE_VALUE_MOVE_1, 33 }, { CREATURE_VALUE_MOVE_1 + 1, 45 }, { CREATURE_VALUE_PP_1, 20 },
        { CREATURE_VALUE_PP_1 + 1, 11 }, { CREATURE_VALUE_MET_LEVEL, 5 }, { CREATURE_VALUE_BALL, 4 } };
    for (const auto &[field, value] : values) {
        Set(&creature, field, value);
    }
    const u8 contest[6] = { 200, 90, 255, 40, 120, 128 };
    for (u32 i = 0; i < 6; ++i) {
        Set(&creature, CREATURE_VALUE_CONTEST_FIRST + i, contest[i]);
    }
    for (u32 ribbon = 0; ribbon < 14; ++ribbon) {
        Set(&creature, Ribbon_GetInfo(ribbon * 5, RIBBON_COLUMN_FIELD), 1);
    }
    test::Codes name = test::GameChars("SPARKY");
    name.push_back(0xFFFF);
    Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, name.data());
    test::Codes owner = test::GameChars("LUCA");
    owner.push_back(0xFFFF);
    Creature_SetValue(&creature, CREATURE_VALUE_OWNER_NAME_CHARS, owner.data());
    return creature;
}

// Opens the screen on the creature, shows the page, runs extra frames,
// then compares the next frame with the golden.
int RunToGolden(u8 page, u32 extra, const char *golden)
{
    // The chart and the picture are drawn by the 3D engine.
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteDemoFontArchive();
    test::WriteSummaryScreenData();
    test::WriteSummaryPictures({ 25 });
    Font_Load(0, HEAP_ID_APPLICATION);
    static Party party;
    Party_InitWithCapacity(&party, PARTY_CAPACITY);
    CreatureRecord creature = Creature();
    Party_AddCreature(&party, &creature);
    static SummaryScreenArgs args;
    std::memset(&args, 0, sizeof(args));
    args.creatures = &party;
    args.kind = SUMMARY_KIND_PARTY;
    args.count = 1;
    args.contestPages = 1;
    args.nationalIndex = 1;
    SummaryScreen_SetPages(&args, kAllPages, sizeof kAllPages);
    Process *process = Process_Create(&SummaryScreen_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    for (int i = 0; i < 60 && process->subState != SUMMARY_STATE_PAGES; ++i) {
        test::RunGameFrame(process);
    }
    auto *screen = static_cast<SummaryScreen *>(Process_GetData(process));
    SummaryScreen_ShowPage(screen, page);
    for (u32 i = 0; i < extra; ++i) {
        test::RunGameFrame(process);
    }
    std::printf("state %u page %u chart %u ribbons %u\n", process->subState, screen->page, screen->chart.stepCount,
        screen->ribbonCount);
    const int result = test::CompareEachCompositorWithGolden([&] { test::RunGameFrame(process); }, __FILE__, golden);
    std::fflush(stdout);
    return result;
}

TEST(SummaryScreenGoldenTest, ThePagesAndTheTabsShowInTheWindow)
{
    // A directory of its own: the other tests of this program write their data
    // files at the same time.
    test::TempDir dir;
    struct Case {
        const char *golden;
        u8 page;
        u32 extra;
        const char *expected;
    };
    const Case cases[] = {
        { "summary_info.png", 0, 2, "state 2 page 0" },
        { "summary_memo.png", 1, 2, "state 2 page 1" },
        { "summary_skills.png", 2, 2, "state 2 page 2" },
        { "summary_condition.png", 4, 5, "state 2 page 4 chart 4" },
        { "summary_ribbons.png", 6, 2, "state 2 page 6 chart 0 ribbons 14" },
    };
    for (const Case &c : cases) {
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(c.page, c.extra, c.golden); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        EXPECT_NE(child.output.find(c.expected), std::string::npos) << c.golden << "\n" << child.output;
    }
}

} // namespace
