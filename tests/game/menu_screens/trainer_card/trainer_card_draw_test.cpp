// What the card screen writes with archive 51 and bank 616 present: the
// card and version colours, the picture and windows in the face's map, the
// labels shown or hidden, the signature's tiles on the back, the flip's and
// lid's scales in the affine registers and the lid button's frames.
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/system/text/font.h"
#include "tests/game/menu_screens/menu_app_runner.h"
#include "reg/reg_display.h"
#include "support/trainer_card_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Builds a card with every index inside its table, so a test changes just the field it is about.
// The name ends in 0xFFFF, and with no appearance set the screen shows the own picture.
TrainerCardRecord Card(u8 stars, u8 flags, u8 version = TRAINER_CARD_VERSION)
{
    TrainerCardRecord card {};
    card.version = version;
    card.flags = flags;
    card.stars = stars;
    card.appearance = TRAINER_CARD_NO_APPEARANCE;
    const u16 name[] = { 299, 300, 301, 0xFFFF };
    std::memcpy(card.name, name, sizeof(name));
    card.trainerId = 4321;
    card.money = 1234;
    card.startDate[0] = 6;
    card.startDate[1] = 3;
    card.startDate[2] = 9;
    // Bit 0 of a badge word means owned and the bits above it hold the polish, so 1 is an owned
    // badge with polish 0.
    for (u32 badge = 0; badge < TRAINER_CARD_BADGES; badge++) {
        card.badges[badge] = 1;
    }
    // A diagonal stroke through the first tile and a dot in the last.
    for (u32 row = 0; row < 8; row++) {
        // The signature has one bit per pixel with the lowest bit leftmost: row 3 holds 8, which
        // is the pixel in column 3.
        card.signature[row] = static_cast<u8>(1u << row);
    }
    // Bit 7 of the last byte is the bottom right pixel of tile 192.
    card.signature[TRAINER_CARD_SIGNATURE_SIZE - 1] = 0x80;
    return card;
}

// Writes fonts, card graphics and the text bank into place before the font manager is started,
// then leaves it to each test to run the screen on its own card.
class TrainerCardDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetTextSystems();
        test::WriteDemoFontArchive();
        test::WriteTrainerCardArchive();
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { test::kCardTextBank, test::TrainerCardTextBank() } });
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
    }

    // Data returns null while there is no screen, which counts as not ready. The same test serves
    // after a flip or a lid movement, since both go back to the input state.
    static bool Ready(const test::MenuAppRunner &run)
    {
        const auto *screen = run.Data<TrainerCardScreen>();
        return screen != nullptr && screen->state == TRAINER_CARD_STATE_INPUT;
    }

    // The face's map is 32 entries wide and stored row by row: column 20, row 6 is entry 212. The
    // screen has to be set up before this is called.
    static u16 FaceEntry(const TrainerCardScreen *screen, u32 column, u32 row)
    {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(screen->bgConfig, TRAINER_CARD_LAYER_FACE));
        return map[row * 32 + column];
    }

    // True as soon as one byte of the window is not 0. It tells a drawn window from a cleared one
    // but not what was written.
    static bool WindowInked(const Window &window)
    {
        const auto *pixels = static_cast<const u8 *>(window.pixels);
        return std::any_of(pixels, pixels + window.pixelsSize, [](u8 p) { return p != 0; });
    }

    test::TempDir dir_;
};

// cardMember and versionMember are the archive members whose colours must end up in the palette
// for the given stars, flags and version.
struct PaletteCase {
    u8 stars;
    u8 flags;
    u8 version;
    u32 cardMember;
    u32 versionMember;
};

TEST_F(TrainerCardDrawTest, TheCardAndVersionColoursFollowStarsIndexAndVersion)
{
    // With the index flag, stars 0 to 5 pick the member of the same number. The versions follow no
    // sequence: 7 takes member 11 and 10 takes 7, and the unknown version 99 gets 9.
    const PaletteCase cases[] = {
        { 3, TRAINER_CARD_FLAG_INDEX, 12, 3, 10 },
        { 9, TRAINER_CARD_FLAG_INDEX, 7, 5, 11 }, // stars above 5 read 5
        { 2, 0, 8, 6, 12 },                      // without the index member 6
        { 0, TRAINER_CARD_FLAG_INDEX, 10, 0, 7 },
        { 1, TRAINER_CARD_FLAG_INDEX, 11, 1, 8 },
        { 4, TRAINER_CARD_FLAG_INDEX, 99, 4, 9 },
    };
    for (const PaletteCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "stars " << int(c.stars) << " version " << int(c.version));
        TrainerCardRecord card = Card(c.stars, c.flags, c.version);
        test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card, nullptr, false);
        ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
        const u16 *sub = PaletteRam_GetSubBg();
        // Indices 20 and 63 check that the card's colours reach to the end of their range, and 240
        // a separate group. For member 5 the blue part there is 10 + 15 = 25.
        EXPECT_EQ(sub[20], test::CardColour(c.cardMember));
        EXPECT_EQ(sub[63], test::CardColour(c.cardMember)) << "colours 16-63";
        EXPECT_EQ(sub[240], test::Rgb15(28, 28, 10 + 3 * c.cardMember));
        const u16 version = test::Rgb15(2 * c.versionMember, 8, 4);
        EXPECT_EQ(sub[3], version);
        // The version colour is loaded for both screens, the card's own colours are checked on the
        // sub screen alone.
        EXPECT_EQ(PaletteRam_GetMainBg()[3], version);
        run.Press(SIM_BUTTON_B);
        ASSERT_TRUE(run.RunToEnd(30));
    }
}

TEST_F(TrainerCardDrawTest, TheFrontPlacesThePictureAndTheSevenWindows)
{
    for (u8 flags : { u8(TRAINER_CARD_FLAG_INDEX), u8(0) }) {
        SCOPED_TRACE(testing::Message() << "flags " << int(flags));
        TrainerCardRecord card = Card(1, flags);
        test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card, nullptr, false);
        ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
        const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
        ASSERT_NE(screen->bgConfig, nullptr);
        EXPECT_EQ(FaceEntry(screen, 20, 6), 1) << "the picture's first tile";
        // The picture covers columns 20 to 25 and rows 6 to 14, 6 x 9 = 54 tiles, numbered from 1
        // because tile 0 stays blank.
        EXPECT_EQ(FaceEntry(screen, 25, 14), 54) << "and its last";
        const auto *tiles = static_cast<const u8 *>(Bg_GetCharPtr(TRAINER_CARD_LAYER_FACE));
        // The layer uses 64 bytes per tile, one per pixel, so byte 64 is the first pixel of tile
        // 1.
        EXPECT_EQ(tiles[64], 65) << "picture tile 1 in colour 65";
        EXPECT_EQ(PaletteRam_GetSubBg()[65], test::Rgb15(31, 12, 6)) << "the own picture's colours";
        // The map entry at a window's first cell is the window's base tile. Bases grow by 34 up to
        // window 5 and then by 56; an overlap would make one window draw over another's tiles, or
        // over the picture's.
        const u16 bases[] = { 111, 145, 179, 213, 247, 281, 337 };
        const u8 tops[] = { 4, 6, 9, 12, 15, 18, 20 };
        for (u32 i = 0; i < 7; i++) {
            EXPECT_EQ(FaceEntry(screen, 2, tops[i]), bases[i]) << "window " << i;
            EXPECT_TRUE(Window_IsInUse(&screen->windows[i]));
        }
        EXPECT_TRUE(WindowInked(screen->windows[0])) << "id label and number";
        EXPECT_TRUE(WindowInked(screen->windows[1])) << "name";
        EXPECT_EQ(WindowInked(screen->windows[3]), flags != 0) << "label 3 and the count only with the index";
        // Windows from 7 on belong to the back and must stay blank while the front is shown.
        for (u32 i = 7; i < TRAINER_CARD_WINDOWS; i++) {
            EXPECT_FALSE(WindowInked(screen->windows[i])) << "back window " << i;
        }
        run.Press(SIM_BUTTON_B);
        ASSERT_TRUE(run.RunToEnd(30));
    }
}

TEST_F(TrainerCardDrawTest, TheFlipScalesBothLayersAndTheBackShowsTheSignatureTiles)
{
    TrainerCardRecord card = Card(1, TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_INDEX);
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    // The registers hold 8.8 fixed point numbers, so 256 is a scale of 1.
    EXPECT_EQ(DisplayRegisters.sub.bg2.pa, 256) << "identity at the start";
    run.Press(SIM_BUTTON_A);
    ASSERT_EQ(screen->state, TRAINER_CARD_STATE_FLIP);
    bool swapped = false;
    for (int i = 0; i < 80 && screen->state == TRAINER_CARD_STATE_FLIP; i++) {
        run.Frame();
        const s32 x = screen->flip.xScale;
        // Leaves out 0, which cannot be divided by, and full width, which is checked before and
        // after the flip.
        if (x > 0 && x < 4096) {
            // The hardware takes the inverse of the scale. Scales have 12 fraction bits and the
            // register 8, hence the shift by 4: at half width, 2048, the result is 8192 >> 4 =
            // 512.
            const s16 expected = static_cast<s16>(4096 * 4096 / x >> 4);
            EXPECT_EQ(DisplayRegisters.sub.bg2.pa, expected) << "frame layer at x scale " << x;
            EXPECT_EQ(DisplayRegisters.sub.bg3.pa, expected) << "face layer";
            EXPECT_EQ(DisplayRegisters.sub.bg3.pd, static_cast<s16>(4096 * 4096 / screen->flip.yScale >> 4));
        }
        // Remembers that the side changed at some point during the flip, since the loop ends only
        // when the flip does.
        swapped = swapped || screen->side == 1;
    }
    ASSERT_TRUE(swapped);
    ASSERT_EQ(screen->state, TRAINER_CARD_STATE_INPUT);
    EXPECT_EQ(DisplayRegisters.sub.bg2.pa, 256) << "identity after the flip";
    // The signature's tiles 1-192 from column 4, row 14.
    EXPECT_EQ(FaceEntry(screen, 4, 14), 1);
    EXPECT_EQ(FaceEntry(screen, 27, 14), 24);
    // The signature is 24 columns by 8 rows, so its last cell holds 1 + 7 * 24 + 23 = 192.
    EXPECT_EQ(FaceEntry(screen, 27, 21), 192);
    EXPECT_EQ(FaceEntry(screen, 20, 6), 0) << "the picture is gone";
    EXPECT_EQ(FaceEntry(screen, 2, 20), 0) << "front window 6 is cleared";
    // Window tiles on the back begin after the 192 of the signature. The hall-of-fame window takes
    // 2 x 28 of them from 193, so window 7 begins at 249.
    EXPECT_EQ(FaceEntry(screen, 2, 4), 193 + 2 * 28) << "window 7 covers where window 0 was";
    EXPECT_EQ(FaceEntry(screen, 2, 2), 193) << "hall-of-fame window";
    const auto *tiles = static_cast<const u8 *>(Bg_GetCharPtr(TRAINER_CARD_LAYER_FACE));
    ASSERT_NE(tiles, nullptr);
    for (u32 row = 0; row < 8; row++) {
        for (u32 column = 0; column < 8; column++) {
            // The stroke from Card: one stored bit has become one byte of value 1, in the column
            // given by the bit's number.
            EXPECT_EQ(tiles[64 + row * 8 + column], row == column ? 1 : 0) << row << ", " << column;
        }
    }
    EXPECT_EQ(tiles[64 * 192 + 63], 1) << "the last tile's last pixel";
    EXPECT_TRUE(WindowInked(screen->windows[7]));
    EXPECT_FALSE(WindowInked(screen->windows[0]));
    run.Press(SIM_BUTTON_A);
    // Asks for the side as well, so that being ready on the back does not count as having flipped.
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run) && screen->side == 0; }, 80));
    EXPECT_EQ(FaceEntry(screen, 20, 6), 1) << "the picture is back";
    EXPECT_EQ(FaceEntry(screen, 4, 14), 0) << "the signature is gone";
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(30));
}

// The lid is scaled in height only: pa stays at 256 while pd follows the inverse of the lid's
// scale.
TEST_F(TrainerCardDrawTest, TheLidScalesMainLayerThreeAndTheButtonShowsItsFrames)
{
    TrainerCardRecord card = Card(1, TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_INDEX);
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    const auto *caseMap = static_cast<const u16 *>(Bg_GetTilemapBuffer(screen->bgConfig, TRAINER_CARD_LAYER_CASE));
    EXPECT_EQ(caseMap[19 * 32 + 14], 128) << "frame 0";
    // The button is 4 x 4 tiles taken from a sheet 32 tiles wide. Its last cell is 3 columns and 3
    // rows on, 128 + 3 + 96 = 227, and the next frame starts 4 tiles further, at 132.
    EXPECT_EQ(caseMap[22 * 32 + 17], 128 + 3 + 96);
    run.Touch(130, 160);
    ASSERT_EQ(screen->state, TRAINER_CARD_STATE_LID);
    EXPECT_EQ(caseMap[19 * 32 + 14], 132) << "frame 1 for a frame";
    for (int i = 0; i < 40 && screen->state == TRAINER_CARD_STATE_LID; i++) {
        // Runs with neither buttons nor touch, so the button can return to frame 0 while the lid
        // moves.
        run.Frame({}, nullptr);
        EXPECT_EQ(DisplayRegisters.main.bg3.pa, 256);
        EXPECT_EQ(DisplayRegisters.main.bg3.pd, static_cast<s16>(4096 * 4096 / screen->lid.scale >> 4));
    }
    EXPECT_EQ(screen->lidOpen, 1);
    // The open lid is drawn at 128 / 4096 of its height: 4096 * 4096 / 128 is 131072, and shifted
    // by 4 that is 8192.
    EXPECT_EQ(DisplayRegisters.main.bg3.pd, 8192) << "scale 128";
    EXPECT_EQ(caseMap[19 * 32 + 14], 128) << "released: frame 0";
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(30));
    // The registers outlast the screen, so a scale left in them would distort whatever uses the
    // layer next.
    EXPECT_EQ(DisplayRegisters.main.bg3.pd, 256) << "identity at exit";
}

} // namespace

namespace {

TEST_F(TrainerCardDrawTest, ABadgeTapCountsOnlyOnTheCaseColour)
{
    TrainerCardRecord card = Card(1, TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_INDEX);
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    // Opens the lid first; the badge taps below are made with the case open.
    run.Touch(130, 160);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }, 60));
    ASSERT_EQ(screen->lidOpen, 1);
    run.Tap(26, 42);
    // A tap has to pass two tests, the badge's rectangle and the colour of the case under the
    // finger. This point passes only the first, the next one both.
    EXPECT_EQ(screen->badges.chimes[0].badge, BADGE_CHIME_NONE) << "inside badge 0's area but not on colour 6";
    run.Tap(40, 60);
    EXPECT_EQ(screen->badges.chimes[0].badge, 0) << "on colour 6";
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(30));
}

} // namespace

namespace {

// A partner's card as a peer might send it: every index past its table.
TEST_F(TrainerCardDrawTest, AHostileCardDrawsBothSidesInsideItsTables)
{
    // The card lacks the own flag, so the live time flag it carries must have no effect. Stars 9
    // have to be read as 5 and version 200 is unknown.
    TrainerCardRecord card = Card(9, TRAINER_CARD_FLAG_LIVE_TIME | TRAINER_CARD_FLAG_INDEX, 200);
    card.appearance = 40;
    card.liveTime = 0x1234;
    card.startDate[1] = 14;
    // Month 14 does not exist. The back must fall back to its no-date lines, which the check on
    // window 7 looks for.
    card.clearDate[1] = 14;
    card.startDate[2] = 250;
    card.hours = 65'535;
    card.minutes = 250;
    card.money = 0xFFFFFFFF;
    card.record1 = 0xFFFFFFFF;
    card.battleSum = 0xFFFFFFFF;
    card.tradeSum = 0xFFFFFFFF;
    for (u32 i = 0; i < TRAINER_CARD_NAME_LENGTH; i++) {
        // The whole field holds characters, so reading the name has to stop at the field's length.
        card.name[i] = 300; // no terminator
    }
    for (u32 badge = 0; badge < TRAINER_CARD_BADGES; badge++) {
        // Owned, with polish 250, which is above the 199 that polish is limited to.
        card.badges[badge] = 250 << 1 | 1;
    }
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    EXPECT_EQ(screen->face.live, 0) << "a partner's card never reads the address";
    EXPECT_EQ(PaletteRam_GetSubBg()[20], test::CardColour(5));
    EXPECT_EQ(FaceEntry(screen, 20, 6), 1) << "the own picture stands in for appearance 40";
    EXPECT_TRUE(WindowInked(screen->windows[1]));
    run.Press(SIM_BUTTON_A);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run) && screen->side == 1; }, 80));
    EXPECT_TRUE(WindowInked(screen->windows[7])) << "the no-date lines";
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(30));
}

} // namespace

namespace {

// The sprites need the sprite list's default animation beside archive 51.
class BadgeCaseSpritesTest : public TrainerCardDrawTest {
protected:
    void SetUp() override
    {
        TrainerCardDrawTest::SetUp();
        test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());
    }

    // Each badge has its own object palette of 16 colours. Colour 1 is read because colour 0 is
    // transparent: with base 2, badge 3 is entry 81. paletteBase must not be negative, which the
    // caller asserts first.
    static u16 BadgeColour(const TrainerCardScreen *screen, u32 badge)
    {
        return PaletteRam_GetMainObj()[(screen->sprites.paletteBase + badge) * 16 + 1];
    }
};

// The row falls as polish rises, from 3 below 100 to 0 from 170 on. There the row no longer
// changes and the shines take over, shine3 up to 189 and shine4 from 190.
struct LookCase {
    u32 polish;
    u32 row; // of the badge's palette file
    bool shine3;
    bool shine4;
};

TEST_F(BadgeCaseSpritesTest, EachOwnedBadgeShowsItsPolishLookAndAnUnownedOneIsHidden)
{
    // The position in the table is the badge number. Most values sit on either side of a level's
    // limit.
    const LookCase cases[] = {
        { 250, 0, false, true }, // read as 199
        { 99, 3, false, false }, { 100, 2, false, false }, { 169, 1, false, false }, { 170, 0, true, false },
        { 189, 0, true, false }, { 190, 0, false, true },
    };
    TrainerCardRecord card = Card(1, TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_INDEX);
    for (u32 badge = 0; badge < 7; badge++) {
        card.badges[badge] = cases[badge].polish << 1 | 1;
    }
    // Bit 0 is clear, so the badge must be hidden however high the polish above it.
    card.badges[7] = 0xFFFFFFFE; // polish far past 199, not owned
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    ASSERT_TRUE(BadgeCaseSprites_Exist(&screen->sprites));
    ASSERT_GE(screen->sprites.paletteBase, 0);
    for (u32 badge = 0; badge < 7; badge++) {
        const LookCase &c = cases[badge];
        SCOPED_TRACE(testing::Message() << "polish " << c.polish);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(screen->sprites.badges[badge]), 1);
        EXPECT_EQ(BadgeColour(screen, badge), test::BadgeRowColour(test::BadgeHue(badge), c.row));
        EXPECT_EQ(SpriteHandle_GetDrawFlag(screen->sprites.shine3[badge]), c.shine3 ? 1 : 0);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(screen->sprites.shine4[badge]), c.shine4 ? 1 : 0);
    }
    EXPECT_EQ(SpriteHandle_GetDrawFlag(screen->sprites.badges[7]), 0) << "not owned";
    EXPECT_EQ(SpriteHandle_GetDrawFlag(screen->sprites.shine4[7]), 0);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(screen->sprites.lid), 0) << "the sparkle waits for the button";
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(30));
}

TEST_F(BadgeCaseSpritesTest, RubbingPastALevelSwitchesTheRowAndTheShineAndTheButtonShowsTheSparkle)
{
    TrainerCardRecord card = Card(1, TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_INDEX);
    // Badge 0 is one point short of level 4 and badge 1 one point short of level 1.
    card.badges[0] = 189u << 1 | 1;
    card.badges[1] = 99u << 1 | 1;
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    ASSERT_TRUE(BadgeCaseSprites_Exist(&screen->sprites));
    run.Tap(135, 167);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(screen->sprites.lid), 1);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run) && screen->lidOpen != 0; }, 60));
    // Badge 1: one stroke from 99 to level 1.
    run.Touch(90, 60);
    run.Touch(100, 60);
    // One more frame lets the new look reach the palette before it is read.
    run.Frame();
    EXPECT_EQ(BadgeColour(screen, 1), test::BadgeRowColour(test::BadgeHue(1), 2));
    // Badge 0: 15 strokes from 189 to level 4, the star replacing the cross.
    u16 x = 30;
    run.Touch(x, 60);
    // At polish 189 a single point takes 15 strokes. The finger goes back and forth between 30 and
    // 40, and before each stroke the old shine must still be showing, so a level gained too early
    // fails here.
    for (int stroke = 0; stroke < 15; stroke++) {
        EXPECT_EQ(SpriteHandle_GetDrawFlag(screen->sprites.shine3[0]), 1) << stroke;
        x = static_cast<u16>(stroke % 2 == 0 ? 40 : 30);
        run.Touch(x, 60);
    }
    run.Frame();
    // The screen writes into the record it was given, so the test's own card shows the new polish
    // with the owned bit kept.
    EXPECT_EQ(card.badges[0], 190u << 1 | 1);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(screen->sprites.shine3[0]), 0);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(screen->sprites.shine4[0]), 1);
    EXPECT_EQ(BadgeColour(screen, 0), test::BadgeRowColour(test::BadgeHue(0), 0));
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(30));
}

// The base fixture writes no default animation for the sprite list.
TEST_F(TrainerCardDrawTest, WithoutTheSpriteDataTheCaseWorksUnseen)
{
    TrainerCardRecord card = Card(1, TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_INDEX);
    card.badges[0] = 99u << 1 | 1;
    test::MenuAppRunner run(&TrainerCard_ProcessTemplate, &card, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run); }));
    const TrainerCardScreen *screen = run.Data<TrainerCardScreen>();
    // Without the default animation no badge sprites exist, yet the lid and the rubbing below must
    // work as usual.
    EXPECT_FALSE(BadgeCaseSprites_Exist(&screen->sprites));
    run.Tap(135, 167);
    ASSERT_TRUE(run.RunUntil([&] { return Ready(run) && screen->lidOpen != 0; }, 60));
    // One stroke across badge 0, enough for the single point from 99 to 100.
    run.Touch(40, 60);
    run.Touch(50, 60);
    run.Frame();
    EXPECT_EQ(card.badges[0], 100u << 1 | 1) << "the rub still counts";
    run.Press(SIM_BUTTON_B);
    ASSERT_TRUE(run.RunToEnd(30));
}

} // namespace
