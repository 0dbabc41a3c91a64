/*
 * Drives the battle menu's moving parts one frame at a time and reads back the menu's fields, the
 * background offsets, the palette and the window registers. A response function returns the result
 * it accepts and starts a press task, which advances with the main task list until the menu is
 * idle again. The entry effect, pulse, touch feedback and background scroll are stepped through
 * that list or by direct calls with hand-set values. Target presses need a double battle with four
 * icon sprites, which a derived fixture builds on top of the shared one.
 */
#include "menu_fixture.h"
#include "game/graphics/palette/palette_data.h"
#include "game/system/frame/system.h"
#include "game/system/text/text_printer.h"
#include "reg/reg_display.h"
#include "support/assert_counter.h"
#include "support/sound_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class MenuEffectsTest : public test::MenuFixture {
protected:
    // The icons go first, while the menu that points to them still exists; the base teardown frees
    // it. Running the main list lets tasks that end by themselves finish before their menu is
    // deleted. The menu's own long-lived tasks can keep the count above zero, so the loop stops
    // after 20 runs.
    void TearDown() override
    {
        for (SpriteHandle *&icon : menu_->creatureIcons) {
            if (icon != nullptr) {
                SpriteHandle_Delete(icon);
                icon = nullptr;
            }
        }
        HBlank_ClearCallback();
        while (SysTask_GetUsedCount(SysTask_GetMainList()) != 0 && cleanup_++ < 20) {
            RunMainList();
        }
        MenuFixture::TearDown();
    }

    // Stand-in creature icons: any sub-screen sprite that can move.
    void GiveIcons()
    {
        objects_ = Archive_Open(test::kPlatformArchive, BATTLE_HEAP);
        // The sprites below name their graphics by resource id, so the palette 20023 is loaded and
        // the ball rows are made before the first of them is added.
        SpriteSystem_LoadPaletteFromOpenArchive(system_->spriteSystem, system_->spriteManager, objects_,
            test::kMenuLabelPaletteMember, 0, 7, SPRITE_SCREEN_SUB, 20023);
        BattleMenu_CreateBallRows(objects_, menu_);
        Archive_Close(objects_);
        for (u32 slot = 0; slot < 4; slot++) {
            SpriteHandleTemplate t {};
            t.screen = SPRITE_SCREEN_SUB;
            t.resourceIds[SPRITE_RESOURCE_CHARS] = 20023;
            t.resourceIds[SPRITE_RESOURCE_PALETTE] = 20023;
            t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = 20015;
            t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = 20015;
            t.resourceIds[4] = t.resourceIds[5] = SPRITE_RESOURCE_NONE;
            // This is the rest height that the press tests compare with: an icon at 98 stands two
            // pixels higher, at 99 one pixel higher.
            t.y = 100;
            menu_->creatureIcons[slot] = SpriteSystem_AddSprite(system_->spriteSystem, system_->spriteManager, &t);
            // When this fails during TargetPressTest's set-up, the test body does not run, so
            // IconY is not handed a null sprite there.
            ASSERT_NE(menu_->creatureIcons[slot], nullptr);
        }
    }

    s16 IconY(u32 slot)
    {
        s16 x = 0, y = 0;
        SpriteHandle_GetPosition(menu_->creatureIcons[slot], &x, &y);
        return y;
    }

    // Frames until the press is over.
    u32 PressFrames()
    {
        // The count is 0 when no press is running and stops at 10, so a press that hangs gives a
        // wrong number instead of an endless loop.
        u32 frames = 0;
        while (BattleMenu_IsIdle(menu_) == 0 && frames < 10) {
            RunMainList();
            frames++;
        }
        return frames;
    }

    ArchiveHandle *objects_ = nullptr;
    u32 cleanup_ = 0;
};

TEST_F(MenuEffectsTest, EachPressTableRowSinksItsButtonWithItsOffsets)
{
    struct Case {
        const char *name;
        u32 screen;
        // The four response functions share this signature, which lets one loop cover several
        // screens: result 4 means "run" for one function and "back" for another.
        s32 (*response)(BattleMenu *, s32);
        s32 result;
        u8 battlerType;
        // Expected pressTiles[1] and [2]. The pressed offset is twice the half one in all rows:
        // 192 and 384, or 5 and 10 for the second choice.
        s16 half, pressed;
        // Rows come before columns and both ends are included, so { 4, 15, 2, 29 } covers 12 rows
        // and 28 columns.
        BattleMenuTileRect rect;
        u8 tilemap, label, icon;
        u32 frames;
    };
    // The three fight rows give the same result and rectangle; the battler type changes just the
    // icon: 0 for type 0, 2 for type 4 and 255 for type 5.
    const Case cases[] = {
        { "fight of type 0", 3, BattleMenu_CommandResponse, 1, 0, 192, 384, { 4, 15, 2, 29 }, 1, 0, 0, 3 },
        { "fight of type 4", 4, BattleMenu_CommandResponse, 1, 4, 192, 384, { 4, 15, 2, 29 }, 1, 0, 2, 3 },
        { "fight of type 5", 3, BattleMenu_CommandResponse, 1, 5, 192, 384, { 4, 15, 2, 29 }, 1, 0, 255, 3 },
        { "bag", 3, BattleMenu_CommandResponse, 2, 0, 192, 384, { 17, 23, 0, 9 }, 1, 1, 255, 3 },
        { "party", 3, BattleMenu_CommandResponse, 3, 0, 192, 384, { 17, 23, 22, 31 }, 1, 2, 255, 3 },
        { "run", 3, BattleMenu_CommandResponse, 4, 0, 192, 384, { 18, 23, 11, 20 }, 1, 3, 255, 3 },
        { "two-button back", 10, BattleMenu_TwoButtonResponse, 4, 0, 192, 384, { 18, 23, 11, 20 }, 1, 3, 255, 3 },
        { "first choice", 13, BattleMenu_ChoiceResponse, 1, 0, 192, 384, { 4, 11, 0, 31 }, 6, 0, 0, 3 },
        { "second choice", 13, BattleMenu_ChoiceResponse, 255, 0, 5, 10, { 13, 20, 0, 31 }, 6, 1, 0, 3 },
        { "single button", 18, BattleMenu_SingleButtonResponse, 1, 0, 192, 384, { 18, 23, 0, 31 }, 6, 0, 0, 3 },
        { "target back", 12, BattleMenu_TargetResponse, 255, 2, 192, 384, { 18, 23, 1, 30 }, 4, 4, 0, 3 },
    };
    for (const Case &c : cases) {
        OnScreen(c.screen, c.battlerType);
        ASSERT_EQ(c.response(menu_, c.result), c.result) << c.name;
        // This has to stop the test on failure, since pressRect is dereferenced a few lines down.
        ASSERT_NE(menu_->pressTask, nullptr) << c.name;
        EXPECT_EQ(menu_->pressTiles[0], 0) << c.name;
        EXPECT_EQ(menu_->pressTiles[1], c.half) << c.name;
        EXPECT_EQ(menu_->pressTiles[2], c.pressed) << c.name;
        EXPECT_EQ(menu_->pressRect->firstRow, c.rect.firstRow) << c.name;
        EXPECT_EQ(menu_->pressRect->lastRow, c.rect.lastRow) << c.name;
        EXPECT_EQ(menu_->pressRect->firstColumn, c.rect.firstColumn) << c.name;
        EXPECT_EQ(menu_->pressRect->lastColumn, c.rect.lastColumn) << c.name;
        EXPECT_EQ(menu_->pressLayer, c.tilemap) << c.name;
        EXPECT_EQ(menu_->pressLabel, c.label) << c.name;
        EXPECT_EQ(menu_->pressIcon, c.icon) << c.name;
        EXPECT_EQ(menu_->redrawAfter, c.screen == 18 ? 0 : 1) << c.name << ": the single button keeps its label";
        // Running the press to its end also clears the way for the next row, because a response
        // made while a press is running fails an assertion.
        EXPECT_EQ(PressFrames(), c.frames) << c.name;
    }
}

TEST_F(MenuEffectsTest, ResultsOutsideAScreensButtonsPassUnchangedOrAreRefused)
{
    // Each value lies outside what its function answers with a press: commands take 1 to 4,
    // choices 1 and 255, the single button 1. The move response is the one here that turns such a
    // value into -1; the others hand it back. The null task at the end shows that none of the five
    // calls started an animation.
    OnScreen(BATTLE_MENU_COMMAND, 0);
    EXPECT_EQ(BattleMenu_CommandResponse(menu_, 7), 7);
    EXPECT_EQ(BattleMenu_ChoiceResponse(menu_, 2), 2);
    EXPECT_EQ(BattleMenu_SingleButtonResponse(menu_, 255), 255);
    EXPECT_EQ(BattleMenu_MoveResponse(menu_, 5), -1);
    EXPECT_EQ(BattleMenu_TargetResponse(menu_, 9), 9);
    EXPECT_EQ(menu_->pressTask, nullptr);
}

TEST_F(MenuEffectsTest, AnEmptyMoveSlotIsRefusedWithoutAnimationOrCursorChange)
{
    OnScreen(BATTLE_MENU_MOVES_SCREEN, 0);
    // Result n looks at entry n - 1, and a zero entry is an empty slot. Results 3 and 4 therefore
    // hit zeros and are refused, while result 2 finds 45 and is accepted.
    const u16 moves[4] = { 33, 45, 0, 0 };
    std::memcpy(menu_->params, moves, sizeof moves);
    // The cursor gets non-zero values beforehand, so a refusal that reset it would be noticed.
    menu_->cursorShown = 1;
    menu_->cursorRow = 1;
    EXPECT_EQ(BattleMenu_MoveResponse(menu_, 3), -1);
    EXPECT_EQ(BattleMenu_MoveResponse(menu_, 4), -1);
    EXPECT_EQ(menu_->pressTask, nullptr);
    EXPECT_EQ(menu_->cursorShown, 1);
    EXPECT_EQ(menu_->cursorRow, 1);
    EXPECT_EQ(BattleMenu_MoveResponse(menu_, 2), 2);
    EXPECT_EQ(menu_->pressRect->firstColumn, 16);
    EXPECT_EQ(menu_->pressLayer, 3);
    // The move's press must be over before "back" is sent, or the second response would count as a
    // press during a press.
    EXPECT_EQ(PressFrames(), 3u);
    EXPECT_EQ(BattleMenu_MoveResponse(menu_, 255), 255) << "back";
    EXPECT_EQ(menu_->pressRect->firstRow, 18);
    EXPECT_EQ(PressFrames(), 3u);
}

TEST_F(MenuEffectsTest, ASecondPressWhileOneRunsReplacesItAfterAFailedCheck)
{
    OnScreen(BATTLE_MENU_COMMAND, 0);
    ASSERT_EQ(BattleMenu_CommandResponse(menu_, 2), 2);
    // One frame puts the first press in mid-run, so that the zero in pressFrames below can only
    // come from a restart.
    RunMainList();
    test::AssertCounter asserts;
    EXPECT_EQ(BattleMenu_CommandResponse(menu_, 3), 3);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(menu_->pressLabel, 2) << "the party button sinks";
    EXPECT_EQ(menu_->pressFrames, 0);
    EXPECT_EQ(PressFrames(), 3u) << "one task: it ends in three frames";
    // One more frame would bring out a leftover of the replaced task; the menu has to stay idle
    // through it.
    RunMainList();
    EXPECT_EQ(BattleMenu_IsIdle(menu_), 1u);
}

class TargetPressTest : public MenuEffectsTest {
protected:
    void SetUp() override
    {
        // The order matters: Double() frees the menu, clears the whole battle system and builds
        // new graphics, so icons made before it would be lost.
        MenuEffectsTest::SetUp();
        Double();
        GiveIcons();
    }
};

TEST_F(TargetPressTest, AnAbsentTargetIsRefusedAndAGroupPressSinksEveryPresentPosition)
{
    // A result is the position plus one: 4 asks for position 3, where the absent type 5 stands.
    TargetBlock(2, 8, { 5 });
    EXPECT_EQ(BattleMenu_TargetResponse(menu_, 4), -1) << "the fainted foe";
    EXPECT_EQ(BattleMenu_TargetResponse(menu_, 1), -1) << "outside mode 8's set";
    EXPECT_EQ(menu_->pressTask, nullptr);

    // Mode 3 with the foe at position 3 gone: 0, 1 and 2 sink together.
    TargetBlock(2, 3, { 5 });
    // The layer starts out blank, so it is filled with tile 1 first; otherwise the check that the
    // press clears it would prove nothing.
    Bg_FillTilemapRect(system_->bgConfig, 5, 1, 0, 0, 32, 24, BG_FILL_TILE_AS_IS);
    ASSERT_EQ(BattleMenu_TargetResponse(menu_, 2), 2);
    EXPECT_TRUE(RectHolds(5, { 0, 23, 0, 31 }, BATTLE_MENU_BLANK_TILE)) << "the connectors are cleared";
    std::vector<std::vector<s16>> ys;
    // Heights are taken after each run: the present icons go from 100 to 98, then to 99, and hold
    // there, while the absent position's icon stays at 100 throughout.
    for (u32 frame = 0; frame < 3; frame++) {
        RunMainList();
        ys.push_back({ IconY(0), IconY(1), IconY(2), IconY(3) });
    }
    EXPECT_EQ(ys[0], (std::vector<s16> { 98, 98, 98, 100 }));
    EXPECT_EQ(ys[1], (std::vector<s16> { 99, 99, 99, 100 }));
    EXPECT_EQ(ys[2], ys[1]) << "the third frame holds";
    EXPECT_EQ(BattleMenu_IsIdle(menu_), 0u);
    RunMainList();
    EXPECT_EQ(BattleMenu_IsIdle(menu_), 1u) << "over in the fourth";
}

TEST_F(TargetPressTest, ASinglePositionPressSinksThatPositionOnly)
{
    TargetBlock(4, 9);
    ASSERT_EQ(BattleMenu_TargetResponse(menu_, 1), 1) << "the partner";
    // One frame is spent here to catch the icon at 98, and the three counted below make up the
    // same four frames as the group press.
    RunMainList();
    EXPECT_EQ(IconY(0), 98);
    EXPECT_EQ(IconY(1), 100);
    EXPECT_EQ(PressFrames(), 3u);
}

TEST_F(MenuEffectsTest, TheEntryEffectBlocksFourFramesWhileItsValuesArriveThenCleansUp)
{
    // The archive is sized so that the entry sound is its last valid index.
    test::SoundArchiveDesc desc = test::SparseSoundArchive(MENU_ENTRY_SOUND + 1);
    desc.sequences[MENU_ENTRY_SOUND] = test::TimedSequence(4, 3);
    test::SoundLayer sound(desc);
    sound.Frame();
    // With the register cleared, the window bits checked below must have been set by the effect.
    DisplayRegisters.sub.dispcnt = 0;
    BattleMenu_StartEntryEffect(menu_, 2);
    EXPECT_EQ(sound.Prepared(sound.Frame()), std::vector<u32> { MENU_ENTRY_SOUND });
    EXPECT_EQ(menu_->inputBlocked, 1);
    EXPECT_EQ(DisplayRegisters.sub.dispcnt & (DISPCNT_WIN0_ON | DISPCNT_WIN1_ON), DISPCNT_WIN0_ON | DISPCNT_WIN1_ON);
    EXPECT_EQ(DisplayRegisters.sub.winin, 0x2C2C) << "inside both windows only layers 6 and 7";
    EXPECT_EQ(DisplayRegisters.sub.winout & 0x3F, 0x2F);
    // The high byte is the first line and the low byte the end, so this window covers the bottom
    // 48 lines, 144 to 191.
    EXPECT_EQ(DisplayRegisters.sub.win1v, (144 << 8) | 192);
    u32 blocked = 0;
    u32 frames = 0;
    // The flag is sampled after each run and the loop goes well past the end, so a total of 4
    // checks both how long input is blocked and that it stays free afterwards.
    while (frames < 20) {
        RunMainList();
        frames++;
        blocked += menu_->inputBlocked;
    }
    EXPECT_EQ(blocked, 4u);
    EXPECT_EQ(DisplayRegisters.sub.dispcnt & (DISPCNT_WIN0_ON | DISPCNT_WIN1_ON), 0u);
    EXPECT_EQ(system_->commandFlag, 1u) << "the turn word is set at the end";
    EXPECT_EQ(Bg_GetXOffset(system_->bgConfig, 4), 0);
    EXPECT_EQ(Bg_GetYOffset(system_->bgConfig, 5), 0);
}

TEST(MenuEntryValuesTest, TheValuesRunFourFramesToRest)
{
    MenuEntryEffect effect {};
    effect.h = -25500;
    effect.v = 4000;
    effect.x = 510;
    struct Frame {
        s16 h, v, x, y;
        bool going;
    };
    // Each step adds 6375 to h and takes 1000 from v and 64 from x, and y is v / -100: 4000
    // becomes 3000, which gives -30. The fourth step sets the rest values instead of counting on:
    // x would be 318 - 64 = 254 but becomes 0, and v ends at 144.
    const Frame frames[] = {
        { -19125, 3000, 446, -30, true },
        { -12750, 2000, 382, -20, true },
        { -6375, 1000, 318, -10, true },
        { 0, 144, 0, 0, false },
    };
    for (const Frame &f : frames) {
        EXPECT_EQ(BattleMenu_StepEntryValues(&effect), f.going);
        EXPECT_EQ(effect.h, f.h);
        EXPECT_EQ(effect.v, f.v);
        EXPECT_EQ(effect.x, f.x);
        EXPECT_EQ(effect.y, f.y);
    }
}

TEST_F(MenuEffectsTest, TheVBlankPartSlidesTheFightButtonInFromItsSideAndTheHBlankPartSplitsAtLine144)
{
    struct Case {
        u8 type;
        s16 h, v, x, y;
        s32 layer4, layer5;
        u16 win0h, win1v;
    };
    // Expected values follow from the inputs. For h = -19125, h / 100 is -191, so the top window
    // starts at 255 - 191 = 64, or for type 4 ends at 191. The bottom window ends at 144 - y, as
    // in 144 + 30 = 174. Type 4 mirrors the layer offset to 255 - x: 255 - 446 = -191.
    const Case cases[] = {
        // At the start the top window still covers the fight button.
        { 2, -25500, 4000, 510, -40, 510, 510, (0 << 8) | 255, (144 << 8) | 184 },
        { 4, -25500, 4000, 510, -40, -255, -255, (0 << 8) | 255, (144 << 8) | 184 },
        { 2, -19125, 3000, 446, -30, 446, 446, (64 << 8) | 255, (144 << 8) | 174 },
        { 0, -6375, 1000, 318, -10, 318, 318, (192 << 8) | 255, (144 << 8) | 154 },
        { 4, -19125, 3000, 446, -30, -191, -191, (0 << 8) | 191, (144 << 8) | 174 },
        { 4, -6375, 1000, 318, -10, -63, -63, (0 << 8) | 63, (144 << 8) | 154 },
    };
    for (const Case &c : cases) {
        MenuEntryEffect effect {};
        effect.menu = menu_;
        effect.battlerType = c.type;
        effect.h = c.h;
        effect.v = c.v;
        effect.x = c.x;
        effect.y = c.y;
        // Full width is written first so that each row starts from the same window, whatever the
        // previous one left.
        DisplayRegisters.sub.win0h = (0 << 8) | 255;
        BattleMenu_EntryEffectVBlank(nullptr, &effect);
        EXPECT_EQ(Bg_GetXOffset(system_->bgConfig, 4), c.layer4) << "type " << u32 { c.type } << " h " << c.h;
        EXPECT_EQ(Bg_GetXOffset(system_->bgConfig, 5), c.layer5) << "type " << u32 { c.type } << " h " << c.h;
        EXPECT_EQ(DisplayRegisters.sub.win0h, c.win0h) << "type " << u32 { c.type } << " h " << c.h;
        EXPECT_EQ(DisplayRegisters.sub.win1v, c.win1v) << "type " << u32 { c.type } << " h " << c.h;
        EXPECT_EQ(effect.lineOffset, c.y);

        DisplayRegisters.vcount = 144;
        BattleMenu_EntryEffectHBlank(&effect);
        EXPECT_EQ(Bg_GetXOffset(system_->bgConfig, 4), 0);
        EXPECT_EQ(Bg_GetYOffset(system_->bgConfig, 5), c.y) << "the bottom row lies lower";
        DisplayRegisters.vcount = 100;
        BattleMenu_EntryEffectHBlank(&effect);
        EXPECT_EQ(Bg_GetYOffset(system_->bgConfig, 5), c.y) << "other lines change nothing";
        DisplayRegisters.vcount = 200;
        BattleMenu_EntryEffectHBlank(&effect);
        EXPECT_EQ(Bg_GetXOffset(system_->bgConfig, 4), c.type == 4 ? 255 - c.x : c.x) << "unlimited in the blanking";
        EXPECT_EQ(Bg_GetYOffset(system_->bgConfig, 4), 0);
    }
    // The registers are global, so the line counter is put back for later tests.
    DisplayRegisters.vcount = 0;
}

TEST_F(MenuEffectsTest, ThePulseReachesSixteenOnceOnItsNinthFrame)
{
    std::vector<u32> strengths;
    for (u32 f = 0; f < 60; f++) {
        strengths.push_back(BattleMenu_StepPulse(menu_));
    }
    // The rise goes by twos over even numbers to 16, then the fall starts at 15 and stays on odd
    // numbers, repeating 1 at the bottom. Later swings therefore top out at 15. Sixty frames cover
    // several of them.
    const std::vector<u32> start = { 0, 2, 4, 6, 8, 10, 12, 14, 16, 15, 13, 11, 9, 7, 5, 3, 1, 1, 3, 5 };
    EXPECT_EQ(std::vector<u32>(strengths.begin(), strengths.begin() + 20), start);
    EXPECT_EQ(std::count(strengths.begin(), strengths.end(), 16u), 1);
    EXPECT_EQ(*std::max_element(strengths.begin() + 9, strengths.end()), 15u);
}

TEST_F(MenuEffectsTest, ThePulseBlendsColourOneAndWaitsWhileAFadeRuns)
{
    // All colours start at zero, so whatever appears in entry 1 comes from the blend alone; index
    // 4 is strength 8, halfway.
    PaletteData_Fill(system_->paletteData, PALETTE_KIND_SUB_BG, PALETTE_BOTH, 0, 0, 256);
    std::vector<u16> colours;
    for (u32 f = 0; f < 9; f++) {
        BattleMenu_PulseTask(nullptr, menu_);
        colours.push_back(PaletteData_GetColor(system_->paletteData, PALETTE_KIND_SUB_BG, PALETTE_FADED, 1));
    }
    EXPECT_EQ(colours[0], 0) << "strength 0";
    EXPECT_EQ(colours[8], MENU_PULSE_COLOUR) << "strength 16 is the colour itself";
    EXPECT_NE(colours[4], 0);
    EXPECT_NE(colours[4], MENU_PULSE_COLOUR);
    EXPECT_EQ(PaletteData_GetColor(system_->paletteData, PALETTE_KIND_SUB_BG, PALETTE_FADED, 2), 0) << "one colour";
    const s16 pulse = menu_->pulse;
    PaletteData_StartFade(system_->paletteData, 1u << PALETTE_KIND_SUB_BG, 0xFFFF, 0, 0, 16, 0);
    BattleMenu_PulseTask(nullptr, menu_);
    EXPECT_EQ(menu_->pulse, pulse) << "no step during a fade";
}

TEST_F(MenuEffectsTest, TheTouchFeedbackPutsTheNormalColoursBackOnceNoTouchAdvancesTheText)
{
    u16 normal[32] {}, pressed[32] {};
    // The values tell both the array and the index: 0x108 is normal colour 8, 0x208 is pressed
    // colour 8.
    for (u32 i = 0; i < 32; i++) {
        normal[i] = static_cast<u16>(0x100 + i);
        pressed[i] = static_cast<u16>(0x200 + i);
    }
    menu_->normalColours = normal;
    menu_->pressedColours = pressed;
    u16 *faded = PaletteData_GetFadedBuffer(system_->paletteData, PALETTE_KIND_SUB_BG);
    TextRender_ClearSpedUp();
    TextRender_ClearAdvancedByInput();
    // Sixteen bytes are eight colours, entries 8 to 15.
    std::memcpy(&faded[8], &normal[8], 16);
    test::SetTouch(100, 100, 1);
    Input_Update();
    BattleMenu_TouchFeedbackTask(nullptr, menu_);
    EXPECT_EQ(faded[8], 0x108) << "a touch that advances nothing changes nothing";

    // The pressed colours are put in by hand, so finding 0x108 again shows that the task itself
    // wrote the normal ones.
    std::memcpy(&faded[8], &pressed[8], 16);
    test::ReleaseAllInput();
    Input_Update();
    BattleMenu_TouchFeedbackTask(nullptr, menu_);
    EXPECT_EQ(faded[8], 0x108);
    EXPECT_EQ(faded[15], 0x10F);
    EXPECT_EQ(faded[0], 0) << "colours 8-15 only";

    system_->battleType |= BATTLE_BIT_FIXED_LINK;
    std::memcpy(&faded[8], &pressed[8], 16);
    BattleMenu_TouchFeedbackTask(nullptr, menu_);
    EXPECT_EQ(faded[0], 0x100) << "the whole first 16";
    EXPECT_EQ(faded[112], 0x110) << "and the second 16 at 112";
    EXPECT_EQ(faded[127], 0x11F);
    system_->battleType &= ~BATTLE_BIT_FIXED_LINK;
    // Both arrays live on this test's stack, and teardown still runs the menu's tasks, so the menu
    // must not keep pointing at them.
    menu_->normalColours = nullptr;
    menu_->pressedColours = nullptr;
}

TEST_F(MenuEffectsTest, TheBackgroundScrollMovesLayerSixToItsTargetAndPutsLayerSevenAway)
{
    // The menu's own life-long tasks run beside the scroll.
    const u16 tasks = SysTask_GetUsedCount(SysTask_GetMainList());
    BattleMenu_ScrollBackground(menu_, 0, 0);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasks) << "already there";
    BattleMenu_ScrollBackground(menu_, 3000, 40);
    std::vector<s32> xs;
    for (u32 f = 0; f < 10 && SysTask_GetUsedCount(SysTask_GetMainList()) != tasks; f++) {
        RunMainList();
        xs.push_back(Bg_GetXOffset(system_->bgConfig, 6));
    }
    // Positions count in 1/256 pixel: 3000 / 256 gives 11, 6000 gives 23 and 9000 gives 35. The
    // fourth step would reach 12000, or 46, and is held at the target 40.
    EXPECT_EQ(xs, (std::vector<s32> { 11, 23, 35, 40 }));
    EXPECT_EQ(menu_->scrollPos, 40 * 256);
    EXPECT_EQ(DisplayRegisters.sub.dispcnt & DISPCNT_WIN0_ON, 0u) << "windows off at the end";
    EXPECT_TRUE(RectHolds(7, { 0, 23, 0, 31 }, BATTLE_MENU_BLANK_TILE));
    BattleMenu_ScrollBackground(menu_, -6000, 0);
    RunMainList();
    // One step back from 10240 leaves 4240, and 4240 / 256 is 16. This scroll is still on its way
    // when the test ends, and teardown runs it out.
    EXPECT_EQ(Bg_GetXOffset(system_->bgConfig, 6), 16);
    EXPECT_EQ(DisplayRegisters.sub.win0h >> 8, 255 - 16) << "the window follows the scroll";
}

} // namespace
