// The screen tasks over the battle's palette data and sprites: the closing
// fade takes every palette to black before it acknowledges, and the quick
// lineup commands for the player's side do nothing but acknowledge.
#include "battle_graphics_fixture.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/display/display_trainer_commands.h"
#include "game/battle/display/party_lineup.h"
#include "game/battle/display/screen_tasks.h"

#include <algorithm>
#include <vector>

namespace {

class ScreenTasksTest : public test::BattleGraphicsFixture {};

TEST_F(ScreenTasksTest, TheFadeOutTakesEveryPaletteToBlackThenAcknowledges)
{
    for (u32 kind = PALETTE_KIND_MAIN_BG; kind <= PALETTE_KIND_SUB_OBJ; kind++) {
        PaletteData_Fill(system_->paletteData, kind, PALETTE_BOTH, 0x7FFF, 0, 256);
    }
    Put(0, { 28 });
    BattleDisplay_FadeOutCommand(system_, Display(0));
    u32 frames = 0;
    while (Acks(Sent()).empty() && frames < 60) {
        RunTasks();
        PaletteData_TransferToVram(system_->paletteData);
        frames++;
    }
    // 16 steps of 2 a frame apart, then the frame after the last.
    EXPECT_GE(frames, 16u);
    EXPECT_LE(frames, 20u);
    for (u32 kind = PALETTE_KIND_MAIN_BG; kind <= PALETTE_KIND_SUB_OBJ; kind++) {
        const u16 *faded = PaletteData_GetFadedBuffer(system_->paletteData, kind);
        EXPECT_TRUE(std::all_of(faded, faded + 256, [](u16 c) { return c == 0; })) << "kind " << kind;
    }
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
}

TEST_F(ScreenTasksTest, TheQuickLineupCommandsForThePlayersSideOnlyAcknowledge)
{
    for (u8 command : { 50, 51 }) {
        Put(0, { command, 0, 1, 1, 1, 1, 1, 1 });
        BattleDisplay_GetHandler(command)(system_, Display(0));
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { command });
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        EXPECT_EQ(BattleSystem_GetPartyLineup(system_, 0), nullptr);
    }
    // 48 for the player's side shows its lineup, normal form, row 1.
    Put(0, { 48, 0, 1, 2, 0, 0, 0, 0 });
    BattleDisplay_PartyIndicatorShowCommand(system_, Display(0));
    RunTasks();
    PartyLineup *lineup = BattleSystem_GetPartyLineup(system_, 0);
    ASSERT_NE(lineup, nullptr);
    EXPECT_EQ(lineup->bar.quick, 0);
    EXPECT_EQ(lineup->bar.row, 1);
    EXPECT_EQ(lineup->balls[1].restingAnimation, PartyLineup_GetRestingAnimation(5)) << "the fainted one";
    PartyLineup_Delete(lineup);
    BattleSystem_SetPartyLineup(system_, 0, nullptr);
}

} // namespace
