// What the code keypad writes to show itself: the digit row's sprites at
// the layout's places with their sizes and the group change's scales, the
// cursors, the press pop, the buttons' bounce with their labels, the
// prompt window, the blends and layers, the palettes and the wireless
// icon; and a keypad whose data is partly missing still types.
#include "tests/game/party_screens/code_keypad/code_keypad_fixture.h"

#include "game/graphics/sprites/char_transfer.h"
#include "game/link/comm_state.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/frame/vram_transfer.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/comm_field.h"
#include "game/system/frame/top_screen.h"
#include "game/system/text/text_sprite.h"
#include "reg/reg_display.h"
#include "support/archive_builder.h"
#include "support/display_scene.h"

#include <cstdio>

namespace {

using test::CodeKeypadTest;

// What one sprite shows at the moment of the call. The defaults are also the answer for a sprite
// that was never made: hidden, at 0, 0, with scale 0.
struct SpriteView {
    s16 x = 0;
    s16 y = 0;
    u32 animation = 0;
    bool shown = false;
    float scale = 0;
};

// Copies the sprite's state, so a view taken before a frame does not follow the sprite afterwards;
// take a new one after each Frame().
SpriteView View(SpriteHandle *handle)
{
    SpriteView view;
    if (handle == nullptr) {
        return view;
    }
    SpriteHandle_GetPosition(handle, &view.x, &view.y);
    view.animation = SpriteHandle_GetAnimation(handle);
    view.shown = SpriteHandle_GetDrawFlag(handle) != 0;
    // Only the horizontal scale is kept; the vertical one is read because the call fills both.
    float y = 0;
    SpriteHandle_GetAffineScale(handle, &view.scale, &y);
    return view;
}

// Writes the data before each test opens a keypad. The base fixture leaves that out, and without
// the graphics archive no sprites are made for these tests to look at.
class CodeKeypadDisplayTest : public CodeKeypadTest {
protected:
    void SetUp() override
    {
        CodeKeypadTest::SetUp();
        WithData();
    }
    CodeInput *Writable() { return static_cast<CodeInput *>(Process_GetData(process_)); }
    // One frame with a fresh touch or press, then frames with nothing.
    void Touch(u32 x, u32 y)
    {
        // Unlike Play(), this runs exactly one frame and does not wait for the keypad to be ready
        // again, so a test can watch the animation that follows frame by frame.
        test::InputScript {}.Touch(static_cast<s16>(x), static_cast<s16>(y)).Apply(0);
        Frame();
        test::ReleaseAllInput();
    }
};

TEST_F(CodeKeypadDisplayTest, TheRowsSpritesStandAtTheLayoutsPlacesLargeInTheCurrentGroup)
{
    Open(12, { 4, 4, 4 });
    CodeInput *pad = Writable();
    // The current group's digits stand 32 apart and the others 8 apart. Each dash lies 8 before
    // the next group's first digit: 164 - 8 = 156 and 204 - 8 = 196.
    const s16 xs[12] = { 40, 72, 104, 136, 164, 172, 180, 188, 204, 212, 220, 228 };
    for (u32 j = 0; j < 12; ++j) {
        ASSERT_NE(pad->digits[j].sprite, nullptr) << j;
        const SpriteView v = View(pad->digits[j].sprite);
        EXPECT_EQ(v.x, xs[j]) << j;
        EXPECT_EQ(v.y, 24) << j;
        // Animation numbers are the place's value, plus 11 for the small set. An empty place has
        // value 0, so it shows 0 when large and 11 when small.
        EXPECT_EQ(v.animation, j < 4 ? 0u : 11u) << "an empty place, large in group 1, small elsewhere: " << j;
        EXPECT_EQ(pad->digits[j].sprite->sprite->affineMode, 2) << "double-size affine";
    }
    for (u32 k = 0; k < 2; ++k) {
        const SpriteView dash = View(pad->separators[k].sprite);
        EXPECT_EQ(dash.x, k == 0 ? 156 : 196);
        EXPECT_EQ(dash.animation, 22u);
    }
    const SpriteView cursor = View(pad->digitCursorSprite);
    EXPECT_EQ(cursor.x, 40);
    EXPECT_EQ(cursor.y, 40) << "16 below the digit";
    EXPECT_TRUE(cursor.shown);
    EXPECT_FALSE(View(pad->keyCursorSprite).shown) << "touch mode hides the key cursor";
    EXPECT_FALSE(View(pad->pressSprite).shown);

    // Digit 7 touched: the place shows it, the pop plays at the key's
    // centre and ends hidden; the digit cursor moves on.
    Touch(32 + 48 * 2, 80 + 48);
    // A place stores its digit plus one, so that 0 can mean empty: digit 7 is value 8, and being
    // in the current group it shows large animation 8.
    EXPECT_EQ(View(pad->digits[0].sprite).animation, 8u);
    SpriteView pop = View(pad->pressSprite);
    EXPECT_TRUE(pop.shown);
    EXPECT_EQ(pop.animation, 3u);
    // The keys stand five to a row, 48 apart, from 32, 80. Digit 7 is column 2 of row 1: 32 + 96 =
    // 128 and 80 + 48 = 128.
    EXPECT_EQ(pop.x, 128);
    EXPECT_EQ(pop.y, 128);
    // Eight frames are enough for the pop to play out; it is then both hidden and back on
    // animation 1.
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    pop = View(pad->pressSprite);
    EXPECT_FALSE(pop.shown);
    EXPECT_EQ(pop.animation, 1u);
    EXPECT_EQ(View(pad->digitCursorSprite).x, 72);
}

TEST_F(CodeKeypadDisplayTest, AGroupChangeMovesTheRowAndScalesBothGroupsThroughTheirTables)
{
    Open(12, { 4, 4, 4 });
    CodeInput *pad = Writable();
    // Types 1, 2 and 3 into the first three places. The inner loop lets each press finish before
    // the next touch, and its bound of eight frames keeps a stuck keypad from hanging the test.
    for (u32 k : { 1u, 2u, 3u }) {
        Touch(32 + 48 * k, 80);
        for (int i = 0; i < 8 && !Ready(); ++i) {
            Frame();
        }
    }
    // The fourth digit starts the change to group 2.
    Touch(32 + 48 * 4, 80);
    std::vector<float> grow;
    std::vector<float> shrink;
    std::vector<u32> animations;
    // The touched key is handled first, so the change does not begin in the same frame. If it
    // never begins, the vectors stay empty and the size check below fails.
    for (int i = 0; i < 12 && pad->state != CODE_INPUT_GROUP_CHANGE; ++i) {
        Frame();
    }
    while (pad->state == CODE_INPUT_GROUP_CHANGE) {
        // Read before the frame runs, because the frame may itself move the sub-state on. The
        // sample from the last scaling frame is therefore kept, and the frames after it are not.
        const bool stepping = pad->subState < 2;
        Frame();
        if (stepping) {
            // Place 4 is the first of the group that becomes current and place 0 the first of the
            // group that stops being so; each stands for its whole group.
            grow.push_back(View(pad->digits[4].sprite).scale);
            shrink.push_back(View(pad->digits[0].sprite).scale);
            animations.push_back(View(pad->digits[4].sprite).animation);
        }
    }
    // The growing group dips to 0.2 before it overshoots to 1.2 and settles at 1.0. The shrinking
    // one falls to 0.2 and comes back to 1.0, since the small digits are animations of their own
    // and not scaled large ones.
    const std::vector<float> growTable = { 0.5f, 0.2f, 0.5f, 1.0f, 1.2f, 1.0f };
    const std::vector<float> shrinkTable = { 0.8f, 0.6f, 0.4f, 0.2f, 0.8f, 1.0f };
    // Stops the test on a wrong number of steps, since the loop below uses the same index in both
    // tables.
    ASSERT_EQ(grow.size(), growTable.size());
    for (size_t i = 0; i < grow.size(); ++i) {
        // Compared with a tolerance because the keypad holds scales in 4096ths: 1.2 is kept as
        // 4915, slightly under the decimal value.
        EXPECT_NEAR(grow[i], growTable[i], 0.01f) << i;
        EXPECT_NEAR(shrink[i], shrinkTable[i], 0.01f) << i;
    }
    EXPECT_EQ(animations.front(), 11u) << "small while the row moves";
    EXPECT_EQ(animations.back(), 0u) << "large once digit 0 has arrived";
    // Group 2 current: digits 0-3 small with their values, 4-7 spread.
    EXPECT_EQ(View(pad->digits[0].sprite).animation, 2u + 11u);
    // Place 3 holds digit 4, stored as 5, and the small set adds 11, which makes animation 16.
    EXPECT_EQ(View(pad->digits[3].sprite).animation, 5u + 11u);
    // Group 1 is now packed 8 apart from 28 and group 2 spread 32 apart from 80. Group 3 stays at
    // 204 to 228, as the space given up by one group is taken by the other.
    const s16 xs[12] = { 28, 36, 44, 52, 80, 112, 144, 176, 204, 212, 220, 228 };
    for (u32 j = 0; j < 12; ++j) {
        EXPECT_EQ(View(pad->digits[j].sprite).x, xs[j]) << j;
    }
    EXPECT_EQ(View(pad->digitCursorSprite).x, 80);
    // Only the first dash moves, from 156 to 60, 8 past the last digit of group 1 at 52.
    EXPECT_EQ(View(pad->separators[0].sprite).x, 60);
    EXPECT_EQ(View(pad->separators[1].sprite).x, 196);
    EXPECT_TRUE(View(pad->digitCursorSprite).shown);
}

TEST_F(CodeKeypadDisplayTest, BackAndOkBounceAndLiftTheirLabels)
{
    Open(4, { 4 });
    CodeInput *pad = Writable();
    // The positions are read through these pointers, so a missing label must end the test here.
    ASSERT_NE(pad->backButton.label, nullptr);
    ASSERT_NE(pad->okButton.label, nullptr);
    s32 x = 0;
    s32 y = 0;
    TextSprite_GetPosition(pad->okButton.label, &x, &y);
    // A label's position is kept 40 left of and 7 above its button's sprite, so 192, 176 gives
    // 152, 169.
    EXPECT_EQ(x, 192 - 40);
    EXPECT_EQ(y, 176 - 7);
    EXPECT_EQ(View(pad->okButton.sprite).x, 192);
    EXPECT_EQ(View(pad->backButton.sprite).x, 64);
    EXPECT_EQ(Sprite_GetExplicitPalette(pad->okButton.sprite->sprite),
        Sprite_GetExplicitPalette(pad->backButton.sprite->sprite) + 1)
        << "OK in the set's second palette";
    Touch(64, 176);
    std::vector<u32> animations;
    std::vector<s32> labelYs;
    // Samples before running each frame, so the first entry is the state the touch frame itself
    // left behind.
    for (int frame = 0; frame < 11; ++frame) {
        animations.push_back(View(pad->backButton.sprite).animation);
        TextSprite_GetPosition(pad->backButton.label, &x, &y);
        labelYs.push_back(y);
        Frame();
    }
    // One frame of animation 1, eight of animation 2, then rest at 0.
    EXPECT_EQ(animations, (std::vector<u32> { 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0 }));
    // The label is one pixel higher only while animation 2 shows: its first frame of the press is
    // still at 169, and it drops back together with the button.
    EXPECT_EQ(labelYs, (std::vector<s32> { 169, 168, 168, 168, 168, 168, 168, 168, 168, 169, 169 }));
    EXPECT_EQ(View(pad->okButton.sprite).animation, 0u) << "only the pressed button bounces";
}

TEST_F(CodeKeypadDisplayTest, TheLayersBlendsAndPromptAreSetForBothScreens)
{
    Open(12, { 4, 4, 4 });
    CodeInput *pad = Writable();
    // The high byte names the layers that can lie beneath a blend and 1 << 6 selects alpha
    // blending. No first-target layer is set, so on this hardware only semi-transparent sprites
    // blend with them.
    EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, (DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2) << 8 | 1 << 6);
    // Weights are in sixteenths: 15 for the upper colour and 7 for the one beneath, each in its
    // own byte.
    EXPECT_EQ(DisplayRegisters.main.blend.bldalpha, 15 | 7 << 8);
    EXPECT_EQ(DisplayRegisters.sub.blend.bldcnt,
        (DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3) << 8 | 1 << 6);
    EXPECT_EQ(DisplayRegisters.sub.blend.bldalpha, 7 | 8 << 8);
    EXPECT_EQ(Display_GetMainLayers(), DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ);
    // Priority, character base and screen base of each layer (text, 256 x 256).
    EXPECT_EQ(DisplayRegisters.main.bgcnt[1], 1 | 1 << 2 | 0 << 8);
    EXPECT_EQ(DisplayRegisters.sub.bgcnt[0], 0 | 0 << 2 | 13 << 8);
    EXPECT_EQ(DisplayRegisters.sub.bgcnt[1], 1 | 1 << 2 | 14 << 8);
    EXPECT_EQ(System_GetTopScreen(), 1);
    // The window's fields mean something only once it has been added, hence a check that ends the
    // test.
    ASSERT_TRUE(pad->promptAdded);
    const Window &prompt = pad->prompt;
    EXPECT_EQ(prompt.layer, 4);
    // The window covers columns 2 to 28 and rows 21 to 22, 27 x 2 = 54 tiles.
    EXPECT_EQ(prompt.left, 2);
    EXPECT_EQ(prompt.top, 21);
    EXPECT_EQ(prompt.width, 27);
    EXPECT_EQ(prompt.height, 2);
    EXPECT_EQ(prompt.palette, 12);
    EXPECT_EQ(prompt.baseTile, 100);
    // The space counts as a letter here: 6 + 1 + 5 = 12.
    EXPECT_EQ(test::CountWindowLetters(static_cast<const u8 *>(prompt.pixels), 27, 0), 12u) << "\"Friend code?\" of bank 212";
    // The V-blank sent the keypad's palettes: its ground on the lower screen.
    EXPECT_EQ(PaletteRam_GetMainBg()[1], test::Rgb15(20, 26, 31));
}

TEST_F(CodeKeypadDisplayTest, OnlineTheIconShowsFullStrengthWhileNoLinkIsMade)
{
    // The online connection asked for the radio's driver.
    CommWireless_StartDriver();
    OpenOnline(16, { 4, 4, 4, 4 }, 4);
    EXPECT_TRUE(WirelessIcon_IsShown());
    EXPECT_EQ(WirelessIcon_GetLook(), 0u) << "the look of the running service; no online one runs here";
    EXPECT_EQ(WirelessIcon_GetStrength(), 3u) << "3 - link level 0";
    EXPECT_EQ(test::CountWindowLetters(static_cast<const u8 *>(Writable()->prompt.pixels), 27, 0), 12u) << "\"Online code?\"";
    const u16 *sub = PaletteData_GetUnfadedBuffer(Writable()->paletteData, PALETTE_KIND_SUB_OBJ);
    // Index 224 is colour 0 of palette 14, which is transparent in 16-colour sprites, so the first
    // colour that can be seen is 225.
    EXPECT_NE(sub[225], 0) << "the icon's colours at 224-239";
    EXPECT_TRUE(Font_IsLoaded(2)) << "the labels' font";
    // The keypad must have ended before the checks below, as its managers and heap exist while it
    // runs.
    FinishByOk();
    EXPECT_FALSE(WirelessIcon_IsShown());
    // What the display made is gone with it.
    EXPECT_FALSE(Font_IsLoaded(2));
    CommWireless_StopDriver();
    EXPECT_FALSE(CharTransfer_Exists());
    EXPECT_FALSE(PlttTransfer_Exists());
    EXPECT_FALSE(VramTransfer_Exists());
    EXPECT_FALSE(Heap_Exists(CODE_INPUT_HEAP_ID));
    // Nothing was typed, yet the result has all 16 digits, because empty places are returned as 0.
    // The record belongs to the launcher and is still readable after the keypad's heap is gone.
    EXPECT_EQ(String_GetLength(args_->result), 16u);
}

// Records outside their limits, with every sprite made: one a place and a
// dash a group boundary, none past the row.
TEST_F(CodeKeypadDisplayTest, RecordsOutsideTheLimitsMakeOnlyTheRowsSprites)
{
    struct Case {
        const char *name;
        u32 digits;
        std::vector<u32> sizes;
        u32 startGroup;
        u32 places;
        u32 dashes;
    };
    // The count is cut to 16 and sizes are taken in order until it is used up. With 40 and { 8, 8,
    // 8, 8 } the first two groups fill the row, which leaves one boundary and so one dash. With 6
    // and { 4, 4, 4 } the second group is cut to 2 and the third gets nothing.
    const Case cases[] = {
        { "digits above 16", 40, { 8, 8, 8, 8 }, 0, 16, 1 },
        { "sizes past the count", 6, { 4, 4, 4 }, 0, 6, 1 },
        { "start past the last group", 8, { 4, 4 }, 5, 8, 1 },
        { "no groups", 8, {}, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A prefix is passed only together with a start group, so the other cases go through the
        // plain record.
        Open(c.digits, c.sizes, c.startGroup, c.startGroup != 0 ? 1234 : 0);
        u32 places = 0;
        for (const CodeInputDigit &digit : Pad()->digits) {
            places += digit.sprite != nullptr ? 1 : 0;
        }
        u32 dashes = 0;
        for (const CodeInputSeparator &dash : Pad()->separators) {
            dashes += dash.sprite != nullptr ? 1 : 0;
        }
        EXPECT_EQ(places, c.places);
        EXPECT_EQ(dashes, c.dashes);
        // Leaves touch mode first; otherwise the first A below would only reveal the key cursor.
        Keys();
        // Twenty rounds are more than the longest row of 16 places, so the cursor is pushed
        // against both ends of the row.
        for (u32 k = 0; k < 20; ++k) {
            Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_R).Press(SIM_BUTTON_B));
        }
        FinishByOk();
        EXPECT_EQ(String_GetLength(args_->result), c.places);
        // The next Open() overwrites the process and record pointers, so both must be freed inside
        // the loop.
        Finish();
    }
}

// Parts of the data missing: whatever can be shown is, and the keys work.
TEST_F(CodeKeypadTest, AKeypadWithPartsOfItsDataMissingStillTypes)
{
    struct Case {
        const char *name;
        // How many members, counted from the start of the archive, are kept; 0 means the file
        // itself is removed.
        u32 members;
    };
    const Case cases[] = { { "no archive", 0 }, { "only the digits", 4 }, { "no backgrounds", 12 },
        { "all", 18 } };
    // This test uses the base fixture, which writes no data by itself. Fonts and messages stay
    // complete for every case; only the graphics archive is changed below.
    WithData();
    const std::vector<std::vector<u8>> members = test::CodeKeypadGraphicsMembers();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.members == 0) {
            std::remove(Archive_GetPath(test::kCodeKeypadArchive));
        } else {
            test::WriteDataFile(Archive_GetPath(test::kCodeKeypadArchive),
                test::BuildArchive({ members.begin(), members.begin() + c.members }));
        }
        Open(4, { 4 });
        // The sprites, and the labels with them, need the first 12 members. The cases with 0 and 4
        // run without any, while the prompt window is added in all four.
        const bool sprites = c.members >= 12;
        EXPECT_EQ(Pad()->digits[0].sprite != nullptr, sprites);
        EXPECT_EQ(Pad()->okButton.label != nullptr, sprites);
        EXPECT_TRUE(Pad()->promptAdded);
        Play(test::InputScript {}.Touch(32 + 48, 80).Wait(2).Touch(32, 80 + 48));
        FinishByOk();
        // The touches are column 1 of row 0, digit 1, and column 0 of row 1, digit 5; the two
        // empty places follow as 0.
        EXPECT_EQ(Result(), "1500");
        Finish();
    }
}

} // namespace
