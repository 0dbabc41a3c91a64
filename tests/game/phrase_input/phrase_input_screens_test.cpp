// The phrase input's screen modules run by the application with archive
// 76 and fonts: the timed effects, the word list's ring and scrolls, the
// top window's layouts and the lower screen's labels.
#include "game/phrase_input/phrase_input_screens.h"

#include "../menu_screens/menu_app_runner.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/phrase_input/phrase_input.h"
#include "game/phrase_input/phrase_input_display.h"
#include "game/phrase_input/phrase_word_table.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "reg/reg_display.h"
#include "support/char_layout.h"
#include "support/message_bank_builder.h"
#include "support/phrase_graphics_data.h"
#include "support/phrase_input_keys.h"
#include "support/phrase_word_data.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The first blend weight sits in bits 0 to 4 of the register and the second in bits 8 to 12; the
// shift binds before the mask. A register value of 0x010F reads as 15 and 1.
u32 Eva() { return DisplayRegisters.main.blend.bldalpha & 0x1F; }
u32 Evb() { return DisplayRegisters.main.blend.bldalpha >> 8 & 0x1F; }

// Stands in for the vertical blank. The tweens' effects are read from the registers and offsets
// only after this list has run, so each test frame is a poll followed by this call.
void VBlank()
{
    SysTask_RunList(SysTask_GetVBlankList());
}

TEST(PhraseTweenTest, AnAlphaFadeOfTwelveFramesStepsByTenAndEndsAtFifteenAndOne)
{
    test::ResetTextSystems();
    AlphaFadeTween tween {};
    AlphaFadeTween_Start(&tween, 2, 0x3F, 0, 124, 12);
    // 124 / 12 is cut to 10, so twelve equal steps would reach only 120, four short of the target.
    EXPECT_EQ(tween.step, 10);
    std::vector<std::pair<u32, u32>> weights;
    for (int frame = 0; frame < 12; ++frame) {
        // Polling comes first in each frame, so the twelve polls here still report running and the
        // thirteenth, after the loop, is the first to report done.
        EXPECT_EQ(AlphaFadeTween_Poll(&tween), 0u) << "frame " << frame;
        VBlank();
        weights.emplace_back(Eva(), Evb());
    }
    EXPECT_EQ(weights.front(), std::make_pair(1u, 15u)) << "10 >> 3";
    // After the eleventh frame the value is 110, and 110 >> 3 gives 13. The second weight is what
    // remains to 16, here 3.
    EXPECT_EQ(weights[10], std::make_pair(13u, 3u)) << "110 >> 3";
    EXPECT_EQ(weights.back(), std::make_pair(15u, 1u)) << "the target's 124 >> 3";
    EXPECT_EQ(AlphaFadeTween_Poll(&tween), 1u);
    EXPECT_EQ(tween.task, nullptr) << "its task is gone";
    EXPECT_EQ(AlphaFadeTween_Poll(&tween), 1u) << "and stays done";
}

TEST(PhraseTweenTest, ScrollsAndBrightnessReachTheirTargetsInTheirFrames)
{
    test::ResetTextSystems();
    BgConfig *config = Bg_NewConfig(HEAP_ID_APPLICATION);
    BgTemplate t {};
    // 0x800 bytes hold one 32 by 32 tilemap of two-byte entries.
    t.bufferSize = 0x800;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    Bg_InitLayer(config, 2, &t, BG_TYPE_TEXT);
    struct Case {
        s32 distance, frames;
        std::vector<s32> offsets;
    };
    // Each offset list is the distance split evenly over the frames: 24 in 4 frames moves by 6,
    // -24 in 6 frames by -4. The last entry of the negative scroll is 488, which is -24 modulo
    // 512, while the steps before it still read as negative numbers.
    const Case cases[] = {
        { 24, 4, { 6, 12, 18, 24 } },
        { 120, 20, { 6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96, 102, 108, 114, 120 } },
        { -24, 6, { -4, -8, -12, -16, -20, 488 } },
    };
    for (const Case &c : cases) {
        // The previous case leaves its end offset in the layer, and the expected lists count from
        // 0.
        Bg_SetOffset(config, 2, BG_OP_SET_Y, 0);
        BgScrollTween tween {};
        BgScrollTween_Start(&tween, config, 2, BG_OP_SET_Y, c.distance, c.frames);
        std::vector<s32> seen;
        // The longest case takes 20 frames, so the limit of 40 stops only a tween that never
        // reports done, and the list comparison then fails.
        while (BgScrollTween_Poll(&tween) == 0 && seen.size() < 40) {
            VBlank();
            seen.push_back(Bg_GetYOffset(config, 2));
        }
        EXPECT_EQ(seen, c.offsets) << c.distance;
    }
    BrightnessTween bright {};
    BrightnessTween_Start(&bright, 2, -10, 0, 16);
    int frames = 0;
    // Only polls that report running are counted, so the total equals the 16 frames asked for.
    while (BrightnessTween_Poll(&bright) == 0 && frames < 40) {
        VBlank();
        ++frames;
    }
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(DisplayRegisters.main.blend.bldy & 0x1F, 0) << "level 0 at the end";
    // The tilemap buffer is reached through the config, so it has to be freed before the config
    // is.
    Bg_FreeTilemapBuffer(config, 2);
    Heap_Free(config);
}

// Runs the whole phrase input against archives written for the test. The graphics and font
// archives are written in SetUp, the message archive only in Make, so a test can put its own bank
// into banks or replace the graphics first. The runner is local to each test and is gone before
// TearDown frees the args record.
struct PhraseScreensTest : testing::Test {
    test::SilentSound sound;
    PhraseInputArgs *args = nullptr;
    std::map<u32, std::vector<u8>> banks;

    void SetUp() override
    {
        test::WriteDemoFontArchive();
        test::WritePhraseGraphics();
    }
    void TearDown() override
    {
        if (args != nullptr) {
            PhraseInputArgs_Free(args);
        }
    }
    // The archives must exist before the fonts are loaded.
    void WriteTexts()
    {
        test::AddPhraseBanks(banks);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
    }
    // The record is kept in the fixture, which owns and frees it; a test may still change it until
    // it starts the runner.
    PhraseInputArgs *Make(u32 mode)
    {
        WriteTexts();
        args = PhraseInputArgs_New(mode, 0, nullptr, HEAP_ID_APPLICATION);
        return args;
    }
    static const PhraseInputApp *App(const test::MenuAppRunner &run) { return run.Data<PhraseInputApp>(); }
    static const PhraseInputDisplay *Display(const test::MenuAppRunner &run) { return App(run)->display; }
    // Waits until opening, slides or scrolls are over and the screen reads input again; false
    // means that this did not happen within 200 frames.
    static bool UntilKeys(test::MenuAppRunner &run)
    {
        return run.RunUntil([&] { return PhraseInput_IsWaitingForKeys(App(run)) != 0; }, 200);
    }
    // Each key is pressed only when the screen is ready for it, and the last wait lets the final
    // key's effects finish, so checks after the call see a settled screen. A failed ASSERT_TRUE
    // leaves this helper only, not the test that called it.
    static void Keys(test::MenuAppRunner &run, const std::vector<SimButton> &keys)
    {
        for (SimButton key : keys) {
            ASSERT_TRUE(UntilKeys(run));
            run.Press(key);
        }
        UntilKeys(run);
    }
    // Leaves the screen (B, then yes to the quit question) so that its
    // sprites and heaps are gone before the next screen starts.
    static void Leave(test::MenuAppRunner &run)
    {
        test::PhraseKeys keys;
        // Input comes from the key helper frame by frame, and 600 frames is the limit should the
        // screen not end.
        for (int i = 0; i < 600 && !run.Ended(); ++i) {
            run.Frame(keys.Next());
        }
        EXPECT_TRUE(run.Ended());
    }
    // Frames from the key until the screen reads keys again.
    static int Timed(test::MenuAppRunner &run, SimButton key)
    {
        EXPECT_TRUE(UntilKeys(run));
        run.Frame({ key });
        // The frame that carries the key is counted, so the result is never less than 1.
        int frames = 1;
        while (frames < 200 && PhraseInput_IsWaitingForKeys(App(run)) == 0) {
            run.Frame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(PhraseScreensTest, AWordListOpensFadedInAndScrollsFourFramesARow)
{
    Make(PHRASE_INPUT_ONE_WORD);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    // Group 8: 104 words.
    Keys(run, { SIM_BUTTON_A, SIM_BUTTON_RIGHT, SIM_BUTTON_RIGHT, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A });
    ASSERT_EQ(App(run)->panelCursor, 8);
    EXPECT_EQ(Eva(), 15u) << "the list's fade ends at 124";
    EXPECT_EQ(Evb(), 1u);
    const PhraseWordListView *view = Display(run)->wordList;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ring, 48);
    // Four presses move the cursor down to the last visible row without scrolling; the fifth,
    // timed below, is the first to scroll the list.
    Keys(run, { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN });
    const int one = Timed(run, SIM_BUTTON_DOWN);
    EXPECT_EQ(Bg_GetYOffset(view->config, PHRASE_LAYER_LIST), 24);
    const int five = Timed(run, SIM_BUTTON_R);
    EXPECT_EQ(Bg_GetYOffset(view->config, PHRASE_LAYER_LIST), 144);
    // Both timings include the same frames around the scroll itself, and the subtraction removes
    // them: 20 - 4 leaves 16.
    EXPECT_EQ(five - one, 16) << "20 frames for five rows, 4 for one";
    // The ring start moves with the scroll and wraps at 256 pixel rows. Six rows of 24 are 144, so
    // it stands at 192.
    EXPECT_EQ(view->ring, (48 + 144) % 256);
    // The list shows two words a row, so top row 6 begins with word 12.
    EXPECT_EQ(view->first, 12);
    Leave(run);
}

// Top row 15 draws list row 19 at ring row 248: its words cross the
// ring's end and are copied in two parts, top rows at 248, the rest at 0.
TEST_F(PhraseScreensTest, AWordOnRingRows241To255IsDrawnWholeInTwoParts)
{
    Make(PHRASE_INPUT_ONE_WORD);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    Keys(run, { SIM_BUTTON_A, SIM_BUTTON_RIGHT, SIM_BUTTON_RIGHT, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A });
    // Four presses reach the last visible row and fifteen more scroll one row each.
    Keys(run, std::vector<SimButton>(4 + 15, SIM_BUTTON_DOWN));
    ASSERT_EQ(App(run)->listCursor.topRow, 15);
    const PhraseWordListView *view = Display(run)->wordList;
    // 48 + 360 is 408, which wraps to 152. The lowest visible row lies four rows further down, at
    // 152 + 96 = 248, only 8 pixel rows before the ring's end.
    ASSERT_EQ(view->ring, (48 + 24 * 15) % 256);
    const u8 *list = static_cast<const u8 *>(view->list.pixels);
    // The scratch window still holds the word drawn last, so it serves as the whole original that
    // the two copied parts are compared with.
    const u8 *word = static_cast<const u8 *>(view->scratch.pixels);
    u32 ink = 0;
    u32 mismatches = 0;
    // A word is 96 by 16 pixels. The right column starts at x 112 of the 26-tile wide list, and
    // row y = 8 of the word is found at ring row 0.
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 96; ++x) {
            const u8 want = test::CharPixel4(word, 12, x, y);
            const u8 got = test::CharPixel4(list, 26, 112 + x, (248 + y) % 256);
            ink += want != 0 ? 1 : 0;
            mismatches += want != got ? 1 : 0;
        }
    }
    // Without this check two empty areas would match and the test would pass with nothing drawn.
    // Word 39 is the right-hand word of row 19, 2 * 19 + 1.
    EXPECT_GT(ink, 20u) << "word 39 was drawn aside";
    EXPECT_EQ(mismatches, 0u);
    Leave(run);
}

TEST_F(PhraseScreensTest, ATemplateWithoutSlotsShowsTheWholeSentenceCursor)
{
    Make(PHRASE_INPUT_SENTENCE);
    Sentence sentence { 2, 3, { PHRASE_WORD_NONE, PHRASE_WORD_NONE } }; // template 3: no placeholder
    // The sentence has to be in the record before the runner starts, as the screen opens with it.
    PhraseInputArgs_SetSentence(args, &sentence);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    ASSERT_TRUE(UntilKeys(run));
    const PhraseTopWindow *top = Display(run)->topWindow;
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->slotCount, 0);
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(top->cursor, &x, &y);
    // With no slot to stand on, the cursor sits at the middle of the 256-pixel width and uses
    // animation 14 in place of the slot animations 0 and 1 checked further down.
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 24);
    EXPECT_EQ(SpriteHandle_GetAnimation(top->cursor), 14);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(top->leftArrow), 1) << "sentences show their template arrows";
    EXPECT_EQ(PaletteRam_GetMainBg()[13], test::PhraseWindowColour(3)) << "kind 2's window colour";
    // Right: template 4 has one slot, the cursor goes onto it.
    Keys(run, { SIM_BUTTON_RIGHT });
    // The top window object is kept when the template changes, so the pointer taken earlier shows
    // the new layout.
    EXPECT_EQ(top->slotCount, 1);
    SpriteHandle_GetPosition(top->cursor, &x, &y);
    EXPECT_NE(x, 128);
    EXPECT_EQ(SpriteHandle_GetAnimation(top->cursor), 0);
    // B: the quit question turns the cursor inactive.
    Keys(run, { SIM_BUTTON_B });
    EXPECT_EQ(SpriteHandle_GetAnimation(top->cursor), 1);
    Leave(run);
}

// The number of slots a word mode lays out and the x position of the first.
struct WordModeCase {
    u32 mode;
    s32 slots;
    s16 firstX;
};

struct PhraseWordModeTest : PhraseScreensTest, testing::WithParamInterface<WordModeCase> {};

TEST_P(PhraseWordModeTest, SlotsAreLaidOutWithoutTemplateArrowsAndTheBarCursorMoves)
{
    const WordModeCase &c = GetParam();
    Make(c.mode);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    ASSERT_TRUE(UntilKeys(run));
    const PhraseTopWindow *top = Display(run)->topWindow;
    // In the word modes the arrows are still created and only their draw flags are off, so the
    // handles can be used.
    ASSERT_NE(top->leftArrow, nullptr);
    EXPECT_EQ(top->slotCount, c.slots);
    EXPECT_EQ(top->slots[0].x, c.firstX);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(top->leftArrow), 0);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(top->rightArrow), 0);
    // Start: the bar cursor on the done button at (64, 56).
    Keys(run, { SIM_BUTTON_START });
    const PhraseButtonBar *bar = Display(run)->buttonBar;
    ASSERT_NE(bar->cursor, nullptr);
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(bar->cursor, &x, &y);
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, 56);
    Keys(run, { SIM_BUTTON_RIGHT });
    SpriteHandle_GetPosition(bar->cursor, &x, &y);
    EXPECT_EQ(x, 192) << "the quit button";
    EXPECT_EQ(SpriteHandle_GetDrawFlag(top->cursor), 0) << "the slot cursor hides in the bar";
    Leave(run);
}

// One word gets a single slot at 104; with two words the first slot moves left to 48 to make room
// for the second.
INSTANTIATE_TEST_SUITE_P(Modes, PhraseWordModeTest,
    testing::Values(WordModeCase { PHRASE_INPUT_ONE_WORD, 1, 104 }, WordModeCase { PHRASE_INPUT_TWO_WORDS, 2, 48 }));

TEST_F(PhraseScreensTest, SwitchingWithThePanelClosedWaitsForSlideAndButtons)
{
    Make(PHRASE_INPUT_ONE_WORD);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    const int frames = Timed(run, SIM_BUTTON_SELECT);
    EXPECT_GE(frames, 16 + 2) << "the 16-frame slide after the first steps";
    EXPECT_EQ(Bg_GetXOffset(Display(run)->bgConfig, PHRASE_LAYER_PANEL), 252) << "the letters page exactly";
    EXPECT_EQ(PhraseTouchPanel_IsSwitchDone(Display(run)->touchPanel), 1u);
    // The letter button now shows its last selected image at (3, 14).
    const u16 *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(Display(run)->bgConfig, PHRASE_LAYER_TOUCH));
    EXPECT_EQ(map[14 * 32 + 3], Display(run)->touchPanel->images[7][0]);
    EXPECT_EQ(map[3 * 32 + 3], Display(run)->touchPanel->images[0][0]);
    Leave(run);
}

// The lower screen's button frames as loaded: label ink (colours 1 and 2)
// by frame rows of the group button.
struct LabelInk {
    u32 inside = 0; // rows 22-53 of frame 0
    u32 above = 0;  // rows 0-21 of frame 0
};

LabelInk GroupButtonInk()
{
    // Reads the loaded tiles and not the tilemap, so the count does not depend on which button
    // image is shown. The sheet is 11 tiles wide, hence 88 pixels.
    const u8 *tiles = static_cast<const u8 *>(Bg_GetCharPtr(PHRASE_LAYER_TOUCH));
    LabelInk ink;
    for (u32 y = 0; y < 54; ++y) {
        for (u32 x = 0; x < 88; ++x) {
            const u8 c = test::CharPixel4(tiles, 11, x, y);
            if (c == 1 || c == 2) {
                (y >= 22 ? ink.inside : ink.above)++;
            }
        }
    }
    return ink;
}

TEST_F(PhraseScreensTest, LabelsPrintTwoLinesAtMostInsideTheirFrames)
{
    // Builds AB, CD and EF with 0xE000 as the line break. The loop leaves a break after the last
    // line too, and that one is then overwritten with the terminator 0xFFFF.
    test::Codes threeLines = test::GameChars("AB");
    threeLines.push_back(0xE000);
    for (const char *line : { "CD", "EF" }) {
        const test::Codes more = test::GameChars(line);
        threeLines.insert(threeLines.end(), more.begin(), more.end());
        threeLines.push_back(0xE000);
    }
    threeLines.back() = 0xFFFF;
    std::vector<test::Codes> entries(13, test::GameText("X"));
    entries[11] = threeLines;
    // The bank is stored before Make, which writes the message archive from the map.
    banks[437] = test::BuildMessageBank(entries, 437);
    Make(PHRASE_INPUT_ONE_WORD);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    ASSERT_TRUE(UntilKeys(run));
    const LabelInk ink = GroupButtonInk();
    EXPECT_GT(ink.inside, 20u);
    // Ink in rows 0 to 21 would mean that the extra line had pushed the text up out of its area.
    EXPECT_EQ(ink.above, 0u) << "a third line is left out, nothing above the label";
    Leave(run);
}

TEST_F(PhraseScreensTest, AShortButtonMemberPrintsNoLabel)
{
    // All 26 members start as 4-byte fillers, and the helpers then put in the graphics the screen
    // uses. Member 20 is replaced last so that the short file is the one that stays.
    std::vector<std::vector<u8>> members(26, std::vector<u8>(4));
    test::AddPhraseUpperMembers(members);
    test::AddPhraseLowerMembers(members);
    // A tile takes 32 bytes, two pixels to a byte, so 0x33 paints every pixel in colour 3.
    // GroupButtonInk counts colours 1 and 2 only, so any ink it finds must come from a label.
    std::vector<u8> pixels(11 * 55 * 32, 0x33);
    members[20] = test::CharacterFile(11, 55, pixels); // 19,360 bytes
    // Overwrites the archive from SetUp, which must happen before the runner loads it.
    test::WriteDataFile(Archive_GetPath(PHRASE_GRAPHICS_ARCHIVE), test::BuildArchive(members));
    Make(PHRASE_INPUT_ONE_WORD);
    test::MenuAppRunner run(&PhraseInput_ProcessTemplate, args, &sound, false);
    ASSERT_TRUE(UntilKeys(run));
    const LabelInk ink = GroupButtonInk();
    EXPECT_EQ(ink.inside + ink.above, 0u);
    // The screen works on: a word is chosen and confirmed.
    Keys(run, test::Concat({ test::PhraseGroupWordKeys(4, 0), test::PhraseConfirmKeys() }));
    EXPECT_TRUE(run.RunToEnd(120));
    // A cleared flag shows that the screen ended through confirmation, not by quitting.
    EXPECT_EQ(args->cancelled, 0);
}

} // namespace
