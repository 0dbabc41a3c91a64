/*
 * Exercises the bottom-screen battle menu: its numbered screens, the answers it gives to touches
 * and keys, its move cache and colours, and the tasks that press buttons for a demonstration or a
 * playback. The usual path is Show to put up a screen with its parameter block, Frame to feed one
 * frame of input, and BattleMenu_Poll to read the answer, where -1 means nothing was chosen.
 * Showing a screen queues a layer switch on the interrupt task list, and that list is run before a
 * menu is deleted. The fixture's menu is also reachable through system_->bottomScreen, which has
 * to follow whenever the menu is replaced.
 */
#include "game/battle/menu/battle_menu.h"

#include "../display/display_command_fixture.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "sim/sim_input.h"
#include "game/system/files/archive.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/battle_graphics_data.h"
#include "support/g2d_file_builder.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/sound_layer.h"

#include <algorithm>
#include <vector>

namespace {

class BattleMenuTest : public test::DisplayCommandFixture {
protected:
    BattleMenu *menu_ = nullptr;
    u8 keyByte_ = 0;

    void SetUp() override
    {
        test::DisplayCommandFixture::SetUp();
        test::StartPxiChannel();
        // Nothing may be held when the input system starts, or a leftover key or touch would be
        // part of the first test's input.
        test::ReleaseAllInput();
        Input_Init();
        // The menu is given the address of keyByte_ and writes its key mode there when deleted, so
        // the byte has to outlive it. The first argument can be an open background archive, as in
        // the last test; here there is none.
        menu_ = BattleMenu_New(nullptr, nullptr, system_, 0, &keyByte_);
        ASSERT_NE(menu_, nullptr);
        system_->bottomScreen = menu_;
    }

    void TearDown() override
    {
        // The layer switches of the screens shown.
        SysTask_RunList(SysTask_GetIrqList());
        BattleMenu_Delete(menu_);
        system_->bottomScreen = nullptr;
        test::ReleaseAllInput();
        Input_Update();
        test::DisplayCommandFixture::TearDown();
    }

    void Show(u32 screen, const std::vector<u8> &params = {})
    {
        // The block starts zeroed, so a short params leaves the rest at 0. params must not be
        // longer than BATTLE_MENU_PARAMS_SIZE, because the copy has no bound of its own.
        u8 block[BATTLE_MENU_PARAMS_SIZE] = {};
        std::copy(params.begin(), params.end(), block);
        BattleMenu_ShowScreen(nullptr, nullptr, menu_, screen, 0, block);
    }

    // One frame of input: a touch that begins now, and keys newly pressed.
    static void Frame(int x, int y, const std::vector<SimButton> &keys = {})
    {
        // An update with nothing held comes first, so that the second update sees the touch and
        // keys as new even when the frame before held the same ones. A negative x means no touch.
        test::ReleaseAllInput();
        Input_Update();
        test::HoldButtons(keys);
        if (x >= 0) {
            test::SetTouch(static_cast<u16>(x), static_cast<u16>(y), 1);
        }
        Input_Update();
    }
};

// Moves in slots 1 and 2 of the move screen's block.
const std::vector<u8> kTwoMoves = { 33, 0, 45, 0, 0, 0, 0, 0, 35, 40, 0, 0, 35, 40, 0, 0, 0 };

TEST_F(BattleMenuTest, ATouchAnswersTheButtonWhoseBoxHoldsIt)
{
    struct Case {
        u32 screen;
        int x, y;
        s32 result;
    };
    // Many points lie on either side of an edge. On screen 3 the fight button answers at y 24 and
    // 143 but not at 23 or 144, and the bag button answers at x 79 but not at 80.
    const Case cases[] = {
        // The seam between the fight button and the row below, between
        // the bag and party buttons, hits nothing.
        { 3, 100, 144, -1 },
        { 3, 128, 143, BATTLE_MENU_FIGHT },
        { 3, 128, 24, BATTLE_MENU_FIGHT },
        { 3, 128, 23, -1 },
        { 3, 79, 150, BATTLE_MENU_BAG },
        { 3, 80, 150, -1 },
        { 3, 176, 191, BATTLE_MENU_PARTY },
        { 3, 88, 152, BATTLE_MENU_RUN },
        { 3, 167, 160, BATTLE_MENU_RUN },
        { 4, 128, 100, BATTLE_MENU_FIGHT },
        { 8, 40, 170, BATTLE_MENU_BAG },
        // The fight-only screens answer only the fight button.
        { 5, 40, 170, -1 },
        { 6, 128, 170, -1 },
        { 6, 200, 100, BATTLE_MENU_FIGHT },
        { 10, 30, 60, BATTLE_MENU_FIGHT },
        { 10, 10, 60, -1 },
        { 10, 128, 170, BATTLE_MENU_RUN },
        { 11, 64, 50, 1 },
        { 11, 192, 50, 2 },
        { 11, 64, 100, -1 }, // slot 3 is empty: refused
        { 11, 128, 170, BATTLE_MENU_BACK },
        { 11, 4, 170, -1 },
        { 13, 128, 60, 1 },
        { 13, 128, 120, BATTLE_MENU_BACK },
        { 17, 128, 100, -1 },
        { 18, 10, 160, 1 },
        { 0, 128, 100, -1 }, // the blank screen takes nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " at " << c.x << "," << c.y);
        // Screen 11 needs moves to offer. kTwoMoves holds four 16-bit moves, low byte first, then
        // two groups of four PP bytes, so slots 1 and 2 are filled and slots 3 and 4 are 0.
        Show(c.screen, c.screen == 11 ? kTwoMoves : std::vector<u8> {});
        Frame(c.x, c.y);
        EXPECT_EQ(BattleMenu_Poll(menu_), c.result);
        // An accepted touch starts a press animation, which is ended here so that it does not run
        // on into the next case's screen.
        BattleMenu_StopPressAnimation(menu_);
    }
}

TEST_F(BattleMenuTest, OnlyATouchThatBeginsThisFrameCounts)
{
    Show(3);
    Frame(128, 100);
    EXPECT_EQ(BattleMenu_Poll(menu_), BATTLE_MENU_FIGHT);
    // Held on: no new touch.
    Input_Update();
    EXPECT_EQ(BattleMenu_Poll(menu_), -1);
}

TEST_F(BattleMenuTest, TheBlankScreenAndABlockedScreenAnswerNothing)
{
    Show(0);
    // On screen 3 a first key also answers -1, because it just reveals the cursor. Repeating the
    // press shows that the blank screen does not begin to answer afterwards.
    for (int i = 0; i < 3; i++) {
        Frame(128, 100, { SIM_BUTTON_A });
        EXPECT_EQ(BattleMenu_Poll(menu_), -1);
    }
    Show(3);
    // Set by hand in place of the entry effect. The touch below would otherwise answer
    // BATTLE_MENU_FIGHT.
    menu_->inputBlocked = 1;
    Frame(128, 100);
    EXPECT_EQ(BattleMenu_Poll(menu_), -1) << "the entry effect holds touches back";
    Show(3);
    EXPECT_EQ(menu_->inputBlocked, 0) << "the next screen clears the block";
}

TEST_F(BattleMenuTest, PollingBeforeTheFirstScreenIsAFailedCheckThatAnswersNothing)
{
    test::AssertCounter asserts;
    Frame(128, 100);
    // SetUp creates the menu but shows no screen, so there is no row to test the touch against.
    EXPECT_EQ(BattleMenu_Poll(menu_), -1);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(BattleMenuTest, TheFirstKeyOnlyRevealsTheCursorAndTouchWinsOverKeys)
{
    Show(3);
    Frame(-1, 0, { SIM_BUTTON_A });
    EXPECT_EQ(BattleMenu_Poll(menu_), -1) << "the key that reveals the cursor never selects";
    EXPECT_EQ(menu_->cursorShown, 1);
    // Revealing the cursor is not yet a choice made with keys, so the key mode stays off.
    EXPECT_EQ(menu_->keyMode, 0);
    // A touch in the same frame as a key: the touch answers, in touch mode.
    Frame(40, 170, { SIM_BUTTON_A });
    // The cursor is already up, so this A could select. The answer is the button under the touch,
    // which shows that the touch is taken first.
    EXPECT_EQ(BattleMenu_Poll(menu_), BATTLE_MENU_BAG);
    EXPECT_EQ(menu_->keyMode, 0);
    EXPECT_EQ(menu_->cursorShown, 0) << "an accepted press puts the cursor away";

    // Keys that cannot reveal it (Start, Select, L, R) do nothing.
    Show(3);
    Frame(-1, 0, { SIM_BUTTON_START, SIM_BUTTON_SELECT, SIM_BUTTON_L, SIM_BUTTON_R });
    EXPECT_EQ(BattleMenu_Poll(menu_), -1);
    EXPECT_EQ(menu_->cursorShown, 0);
}

TEST_F(BattleMenuTest, KeyModeShowsTheCursorAtOnceAndIsCarriedToTheNextBattle)
{
    Show(3);
    menu_->keyMode = 1;
    Frame(-1, 0);
    EXPECT_EQ(BattleMenu_Poll(menu_), -1);
    EXPECT_EQ(menu_->cursorShown, 1) << "no key needed after a choice made with keys";

    // The mode goes from the menu to keyByte_ at the delete, and from there into the next menu at
    // its creation.
    BattleMenu_SetKeyMode(menu_, 1);
    SysTask_RunList(SysTask_GetIrqList());
    BattleMenu_Delete(menu_);
    EXPECT_EQ(keyByte_, 1) << "the battle system's byte keeps it";
    menu_ = BattleMenu_New(nullptr, nullptr, system_, 0, &keyByte_);
    // TearDown deletes menu_, so both pointers have to name the new menu by then.
    system_->bottomScreen = menu_;
    EXPECT_EQ(BattleMenu_GetKeyMode(menu_), 1u);
    BattleMenu_SetKeyMode(menu_, 0);
}

TEST_F(BattleMenuTest, ShowingAScreenKeepsItsBlockAndRefusesNumbersPastTheTable)
{
    Show(3, { 2, 1, 3, 1, 10, 0, 20, 0, 1 });
    EXPECT_EQ(menu_->screen, 3);
    EXPECT_EQ(menu_->screenBattlerType, 2);
    EXPECT_EQ(BattleMenu_IsBackButton(menu_), 1u);
    // 18 is the last screen number used here and 19 has no row. This call passes an all-zero
    // block, so params[0] would turn from 2 to 0 if the block were copied before the number is
    // checked.
    Show(19);
    EXPECT_EQ(menu_->screen, 3);
    EXPECT_EQ(menu_->params[0], 2) << "a refused screen leaves the block";
    EXPECT_EQ(BattleMenu_GetScreenRow(19), nullptr);
}

TEST_F(BattleMenuTest, TheLayersChangeTogetherAtTheEndOfTheFrame)
{
    Show(11, kTwoMoves);
    const BattleMenuScreen *row = BattleMenu_GetScreenRow(11);
    ASSERT_NE(row, nullptr);
    // Showing the screen leaves one task waiting on the interrupt list. The layers switch when
    // that list runs, not during the call.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 1u);
    SysTask_RunList(SysTask_GetIrqList());
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0u) << "the switch removes itself";
}

TEST_F(BattleMenuTest, PpColoursFollowWhatIsLeft)
{
    struct Case {
        u32 pp, max;
        u8 colours[3];
    };
    // A quarter of 35 is 8.75, so 8 gets { 5, 6 } and 9 gets { 3, 4 }. Half is 17.5, so 17 still
    // gets { 3, 4 } and 18 gets { 1, 2 }. Small maximums are special: 1 of 1 is full and gets { 1,
    // 2 }, while 1 of 2 gets { 5, 6 } although it is half.
    const Case cases[] = {
        { 0, 35, { 7, 8, 0 } },
        { 35, 35, { 1, 2, 0 } },
        { 1, 2, { 5, 6, 0 } },
        { 2, 2, { 1, 2, 0 } },
        { 1, 1, { 1, 2, 0 } },
        { 8, 35, { 5, 6, 0 } },
        { 9, 35, { 3, 4, 0 } },
        { 17, 35, { 3, 4, 0 } },
        { 18, 35, { 1, 2, 0 } },
        { 1, 5, { 5, 6, 0 } },
        { 2, 5, { 3, 4, 0 } },
        { 3, 5, { 1, 2, 0 } },
    };
    for (const Case &c : cases) {
        // Left unset on purpose of the comparison: all three bytes are checked, so the call has to
        // write the closing 0 as well.
        u8 out[3];
        BattleMenu_GetPpColours(c.pp, c.max, out);
        EXPECT_EQ(std::vector<u8>(out, out + 3), std::vector<u8>(c.colours, c.colours + 3))
            << c.pp << " of " << c.max;
    }
}

TEST_F(BattleMenuTest, ATypeOutsideTheTableTakesTheNonePalette)
{
    EXPECT_EQ(MoveButton_GetTypePalette(0)[2], 0x6AD7);
    EXPECT_EQ(MoveButton_GetTypePalette(17)[9], 0x4617);
    EXPECT_EQ(MoveButton_GetTypePalette(0)[1], 0x7FFF);
    // 17 is the last type with its own entry. The parameter is signed, so -1 has to be caught
    // below the table just as 18 and 200 are above it.
    for (s32 type : { -1, 18, 200 }) {
        const u16 *none = MoveButton_GetTypePalette(type);
        EXPECT_EQ(none[1], 0x7739) << type;
        EXPECT_EQ(none[2], 0x49AD) << type;
        EXPECT_EQ(none[13], 0x375C) << type;
    }
}

TEST_F(BattleMenuTest, BattlerTypesZeroAndTwoShareACache)
{
    // Types 1 and 3 share the second cache, while 4 and 5 have one each, so six types fit in four
    // caches.
    const u32 expected[] = { 0, 1, 0, 1, 2, 3 };
    for (u32 type = 0; type < 6; type++) {
        EXPECT_EQ(BattleMenu_GetMoveCacheIndex(type), expected[type]) << type;
    }
}

TEST_F(BattleMenuTest, TheFirstCacheUpdateTakesEveryValueAndEmptyMovesStayEmpty)
{
    for (const MoveButtonCache &cache : menu_->moveCaches) {
        // 0 already stands for an empty slot, so an unused cache needs another mark. With 0xFFFF
        // even an empty slot differs from what is cached at the first update.
        EXPECT_EQ(cache.moves[0], 0xFFFF) << "nothing cached after creation";
    }
    // Four moves, then four values of PP left, then four maximums. Type 2 maps to cache 0, which
    // is the one read below.
    const u16 data[12] = { 33, 45, 0, 0, 35, 40, 0, 0, 35, 40, 0, 0 };
    BattleMenu_UpdateMoveCache(menu_, 2, data);
    const MoveButtonCache &cache = menu_->moveCaches[0];
    EXPECT_EQ(cache.moves[1], 45);
    EXPECT_EQ(cache.pp[0], 35);
    EXPECT_EQ(cache.maxPp[1], 40);
    EXPECT_EQ(cache.moves[2], 0);
    // A move past the move data is cached without reading past it.
    const u16 hostile[12] = { 999, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0 };
    // Type 0 lands in the same cache that type 2 filled, so 999 replaces the 33 in the first slot.
    BattleMenu_UpdateMoveCache(menu_, 0, hostile);
    EXPECT_EQ(menu_->moveCaches[0].moves[0], 999);
}

TEST_F(BattleMenuTest, DemonstrationTapsFightThenTheFirstMoveWhenTheirDelayRunsOut)
{
    system_->battleType |= BATTLE_BIT_DEMO;
    Show(1);
    s32 answer = -1;
    u32 frames = 0;
    // The limit ends the loop if no tap comes. frames is not reset between the two loops, so the
    // second, with its limit of 800, has at least 400 left.
    while (answer == -1 && frames < 400) {
        // No input is given at all, so the answer can only come from the demonstration itself.
        Frame(-1, 0);
        answer = BattleMenu_Poll(menu_);
        RunTasks(); // the hand's
        frames++;
    }
    EXPECT_EQ(answer, BATTLE_MENU_FIGHT);
    EXPECT_GT(frames, 60u) << "the tap waits for its delay";
    BattleMenu_StopPressAnimation(menu_);
    Show(11, kTwoMoves);
    answer = -1;
    while (answer == -1 && frames < 800) {
        Frame(128, 100); // touches do not count in a demonstration
        answer = BattleMenu_Poll(menu_);
        RunTasks();
        frames++;
    }
    EXPECT_EQ(answer, 1);
    // The step has gone up to 2 after the two taps, one on each screen.
    EXPECT_EQ(menu_->demoStep, 2);
}

TEST_F(BattleMenuTest, ThePlaybacksEndButtonEndsItNineFramesAfterItsTouchAndOnlyWhileEndingIsAllowed)
{
    system_->recordFlags = BATTLE_RECORD_PLAYBACK;
    test::SoundLayer sound(test::SparseSoundArchive(4)); // the stop silences the sound
    SysTask *task = BattleMenu_StartEndButtonTask(system_);
    ASSERT_NE(task, nullptr);
    Frame(-1, 0);
    // The first run of the task puts up the playback screen, and the run after it brings the task
    // to its idle wait.
    RunTasks();
    EXPECT_EQ(menu_->screen, BATTLE_MENU_PLAYBACK);
    RunTasks(); // idle: the button waits for its touch
    // A touch while ending is not allowed is lost.
    system_->playbackState |= 1;
    Frame(128, 170);
    RunTasks();
    system_->playbackState = 0;
    Frame(-1, 0);
    // Ending is allowed again by now, and 12 runs are more than the nine an accepted touch takes.
    // A touch that had merely been kept back would end the playback within this loop.
    for (int f = 0; f < 12; f++) {
        RunTasks();
    }
    EXPECT_FALSE(BattleSystem_IsPlaybackStopped(system_)) << "the lost touch ends nothing";
    Frame(128, 170);
    RunTasks();
    Frame(-1, 0);
    // The run that takes the touch is not counted: eight more leave the playback going and the
    // ninth stops it.
    for (int f = 0; f < 8; f++) {
        RunTasks();
    }
    EXPECT_FALSE(BattleSystem_IsPlaybackStopped(system_)) << "eight frames after the touch";
    RunTasks();
    EXPECT_TRUE(BattleSystem_IsPlaybackStopped(system_)) << "the ninth";
    BattleMenu_DeleteEndButtonTask(task);
}

// Archive 7 whose tilemaps and palettes fall short of what the menu copies:
// one tilemap of 100 entries, the others 4 bytes or absent, a palette of 4
// colours, the pressed colours missing.
TEST_F(BattleMenuTest, ShortMembersFillOnlyWhatTheyHoldAndTheRestIsZero)
{
    // 243 members make 242, the palette, the last valid index. Four zero bytes are too short to be
    // a graphics file.
    std::vector<std::vector<u8>> members(243, std::vector<u8>(4));
    test::ScreenDesc screen;
    screen.width = 80;
    screen.height = 40;
    for (u16 i = 0; i < 100; i++) {
        // Each entry holds 0x100 plus its index, so a shifted or cut copy shows in the value.
        screen.entries.push_back(static_cast<u16>(0x100 + i));
    }
    members[49] = test::Compressed(test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(screen)));
    test::PaletteDesc palette;
    palette.colors = { 0x1111, 0x2222, 0x3333, 0x4444 };
    members[242] = test::G2dFile(G2D_BLOCK_PALETTE, test::PaletteBlockData(palette));
    test::WriteDataFile(Archive_GetPath(7), test::BuildArchive(members));
    ArchiveHandle *backgrounds = Archive_Open(7, BATTLE_HEAP);
    ASSERT_NE(backgrounds, nullptr);
    // This second menu lives beside the fixture's menu_. It gets no key byte, so null has to be
    // accepted there both now and at the delete.
    BattleMenu *menu = BattleMenu_New(backgrounds, nullptr, system_, 0, nullptr);
    // Closed before any check, so what is compared below has to be held by the menu itself.
    Archive_Close(backgrounds);
    ASSERT_NE(menu, nullptr);
    const auto *first = reinterpret_cast<const u16 *>(menu->tilemaps[0]);
    EXPECT_EQ(first[0], 0x100);
    EXPECT_EQ(first[99], 0x100 + 99);
    // A tilemap has 1024 entries of two bytes, and 1024 less the 100 supplied leaves 924.
    EXPECT_EQ(std::count(first + 100, first + 1024, 0), 924) << "past the member: zeros";
    for (u32 i = 1; i < BATTLE_MENU_TILEMAPS; i++) {
        EXPECT_EQ(std::count(menu->tilemaps[i], menu->tilemaps[i] + BATTLE_MENU_TILEMAP_SIZE, 0),
            static_cast<long>(BATTLE_MENU_TILEMAP_SIZE)) << "tilemap " << i;
    }
    EXPECT_EQ(menu->savedPalette[3], 0x4444);
    // The member supplies four colours, all within the first 16, so the remaining 240 of 256 have
    // to be zero.
    EXPECT_EQ(std::count(menu->savedPalette + 16, menu->savedPalette + 256, 0), 240);
    EXPECT_EQ(menu->normalColours[0], 0x1111);
    SysTask_RunList(SysTask_GetIrqList());
    BattleMenu_Delete(menu);
}

} // namespace
