// The summary screen in the real window, compared with PNG goldens by both
// compositors: a creature's information page (index number, kind, first
// trainer, id, experience and its bar), its memo, its skills (HP bar,
// stats, ability), its condition chart grown after its four frames, its
// ribbons page, each with the lower screen's eight tabs, the creature's
// picture and the sprites of the page (tab icons, ball, markings, type
// icons, the highest condition's star, twelve ribbon icons); then the move
// lists, the ribbon browser, the move choice, a step over an egg and a
// touched tab.
#include "game/party_screens/summary/summary_screen.h"
#include "game/party_screens/summary/summary_screen_internal.h"

#include "game/contests/contest_effect.h"
#include "game/data/creature/box_creature.h"
#include "game/data/goods/treat_case.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "support/creature_anim_builder.h"
#include "support/creature_builder.h"
#include "support/fork_run.h"
#include "sim/sim_host.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/message_bank_builder.h"
#include "support/summary_screen_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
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

// A golden's run: the screen opened in a mode on a party, the page shown,
// then keys pressed one frame each with a frame between, then extra
// frames before the compared one.
struct GoldenRun {
    const char *golden;
    u8 page;
    u32 extra;
    const char *expected;
    u8 mode = SUMMARY_MODE_VIEW;
    u16 moveToLearn = 0;
    std::vector<SimButton> keys {};
    bool eggBetween = false;
    std::vector<std::pair<u16, u16>> touches {};
    // Archive 147 with a motion for kind 25; the golden is taken once the
    // picture stands 8 pixels right.
    bool motion = false;
};

// Mode 4's treat: strengths 10 for conditions 1 and 3.
Treat sTreat = { 5, { 10, 0, 10, 0, 0 }, 2, 0 };

CreatureRecord Second()
{
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    const u32 values[][2] = { { CREATURE_VALUE_LEVEL, 30 }, { CREATURE_VALUE_EXPERIENCE, 9000 + 300 },
        { CREATURE_VALUE_MAX_HP, 80 }, { CREATURE_VALUE_HP, 80 }, { CREATURE_VALUE_OWNER_ID, 0x4D2 },
        { CREATURE_VALUE_BALL, 1 }, { CREATURE_VALUE_MOVE_1, 45 }, { CREATURE_VALUE_PP_1, 40 } };
    for (const auto &[field, value] : values) {
        Set(&creature, field, value);
    }
    test::Codes name = test::GameChars("BOLT");
    name.push_back(0xFFFF);
    Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, name.data());
    test::Codes owner = test::GameChars("MIRA");
    owner.push_back(0xFFFF);
    Creature_SetValue(&creature, CREATURE_VALUE_OWNER_NAME_CHARS, owner.data());
    return creature;
}

int RunToGolden(const GoldenRun &run)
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
    if (run.motion) {
        const test::CreatureAnimFace front { 0, 0, { { 0, 6, 0 }, { 1, 6, 8 }, { 0, 6, -8 }, { -2, 20, 0 } } };
        test::WriteCreatureAnimArchive({ { 25, { front } } });
    }
    Font_Load(0, HEAP_ID_APPLICATION);
    if (run.mode == SUMMARY_MODE_SHOW_TREAT) {
        // The treat messages print with font 1.
        Font_Load(1, HEAP_ID_APPLICATION);
    }
    static const SummaryContestEffects effects { ContestEffect_GetAppeal, ContestEffect_GetDescriptionId };
    SummaryScreen_RegisterContestEffects(&effects);
    static Party party;
    Party_InitWithCapacity(&party, PARTY_CAPACITY);
    CreatureRecord creature = Creature();
    Party_AddCreature(&party, &creature);
    if (run.eggBetween) {
        CreatureRecord egg = test::MakeCreature({ .species = 25 });
        Set(&egg, CREATURE_VALUE_EGG_FLAG, 1);
        Party_AddCreature(&party, &egg);
        CreatureRecord second = Second();
        Party_AddCreature(&party, &second);
    }
    static SummaryScreenArgs args;
    std::memset(&args, 0, sizeof(args));
    args.creatures = &party;
    args.kind = SUMMARY_KIND_PARTY;
    args.count = static_cast<u8>(Party_GetCount(&party));
    args.mode = run.mode;
    args.moveToLearn = run.moveToLearn;
    args.contestPages = 1;
    args.nationalIndex = 1;
    if (run.mode == SUMMARY_MODE_LEARN_MOVE) {
        constexpr u8 kMovePages[] = { 3, 5 };
        SummaryScreen_SetPages(&args, kMovePages, sizeof kMovePages);
    } else if (run.mode == SUMMARY_MODE_SHOW_TREAT) {
        constexpr u8 kTreatPages[] = { 4 };
        SummaryScreen_SetPages(&args, kTreatPages, sizeof kTreatPages);
        args.treat = &sTreat;
    } else {
        SummaryScreen_SetPages(&args, kAllPages, sizeof kAllPages);
    }
    Process *process = Process_Create(&SummaryScreen_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    for (int i = 0; i < 60 && process->subState <= SUMMARY_STATE_WAIT_FADE_IN; ++i) {
        test::RunGameFrame(process);
    }
    auto *screen = static_cast<SummaryScreen *>(Process_GetData(process));
    if (run.mode == SUMMARY_MODE_VIEW) {
        SummaryScreen_ShowPage(screen, run.page);
    }
    for (SimButton key : run.keys) {
        test::HoldButtons({ key });
        test::RunGameFrame(process);
        test::ReleaseAllInput();
        test::RunGameFrame(process);
        // Slides take a few frames.
        for (int i = 0; i < 8 && (process->subState == SUMMARY_STATE_OPEN_MOVES
                                  || process->subState == SUMMARY_STATE_OPEN_CONTEST_MOVES
                                  || process->subState == SUMMARY_STATE_OPEN_RIBBONS);
             ++i) {
            test::RunGameFrame(process);
        }
    }
    for (const auto &[x, y] : run.touches) {
        test::InputScript script;
        script.Touch(x, y);
        for (size_t i = 0; i < script.Size(); ++i) {
            script.Apply(i);
            test::RunGameFrame(process);
        }
        test::ReleaseAllInput();
    }
    for (u32 i = 0; i < run.extra; ++i) {
        test::RunGameFrame(process);
    }
    if (run.motion) {
        for (int i = 0; i < 30 && (screen->picture == nullptr || screen->picture->transform.xOffset != 8); ++i) {
            test::RunGameFrame(process);
        }
        std::printf("moved %d\n", screen->picture != nullptr ? screen->picture->transform.xOffset : -1);
    }
    std::printf("state %u page %u chart %u ribbons %u index %u\n", process->subState, screen->page,
        screen->chart.stepCount, screen->ribbonCount, args.index);
    const int result = test::CompareEachCompositorWithGolden([&] { test::RunGameFrame(process); }, __FILE__,
        run.golden);
    std::fflush(stdout);
    return result;
}

TEST(SummaryScreenGoldenTest, ThePagesAndTheTabsShowInTheWindow)
{
    // A directory of its own: the other tests of this program write their data
    // files at the same time.
    test::TempDir dir;
    const GoldenRun runs[] = {
        { "summary_info.png", 0, 2, "state 2 page 0" },
        { "summary_memo.png", 1, 2, "state 2 page 1" },
        { "summary_skills.png", 2, 2, "state 2 page 2" },
        { "summary_condition.png", 4, 5, "state 2 page 4 chart 4" },
        { "summary_ribbons.png", 6, 2, "state 2 page 6 chart 0 ribbons 14" },
    };
    for (const GoldenRun &run : runs) {
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(run); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << run.golden << "\n" << child.output;
        EXPECT_NE(child.output.find(run.expected), std::string::npos) << run.golden << "\n" << child.output;
    }
}

// The lists and the browser open, the move choice with its new move, Down
// over an egg to the next creature, a touched tab, and the picture moved
// by its motion.
TEST(SummaryScreenGoldenTest, TheListsTheMoveChoiceAStepOverAnEggAndATouchedTab)
{
    test::TempDir dir;
    const GoldenRun runs[] = {
        { "summary_move_list.png", 3, 2, "state 7 page 3", SUMMARY_MODE_VIEW, 0, { SIM_BUTTON_A } },
        { "summary_contest_list.png", 5, 2, "state 7 page 5", SUMMARY_MODE_VIEW, 0, { SIM_BUTTON_A } },
        { "summary_ribbon_browser.png", 6, 2, "state 13 page 6", SUMMARY_MODE_VIEW, 0,
            { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_RIGHT } },
        { "summary_move_choice.png", 3, 2, "state 9 page 3", SUMMARY_MODE_LEARN_MOVE, 52, { SIM_BUTTON_DOWN } },
        { "summary_step_over_egg.png", 0, 2, "state 2 page 0 chart 0 ribbons 0 index 2", SUMMARY_MODE_VIEW, 0,
            { SIM_BUTTON_DOWN }, true },
        // The skills tab {2, 2, 5, 15}: x 40-79, y 120-159 of the lower screen.
        { "summary_touched_tab.png", 0, 12, "state 2 page 2", SUMMARY_MODE_VIEW, 0, {}, false, { { 60, 140 } } },
        { "summary_picture_moved.png", 0, 0, "moved 8", SUMMARY_MODE_VIEW, 0, {}, false, {}, true },
        // The treat raises condition 1 (condition 3 is full already): the
        // chart grown again, its arrow and its message.
        { "summary_treat_message.png", 4, 5, "state 17 page 4", SUMMARY_MODE_SHOW_TREAT, 0,
            { SIM_BUTTON_A, SIM_BUTTON_A } },
    };
    for (const GoldenRun &run : runs) {
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(run); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << run.golden << "\n" << child.output;
        EXPECT_NE(child.output.find(run.expected), std::string::npos) << run.golden << "\n" << child.output;
    }
}

} // namespace
