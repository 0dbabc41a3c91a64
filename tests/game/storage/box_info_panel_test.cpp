// The info panel: the application's record of the creature under the
// cursor (names from banks 412, 392, 202 and 610, "nothing" from bank 19,
// index number, level, sign) and the panel that draws it, with its ticker
// holding each line for 81 frames and scrolling it away in four.
#include "storage_box_fixture.h"

#include "game/data/creature/creature_picture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "support/battle_graphics_data.h"
#include "support/g2d_file_builder.h"
#include "support/menu_screen.h"
#include "support/message_bank_builder.h"
#include "support/party_list_data.h"
#include "support/storage_box_data.h"
#include "support/title_data_tree.h"

#include <string>

namespace {

using test::StorageBoxFixture;

class BoxInfoPanelTest : public StorageBoxFixture {
protected:
    // The data files and font 0 must be in place before a test calls Open, because the box reads
    // its names, wallpapers and glyphs from them.
    void SetUp() override
    {
        StorageBoxFixture::SetUp();
        test::WriteStorageBoxArchive();
        test::WriteStorageBoxBanks();
        test::WriteLetterFontArchive();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
    }

    // The base teardown runs first and the font goes last, the reverse of the order in SetUp.
    void TearDown() override
    {
        StorageBoxFixture::TearDown();
        Font_Unload(0);
    }

    // Stores an encoded creature with its kind at offset 0 and its item at offset 2 of the first
    // block, each two bytes. The tests call it before Open. The personality varies with the kind,
    // so 5 gives 0x1239.
    void PutWithItem(u32 box, u32 slot, u16 kind, u16 item)
    {
        test::PlainCreature plain;
        plain.personality = 0x1234u + kind;
        plain.Put(test::PLAIN_A, 0, 2, kind);
        plain.Put(test::PLAIN_A, 2, 2, item);
        boxes_->creatures[box][slot] = test::EncodeBoxCreature(plain);
    }

    // Usable only once the application and its display exist, so the tests call it after Open and
    // Settle.
    BoxInfoPanel &Panel() { return App()->display->info; }

    // Pixels of a window that are not its ground colour.
    static u32 Inked(const Window &window, u8 ground)
    {
        // Each byte holds two 4-bit pixels, and each half that differs from the ground adds one. A
        // window without pixels counts as 0, so a result of 0 means either blank or not allocated.
        u32 inked = 0;
        const auto *bytes = static_cast<const u8 *>(window.pixels);
        for (u32 i = 0; bytes != nullptr && i < window.pixelsSize; i++) {
            inked += (bytes[i] & 0x0F) != ground;
            inked += (bytes[i] >> 4) != ground;
        }
        return inked;
    }
};

// Compares lengths first, so a text that merely starts with the expected one does not pass. A null
// string equals nothing, which lets a missing name fail the expectation instead of stopping the
// run.
bool Equals(const String *string, const char *text)
{
    const test::Codes codes = test::GameChars(text);
    if (string == nullptr || String_GetLength(string) != codes.size()) {
        return false;
    }
    const u16 *chars = String_GetChars(string);
    for (size_t i = 0; i < codes.size(); i++) {
        if (chars[i] != codes[i]) {
            return false;
        }
    }
    return true;
}

// Slots 0 and 1 match the two cases in order, and a press to the right leads from one to the next.
// Kind 5 is the sixth name, KINDF. Kind 494 keeps its number in the record but takes the name of
// kind 0, with index and level 0.
TEST_F(BoxInfoPanelTest, TheRecordHoldsTheNamesAndNumbersOfTheCreatureUnderTheCursor)
{
    PutWithItem(0, 0, 5, 7);
    PutWithItem(0, 1, 494, 0); // past the last kind: no data to read
    Open(2);
    ASSERT_TRUE(Settle());
    struct Case {
        u16 kind;
        u16 item;
        s16 index;
        u8 level;
        const char *kindName;
        const char *itemName;
    };
    const Case cases[] = {
        { 5, 7, 5, 1, "KINDF", "ITEM" },
        { 494, 0, 0, 0, "KINDA", "NOTHING" }, // no item: the box's own word (bank 19)
    };
    for (const Case &c : cases) {
        // Read again for each case, after the press has moved the cursor and the record has been
        // filled anew.
        const StorageBoxInfoPanel *info = StorageBox_GetInfoPanel(App());
        EXPECT_EQ(info->kind, c.kind);
        EXPECT_EQ(info->item, c.item);
        EXPECT_EQ(info->index, c.index) << c.kind;
        EXPECT_EQ(info->level, c.level) << c.kind;
        EXPECT_TRUE(Equals(info->kindName, c.kindName)) << c.kind;
        EXPECT_TRUE(Equals(info->itemName, c.itemName)) << c.kind;
        EXPECT_TRUE(Equals(info->abilityName, "GUARD")) << c.kind;
        EXPECT_GT(String_GetLength(info->natureName), 0u) << c.kind;
        ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    }
}

// The ticker line goes from 0 (item) to 1 (types) to 2 (nature). Each is held for 81 frames and
// takes four more to scroll away, which gives the limit of 85 frames used here.
TEST_F(BoxInfoPanelTest, ThePanelDrawsTheCreatureAndItsTickerMovesOnAfter81Frames)
{
    PutWithItem(0, 0, 5, 7);
    Open(2);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Panel().exists, 1);
    EXPECT_GT(Inked(Panel().windows[0], 15), 0u) << "the kind name";
    EXPECT_GT(Inked(Panel().windows[1], 15), 0u) << "the index number";
    EXPECT_GT(Inked(Panel().windows[2], 15), 0u) << "the nickname and level";
    // The ticker window has ground colour 0 where the three above it have 15, so the ground has to
    // be passed for each window.
    EXPECT_GT(Inked(Panel().windows[3], 0), 0u) << "the item line";
    // The hold has begun within the settling frames: count to its end.
    int frames = 0;
    while (Panel().tickerLine == 0 && frames < 120) {
        Frame();
        frames++;
    }
    EXPECT_EQ(Panel().tickerLine, 1) << "the types line after the item";
    EXPECT_LE(frames, 81 + 4);
    // Settling has already used up some frames of the hold, so the count may fall up to ten short
    // of 81.
    EXPECT_GE(frames, 81 - 10);
    for (int i = 0; i < 81 + 4 && Panel().tickerLine == 1; i++) {
        Frame();
    }
    EXPECT_EQ(Panel().tickerLine, 2) << "the nature after the types";

    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT)); // an empty slot
    // Moving to an empty slot has to wipe the windows, or the last creature's texts would stay on
    // the screen.
    EXPECT_EQ(Inked(Panel().windows[0], 15), 0u) << "nothing selected: the panel is blank";
    EXPECT_EQ(Inked(Panel().windows[3], 0), 0u);
}

TEST_F(BoxInfoPanelTest, TheMarkingRowShowsEachMarkSetOrClear)
{
    test::PlainCreature plain;
    plain.personality = 0x99;
    plain.Put(test::PLAIN_A, 0, 2, 5);
    boxes_->creatures[0][0] = test::EncodeBoxCreature(plain);
    Open(2);
    ASSERT_TRUE(Settle());
    // Reads mark i from row 19 of BG2's map; the six marks stand side by side from column 4.
    auto entry = [&](u32 i) {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(App()->display->bgConfig, 2));
        return map[19 * 32 + 4 + i];
    };
    const u32 markings = StorageBox_GetInfoPanel(App())->markings;
    for (u32 i = 0; i < 6; i++) {
        // A set mark uses tile 152 + i and a clear one 132 + i. The map entry adds palette 2 in
        // its top four bits, so a clear mark 1 is 133 | 0x2000.
        const u16 tile = ((markings >> i) & 1) != 0 ? 152 + i : 132 + i;
        EXPECT_EQ(entry(i), u16(tile | 2 << 12)) << i;
    }
    // Changes the application's record directly and starts the drawing task by hand, so the redraw
    // is tested without going through a marking menu. 0x25 is binary 100101.
    App()->info.markings = 0x25; // marks 0, 2 and 5
    BoxDisplay_StartTask(App()->display, BOX_TASK_SHOW_MARKINGS);
    Frame();
    const u16 expected[6] = { 152, 133, 154, 135, 136, 157 };
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(entry(i), u16(expected[i] | 2 << 12)) << i;
    }
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT)); // an empty slot: the row goes
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(entry(i), 0) << i;
    }
}

// The picture's kind and face from its character member (6 per kind: back
// female, back male, front female, front male).
struct PictureSeen {
    // What a test can tell about a picture from the file it was loaded from, without looking at
    // pixels.
    u32 kind;
    bool front;
};

// Member 33, for example, is 33 / 6 = 5 with remainder 3: the front of kind 5. Member 6 is kind 1
// with remainder 0, a back picture. The picture must not be null, so callers check that first.
PictureSeen Seen(const CreatureSprite *picture)
{
    const CreaturePictureSpec *files = CreatureSprite_GetSpec(picture);
    return { files->characterMember / 6u, files->characterMember % 6u >= 2 };
}

// Kind 1 has to be among the written pictures although no creature in the box has it, because the
// panel shows it as a placeholder first.
TEST_F(BoxInfoPanelTest, ThePanelShowsTheFrontPictureOfTheCreatureUnderTheCursorAfterThePlaceholder)
{
    test::WriteBattleCreaturePictures({ 1, 5, 9 });
    PutWithItem(0, 0, 5, 7);
    PutWithItem(0, 2, 9, 0);
    Open(2);
    // The build task's first call shows kind 1's back picture, its second
    // takes it away, its third shows the creature's own.
    std::vector<u32> kinds;
    // Frames are run one at a time because Settle would skip past the placeholder. Application,
    // display and picture come into being on different frames, so each is checked for null before
    // the next is reached.
    for (int i = 0; i < 60 && (App() == nullptr || App()->display == nullptr || App()->display->info.picture == nullptr
                                   || Seen(App()->display->info.picture).kind != 5);
         i++) {
        Frame();
        // A kind is recorded only when it differs from the one before, so a picture that stays for
        // many frames appears once. Frames without a picture are left out.
        if (App() != nullptr && App()->display != nullptr && App()->display->info.picture != nullptr
            && (kinds.empty() || kinds.back() != Seen(App()->display->info.picture).kind)) {
            kinds.push_back(Seen(App()->display->info.picture).kind);
            if (kinds.back() == 1) {
                EXPECT_FALSE(Seen(App()->display->info.picture).front) << "the placeholder is a back picture";
            }
        }
    }
    EXPECT_EQ(kinds, (std::vector<u32> { 1, 5 }));
    ASSERT_TRUE(Settle());
    const CreatureSprite *picture = Panel().picture;
    ASSERT_NE(picture, nullptr);
    // The placeholder was a back picture, so facing front shows that the creature's own picture
    // has replaced it.
    EXPECT_TRUE(Seen(picture).front);
    EXPECT_EQ(CreatureSprite_GetSpec(picture)->archive, CREATURE_PICTURE_ARCHIVE_ORDINARY);
    EXPECT_EQ(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_X), 44);
    EXPECT_EQ(CreatureSprite_GetAttribute(picture, CREATURE_SPRITE_Y), 84);
    EXPECT_NE(Display_GetMainLayers() & DISPLAY_LAYER_BG0, 0u) << "the 3D layer is shown";

    struct Step {
        SimButton key;
        bool shown;
        u32 kind;
    };
    // Crossing the empty slot in both directions checks that the picture is removed and also
    // created again for a creature shown before.
    const Step steps[] = {
        { SIM_BUTTON_RIGHT, false, 0 }, // slot 1 is empty: the picture goes
        { SIM_BUTTON_RIGHT, true, 9 },  // slot 2
        { SIM_BUTTON_LEFT, false, 0 },
        { SIM_BUTTON_LEFT, true, 5 },
    };
    for (const Step &step : steps) {
        ASSERT_TRUE(Press(step.key));
        // The presence of the picture is asserted first, because Seen reads through the pointer.
        ASSERT_EQ(Panel().picture != nullptr, step.shown) << step.kind;
        if (step.shown) {
            EXPECT_EQ(Seen(Panel().picture).kind, step.kind);
            EXPECT_TRUE(CreatureSprite_IsActive(Panel().picture));
        }
    }
}

// Neither kind 7 nor kind 0, which 600 falls back to, has files here, so both slots must leave the
// picture null. Slot 2 then shows that a later kind with files still gets its picture.
TEST_F(BoxInfoPanelTest, AKindWhosePictureTheDataLacksShowsNoPictureAndTheBoxRunsOn)
{
    test::WriteBattleCreaturePictures({ 1, 5 });
    PutWithItem(0, 0, 7, 0);   // kind 7's files are not there
    PutWithItem(0, 1, 600, 0); // past the last kind: reads as kind 0's files
    PutWithItem(0, 2, 5, 0);
    Open(2);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Panel().picture, nullptr);
    EXPECT_GT(Inked(Panel().windows[0], 15), 0u) << "the names are still drawn";
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    EXPECT_EQ(Panel().picture, nullptr);
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    ASSERT_NE(Panel().picture, nullptr);
    EXPECT_EQ(Seen(Panel().picture).kind, 5u);
}

// Archive 27 with only the type icons' members.
void WriteTypeIcons()
{
    // The list starts with a plain 32 byte member and is then handed to AddTypeIconMembers. The
    // file must be written before Open for the box to find the icons.
    std::vector<std::vector<u8>> objects { std::vector<u8>(32, 1) };
    test::AddTypeIconMembers(objects);
    test::WriteDataFile(Archive_GetPath(TypeIcon_GetArchiveId()), test::BuildArchive(objects));
}

// Sprite positions are fixed point with 12 fraction bits, so 176 is stored as 176 * 4096.
s32 IconY(const Sprite *sprite) { return Sprite_GetPosition(sprite)->y / 4096; }

// The three creatures are identical, so each press restarts the ticker on a creature with an item,
// and the types being tested are written straight into the application's record.
TEST_F(BoxInfoPanelTest, TheTypesLineShowsOneIconPerTypeRisingWithTheTickerAndGoneWithIt)
{
    WriteTypeIcons();
    struct Case {
        u8 type1, type2;
        bool second;
    };
    const Case cases[] = {
        { 3, 5, true },
        { 12, 12, false }, // two equal types: one icon
        { 0, 16, true },
    };
    for (u32 slot = 0; slot < 3; slot++) {
        PutWithItem(0, slot, 5, 7);
    }
    Open(2);
    ASSERT_TRUE(Settle());
    for (const Case &c : cases) {
        // Names the case in a failure message: types 3 and 5 show as 305.
        SCOPED_TRACE(static_cast<int>(c.type1) * 100 + c.type2);
        if (&c != cases) {
            ASSERT_TRUE(Press(SIM_BUTTON_RIGHT)); // the next creature: the ticker starts again
        }
        // The types are set while the item line is still held, before the types line comes up and
        // its icons are made from them.
        App()->info.type1 = c.type1;
        App()->info.type2 = c.type2;
        EXPECT_EQ(BoxSprites_GetTypeIcon(App()->display, 0), nullptr) << "the item line shows no icons";
        // The types line comes in below the window and rises 4 pixels a frame.
        std::vector<s32> rising;
        for (int i = 0; i < 120 && Panel().tickerLine == 0; i++) {
            Frame();
            if (const Sprite *icon = BoxSprites_GetTypeIcon(App()->display, 0)) {
                rising.push_back(IconY(icon));
            }
        }
        ASSERT_EQ(Panel().tickerLine, 1);
        // The first icon position is y 192, just below the visible screen, and four steps of 4
        // pixels bring it to 192 - 16 = 176. Exactly five entries means that the line counter
        // changes on the frame where the icons arrive.
        EXPECT_EQ(rising, (std::vector<s32> { 192, 188, 184, 180, 176 }));
        const Sprite *first = BoxSprites_GetTypeIcon(App()->display, 0);
        const Sprite *second = BoxSprites_GetTypeIcon(App()->display, 1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Sprite_GetPosition(first)->x / 4096, 24);
        // The icon's palette is the type's own index moved up by 10, so two icons of different
        // types can differ in palette while sharing the line.
        EXPECT_EQ(Sprite_GetExplicitPalette(first), TypeIcon_GetPaletteIndex(c.type1) + 10);
        ASSERT_EQ(second != nullptr, c.second);
        if (second != nullptr) {
            EXPECT_EQ(Sprite_GetPosition(second)->x / 4096, 60);
            EXPECT_EQ(IconY(second), 176);
            EXPECT_EQ(Sprite_GetExplicitPalette(second), TypeIcon_GetPaletteIndex(c.type2) + 10);
        }
        for (int i = 0; i < 120 && Panel().tickerLine == 1; i++) {
            Frame();
        }
        ASSERT_EQ(Panel().tickerLine, 2);
        EXPECT_EQ(BoxSprites_GetTypeIcon(App()->display, 0), nullptr) << "the nature line: the icons are gone";
        EXPECT_EQ(BoxSprites_GetTypeIcon(App()->display, 1), nullptr);
    }
}

// The other way for icons to go: the ticker has not moved on, but the creature it described is no
// longer selected. Both icon slots must be emptied at once with the line.
TEST_F(BoxInfoPanelTest, LeavingTheCreatureOnTheTypesLineTakesItsIconsAway)
{
    WriteTypeIcons();
    PutWithItem(0, 0, 5, 7);
    Open(2);
    ASSERT_TRUE(Settle());
    for (int i = 0; i < 120 && Panel().tickerLine == 0; i++) {
        Frame();
    }
    ASSERT_NE(BoxSprites_GetTypeIcon(App()->display, 0), nullptr);
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT)); // an empty slot
    EXPECT_EQ(BoxSprites_GetTypeIcon(App()->display, 0), nullptr);
    EXPECT_EQ(BoxSprites_GetTypeIcon(App()->display, 1), nullptr);
}

// A window's pixel (4-bit tiles, row by row).
u8 PixelAt(const Window &window, u32 x, u32 y)
{
    // Finds the tile from the window's width, then four bytes per pixel row and two pixels per
    // byte, even x in the low half. In a tile's last row x 24 is byte 28, low half. The window
    // must have pixels, as there is no null check here.
    const auto *bytes = static_cast<const u8 *>(window.pixels);
    const u8 pair = bytes[((y / 8) * window.width + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2];
    return x % 2 == 0 ? pair & 0x0F : pair >> 4;
}

// Rows of the letter colour in the 8 x 8 cell at (x, y).
u32 InkedRows(const Window &window, u32 x, u32 y, u8 letter)
{
    // Looks only at the cell's leftmost pixel in each of the eight rows. This works because the
    // digits written by WriteFontsWithDigits fill whole rows.
    u32 rows = 0;
    for (u32 row = 0; row < 8; row++) {
        rows += PixelAt(window, x, y + row) == letter;
    }
    return rows;
}

// The fonts archive with a digits file whose digit d fills its top d rows
// with the letter colour, symbol 1 the shadow colour and symbol 2 the letter
// colour.
void WriteFontsWithDigits()
{
    // The file has 23 tiles of 32 bytes. Digit d is tile d, and each pixel row takes four bytes,
    // so d * 4 bytes fill d rows: digit 5 fills bytes 160 to 179. Digit 0 stays empty, and a count
    // of filled rows therefore reads back the digit.
    std::vector<u8> pixels(23 * 32, 0);
    for (u32 d = 0; d < 10; d++) {
        std::fill_n(pixels.begin() + d * 32, d * 4, u8 { 0x11 });
    }
    // Each symbol is two tiles wide: symbol 1 is tiles 11 and 12 from byte 352, symbol 2 is tiles
    // 13 and 14 from byte 416. The byte 0x22 sets both of its pixels to colour 2, and 0x11 to
    // colour 1.
    std::fill_n(pixels.begin() + 352, 64, u8 { 0x22 });
    std::fill_n(pixels.begin() + 416, 64, u8 { 0x11 });
    const std::vector<u8> font = test::MenuFontFile();
    const std::vector<u8> palette = test::PaletteFile({ 0, test::Rgb15(4, 4, 6) });
    // Members are found by their position, so the order matters: four fonts, the digits, a 3 x 16
    // tile character file of 48 * 32 = 1536 bytes, then two palettes.
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_FONTS),
        test::BuildArchive({ font, font, font, font, test::CharacterFile(23, 1, pixels),
            test::CharacterFile(3, 16, std::vector<u8>(1536)), palette, palette }));
}

TEST_F(BoxInfoPanelTest, TheIndexNumberAndLevelAreDrawnInTheNumberFontsBehindTheirSymbols)
{
    WriteFontsWithDigits();
    // SetUp loaded font 0 from the earlier archive, so it is unloaded and loaded again from the
    // file just written.
    Font_Unload(0);
    Font_Load(0, HEAP_ID_APPLICATION);
    PutWithItem(0, 0, 5, 7);
    PutWithItem(0, 1, 147, 0);
    Open(2);
    ASSERT_TRUE(Settle());
    ASSERT_NE(Panel().numbersA, nullptr);
    ASSERT_NE(Panel().numbersB, nullptr);
    struct Case {
        u32 index;
        u32 digits[3];
    };
    // The index is drawn with leading zeros, so 5 has to appear as the three cells 0, 0 and 5.
    const Case cases[] = { { 5, { 0, 0, 5 } }, { 147, { 1, 4, 7 } } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        if (&c != cases) {
            ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
        }
        const StorageBoxInfoPanel *info = StorageBox_GetInfoPanel(App());
        ASSERT_EQ(static_cast<u32>(info->index), c.index);
        const Window &number = Panel().windows[1];
        // Font A: symbol 2 in letter colour 9, the digits from x 16.
        EXPECT_EQ(InkedRows(number, 0, 0, 9), 8u);
        // The symbol is 16 pixels wide, so its second cell is checked too; a symbol cut to one
        // tile would fail here.
        EXPECT_EQ(InkedRows(number, 8, 0, 9), 8u);
        for (u32 i = 0; i < 3; i++) {
            EXPECT_EQ(InkedRows(number, 16 + 8 * i, 0, 9), c.digits[i]) << i;
        }
        // Font B: symbol 1 in shadow colour 2 at (0, 16), then the level
        // right-aligned: blank cells are the ground colour 15.
        const Window &line = Panel().windows[2];
        // The symbol's first and last pixels, (0, 16) and (15, 23), show that both of its tiles
        // were drawn.
        EXPECT_EQ(PixelAt(line, 0, 16), 2);
        EXPECT_EQ(PixelAt(line, 15, 23), 2);
        const u32 level = info->level;
        ASSERT_GT(level, 0u);
        // The level must have one digit for the checks below: the cells at x 16 and 24 are then
        // spaces, and the one at 32 holds the digit, whose filled rows equal the level.
        ASSERT_LT(level, 10u);
        EXPECT_EQ(PixelAt(line, 16, 16), 15) << "a leading space";
        EXPECT_EQ(PixelAt(line, 24, 23), 15);
        EXPECT_EQ(InkedRows(line, 32, 16, 1), level);
    }
}

// A creature with an item is under the cursor, so the panel is missing because of the mode and not
// for want of anything to show.
TEST_F(BoxInfoPanelTest, TheCompareModeHasNoPanel)
{
    PutWithItem(0, 0, 5, 7);
    Open(4);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Panel().exists, 0);
    EXPECT_EQ(Panel().windows[0].pixels, nullptr);
}

} // namespace
