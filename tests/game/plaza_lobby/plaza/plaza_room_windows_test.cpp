// The plaza room's windows over a running room: the message window's
// printers and wait icon, menus with their scroll arrows, the yes/no menu,
// the message set's word setters and the end messages of the lost path.
#include "game/plaza_lobby/plaza/plaza_room_windows.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "reg/reg_input.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/loaded_fonts.h"
#include "support/plaza_room_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives the room a valid own slot, which keeps it off the lost path that a slot of -1 leads to.
s32 SlotFour()
{
    return 4;
}

// Copies the characters out, so the result survives the next use of the game's string. A null
// string gives an empty text, so a check against u"" cannot tell the two apart.
std::u16string Text(const String *s)
{
    std::u16string out;
    if (s != nullptr) {
        const u16 *c = String_GetChars(s);
        for (u32 i = 0; i < String_GetLength(s); i++) {
            out.push_back(c[i]);
        }
    }
    return out;
}

std::u16string Chars(const std::string &text)
{
    const test::Codes codes = test::GameChars(text);
    return std::u16string(codes.begin(), codes.end());
}

// Builds a message with placeholders at chosen slots: { "A", 1 }, { "B", 5 } becomes A, slot 1, B,
// slot 5, end code. A negative slot adds the text alone. The end code is appended once, after the
// last part, because GameChars gives bare characters.
test::Codes WithSlots(const std::vector<std::pair<std::string, int>> &parts)
{
    test::Codes codes;
    for (const auto &[text, slot] : parts) {
        const test::Codes chars = test::GameChars(text);
        codes.insert(codes.end(), chars.begin(), chars.end());
        if (slot >= 0) {
            const test::Codes placeholder = test::Placeholder(static_cast<u16>(slot));
            codes.insert(codes.end(), placeholder.begin(), placeholder.end());
        }
    }
    const test::Codes end = test::GameText("");
    codes.insert(codes.end(), end.begin(), end.end());
    return codes;
}

struct Link {
    u32 error = 0;
    u32 lobbyError = 0;
    s32 code = 0;
    s32 type = 0;
    s32 clientError = 0;
};
// Global because the callbacks below are captureless lambdas turned into plain function pointers.
// They read it at the moment of the call, so a test can change the link's state while the room
// runs.
Link gLink;
const PlazaEndMessageLink kLink = {
    [] { return gLink.error; },
    [](s32 *code, s32 *type) -> u32 {
        *code = gLink.code;
        *type = gLink.type;
        return 1;
    },
    [] { return gLink.lobbyError; },
    [] { return gLink.clientError; },
};

// Runs the room process once so that its windows exist, then drives those windows directly through
// Frame and the PlazaRoom calls. The room's own steps stand still meanwhile, so a menu or message
// changes only when a test asks for it.
class PlazaRoomWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::PlazaRoomDataOptions data;
        // Bank 672 entry 0: slot 1 then slot 5; entry 1 the name in slot 2.
        data.raw[672][0] = WithSlots({ { "A", 1 }, { "B", 5 } });
        data.raw[672][1] = WithSlots({ { "Hi ", 2 } });
        test::WritePlazaRoomData(data);
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        fonts = std::make_unique<test::LoadedFonts>();
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
        // The lobby is created in this heap, so the heap has to exist first; TearDown takes them
        // away in the opposite order.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby, nullptr);
        // Both overrides are global and have to be in place before the first Process_Run, where
        // the room starts up. TearDown sets them back to null, or they would reach into later
        // tests.
        PlazaRoom_SetOwnSlotSourceForTests(SlotFour);
        PlazaRoomWindows_SetLinkForTests(&kLink);
        gLink = {};
        KeypadImage = SIM_KEYPAD_RELEASED;
        Input_Init();
        args = PlazaRoomArgs {};
        args.save = save;
        args.lobby = lobby;
        process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
        // Init only: the frames below run the windows, not the room's steps
        // (whose stand-in routines would leave by the door at once).
        Process_Run(process);
        room = static_cast<PlazaRoomWork *>(Process_GetData(process));
        ASSERT_NE(room, nullptr);
        ASSERT_NE(PlazaRoom_GetWindows(room), nullptr);
        // Clears whatever sounded during the start, so that counts in the tests begin at zero.
        Sound_ResetEffectLog();
    }
    void TearDown() override
    {
        // The room goes first because its args point to the lobby, then the lobby, and then the
        // heap the lobby lives in.
        Process_End(process);
        Process_Free(process);
        PlazaRoom_SetOwnSlotSourceForTests(nullptr);
        PlazaRoomWindows_SetLinkForTests(nullptr);
        LobbySystem_Delete(lobby);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
        fonts.reset();
    }
    // Stands in for the main loop without running the room process: input, the print tasks that
    // move the text printers on, then the vertical blank work. A menu is not processed here; the
    // test has to call PlazaRoom_ProcessMenu itself.
    void Frame(u16 held = 0)
    {
        KeypadImage = static_cast<u16>(SIM_KEYPAD_RELEASED & ~held);
        Input_Update();
        SysTask_RunList(SysTask_GetPrintList());
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    // A press and its release, the menu run in both frames.
    intptr_t PressInMenu(u16 key)
    {
        Frame(key);
        const intptr_t result = PlazaRoom_ProcessMenu(room);
        Frame();
        PlazaRoom_ProcessMenu(room);
        return result;
    }
    PlazaRoomWindowsView View()
    {
        PlazaRoomWindowsView v {};
        PlazaRoom_GetWindowsView(room, &v);
        return v;
    }
    // Makes a list whose entry n has the value 10 + n, so four items carry 10 to 13. The template
    // only points to the room's list: the list must stay until the menu is closed, and the caller
    // has to free it before asking for another.
    ListMenuTemplate MenuOf(u32 items, u16 rows)
    {
        PlazaRoom_NewMenuList(room, items);
        for (u32 n = 0; n < items; n++) {
            PlazaRoom_AddMenuItem(room, PlazaRoom_GetMessage(room, PLAZA_BANK_662, n), static_cast<intptr_t>(10 + n));
        }
        ListMenuTemplate t {};
        t.items = PlazaRoom_GetMenuList(room);
        t.itemCount = static_cast<u16>(items);
        t.rowsShown = rows;
        t.itemX = 8;
        t.letterColor = 1;
        t.backgroundColor = 15;
        t.shadowColor = 2;
        return t;
    }

    test::TempDir dir;
    std::unique_ptr<test::LoadedFonts> fonts;
    SaveData *save = nullptr;
    LobbySystem *lobby = nullptr;
    PlazaRoomArgs args {};
    Process *process = nullptr;
    PlazaRoomWork *room = nullptr;
};

TEST_F(PlazaRoomWindowsTest, APrintStopsTheRunningPrinterAndTheMessageFinishesInItsOwnTime)
{
    const u8 first = PlazaRoom_PrintMessage(room, PlazaRoom_GetMessage(room, PLAZA_BANK_672, 30));
    ASSERT_NE(first, TEXT_PRINTER_NONE);
    EXPECT_EQ(PlazaRoom_IsMessageDone(room), 0u);
    const u8 second = PlazaRoom_PrintMessage(room, PlazaRoom_GetMessage(room, PLAZA_BANK_673, 31));
    ASSERT_NE(second, TEXT_PRINTER_NONE);
    // The new printer may get the number of the one just stopped. Then the number belongs to a
    // running printer again and says nothing about the old one, so the check is made only when the
    // two differ.
    if (second != first) {
        EXPECT_EQ(TextPrinter_IsActive(first), 0) << "the old printer was stopped";
    }
    int frames = 0;
    // The limit turns a printer that never finishes into a failed check instead of an endless
    // loop.
    while (PlazaRoom_IsMessageDone(room) == 0 && frames < 600) {
        Frame();
        frames++;
    }
    EXPECT_GT(frames, 1) << "printed at text speed";
    EXPECT_LT(frames, 600);
    EXPECT_EQ(View().messageShown, 1u);

    PlazaRoom_PrintMessageAtOnce(room, PlazaRoom_GetMessage(room, PLAZA_BANK_672, 2));
    // No Frame lies between the print and this check, so the whole text has to be done within the
    // call itself.
    EXPECT_EQ(PlazaRoom_IsMessageDone(room), 1u);

    test::AssertCounter asserts;
    PlazaRoom_ShowWaitIcon(room);
    // The second call raises the assertion and leaves the first icon in place; a single hide then
    // removes it.
    PlazaRoom_ShowWaitIcon(room);
    EXPECT_EQ(asserts.count(), 1) << "a second wait icon is refused";
    EXPECT_EQ(PlazaRoom_IsWaitIconShown(room), 1u);
    PlazaRoom_HideWaitIcon(room);
    EXPECT_EQ(PlazaRoom_IsWaitIconShown(room), 0u);
    PlazaRoom_ShowWaitIcon(room);
    // Closing the message also takes down a wait icon that is still shown. Neither this nor
    // showing an icon again after a hide asserts, as the final count of 1 confirms.
    PlazaRoom_CloseMessage(room);
    EXPECT_EQ(PlazaRoom_IsWaitIconShown(room), 0u);
    EXPECT_EQ(View().messageShown, 0u);

    PlazaRoom_PrintSign(room, PlazaRoom_GetMessage(room, PLAZA_BANK_662, 4));
    EXPECT_EQ(View().signShown, 1u);
    PlazaRoom_PrintMessageAtOnce(room, PlazaRoom_GetMessage(room, PLAZA_BANK_662, 5));
    EXPECT_EQ(View().signShown, 0u) << "the main window prints over the sign";
    EXPECT_EQ(asserts.count(), 1);
}

// The down arrow depends on items - 7, not on the rows the menu shows. With 10 items in 5 rows the
// list scrolls to 5, but the arrow shows at scroll 0, 1 and 2 and is off from 3 on, with two steps
// still to go.
TEST_F(PlazaRoomWindowsTest, TheScrollArrowsFollowTheOffsetAgainstSevenRowsWhateverTheRowsShown)
{
    struct Case {
        u32 items;
        u16 rows;
        // Items minus rows: 10 in 5 rows ends at scroll 5, 10 in 7 rows at 3, and a list that fits
        // stays at 0.
        u16 lastScroll;
    };
    const Case cases[] = { { 7, 7, 0 }, { 10, 7, 3 }, { 10, 5, 5 }, { 3, 3, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.items * 100 + c.rows);
        const ListMenuTemplate t = MenuOf(c.items, c.rows);
        PlazaRoom_OpenMenu(room, &t, 0, 0);
        ASSERT_EQ(PlazaRoom_IsMenuOpen(room), 1u);
        EXPECT_EQ(View().arrowUp + View().arrowDown, 0u) << "arrows start off";
        PlazaRoom_SetMenuScrollArrows(room, 1);
        std::vector<u16> downShownAt;
        u16 scroll = 0;
        // The view is read before each press, so the last reading follows items + 1 presses.
        // Reaching the last entry takes items - 1, and the two extra presses show that the cursor
        // stops there and does not wrap round to the top.
        for (u32 press = 0; press < c.items + 2; press++) {
            const PlazaRoomWindowsView v = View();
            scroll = v.menuScroll;
            EXPECT_EQ(v.arrowUp, scroll != 0 ? 1u : 0u) << "scroll " << scroll;
            // Signed on purpose: 3 items give 3 - 7 = -4 and no arrow. In unsigned arithmetic the
            // difference would be huge and the arrow would be expected.
            EXPECT_EQ(v.arrowDown, static_cast<s32>(scroll) < static_cast<s32>(c.items) - 7 ? 1u : 0u)
                << "scroll " << scroll;
            if (v.arrowDown != 0) {
                downShownAt.push_back(scroll);
            }
            EXPECT_EQ(PressInMenu(SIM_KEY_DOWN), MENU_NOTHING_CHOSEN);
        }
        EXPECT_EQ(scroll, c.lastScroll);
        if (c.items <= 7) {
            EXPECT_TRUE(downShownAt.empty());
        } else {
            EXPECT_EQ(downShownAt.front(), 0);
            EXPECT_LE(downShownAt.back(), 2);
        }
        // Neither value can come out as 99 here, so the checks below also prove that both were
        // written.
        u16 outScroll = 99;
        u16 outCursor = 99;
        PlazaRoom_CloseMenuWithScroll(room, &outScroll, &outCursor);
        EXPECT_EQ(outScroll, c.lastScroll);
        // Scroll plus cursor is the index of the chosen entry. For 10 items in 5 rows that is 5 +
        // 4 = 9, the last one.
        EXPECT_EQ(outScroll + outCursor, c.items - 1);
        EXPECT_EQ(View().arrowUp + View().arrowDown, 0u) << "closing hides both";
        // The next case makes a new list, and that is refused while an old one still exists.
        PlazaRoom_FreeMenuList(room);
    }
    // Every cursor move sounded; the first drawing did not.
    EXPECT_GT(Sound_CountLoggedEffect(1500), 0u);
}

// Misuse is counted step by step: a second list, too many rows and a second menu each raise one
// assertion. The calls made with nothing open or nothing to free raise none, so the count ends at
// 3.
TEST_F(PlazaRoomWindowsTest, AChoiceSoundsAndGivesItsValueAndMisuseIsRefused)
{
    ListMenuTemplate t = MenuOf(4, 4);
    EXPECT_EQ(PlazaRoom_MenuHasValue(room, 13), 1u);
    EXPECT_EQ(PlazaRoom_MenuHasValue(room, 14), 0u);
    test::AssertCounter asserts;
    // The refused call leaves the first list untouched, which is why the template made above stays
    // usable for the rest of the test.
    PlazaRoom_NewMenuList(room, 2);
    EXPECT_EQ(asserts.count(), 1) << "a second list";
    EXPECT_EQ(PlazaRoom_GetMenuList(room), t.items);

    t.rowsShown = 9;
    PlazaRoom_OpenMenu(room, &t, 0, 0);
    EXPECT_EQ(asserts.count(), 2) << "more than 8 rows";
    EXPECT_EQ(PlazaRoom_IsMenuOpen(room), 0u);
    EXPECT_EQ(PlazaRoom_ProcessMenu(room), MENU_CANCELLED) << "no menu open";
    // Closing without an open menu is allowed and does not count as misuse.
    PlazaRoom_CloseMenu(room);

    t.rowsShown = 4;
    PlazaRoom_OpenMenu(room, &t, 0, 0);
    PlazaRoom_OpenMenu(room, &t, 0, 0);
    EXPECT_EQ(asserts.count(), 3) << "a menu while one is open";
    PressInMenu(SIM_KEY_DOWN);
    // The move down has sounded already. Clearing the log here leaves just the sound of the choice
    // to be counted.
    Sound_ResetEffectLog();
    Frame(SIM_KEY_A);
    // Down moved the cursor from entry 0 to entry 1, whose value is 10 + 1 = 11.
    EXPECT_EQ(PlazaRoom_ProcessMenu(room), 11);
    EXPECT_EQ(Sound_CountLoggedEffect(1500), 1u);
    PlazaRoom_CloseMenu(room);
    PlazaRoom_FreeMenuList(room);
    // A second free does nothing: the list is null already and the assertion count does not move.
    PlazaRoom_FreeMenuList(room);
    EXPECT_EQ(PlazaRoom_GetMenuList(room), nullptr);

    // All 3 entries are filled with 7 before an item is added, so the value is found in a list
    // that is still empty.
    PlazaRoom_NewMenuListWithValues(room, 3, 7);
    EXPECT_EQ(PlazaRoom_MenuHasValue(room, 7), 1u) << "every entry starts with the value";
    PlazaRoom_FreeMenuList(room);
    EXPECT_EQ(asserts.count(), 3);
}

// The first entry answers 0 and the second 1. B also answers 1, so a caller cannot tell a cancel
// from a chosen second entry.
TEST_F(PlazaRoomWindowsTest, YesNoAnswersFirstSecondAndCancel)
{
    struct Case {
        bool cursorNo;
        std::vector<u16> keys;
        u32 answer;
        u32 sounds; // 1500s from the last key on
    };
    const Case cases[] = {
        { false, { SIM_KEY_A }, 0, 1 },
        { false, { SIM_KEY_DOWN, SIM_KEY_A }, 1, 1 },
        { true, { SIM_KEY_A }, 1, 1 },
        { false, { SIM_KEY_B }, 1, 1 },
    };
    for (const Case &c : cases) {
        // The number of keys times ten plus the cursor flag: Down then A with the cursor on the
        // first entry is traced as 20.
        SCOPED_TRACE(c.keys.size() * 10 + c.cursorNo);
        if (c.cursorNo) {
            PlazaRoom_OpenYesNoCursorNo(room);
        } else {
            PlazaRoom_OpenYesNo(room);
        }
        ASSERT_EQ(View().yesNoOpen, 1u);
        // With no key down the question stays busy; this call also shows that opening it does not
        // take in a key by itself.
        EXPECT_EQ(PlazaRoom_ProcessYesNo(room), PLAZA_YES_NO_BUSY);
        u32 answer = PLAZA_YES_NO_BUSY;
        for (size_t k = 0; k < c.keys.size(); k++) {
            // Clears the log just before the deciding key, so that the cursor sound of an earlier
            // Down is left out of the count.
            if (k + 1 == c.keys.size()) {
                Sound_ResetEffectLog();
            }
            Frame(c.keys[k]);
            // The answer is taken in the frame of the press. The empty frame after it lets the
            // next key count as new.
            answer = PlazaRoom_ProcessYesNo(room);
            Frame();
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(Sound_CountLoggedEffect(1500), c.sounds);
        PlazaRoom_CloseYesNo(room);
        EXPECT_EQ(View().menuOpen, 0u);
    }
    // The lost path frees the strings: the question then no longer opens.
    PlazaRoom_OpenYesNo(room);
    // Called while the question is still open: the menu has to be closed first because it draws
    // from these strings.
    PlazaRoom_FreeYesNoList(room);
    EXPECT_EQ(View().menuOpen, 0u) << "closed before its strings go";
    PlazaRoom_OpenYesNo(room);
    EXPECT_EQ(View().menuOpen, 0u);
    EXPECT_EQ(PlazaRoom_ProcessYesNo(room), 1u) << "nothing open reads as a cancel";
}

TEST_F(PlazaRoomWindowsTest, WordSettersTakeTheirArgumentsInTheirOwnOrderIntoOneResult)
{
    // The same two numbers mean opposite things here. The first setter takes entry 5 for slot 1,
    // the second takes slot 5 and entry 1, which gives "651.5 " after A and "667.1 " after B.
    PlazaRoom_SetBank651Word(room, 5, 1);
    PlazaRoom_SetBank667Word(room, 5, 1);
    String *first = PlazaRoom_GetMessage(room, PLAZA_BANK_672, 0);
    EXPECT_EQ(Text(first), Chars("A651.5 B667.1 "));
    PlazaRoom_SetTypeNameWord(room, 1, 3);
    // Value 42 in 3 digits for slot 5, which prints as 042.
    PlazaRoom_SetNumberWord(room, 42, 3, 5, 2);
    String *second = PlazaRoom_GetMessage(room, PLAZA_BANK_672, 0);
    // The result belongs to the room and is overwritten by the next PlazaRoom_GetMessage, so the
    // text behind first has changed as well. A caller that needs a text for longer has to copy it.
    EXPECT_EQ(second, first) << "one buffer";
    const std::string typeName = "Type " + std::to_string(LobbyType_ToGameType(3));
    EXPECT_EQ(Text(second), Chars("A" + typeName + "B042"));

    test::AssertCounter asserts;
    // The type lies outside the table, so slot 1 keeps its old word; the last check of this test
    // still finds the name of type 3 there.
    PlazaRoom_SetTypeNameWord(room, 1, 18);
    EXPECT_EQ(Text(PlazaRoom_GetMessage(room, 4, 0)), u"");
    EXPECT_EQ(asserts.count(), 2) << "a type and a bank outside their tables";
    EXPECT_EQ(Text(PlazaRoom_GetMessage(room, PLAZA_BANK_662, 500)), u"") << "an entry the bank lacks";
    EXPECT_EQ(Text(PlazaRoom_GetMessage(room, PLAZA_BANK_672, 0)), Chars("A" + typeName + "B042"));
}

// The sources are asked in a fixed order: a link error first, then a lobby error, and with neither
// the data are called broken.
TEST_F(PlazaRoomWindowsTest, TheEndMessageExplainsTheLinkErrorTheLobbyErrorOrBrokenData)
{
    // Pads with zeros on the left to five digits, so 7 becomes 00007; a number with five digits or
    // more stays as it is.
    auto fiveDigits = [](s32 value) {
        std::string digits = std::to_string(value);
        return std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
    };
    // The texts of the test data's bank 695: entries 14 and 32 have their own wording, while
    // another entry n reads "695.n ", so 5 gives "695.5 ".
    auto entryText = [](s32 entry) -> std::string {
        if (entry == 14) {
            return "The lobby's data are broken.";
        }
        return entry == 32 ? "Lobby error " : "695." + std::to_string(entry) + " ";
    };
    struct Case {
        Link link;
        std::string text;
    };
    // The expected entry and kind come from the same functions the game has. The test therefore
    // settles which error is shown and in what form, not how codes map to entries.
    const s32 linkEntry = LobbyError_GetMessageEntry(20'110, 1);
    const s32 kind = LobbyClient_GetErrorKind(-7);
    // The first case sets the link error and the lobby error together to show that the link error
    // wins. When its entry is 14 the text has no place for a number, so no digits are expected.
    const Case cases[] = {
        { { 1, 1, 20'110, 1, 0 }, entryText(linkEntry) + (linkEntry == 14 ? "" : fiveDigits(20'110)) },
        { { 0, 1, 0, 0, -7 }, "Lobby error " + fiveDigits(kind) },
        { { 0, 0, 0, 0, 0 }, "The lobby's data are broken." },
    };
    // The message set's one result buffer holds the last text formatted.
    const String *result = PlazaRoom_GetMessage(room, PLAZA_BANK_672, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        gLink = c.link;
        PlazaRoom_PrintEndMessage(room);
        EXPECT_EQ(Text(result), Chars(c.text));
        EXPECT_EQ(View().endShown, 1u);
    }
}

} // namespace
