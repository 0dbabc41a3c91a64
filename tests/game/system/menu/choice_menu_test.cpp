/*
 * Checks a menu whose entries stand in a grid of columns and rows, and the yes/no question built
 * on it, by reading back pixels, map entries, results and heap block counts. The grid tests make a
 * string list first, then a template that points at that list and the fixture's window, then open
 * the menu and drive it by buttons, commands or direct moves. The question tests write a message
 * archive before opening, because the two choices take their texts from there. A grid menu keeps
 * answering after a choice or a cancel and is freed by the test, while a question frees itself
 * with its answer.
 */
#include "game/system/menu/choice_menu.h"


#include "support/assert_counter.h"
#include "support/menu_screen.h"
#include "support/message_bank_builder.h"
#include "support/sound_layer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kGlyphWidth = 11;   // the font's widest glyph
constexpr u32 kRowHeight = 16;

// The fixture owns both pointers. A test that frees the menu itself must either open another one
// or set menu to null, or TearDown would free it a second time.
struct ChoiceMenuTest : test::MenuScreen {
    StringList *list = nullptr;
    ChoiceMenu *menu = nullptr;

    void TearDown() override
    {
        // The menu goes before the list, since its template points at the list's entries. Either
        // pointer can still be null here: ANullMenuReadsAsCancelled makes neither.
        ChoiceMenu_Free(menu, nullptr);
        StringList_Free(list);
        MenuScreen::TearDown();
    }

    // Entry i reads letters[i] letters and has the value 10 + i, or the
    // header value where asked.
    void MakeItems(const std::vector<u32> &letters, const std::vector<u32> &headers = {})
    {
        list = StringList_New(static_cast<u32>(letters.size()), kHeap);
        for (u32 i = 0; i < letters.size(); i++) {
            bool header = std::find(headers.begin(), headers.end(), i) != headers.end();
            StringList_AddString(list, Letters(letters[i]), header ? STRING_LIST_HEADER : 10 + i);
        }
    }

    // MakeItems has to run first, because the template takes the list pointer as it is now. The
    // braces zero the fields not set here, such as the extra row spacing, so a test changes only
    // those it is about. The window needs the const_cast because this method is const.
    ChoiceMenuTemplate Grid(u8 columns, u8 rows, u8 wrap = 0) const
    {
        ChoiceMenuTemplate t {};
        t.items = list;
        t.window = const_cast<Window *>(&window);
        t.columnCount = columns;
        t.rowCount = rows;
        t.wrap = wrap;
        return t;
    }

    void Open(const ChoiceMenuTemplate &t, u8 position = 0, u32 cancelKeys = INPUT_KEY_B)
    {
        menu = ChoiceMenu_New(&t, kGlyphWidth, 0, position, kHeap, cancelKeys);
        // A failed ASSERT returns from this helper only; the test body would go on with a null
        // menu.
        ASSERT_NE(menu, nullptr);
    }

    // The menu step is passed as a callback, so that it runs with the given buttons and its result
    // comes back to the test.
    intptr_t Input(const std::vector<SimButton> &buttons)
    {
        return Press(buttons, [&] { return ChoiceMenu_ProcessInput(menu); });
    }
};

TEST_F(ChoiceMenuTest, GridMovesWrapOnlyWhenAsked)
{
    struct Case {
        u8 wrap;
        u8 from;
        u8 direction;
        u8 to;  // the start again when refused
    };
    // Column-major 2 x 2: items 0 and 1 in the first column, 2 and 3 in
    // the second.
    const Case cases[] = {
        { 0, 2, CHOICE_MENU_RIGHT, 2 },
        { 1, 2, CHOICE_MENU_RIGHT, 0 },
        { 1, 3, CHOICE_MENU_RIGHT, 1 },
        { 0, 0, CHOICE_MENU_RIGHT, 2 },
        { 0, 0, CHOICE_MENU_LEFT, 0 },
        { 1, 1, CHOICE_MENU_LEFT, 3 },
        { 0, 2, CHOICE_MENU_UP, 2 },
        { 1, 2, CHOICE_MENU_UP, 3 },
        { 1, 3, CHOICE_MENU_DOWN, 2 },
        { 0, 1, CHOICE_MENU_DOWN, 1 },
        { 0, 0, CHOICE_MENU_DOWN, 1 },
        { 0, 3, CHOICE_MENU_UP, 2 },
    };
    MakeItems({ 1, 2, 3, 1 });
    for (const Case &c : cases) {
        Open(Grid(2, 2, c.wrap), c.from);
        // The expected return follows from the table: 1 for a move and 0 for a refusal. { 0, 2,
        // CHOICE_MENU_RIGHT, 2 } expects 0, while the same step with wrap goes to item 0 and
        // expects 1.
        EXPECT_EQ(ChoiceMenu_MoveCursor(menu, c.direction, CHOICE_MENU_SOUND_EFFECT), c.to != c.from ? 1 : 0);
        EXPECT_EQ(ChoiceMenu_GetCursorPos(menu), c.to) << int(c.wrap) << " " << int(c.from) << " " << int(c.direction);
        ChoiceMenu_Free(menu, nullptr);
        // The list is shared by all cases but each has its own menu; the null keeps TearDown from
        // freeing the last one again.
        menu = nullptr;
    }
}

// With a single column, a wrapped step sideways would end on the item it left, so it counts as no
// move and returns 0. Along the other axis wrap still works: up from item 0 of three lands on item
// 2.
TEST_F(ChoiceMenuTest, OneRowOrColumnNeverMovesAlongItEvenWithWrap)
{
    MakeItems({ 1, 1, 1 });
    Open(Grid(1, 3, 1));
    EXPECT_EQ(ChoiceMenu_MoveCursor(menu, CHOICE_MENU_LEFT, 0), 0);
    EXPECT_EQ(ChoiceMenu_MoveCursor(menu, CHOICE_MENU_RIGHT, 0), 0);
    EXPECT_EQ(ChoiceMenu_MoveCursor(menu, CHOICE_MENU_UP, 0), 1);
    EXPECT_EQ(ChoiceMenu_GetCursorPos(menu), 2);
    ChoiceMenu_Free(menu, nullptr);
    // Open overwrites the pointer just freed. The same three items now lie in one row, so left
    // from item 0 wraps to item 2.
    Open(Grid(3, 1, 1));
    EXPECT_EQ(ChoiceMenu_MoveCursor(menu, CHOICE_MENU_DOWN, 0), 0);
    EXPECT_EQ(ChoiceMenu_MoveCursor(menu, CHOICE_MENU_LEFT, 0), 1);
    EXPECT_EQ(ChoiceMenu_GetCursorPos(menu), 2);
}

// Down from item 0 would land on the header at 1. The grid stays where it is and does not look
// further for item 2, unlike the list menu, which steps over headers. The pixel comparison also
// rules out a cursor that was erased or moved on screen.
TEST_F(ChoiceMenuTest, AMoveOntoAHeaderIsRefused)
{
    MakeItems({ 1, 1, 1 }, { 1 });
    Open(Grid(1, 3));
    std::vector<u8> before = Pixels();
    EXPECT_EQ(Input({ SIM_BUTTON_DOWN }), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(ChoiceMenu_GetCursorPos(menu), 0);
    EXPECT_EQ(ChoiceMenu_GetLastMove(menu), CHOICE_MENU_MOVED_NONE);
    EXPECT_EQ(Pixels(), before);
}

TEST_F(ChoiceMenuTest, ItemsAreLaidOutInColumnsAndTheCursorFollowsTheChoice)
{
    MakeItems({ 1, 2, 3, 1 });
    Open(Grid(2, 2));
    // The distance between columns is a glyph width for the cursor, three letters for the text and
    // one more glyph width. Three letters is the widest entry of the whole list: the first column
    // holds at most two, yet gets the same width. Text starts one glyph width into its column, to
    // the right of the cursor.
    const u32 secondColumn = 2 * kGlyphWidth + 3 * test::kMenuLetterWidth;
    EXPECT_EQ(LettersAt(kGlyphWidth, 0), 1u);
    EXPECT_EQ(LettersAt(kGlyphWidth, kRowHeight), 2u);
    EXPECT_EQ(LettersAt(secondColumn + kGlyphWidth, 0), 3u);
    EXPECT_EQ(LettersAt(secondColumn + kGlyphWidth, kRowHeight), 1u);
    EXPECT_TRUE(CursorAt(0, 0));

    EXPECT_EQ(Input({ SIM_BUTTON_RIGHT }), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(ChoiceMenu_GetLastMove(menu), CHOICE_MENU_MOVED_RIGHT);
    EXPECT_FALSE(CursorAt(0, 0));
    EXPECT_TRUE(CursorAt(secondColumn, 0));
    Input({ SIM_BUTTON_DOWN });
    EXPECT_EQ(ChoiceMenu_GetLastMove(menu), CHOICE_MENU_MOVED_DOWN);
    EXPECT_TRUE(CursorAt(secondColumn, kRowHeight));
    EXPECT_FALSE(CursorAt(secondColumn, 0));
    // Right went from item 0 to item 2 and down to item 3, whose value is 10 + 3.
    EXPECT_EQ(Input({ SIM_BUTTON_A }), 13);
    // A choice clears the last move, so the step down before it is no longer reported.
    EXPECT_EQ(ChoiceMenu_GetLastMove(menu), CHOICE_MENU_MOVED_NONE);
}

TEST_F(ChoiceMenuTest, ExtraRowSpacingAndAHiddenCursor)
{
    MakeItems({ 1, 1 });
    ChoiceMenuTemplate t = Grid(1, 2);
    // The second row starts at 16 + 4 = 20 pixels.
    t.extraRowSpacing = 4;
    t.cursorMode = CHOICE_MENU_CURSOR_HIDDEN;
    // The menu starts on the second item so that a cursor, if one were drawn, would be on the row
    // checked below.
    Open(t, 1);
    EXPECT_EQ(LettersAt(kGlyphWidth, kRowHeight + 4), 1u);
    EXPECT_FALSE(CursorAt(0, kRowHeight + 4));
    EXPECT_EQ(Input({ SIM_BUTTON_UP }), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(ChoiceMenu_GetCursorPos(menu), 0);
}

// The mask given at creation alone decides which buttons cancel: X is not in it and does nothing.
// The menu stays usable after each result, so one menu serves several presses.
TEST_F(ChoiceMenuTest, CancelKeysFollowTheMask)
{
    MakeItems({ 1, 1 });
    Open(Grid(1, 2), 0, INPUT_KEY_B | INPUT_KEY_Y);
    EXPECT_EQ(Input({ SIM_BUTTON_Y }), MENU_CANCELLED);
    EXPECT_EQ(Input({ SIM_BUTTON_B }), MENU_CANCELLED);
    EXPECT_EQ(Input({ SIM_BUTTON_X }), MENU_NOTHING_CHOSEN);
    // Choosing is checked before cancelling, so A and B together give the first item's value.
    EXPECT_EQ(Input({ SIM_BUTTON_A, SIM_BUTTON_B }), 10);
    ChoiceMenu_Free(menu, nullptr);

    // An empty mask leaves no way to cancel, not even with B, while A still chooses.
    Open(Grid(1, 2), 1, 0);
    EXPECT_EQ(Input({ SIM_BUTTON_B }), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(Input({ SIM_BUTTON_A }), 11);
}

TEST_F(ChoiceMenuTest, HeldArrowsMoveOnlyOnTheirFirstFrame)
{
    MakeItems({ 1, 1, 1, 1 });
    Open(Grid(1, 4));
    // The button is held once and not released between updates, so only the first update sees a
    // new press. Without wrap there are still two items below the expected one, and a repeating
    // arrow would show up as position 2 or 3.
    test::HoldButtons({ SIM_BUTTON_DOWN });
    for (int frame = 0; frame < 30; frame++) {
        Input_Update();
        ChoiceMenu_ProcessInput(menu);
    }
    EXPECT_EQ(ChoiceMenu_GetCursorPos(menu), 1);
}

// Commands take the same paths as buttons: down goes from 0 to 1 and right from 1 to 3. They leave
// the last move at none, though, so a caller cannot learn from it what a command did.
TEST_F(ChoiceMenuTest, CommandsChooseCancelAndMove)
{
    MakeItems({ 1, 1, 1, 1 });
    Open(Grid(2, 2));
    EXPECT_EQ(ChoiceMenu_ProcessCommand(menu, CHOICE_MENU_COMMAND_DOWN), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(ChoiceMenu_ProcessCommand(menu, CHOICE_MENU_COMMAND_RIGHT), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(ChoiceMenu_GetCursorPos(menu), 3);
    EXPECT_EQ(ChoiceMenu_GetLastMove(menu), CHOICE_MENU_MOVED_NONE);
    EXPECT_EQ(ChoiceMenu_ProcessCommand(menu, CHOICE_MENU_COMMAND_LEFT), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(ChoiceMenu_ProcessCommand(menu, CHOICE_MENU_COMMAND_UP), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(ChoiceMenu_GetCursorPos(menu), 0);
    EXPECT_EQ(ChoiceMenu_ProcessCommand(menu, 6), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(ChoiceMenu_ProcessCommand(menu, CHOICE_MENU_COMMAND_CANCEL), MENU_CANCELLED);
    // The value 10 belongs to item 0, which also shows that neither command 6 nor the cancel moved
    // the cursor.
    EXPECT_EQ(ChoiceMenu_ProcessCommand(menu, CHOICE_MENU_COMMAND_CHOOSE), 10);
}

// The simple form takes no cursor width and no cancel mask: the text starts at 11 pixels, the
// widest glyph, and B cancels.
TEST_F(ChoiceMenuTest, SimpleMenusLeaveTheWidestGlyphForTheCursorAndFreeReportsThePosition)
{
    MakeItems({ 2, 2 });
    // Counted after the list is made, so the comparison at the end covers the menu's blocks alone.
    u32 blocks = Heap_GetBlockCount(kHeap);
    ChoiceMenuTemplate t = Grid(1, 2);
    menu = ChoiceMenu_NewSimple(&t, 1, kHeap);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(LettersAt(kGlyphWidth, kRowHeight), 2u);
    EXPECT_TRUE(CursorAt(0, kRowHeight));
    EXPECT_EQ(Input({ SIM_BUTTON_B }), MENU_CANCELLED);
    u8 position = 0;
    ChoiceMenu_Free(menu, &position);
    menu = nullptr;
    EXPECT_EQ(position, 1);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

TEST_F(ChoiceMenuTest, AStartOutsideTheGridIsTheFirstItem)
{
    // The counter must exist before Open, where position 9 of a two-item grid raises the assert.
    // The menu is still made and starts on item 0.
    test::AssertCounter asserts;
    MakeItems({ 1, 1 });
    Open(Grid(1, 2), 9);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(ChoiceMenu_GetCursorPos(menu), 0);
    EXPECT_EQ(Input({ SIM_BUTTON_A }), 10);
}

// Reading as cancelled gives a caller that waits for a result an end to its wait, even when no
// menu was made.
TEST_F(ChoiceMenuTest, ANullMenuReadsAsCancelled)
{
    EXPECT_EQ(ChoiceMenu_ProcessInput(nullptr), MENU_CANCELLED);
    EXPECT_EQ(ChoiceMenu_ProcessCommand(nullptr, CHOICE_MENU_COMMAND_CHOOSE), MENU_CANCELLED);
    EXPECT_EQ(ChoiceMenu_ProcessYesNo(nullptr, kHeap), MENU_CANCELLED);
    EXPECT_EQ(ChoiceMenu_MoveCursor(nullptr, CHOICE_MENU_DOWN, 0), 0);
}

TEST_F(ChoiceMenuTest, MovesChoicesAndCancelsAskForTheMenuEffect)
{
    // The archive needs one entry more than the effect's number, so that the number is a valid
    // index into it.
    test::SoundArchiveDesc archive = test::SparseSoundArchive(CHOICE_MENU_SOUND_EFFECT + 1);
    archive.sequences[CHOICE_MENU_SOUND_EFFECT] = test::TimedSequence(8, 3);
    test::SoundLayer sound(archive);
    MakeItems({ 1, 1, 1 });
    Open(Grid(1, 3));
    const std::vector<u32> effect { CHOICE_MENU_SOUND_EFFECT };
    // Each press must ask for exactly one effect in its own frame: down moves from item 0 to 1, A
    // chooses and B cancels.
    for (SimButton button : { SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_B }) {
        SCOPED_TRACE(button);
        Input({ button });
        EXPECT_EQ(sound.Prepared(sound.Frame()), effect);
    }
    // A move that goes nowhere plays nothing.
    Input({ SIM_BUTTON_LEFT });
    EXPECT_TRUE(sound.Prepared(sound.Frame()).empty());
}

struct YesNoTest : test::MenuScreen {
    static constexpr u16 kFrameBase = 400;
    // The window's corner is at tile column 20, row 3, with tiles from 300 on. Its 6 x 4 tiles end
    // at 323, below the frame's tiles at 400, so a map entry tells the two apart.
    const WindowTemplate windowTemplate { 0, 20, 3, 6, 4, 1, 300 };

    void SetUp() override
    {
        MenuScreen::SetUp();
        // The list of texts ends at the No message, so that must be the higher of the two numbers.
        // The unused messages before it are empty.
        std::vector<test::Codes> texts(YES_NO_MESSAGE_NO + 1, test::GameText(""));
        texts[YES_NO_MESSAGE_YES] = test::GameText("YES");
        texts[YES_NO_MESSAGE_NO] = test::GameText("NO");
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { YES_NO_MESSAGE_BANK, test::BuildMessageBank(texts, 0x1234) } });
    }

    // The low ten bits of a map entry are the tile number; the mask drops the flip and palette
    // bits so that entries compare with plain tile numbers.
    u16 MapTile(u32 x, u32 y) const
    {
        return static_cast<u16 *>(Bg_GetTilemapBuffer(config, 0))[Bg_GetTilemapIndex(x, y, BG_SCREEN_SIZE_32x32)]
            & 0x3FF;
    }

    // The caller must not free the menu once ProcessYesNo has given an answer.
    ChoiceMenu *Open(u8 position)
    {
        return ChoiceMenu_NewYesNoWithPos(config, &windowTemplate, kFrameBase, 2, position, kHeap);
    }

    intptr_t Input(ChoiceMenu *menu, const std::vector<SimButton> &buttons)
    {
        return Press(buttons, [&] { return ChoiceMenu_ProcessYesNo(menu, kHeap); });
    }
};

// Only A on the first choice gives 0. The second choice gives MENU_CANCELLED, not 1, so a caller
// cannot tell No from B.
TEST_F(YesNoTest, ChoicesGiveZeroOrCancelledAndFreeEverything)
{
    struct Case {
        u8 position;
        std::vector<SimButton> keys;
        intptr_t result;
    };
    const Case cases[] = {
        { 0, { SIM_BUTTON_A }, 0 },
        { 1, { SIM_BUTTON_A }, MENU_CANCELLED },
        { 0, { SIM_BUTTON_B }, MENU_CANCELLED },
        { 1, { SIM_BUTTON_B }, MENU_CANCELLED },
    };
    const u32 blocks = Heap_GetBlockCount(kHeap);
    for (const Case &c : cases) {
        ChoiceMenu *menu = Open(c.position);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(MapTile(19, 2), kFrameBase);
        EXPECT_EQ(MapTile(20, 3), 300);
        // Without a button the question stays open; the call must not free anything yet.
        EXPECT_EQ(Input(menu, {}), MENU_NOTHING_CHOSEN);
        EXPECT_EQ(Input(menu, c.keys), c.result) << int(c.position);
        // From here on menu points at freed memory, so only the map and the heap are looked at.
        // Both the frame's corner, one tile up and left of the window, and the window's first tile
        // must be back to 0.
        EXPECT_EQ(MapTile(19, 2), 0);
        EXPECT_EQ(MapTile(20, 3), 0);
        EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
    }
}

TEST_F(YesNoTest, TheQuestionShowsBothTextsAndMovesWithDown)
{
    ChoiceMenu *menu = ChoiceMenu_NewYesNo(config, &windowTemplate, kFrameBase, 2, kHeap);
    ASSERT_NE(menu, nullptr);
    // The question makes its own window, so the fixture's pixel helpers, which read the fixture's
    // window, are no use here.
    const Window *own = menu->menuTemplate.window;
    auto letters = [&](u32 x, u32 y) {
        u32 n = 0;
        // Letters are 7 pixels apart, and each has colour 1 at 3 pixels in and 8 down. For YES at
        // x 8 the hits are at 11, 18 and 25, and the miss at 32 ends the count at 3.
        while (test::CharPixel4(static_cast<const u8 *>(own->pixels), own->width, x + n * 7 + 3, y + 8) == 1) {
            n++;
        }
        return n;
    };
    EXPECT_EQ(letters(8, 0), 3u);
    EXPECT_EQ(letters(8, kRowHeight), 2u);
    EXPECT_EQ(ChoiceMenu_ProcessYesNoCommand(menu, CHOICE_MENU_COMMAND_DOWN, kHeap), MENU_NOTHING_CHOSEN);
    EXPECT_EQ(ChoiceMenu_GetCursorPos(menu), 1);
    // This answer frees the question, so neither menu nor own may be used after it.
    EXPECT_EQ(ChoiceMenu_ProcessYesNoCommand(menu, CHOICE_MENU_COMMAND_CHOOSE, kHeap), MENU_CANCELLED);
}

TEST_F(YesNoTest, WithoutItsTextsTheSecondChoiceStillSaysNo)
{
    // The archive written by SetUp is replaced by an empty file before the question opens. The
    // question must still be made, answer from its cursor position and give its blocks back.
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_MESSAGES), {});
    const u32 blocks = Heap_GetBlockCount(kHeap);
    ChoiceMenu *menu = Open(1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Input(menu, { SIM_BUTTON_A }), MENU_CANCELLED);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

} // namespace
