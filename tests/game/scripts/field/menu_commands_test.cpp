// Menus on a running field: a script makes a choice or list menu, fills it
// and waits; keys choose, cancel or are ignored, and the result variable
// and the window show what happened.
#include "game/field_events/screens/field_menu.h"
#include "game/graphics/bg/window.h"
#include "game/link/union/union_room.h"
#include "game/scripts/engine/script_commands.h"
#include "support/assert_counter.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

// Scripts here write the menu's result to kResult and set kDone to 1 in the op after a show or a
// wait. kDone at 0 therefore means that the script is still held there, and 1 that it went on.
constexpr u16 kResult = 0x4000;
constexpr u16 kDone = 0x4001;
constexpr u16 kScroll = 0x4002;
constexpr u16 kCursor = 0x4003;
constexpr u16 kControl = 0x4005;

// An item's text operand indexes this bank, so the order matters and twelve entries cover indexes
// 0 to 11. The lists of 12 items use each entry once.
std::vector<std::string> ItemTexts()
{
    return { "AB", "CDE", "F", "GHIJ", "K", "LM", "NOP", "Q", "RS", "T", "UVW", "XY" };
}

class MenuCommandsTest : public test::SceneField {
protected:
    // Looks the pointer up afresh on each call, because a script can replace its menu and the menu
    // goes when the run ends. The field belongs to the current run, so the check for a run must
    // come first.
    FieldMenu *Menu()
    {
        if (ScriptManager_GetCurrent(fieldSystem_) == nullptr) {
            return nullptr;
        }
        return *static_cast<FieldMenu **>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_LIST_MENU));
    }
    // Starts script 100 and runs frames until its menu is shown and takes
    // keys (3 frames without input have passed).
    bool StartUntilShown(int limit = 20)
    {
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (FieldMenu_IsShown(Menu())) {
                // The menu ignores keys in its first three frames, so a Press made sooner would be
                // lost. Four frames take it past that span.
                for (int k = 0; k < 4; ++k) {
                    Frame();
                }
                return true;
            }
        }
        // The menu did not show within the limit. Callers assert on this result before they read
        // the menu's window.
        return false;
    }
    void Presses(const std::vector<SimButton> &keys)
    {
        for (SimButton key : keys) {
            Press(key);
        }
    }
};

// One row of the table: the script's operands, the keys to press and what must follow. The
// expected tiles are signed so that -1 can switch a check off, as 0 is a real tile.
struct ChoiceCase {
    const char *name;
    // x and y name the window's top left tile unless an alignment flag is set. With rightAligned,
    // x is where left + width must end. With bottomAligned, y is where top + height must end.
    u8 x;
    u8 y;
    u8 canCancel;
    u8 rightAligned;
    u8 bottomAligned;
    u8 columns; // 0: command 67
    u8 items;
    std::vector<SimButton> keys;
    u16 result;     // after the keys
    bool stillOpen; // the menu still waits
    s32 left;       // -1: not checked
    s32 rightEdge;  // left + width, -1: not checked
    s32 top;
    s32 bottomEdge;
    s32 height;
};

std::vector<u8> ChoiceScript(const ChoiceCase &c)
{
    ScriptBuilder b;
    HomeScripts(b);
    // The menu must be made before any other menu op. Items, alignment and show all act on the
    // run's current menu and do nothing without one.
    b.Op(ScriptOp::NewChoiceMenuScriptBank).U8(c.x).U8(c.y).U8(0).U8(c.canCancel).Var(kResult);
    for (u8 i = 0; i < c.items; ++i) {
        // Item i shows text i and gives 10 + i. The value differs from the row number, so a result
        // of 11 proves that the second item's value was stored and not its index.
        b.Op(ScriptOp::AddChoiceItem).U8(i).U8(static_cast<u8>(10 + i));
    }
    if (c.rightAligned) {
        b.Op(ScriptOp::SetMenuRightAligned).U8(1);
    }
    if (c.bottomAligned) {
        b.Op(ScriptOp::SetMenuBottomAligned).U8(1);
    }
    if (c.columns != 0) {
        b.Op(ScriptOp::ShowChoiceMenuColumns).U8(c.columns);
    } else {
        b.Op(ScriptOp::ShowChoiceMenu);
    }
    // The show op holds the script until the menu closes, so this assignment runs after a choice
    // or a cancel. A menu that still waits leaves kDone at 0.
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::End);
    return b.Build();
}

class ChoiceMenuCommandsTest : public MenuCommandsTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceMenuCommandsTest, KeysGiveTheResultInTheWindowTheOperandsPlace)
{
    const ChoiceCase &c = GetParam();
    Open(ChoiceScript(c), ItemTexts());
    ASSERT_TRUE(StartUntilShown());
    const Window *window = FieldMenu_GetWindow(Menu());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->layer, 3);
    if (c.left >= 0) {
        EXPECT_EQ(window->left, c.left);
    }
    if (c.rightEdge >= 0) {
        EXPECT_EQ(window->left + window->width, c.rightEdge);
    }
    if (c.top >= 0) {
        EXPECT_EQ(window->top, c.top);
    }
    if (c.bottomEdge >= 0) {
        EXPECT_EQ(window->top + window->height, c.bottomEdge);
    }
    if (c.height >= 0) {
        EXPECT_EQ(window->height, c.height);
    }
    // Showing the menu puts the pending mark in the result variable. Checking it before the keys
    // proves that the later value came from them.
    EXPECT_EQ(Var(kResult), FIELD_MENU_RESULT_PENDING);
    Presses(c.keys);
    // Gives the script a frame to go on past the show to SetVar and End.
    Frame();
    EXPECT_EQ(Var(kResult), c.result);
    if (c.stillOpen) {
        EXPECT_NE(Menu(), nullptr);
        EXPECT_EQ(Var(kDone), 0) << "the script still waits";
        // Nothing in the row's keys closed this menu, so the run is ended by hand, and the frame
        // after it lets the task finish.
        FieldSystem_EndScriptRun(fieldSystem_);
        Frame();
    } else {
        EXPECT_EQ(Var(kDone), 1);
        EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    }
}

// A row is two tiles high, so three items give height 6, and a bottom edge at 20 puts the top at
// 14. Columns fill downwards: five items in two columns put items 0 to 2 in the first and 3 and 4
// in the second. Right from item 0 thus lands on item 3, which gives 13.
const ChoiceCase kChoiceCases[] = {
    { "AChoosesTheFirstItem", 2, 3, 0, 0, 0, 0, 3, { SIM_BUTTON_A }, 10, false, 2, -1, 3, -1, 6 },
    { "DownThenAChoosesTheSecond", 2, 3, 0, 0, 0, 0, 3, { SIM_BUTTON_DOWN, SIM_BUTTON_A }, 11, false, -1, -1, -1,
        -1, -1 },
    { "BWithoutCancelIsIgnored", 2, 3, 0, 0, 0, 0, 3, { SIM_BUTTON_B }, FIELD_MENU_RESULT_PENDING, true, -1, -1, -1,
        -1, -1 },
    { "BWithoutCancelThenAChooses", 2, 3, 0, 0, 0, 0, 3, { SIM_BUTTON_B, SIM_BUTTON_A }, 10, false, -1, -1, -1, -1,
        -1 },
    { "BOnACancellableMenuGivesFFFE", 2, 3, 1, 0, 0, 0, 3, { SIM_BUTTON_B }, FIELD_MENU_RESULT_CANCELLED, false, -1,
        -1, -1, -1, -1 },
    { "RightAlignedAt31EndsOnTile31", 31, 1, 1, 1, 0, 0, 3, { SIM_BUTTON_B }, FIELD_MENU_RESULT_CANCELLED, false, -1,
        31, 1, -1, -1 },
    { "BottomAlignedAt20EndsOnTile20", 4, 20, 1, 0, 1, 0, 3, { SIM_BUTTON_B }, FIELD_MENU_RESULT_CANCELLED, false, 4,
        -1, -1, 20, 6 },
    { "FiveItemsInTwoColumnsHaveThreeRows", 2, 2, 0, 0, 0, 2, 5, { SIM_BUTTON_RIGHT, SIM_BUTTON_A }, 13, false, 2,
        -1, 2, -1, 6 },
    // Row 2 of column 2 is empty: moving there is refused.
    { "TheEmptyCellOfTheLastColumnIsNeverChosen", 2, 2, 0, 0, 0, 2, 5,
        { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_RIGHT, SIM_BUTTON_A }, 12, false, -1, -1, -1, -1, 6 },
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, ChoiceMenuCommandsTest, testing::ValuesIn(kChoiceCases),
    [](const testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.name); });

TEST_F(MenuCommandsTest, KeysInTheFirstThreeFramesAreIgnored)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::NewChoiceMenuScriptBank).U8(1).U8(1).U8(0).U8(1).Var(kResult);
    b.Op(ScriptOp::AddChoiceItem).U8(0).U8(7).Op(ScriptOp::ShowChoiceMenu).Op(ScriptOp::End);
    Open(b.Build(), ItemTexts());
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    Frame();
    Frame();
    ASSERT_TRUE(FieldMenu_IsShown(Menu()));
    // A arrives in the first frame after the menu is seen as shown, inside the span that ignores
    // keys. The result must still be pending a frame later.
    Frame({ SIM_BUTTON_A });
    Frame();
    EXPECT_EQ(Var(kResult), FIELD_MENU_RESULT_PENDING);
    // The third frame ends the span, so the same key now chooses the item and gives its value, 7.
    Frame();
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Var(kResult), 7);
}

// List items: value 250 is greyed and gives 0xFFFD; 774 starts at the
// stored position and writes the position back on every move.
std::vector<u8> ListScript(u16 showOp, u8 canCancel, u8 items, u8 greyed)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::NewListMenuScriptBank).U8(3).U8(1).U8(0).U8(canCancel).Var(kResult);
    for (u8 i = 0; i < items; ++i) {
        // The value operand's high byte is dropped.
        b.Op(ScriptOp::AddListItem).Value(i).Value(255).Value(static_cast<u16>(i == greyed ? 0x1200 + 250 : 0x100 + 20 + i));
    }
    b.Opcode(showOp);
    // The operands must match the command just written. With too few or too many, the script would
    // read the bytes that follow at the wrong place.
    if (showOp == static_cast<u16>(ScriptOp::ShowListMenuWithWidth)) {
        b.Value(9);
    } else if (showOp == static_cast<u16>(ScriptOp::ShowListMenuAt)) {
        b.Var(kScroll).Var(kCursor);
    }
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::End);
    return b.Build();
}

TEST_F(MenuCommandsTest, AGreyedListItemGivesFFFDAndTheListShowsEightRows)
{
    Open(ListScript(static_cast<u16>(ScriptOp::ShowListMenu), 0, 12, 1), ItemTexts());
    ASSERT_TRUE(StartUntilShown());
    const Window *window = FieldMenu_GetWindow(Menu());
    ASSERT_NE(window, nullptr);
    // Twelve items would need 24 tiles, so the height shows that the list is capped and scrolls.
    EXPECT_EQ(window->height, 16) << "8 visible rows of 2 tiles";
    Press(SIM_BUTTON_B);
    EXPECT_EQ(Var(kResult), FIELD_MENU_RESULT_PENDING) << "B without cancel is ignored";
    // One move down reaches index 1, the greyed item. Choosing it still closes the list and lets
    // the script go on, but the result is the greyed mark and not 250.
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    Frame();
    EXPECT_EQ(Var(kResult), FIELD_MENU_RESULT_GREYED);
    EXPECT_EQ(Var(kDone), 1);
}

TEST_F(MenuCommandsTest, AListItemGivesTheLowByteOfItsValueAndBCancels)
{
    Open(ListScript(static_cast<u16>(ScriptOp::ShowListMenuWithWidth), 1, 3, 255), ItemTexts());
    ASSERT_TRUE(StartUntilShown());
    const Window *window = FieldMenu_GetWindow(Menu());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width, 9);
    EXPECT_EQ(window->height, 6);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_DOWN);
    // Two moves down stand on index 2, whose value 0x116 is cut to its low byte, 22.
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Var(kResult), 22);
}

TEST_F(MenuCommandsTest, BCancelsACancellableList)
{
    Open(ListScript(static_cast<u16>(ScriptOp::ShowListMenu), 1, 3, 255), ItemTexts());
    ASSERT_TRUE(StartUntilShown());
    Press(SIM_BUTTON_B);
    EXPECT_EQ(Var(kResult), FIELD_MENU_RESULT_CANCELLED);
}

TEST_F(MenuCommandsTest, AListAtAStoredPositionStartsThereAndWritesMovesBack)
{
    Open(ListScript(static_cast<u16>(ScriptOp::ShowListMenuAt), 0, 12, 255), ItemTexts());
    *VarsFlags_GetVarAddress(vars_, kScroll) = 2;
    *VarsFlags_GetVarAddress(vars_, kCursor) = 3;
    // The stored position is set before the script starts because the show command reads it.
    // Scroll 2 plus cursor 3 starts the list on entry 5.
    ASSERT_TRUE(StartUntilShown());
    Press(SIM_BUTTON_DOWN);
    const u16 scroll = Var(kScroll);
    const u16 cursor = Var(kCursor);
    // A move may change the scroll or the cursor, so the test checks their sum, which is the
    // entry's index: 5 + 1 = 6.
    EXPECT_EQ(scroll + cursor, 6) << "one below entry 5";
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Var(kResult), 20 + 6);
}

TEST_F(MenuCommandsTest, ATwentyNinthItemIsNotStored)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::NewChoiceMenu).U8(1).U8(1).U8(0).U8(1).Var(kResult);
    for (int i = 0; i < 29; ++i) {
        b.Op(ScriptOp::AddChoiceItemFromValues).Value(0).Value(static_cast<u16>(i));
    }
    // The menu is never shown. WaitButton keeps the run alive instead, so that the item count can
    // be read before End frees the menu.
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    Open(b.Build(), ItemTexts());
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    // Counts the asserts raised from here on. Of the 29 adds, 28 are stored and the last raises
    // the single one expected.
    test::AssertCounter asserts;
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    for (int i = 0; i < 5 && Var(kDone) == 0; ++i) {
        Frame();
    }
    ASSERT_EQ(Var(kDone), 1);
    EXPECT_EQ(FieldMenu_GetItemCount(Menu()), FIELD_MENU_MAX_ITEMS);
    EXPECT_EQ(asserts.count(), 1) << "the refused item is reported";
    Press(SIM_BUTTON_A);
    RunUntilFree(10);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks) << "the run's end freed the menu it never showed";
}

TEST_F(MenuCommandsTest, AddingOrShowingWithoutAMenuDoesNothingAndDoesNotWait)
{
    ScriptBuilder b;
    HomeScripts(b);
    // Every op here needs a menu and none was made. A show that waited anyway would hold the
    // script for good, as there is no menu to close, and kDone would stay 0.
    b.Op(ScriptOp::AddChoiceItem).U8(0).U8(1).Op(ScriptOp::AddListItem).Value(0).Value(0).Value(0);
    b.Op(ScriptOp::SetMenuRightAligned).U8(1);
    b.Op(ScriptOp::ShowChoiceMenu).Op(ScriptOp::ShowChoiceMenuLinkAware).Op(ScriptOp::ShowChoiceMenuColumns).U8(2);
    b.Op(ScriptOp::ShowListMenu).Op(ScriptOp::ShowListMenuWithWidth).Value(4);
    b.Op(ScriptOp::ShowListMenuAt).Var(kScroll).Var(kCursor);
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::End);
    Open(b.Build(), ItemTexts());
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    Frame(); // 826 yields
    Frame();
    EXPECT_EQ(Var(kDone), 1) << "every show went on at once";
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
}

TEST_F(MenuCommandsTest, TheUnionRoomClosingItsMenusGives8)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::NewChoiceMenu).U8(1).U8(1).U8(0).U8(0).Var(kResult);
    // These menus take their texts from another bank than the script's own, so 41 and 42 may lie
    // beyond the twelve entries of ItemTexts.
    b.Op(ScriptOp::AddChoiceItem).U8(41).U8(0).Op(ScriptOp::AddChoiceItem).U8(42).U8(1);
    b.Op(ScriptOp::ShowChoiceMenuLinkAware).Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::End);
    Open(b.Build(), ItemTexts());
    UnionRoom room {};
    // Set before the script starts, so the link-aware menu has a room to watch. The menu cannot be
    // cancelled and no key is pressed, which leaves the room's request as the one thing that
    // closes it.
    fieldSystem_->unionRoomState = &room;
    ASSERT_TRUE(StartUntilShown());
    EXPECT_EQ(Var(kResult), FIELD_MENU_RESULT_PENDING);
    UnionRoom_RequestMenusClose(&room);
    Frame();
    Frame();
    EXPECT_EQ(Var(kResult), 8);
    EXPECT_EQ(Var(kDone), 1);
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    // The room lives on this function's stack, so the field must let go of it before the test
    // returns.
    fieldSystem_->unionRoomState = nullptr;
}

TEST_F(MenuCommandsTest, TheInfoWindowStaysUntilItsControlReadsFFFF)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::ShowInfoWindow).U8(2).U8(2).Var(kControl).Value(0).Op(ScriptOp::End);
    Open(b.Build(), ItemTexts());
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    // The info window does not hold the script: the run reaches End while the window stays open.
    RunUntilFree(5);
    EXPECT_EQ(Var(kControl), FIELD_MENU_RESULT_PENDING);
    // Measured after the run is over, so the blocks above the first count belong to the window
    // that outlived it.
    const u32 open = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    EXPECT_GT(open, blocks);
    // None of these may close the window, not even 0xFFFE, which is the cancelled result of a
    // menu.
    const u16 values[] = { 0, 0xFFFE, 0x1234 };
    for (u16 value : values) {
        *VarsFlags_GetVarAddress(vars_, kControl) = value;
        Frame();
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), open) << value;
    }
    *VarsFlags_GetVarAddress(vars_, kControl) = FIELD_MENU_INFO_CLOSE;
    Frame();
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks) << "closed, its strings freed";
}

// After a move the item's description is printed at once into the open
// box; an item without one (255) prints nothing.
TEST_F(MenuCommandsTest, AMoveOntoAnItemWithADescriptionPrintsItIntoTheBox)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::OpenMessageBox);
    b.Op(ScriptOp::NewListMenuScriptBank).U8(3).U8(1).U8(0).U8(1).Var(kResult);
    b.Op(ScriptOp::AddListItem).Value(0).Value(255).Value(1).Op(ScriptOp::AddListItem).Value(1).Value(255).Value(2);
    // Only the third item has a description, text 3. The two before it pass 255, so the first move
    // must leave the box empty.
    b.Op(ScriptOp::AddListItem).Value(2).Value(3).Value(3);
    b.Op(ScriptOp::ShowListMenu).Op(ScriptOp::End);
    Open(b.Build(), ItemTexts());
    ASSERT_TRUE(StartUntilShown());
    const Window *box = static_cast<const Window *>(ScriptManager_GetField(fieldSystem_, SCRIPT_FIELD_MESSAGE_WINDOW));
    ASSERT_TRUE(Window_IsInUse(box));
    // Counts the bytes of the box that differ from 0xFF, its cleared value. It reads the pixels on
    // each call, so it sees what was printed since the last one.
    auto inked = [box] {
        const u8 *pixels = static_cast<const u8 *>(box->pixels);
        u32 count = 0;
        for (u32 i = 0; i < box->pixelsSize; ++i) {
            count += pixels[i] != 0xFF ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(inked(), 0u) << "the box is clear";
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(inked(), 0u) << "no description";
    Press(SIM_BUTTON_DOWN);
    EXPECT_GT(inked(), 0u) << "entry 3 printed";
    Press(SIM_BUTTON_B);
    EXPECT_EQ(Var(kResult), FIELD_MENU_RESULT_CANCELLED);
}

// A menu made again gives up the one before it, texts and all; a stored
// list position that no longer fits starts at the top.
TEST_F(MenuCommandsTest, AMenuMadeAgainReplacesTheOneBefore)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::NewChoiceMenuScriptBank).U8(1).U8(1).U8(0).U8(1).Var(kResult);
    b.Op(ScriptOp::AddChoiceItem).U8(0).U8(5).Op(ScriptOp::AddChoiceItem).U8(1).U8(6);
    // WaitButton parks the script between the two menus, so the first one can be counted before
    // the second takes its place.
    b.Op(ScriptOp::SetVar).Var(kDone).U16(1).Op(ScriptOp::WaitButton);
    b.Op(ScriptOp::NewListMenuScriptBank).U8(1).U8(1).U8(0).U8(1).Var(kResult);
    b.Op(ScriptOp::AddListItem).Value(2).Value(255).Value(9).Op(ScriptOp::AddListItem).Value(3).Value(255).Value(8);
    b.Op(ScriptOp::ShowListMenuAt).Var(kScroll).Var(kCursor).Op(ScriptOp::End);
    Open(b.Build(), ItemTexts());
    *VarsFlags_GetVarAddress(vars_, kScroll) = 7;
    *VarsFlags_GetVarAddress(vars_, kCursor) = 1;
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    for (int i = 0; i < 5 && Var(kDone) == 0; ++i) {
        Frame();
    }
    ASSERT_EQ(FieldMenu_GetItemCount(Menu()), 2u);
    const u32 first = Heap_GetBlockCount(HEAP_ID_FIELD_MAP) - blocks;
    Press(SIM_BUTTON_A);
    // The first menu was never shown, so a shown menu here must be the list.
    for (int i = 0; i < 10 && !FieldMenu_IsShown(Menu()); ++i) {
        Frame();
    }
    ASSERT_EQ(FieldMenu_GetItemCount(Menu()), 2u) << "the list's own two items";
    // Waits out the frames in which the new list ignores keys, as StartUntilShown does for a first
    // menu.
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    Press(SIM_BUTTON_A);
    // Scroll 7 and cursor 1 point at entry 8 of a list of two. The list falls back to its first
    // item, whose value is 9.
    EXPECT_EQ(Var(kResult), 9) << "position 7 + 1 does not fit two items: the top";
    RunUntilFree(5);
    EXPECT_GT(first, 0u);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks) << "both menus freed";
}

// A run ended with its menu open and an info window reading one of its own
// variables takes both with it.
TEST_F(MenuCommandsTest, ARunEndedWithItsMenuOpenFreesIt)
{
    ScriptBuilder b;
    HomeScripts(b);
    // 0x8004 and 0x8000 belong to the run itself and go with it, so a window or menu left behind
    // would go on using variables that are gone.
    b.Op(ScriptOp::ShowInfoWindow).U8(2).U8(12).Var(0x8004).Value(0);
    b.Op(ScriptOp::NewChoiceMenuScriptBank).U8(1).U8(1).U8(0).U8(0).Var(0x8000);
    b.Op(ScriptOp::AddChoiceItem).U8(0).U8(0).Op(ScriptOp::ShowChoiceMenu).Op(ScriptOp::End);
    Open(b.Build(), ItemTexts());
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    ASSERT_TRUE(StartUntilShown());
    FieldSystem_EndScriptRun(fieldSystem_);
    Frame();
    EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_));
    // Runs ten more frames with A down in every other one, so that anything left of the menu or
    // the window would have input to act on before the blocks are counted.
    for (int i = 0; i < 5; ++i) {
        Frame({ SIM_BUTTON_A });
        Frame();
    }
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
}

} // namespace
