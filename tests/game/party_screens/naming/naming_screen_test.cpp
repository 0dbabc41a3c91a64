// The naming screen run as an application and typed on by key and touch
// scripts: the result of each kind (defaults from the seeded generator, no
// new name for an empty, all-space or unchanged one), the keyboard's cursor
// walks, touch keys and variants, the full text, the page slide, the digit
// page, the closing message's boxes, and launch records outside their
// limits.
#include "game/party_screens/naming/naming_screen.h"
#include "game/party_screens/naming/naming_screen_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/storage/box_storage.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u16 kSpace = 478;

// Collects the codes up to the end mark, which is left out. The array must hold one, as nothing
// else stops the loop.
test::Codes CodesOf(const u16 *chars)
{
    test::Codes codes;
    for (const u16 *p = chars; *p != CHAR_END; p++) {
        codes.push_back(*p);
    }
    return codes;
}

// Reads the name string by its stored length. The same name also leaves the screen as nameChars,
// read with CodesOf, so tests can compare both copies.
test::Codes NameOf(const NamingScreenArgs *args)
{
    const u16 *name = String_GetChars(args->name);
    return test::Codes(name, name + String_GetLength(args->name));
}

// The first value the game's generator gives after the seed.
u16 FirstRandom(u32 seed)
{
    // One step of the generator: the state wraps at 32 bits and the upper half is the value. Seed
    // 7 gives 3429664110 and so 52332; seed 11 gives 3548757794 and so 54149.
    return static_cast<u16>((seed * 1103515245u + 24691u) >> 16);
}

test::Codes DefaultName(u32 entry)
{
    return test::GameChars(test::DefaultNameText(entry));
}

// Drives the application frame by frame without a window. Start creates it, Open also runs it up
// to the keyboard, Play feeds a script, Confirm accepts the name and Finish ends and frees
// whatever is left. A test that opens several screens calls Finish between them, since Start
// overwrites both pointers.
class NamingScreenTest : public testing::Test {
protected:
    test::TempDir dir_;
    // Owned by the fixture and kept after the application has ended, because the result and the
    // name are read from it. Finish frees it.
    NamingScreenArgs *args_ = nullptr;
    Process *process_ = nullptr;
    // Set once Process_Run reports the end; from then on Frame no longer runs the process.
    bool ended_ = false;

    void SetUp() override
    {
        test::ResetTextSystems();
        // Drops a screen wipe that an earlier test may have left running.
        ScreenWipe_Abort();
        test::WriteTitleDataTree();
        // The game loads its letters' font at start-up.
        Font_Load(0, kHeap);
    }

    void TearDown() override
    {
        // The screen is ended and freed while its letters' font is still loaded.
        Finish();
        Font_Unload(0);
    }

    // Creates the arguments and the process but runs no frame. A test can therefore still set
    // fields such as gender or boxStorage on args_ before the application reads them.
    void Start(u32 kind, u32 param, u32 maxLength, const test::Codes &initial = {})
    {
        args_ = NamingScreen_NewArgs(kHeap, kind, param, maxLength, nullptr);
        ASSERT_NE(args_, nullptr);
        if (!initial.empty()) {
            test::Codes chars = initial;
            // String_CopyChars is given no length, so the codes need their end mark.
            chars.push_back(CHAR_END);
            String_CopyChars(args_->name, chars.data());
        }
        process_ = Process_Create(&NamingScreenApp, args_, kHeap);
        ended_ = false;
    }

    // The pointer can be null while the application has no data, so loops that run across its
    // start or end check it first.
    NamingScreen *Screen() { return static_cast<NamingScreen *>(Process_GetData(process_)); }

    // One frame of the game loop in a fixed order: input, application, tasks, wipe, then the
    // vertical blank's work. Input comes first so that a key set just before the call is seen in
    // the same frame. The tasks go on after the application has ended.
    void Frame()
    {
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // True only when the keyboard accepts input. The application's own state is not enough, since
    // the keyboard state differs while, for example, a page slides.
    bool AtKeyboard()
    {
        return process_->state == PROCESS_STATE_MAIN && process_->subState == NAMING_MAIN_KEYBOARD
            && Screen() != nullptr && Screen()->keyboardState == NAMING_KEYBOARD_INPUT;
    }

    // Past the fade and the settling frames to the keyboard.
    void Open(u32 kind, u32 param, u32 maxLength, const test::Codes &initial = {})
    {
        Start(kind, param, maxLength, initial);
        for (int i = 0; i < 60 && !ended_ && !AtKeyboard(); ++i) {
            Frame();
        }
        // A fatal assertion here leaves just this helper; the calling test goes on to its next
        // line.
        ASSERT_TRUE(AtKeyboard());
    }

    // Applies one script step per frame and stops early if the application ends. The keys are
    // released before the extra frames, so the last one isn't held through them. Returns whether
    // the application has ended.
    bool Play(const test::InputScript &script, u32 extra = 0)
    {
        for (size_t i = 0; i < script.Size() && !ended_; ++i) {
            script.Apply(i);
            Frame();
        }
        test::ReleaseAllInput();
        for (u32 i = 0; i < extra && !ended_; ++i) {
            Frame();
        }
        return ended_;
    }

    // OK by Start and A, then the closing fade.
    bool Confirm() { return Play(test::InputScript {}.Press(SIM_BUTTON_START).Press(SIM_BUTTON_A), 60); }

    // Ends a screen that is still running by confirming it, then frees the process before the
    // arguments it was given. The pointers are cleared, so the call from TearDown does nothing
    // after a test has already called it.
    void Finish()
    {
        if (process_ != nullptr) {
            for (int i = 0; i < 200 && !ended_; ++i) {
                // Two presses take four steps, a press and a release each, so i % 4 repeats Start
                // and A until the screen closes or 200 frames have passed.
                test::InputScript {}.Press(SIM_BUTTON_START).Press(SIM_BUTTON_A).Apply(i % 4);
                Frame();
            }
            test::ReleaseAllInput();
            Process_Free(process_);
            process_ = nullptr;
        }
        if (args_ != nullptr) {
            NamingScreen_FreeArgs(args_);
            args_ = nullptr;
        }
    }
};

TEST_F(NamingScreenTest, NewArgsHoldTheValuesAnEmptyNameAndNoChars)
{
    // The block count from before is the measure for leaks: it must be reached again after the
    // normal release and after the one without a name string.
    const u32 blocks = Heap_GetBlockCount(kHeap);
    NamingScreenArgs *args = NamingScreen_NewArgs(kHeap, NAMING_KIND_PLAYER, 1, 7, nullptr);
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->kind, NAMING_KIND_PLAYER);
    EXPECT_EQ(args->param, 1u);
    EXPECT_EQ(args->maxLength, 7u);
    EXPECT_EQ(args->result, NAMING_RESULT_NEW_NAME);
    EXPECT_EQ(args->form, 0u);
    EXPECT_EQ(args->gender, 0u);
    EXPECT_EQ(args->closingMessageId, 0u);
    EXPECT_EQ(args->boxStorage, nullptr);
    ASSERT_NE(args->name, nullptr);
    EXPECT_EQ(String_GetLength(args->name), 0u);
    EXPECT_EQ(args->nameChars[0], CHAR_END);
    NamingScreen_FreeArgs(args);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);

    // Counts from here on and is not reset, so the null record brings it to 1 and the missing name
    // to 2.
    test::AssertCounter asserts;
    NamingScreen_FreeArgs(nullptr);
    EXPECT_EQ(asserts.count(), 1);

    // A record whose name string went missing is still freed.
    args = NamingScreen_NewArgs(kHeap, NAMING_KIND_PLAYER, 1, 7, nullptr);
    ASSERT_NE(args, nullptr);
    String_Free(args->name);
    args->name = nullptr;
    NamingScreen_FreeArgs(args);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks);
}

// One name entry: initial is put into the arguments, typing is played at the keyboard and the name
// is confirmed. Result 0 means a new name and 1 means none; expected is checked in both cases,
// because a refused entry must leave the right name behind too.
struct ResultCase {
    const char *name;
    u32 kind;
    u32 param;
    u32 maxLength;
    test::Codes initial;
    test::InputScript typing;
    u32 result;
    test::Codes expected; // the name afterwards
};

// Keys: the cursor starts on the first letter (299); A types what it is on.
test::InputScript Keys()
{
    return test::InputScript {};
}

TEST_F(NamingScreenTest, EachKindGivesItsResultForWhatWasTyped)
{
    // With seed 7 the first value is 52332. It leaves 6 by 18, so the first list gives entry 6 and
    // the second 18 + 6 = 24; it is even, so the rival gets entry 88.
    constexpr u32 kSeed = 7;
    const u16 r = FirstRandom(kSeed);
    const test::Codes box = test::GameChars("Box");
    // An empty or unchanged name gives the player and the rival a default and still counts as new,
    // while the other kinds tested that way report 1. In "box back and retyped" B removes the x of
    // "Box" and A adds 299. In "group emptied" three Bs clear the text, yet the initial name
    // stays. In "digits" Down moves one row of five on, from 289 to 294.
    const ResultCase cases[] = {
        { "player empty", NAMING_KIND_PLAYER, 0, 7, {}, Keys(), 0, DefaultName(r % 18) },
        { "player second list", NAMING_KIND_PLAYER, 1, 7, {}, Keys(), 0, DefaultName(18 + r % 18) },
        // A parameter past the table's takes the first list.
        { "player param 2", NAMING_KIND_PLAYER, 2, 7, {}, Keys(), 0, DefaultName(r % 18) },
        { "rival unchanged", NAMING_KIND_RIVAL, 0, 7, box, Keys(), 0, DefaultName(88 + (r & 1)) },
        { "rival typed", NAMING_KIND_RIVAL, 0, 7, {}, Keys().Press(SIM_BUTTON_A), 0, { 299 } },
        { "nickname spaces", NAMING_KIND_NICKNAME, 25, 10, {},
            Keys().Press(SIM_BUTTON_DOWN, 3).Press(SIM_BUTTON_A, 2), 1, {} },
        { "nickname typed", NAMING_KIND_NICKNAME, 25, 10, {},
            Keys().Press(SIM_BUTTON_A).Press(SIM_BUTTON_RIGHT).Press(SIM_BUTTON_A), 0, { 299, 300 } },
        { "box unchanged", NAMING_KIND_BOX, 0, 8, box, Keys(), 1, box },
        { "box back and retyped", NAMING_KIND_BOX, 0, 8, box,
            Keys().Press(SIM_BUTTON_B).Press(SIM_BUTTON_A), 0, { box[0], box[1], 299 } },
        { "group emptied", NAMING_KIND_GROUP, 0, 7, box, Keys().Press(SIM_BUTTON_B, 3), 1, box },
        { "digits", NAMING_KIND_DIGITS, 0, 5, {},
            Keys().Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A), 0, { 289, 294 } },
        { "friend empty", NAMING_KIND_FRIEND, 0, 7, {}, Keys(), 1, {} },
        { "kind 9", 9, 0, 7, {}, Keys().Press(SIM_BUTTON_A), 1, {} },
    };
    for (const ResultCase &c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.kind, c.param, c.maxLength, c.initial);
        // Seeded after the screen has opened, so values drawn while it opens can't shift the
        // default name.
        Random_SetSeed(kSeed);
        Play(c.typing);
        ASSERT_TRUE(Confirm());
        EXPECT_EQ(args_->result, c.result);
        EXPECT_EQ(NameOf(args_), c.expected);
        if (c.result == NAMING_RESULT_NEW_NAME) {
            // The char copy of a default keeps at most nine codes.
            const bool fromList = c.kind == NAMING_KIND_PLAYER || (c.kind == NAMING_KIND_RIVAL && !c.initial.empty());
            const size_t kept = fromList ? std::min<size_t>(9, c.expected.size()) : c.expected.size();
            EXPECT_EQ(CodesOf(args_->nameChars), test::Codes(c.expected.begin(), c.expected.begin() + kept));
        }
        // The next row's Open would overwrite the pointers, so this screen is freed first.
        Finish();
    }
}

// The keyboard's cursor on a page without the application around it.
struct Keyboard {
    // Zeroed and never attached to a process, so just the fields set below and the layout are
    // there for the cursor code to use.
    NamingScreen screen {};
    explicit Keyboard(u32 page, u32 kind = NAMING_KIND_PLAYER)
    {
        screen.kind = kind;
        screen.maxLength = 7;
        screen.page = page;
        // No row has the number -1, so the cursor starts without an earlier cell.
        screen.prevCursorY = -1;
        NamingKeyboard_LoadLayout(screen.layout, page);
    }
    // Sets the earlier cell to the same place, so that a move starts from a cursor at rest.
    void At(s32 x, s32 y)
    {
        screen.cursorX = x;
        screen.cursorY = y;
        screen.prevCursorX = x;
        screen.prevCursorY = y;
    }
};

// On row 0 a button fills several cells with one code: page keys begin at columns 0, 2 and 4, back
// at 8 and OK at 11. A sideways move must leave the whole button, and all moves pass over empty
// cells and wrap at the edges.
TEST(NamingKeyboardTest, TheCursorSkipsEmptyCellsAndTheRestOfAWideButton)
{
    struct Case {
        const char *name;
        u32 page;
        s32 x, y;
        u32 direction; // 1 up, 2 down, 3 left, 4 right
        s32 toX, toY;
    };
    // Two rows traced: from page key 4, Right passes its second cell 5 and the empty cells 6 and 7
    // and stops at back, column 8. From (6, 1), Up meets the empty cell (6, 0) and wraps on to (6,
    // 5).
    const Case cases[] = {
        { "page key 0 right", 0, 0, 0, 4, 2, 0 },
        { "page key 0's second cell right", 0, 1, 0, 4, 2, 0 },
        { "last page key right", 0, 4, 0, 4, 8, 0 },
        { "back right", 0, 8, 0, 4, 11, 0 },
        { "OK right wraps", 0, 11, 0, 4, 0, 0 },
        { "OK's second cell right wraps", 0, 12, 0, 4, 0, 0 },
        { "back left lands on the last page key's second cell", 0, 8, 0, 3, 5, 0 },
        { "OK down", 0, 11, 0, 2, 11, 1 },
        { "OK's second cell down", 0, 12, 0, 2, 12, 1 },
        { "up under an empty cell wraps", 0, 6, 1, 1, 6, 5 },
        { "up under the other empty cell", 0, 7, 1, 1, 7, 5 },
        { "up to a page key", 0, 0, 1, 1, 0, 0 },
        { "down wraps to the buttons", 0, 3, 5, 2, 3, 0 },
        { "left wraps", 0, 0, 3, 3, 12, 3 },
        { "page 2 row 2", 2, 10, 2, 4, 11, 2 },
        { "digits: OK right skips eight empty cells", 4, 11, 0, 4, 8, 0 },
        { "digits: back left wraps to OK's second cell", 4, 8, 0, 3, 12, 0 },
        { "no direction stays on a wide button", 0, 9, 0, 0, 9, 0 },
    };
    for (const Case &c : cases) {
        Keyboard k(c.page, c.page == 4 ? NAMING_KIND_DIGITS : NAMING_KIND_PLAYER);
        k.At(c.x, c.y);
        NamingKeyboard_MoveCursor(&k.screen, c.direction);
        EXPECT_EQ(k.screen.cursorX, c.toX) << c.name;
        EXPECT_EQ(k.screen.cursorY, c.toY) << c.name;
    }
}

// One filled cell is left at (5, 2), so every search comes round to where it began. A search
// without an end would hang here instead of failing an expectation.
TEST(NamingKeyboardTest, AMoveThatFindsNoCellEndsAndKeepsTheCell)
{
    Keyboard k(0);
    for (auto &row : k.screen.layout) {
        std::fill(std::begin(row), std::end(row), static_cast<u16>(NAMING_CODE_EMPTY));
    }
    k.screen.layout[2][5] = 300;
    k.At(5, 2);
    // Placed last on row 0 with no sideways step yet: the old rule stepped
    // sideways by 0 for ever.
    k.screen.prevCursorY = 0;
    k.screen.lastHorizontalStep = 0;
    for (u32 direction = 0; direction <= 4; ++direction) {
        NamingKeyboard_MoveCursor(&k.screen, direction);
        EXPECT_EQ(k.screen.cursorX, 5) << direction;
        EXPECT_EQ(k.screen.cursorY, 2) << direction;
    }
}

// A point on a shared border belongs to the cell to the left or above, so neighbouring cells never
// both claim it and no gap lies between them.
TEST(NamingKeyboardTest, TouchKeysShareTheirBordersWithTheEarlierCell)
{
    struct Case {
        u32 kind;
        u32 x, y;
        bool hit;
        s32 column, row;
    };
    // Letter cells are 16 wide from x 28 and 19 high from y 88. So x 44 is still column 0 and 45
    // is column 1, and y 107 is row 1 and 108 row 2. The last cell ends at 28 + 13 * 16 = 236 and
    // 88 + 5 * 19 = 183; x 237 misses. The digit keyboard has no page keys, so the same corner
    // hits nothing there.
    const Case cases[] = {
        { NAMING_KIND_PLAYER, 25, 60, true, 0, 0 },
        { NAMING_KIND_PLAYER, 56, 82, true, 0, 0 },
        { NAMING_KIND_PLAYER, 57, 70, true, 2, 0 },
        { NAMING_KIND_PLAYER, 100, 70, true, 4, 0 },
        { NAMING_KIND_PLAYER, 189, 82, true, 8, 0 },
        { NAMING_KIND_PLAYER, 229, 60, true, 11, 0 },
        { NAMING_KIND_PLAYER, 28, 88, true, 0, 1 },
        // x 44 is the border of cells 0 and 1, y 107 that of rows 1 and 2.
        { NAMING_KIND_PLAYER, 44, 100, true, 0, 1 },
        { NAMING_KIND_PLAYER, 45, 107, true, 1, 1 },
        { NAMING_KIND_PLAYER, 45, 108, true, 1, 2 },
        { NAMING_KIND_PLAYER, 236, 183, true, 12, 5 },
        { NAMING_KIND_PLAYER, 237, 183, false, 0, 0 },
        { NAMING_KIND_PLAYER, 27, 120, false, 0, 0 },
        { NAMING_KIND_PLAYER, 140, 70, false, 0, 0 },
        { NAMING_KIND_DIGITS, 30, 65, false, 0, 0 },
        { NAMING_KIND_DIGITS, 200, 65, true, 11, 0 },
    };
    for (const Case &c : cases) {
        // Started at -1, which is no cell, so a hit that fails to write its outputs is noticed.
        // After a miss the outputs are not looked at.
        s32 column = -1;
        s32 row = -1;
        const bool hit = NamingKeyboard_FindTouchKey(c.kind, c.x, c.y, &column, &row);
        EXPECT_EQ(hit, c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(column, c.column) << c.x << "," << c.y;
            EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        }
    }
}

// Pressing the key again must walk round a row: 12 and 13 swap, while 36, 37 and 38 follow one
// another and 38 returns to 36. A code in no row comes back unchanged, so callers can tell that
// nothing is to be replaced.
TEST(NamingKeyboardTest, TheVariantKeyTogglesPairsAndCyclesThreeCodeRows)
{
    struct Case {
        u16 code;
        u16 next;
    };
    const Case cases[] = {
        { 3, 2 }, { 2, 3 }, { 11, 10 }, { 83, 82 }, { 69, 68 }, { 149, 148 }, { 172, 198 }, { 223, 197 },
        { 37, 38 }, { 38, 36 }, { 36, 37 }, { 116, 117 }, { 12, 13 }, { 13, 12 }, { 35, 34 }, { 121, 122 },
        { 48, 49 }, { 49, 50 }, { 50, 48 }, { 142, 140 },
        // In no row: unchanged; the blank code is never a variant.
        { 299, 299 }, { 1, 1 }, { 478, 478 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NamingKeyboard_NextVariant(c.code), c.next) << c.code;
    }
}

TEST_F(NamingScreenTest, RChangesTheLastCharacterOnlyWhenItHasAVariant)
{
    // The name ends in code 38, from a row of three, so two presses of R give 36 and then 37.
    Open(NAMING_KIND_BOX, 0, 8, { 300, 38 });
    Play(Keys().Press(SIM_BUTTON_R));
    EXPECT_EQ(Screen()->text[1], 36);
    Play(Keys().Press(SIM_BUTTON_R));
    EXPECT_EQ(Screen()->text[1], 37);
    // The new last character is 299, which has no variant. R must leave it alone and must not
    // reach back to the 37 before it.
    Play(Keys().Press(SIM_BUTTON_A).Press(SIM_BUTTON_R));
    EXPECT_EQ(Screen()->textLength, 3);
    EXPECT_EQ(Screen()->text[2], 299) << "a letter of the pages has no variant";
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(NameOf(args_), (test::Codes { 300, 37, 299 }));
}

// No code of pages 0-2 has a variant, so R can change only a name given to
// the keyboard: the player's keyboard as the new game opens it (kind 0,
// the first list, seven places) with "AB" and code 37 (a row of three).
// Cycling back to the initial name leaves it unchanged: a default name.
TEST_F(NamingScreenTest, ThePlayersKeyboardCyclesAnInitialNamesLastCharacterWithR)
{
    // Seed 11 gives 54149 first, which leaves 5 by 18, so the default expected after three presses
    // is entry 5.
    constexpr u32 kSeed = 11;
    const u16 r = FirstRandom(kSeed);
    struct Case {
        u32 presses;
        u32 result;
        test::Codes expected;
    };
    // From 37 the presses give 38, 36 and 37 again. The third makes the text equal to the initial
    // name, which is judged by its content and not by whether keys were pressed.
    const Case cases[] = {
        { 1, NAMING_RESULT_NEW_NAME, { 299, 300, 38 } },
        { 2, NAMING_RESULT_NEW_NAME, { 299, 300, 36 } },
        { 3, NAMING_RESULT_NEW_NAME, DefaultName(r % 18) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.presses);
        Open(NAMING_KIND_PLAYER, 0, 7, { 299, 300, 37 });
        Random_SetSeed(kSeed);
        Play(Keys().Press(SIM_BUTTON_R, c.presses));
        // R replaces a character and never adds one.
        EXPECT_EQ(Screen()->textLength, 3);
        ASSERT_TRUE(Confirm());
        EXPECT_EQ(args_->result, c.result);
        EXPECT_EQ(NameOf(args_), c.expected);
        Finish();
    }
}

// With three places, the third A fills the text and the cursor goes to OK's second cell, (12, 0).
// The touch that follows must not write into the fourth place, which holds the end mark.
TEST_F(NamingScreenTest, AFullTextMovesTheCursorToOkAndRefusesMore)
{
    Open(NAMING_KIND_GROUP, 0, 3);
    Play(Keys().Press(SIM_BUTTON_A, 3), 4);
    EXPECT_EQ(Screen()->textLength, 3);
    EXPECT_EQ(Screen()->cursorX, 12);
    EXPECT_EQ(Screen()->cursorY, 0);
    // A touched letter moves the cursor but adds nothing.
    Play(test::InputScript {}.Touch(60, 130), 4);
    EXPECT_EQ(Screen()->textLength, 3);
    EXPECT_EQ(Screen()->text[3], CHAR_END);
    Play(Keys().Press(SIM_BUTTON_START).Press(SIM_BUTTON_A), 60);
    ASSERT_TRUE(ended_);
    EXPECT_EQ(NameOf(args_), (test::Codes { 299, 299, 299 }));
}

// Mixes touch and keys in one entry: two touched letters, a key press that just brings the cursor
// back, and a touch on the back button that removes the second letter.
TEST_F(NamingScreenTest, TouchTypesTheTouchedCellAndTouchingBackDeletes)
{
    Open(NAMING_KIND_GROUP, 0, 7);
    // Cell (2, 1) and (0, 2) are letters 301 and 309.
    // The cursor hides once the press animation has ended.
    Play(test::InputScript {}.Touch(28 + 16 * 2 + 5, 88 + 5).Wait(2).Touch(28 + 5, 88 + 19 + 5).Wait(12));
    // The text has seven codes before its end mark although two were typed, so the unused places
    // are filled too. textLength, not the end mark, tells how much has been typed.
    EXPECT_EQ(CodesOf(Screen()->text).size(), 7u);
    EXPECT_EQ(Screen()->textLength, 2);
    EXPECT_EQ(Screen()->text[0], 301);
    EXPECT_EQ(Screen()->text[1], 309);
    EXPECT_EQ(Screen()->cursorByKeys, 0u);
    EXPECT_FALSE(Screen()->cursorShown) << "after a touch the cursor hides";
    // The first key press then only shows the cursor.
    Play(Keys().Press(SIM_BUTTON_A));
    EXPECT_EQ(Screen()->textLength, 2);
    EXPECT_TRUE(Screen()->cursorShown);
    // Back is a wide button: a touch takes its cell without stepping.
    Play(test::InputScript {}.Touch(170, 70).Wait(2));
    EXPECT_EQ(Screen()->textLength, 1);
    EXPECT_EQ(Screen()->cursorX, 8);
    EXPECT_EQ(Screen()->cursorY, 0);
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(NameOf(args_), (test::Codes { 301 }));
}

TEST_F(NamingScreenTest, SelectSlidesTheNextPageInFourteenFrames)
{
    // The page number and the layout are expected to change with the key press, but input waits
    // until the slide is over, so the frames are counted until the keyboard accepts keys again.
    Open(NAMING_KIND_PLAYER, 0, 7);
    Play(Keys().Press(SIM_BUTTON_SELECT));
    // The layout changes at once; the slide takes its frames.
    EXPECT_EQ(Screen()->page, 1u);
    EXPECT_EQ(Screen()->layout[1][0], 325);
    // The press and its release are the slide's first two frames.
    u32 frames = 2;
    // The bound of 40 turns a slide that never ends into a failed count instead of a hang.
    while (Screen()->keyboardState != NAMING_KEYBOARD_INPUT && frames < 40) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 14u);
    EXPECT_EQ(Screen()->layerOffset[0].x, -11);
    EXPECT_EQ(Screen()->layerOffset[1].y, -196);
    EXPECT_EQ(Screen()->incomingLayer, 1u);
    Play(Keys().Press(SIM_BUTTON_A));
    EXPECT_EQ(Screen()->text[0], 325);
    // Select goes from page 1 to 2 and then back to 0. Each wait of 16 frames is longer than the
    // slide, so the second press isn't lost to it.
    Play(Keys().Press(SIM_BUTTON_SELECT).Wait(16).Press(SIM_BUTTON_SELECT).Wait(16));
    EXPECT_EQ(Screen()->page, 0u);
    // A page key of the shown page does nothing.
    Play(test::InputScript {}.Touch(30, 65).Wait(2));
    EXPECT_EQ(Screen()->keyboardState, NAMING_KEYBOARD_INPUT);
    // A page key goes straight to its page, here from 0 to 2. One idle frame is enough, because
    // the page changes before the slide has finished.
    Play(test::InputScript {}.Touch(95, 65).Wait(1));
    EXPECT_EQ(Screen()->page, 2u);
}

// On page 4 Select must change nothing, and neither the blank cells nor the place of the missing
// page keys may add a character.
TEST_F(NamingScreenTest, TheDigitPageHasNoPagesAndIgnoresItsBlankCells)
{
    Open(NAMING_KIND_DIGITS, 0, 5);
    EXPECT_EQ(Screen()->page, 4u);
    Play(Keys().Press(SIM_BUTTON_SELECT).Wait(2));
    EXPECT_EQ(Screen()->page, 4u);
    EXPECT_EQ(Screen()->keyboardState, NAMING_KEYBOARD_INPUT);
    // A blank cell, a touched page key's place, then digit 9.
    Play(Keys().Press(SIM_BUTTON_RIGHT, 6).Press(SIM_BUTTON_A));
    Play(test::InputScript {}.Touch(30, 65).Wait(2));
    EXPECT_EQ(Screen()->textLength, 0);
    // The point (94, 109) lies in cell (4, 2). Digits stand five to a row from 289, so the fifth
    // of the second row is 289 + 5 + 4 = 298.
    Play(test::InputScript {}.Touch(28 + 16 * 4 + 2, 88 + 19 + 2).Wait(2));
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(NameOf(args_), (test::Codes { 298 }));
}

TEST_F(NamingScreenTest, LengthsOutsideOneToTwelveAreClampedAndTheInitialNameCut)
{
    struct Case {
        u32 maxLength;
        u32 presses;
        size_t typed;
    };
    // Length 0 is raised to 1 and 40 lowered to 12. The presses exceed the clamped length in each
    // case, so the limit and not the script decides how much is typed.
    for (const Case &c : { Case { 0, 3, 1 }, Case { 1, 2, 1 }, Case { 12, 14, 12 }, Case { 40, 14, 12 } }) {
        Open(NAMING_KIND_GROUP, 0, c.maxLength);
        EXPECT_EQ(Screen()->maxLength, std::clamp<u32>(c.maxLength, 1, 12));
        // Each A types until the text is full; then the cursor is on OK.
        for (u32 i = 0; i < c.presses && !ended_; ++i) {
            // Once the text is full the cursor is on OK, where another A would confirm and end the
            // screen before the checks.
            if (Screen()->textLength < Screen()->maxLength) {
                Play(Keys().Press(SIM_BUTTON_A), 2);
            }
        }
        EXPECT_EQ(Screen()->textLength, c.typed) << c.maxLength;
        ASSERT_TRUE(Confirm());
        EXPECT_EQ(NameOf(args_).size(), c.typed) << c.maxLength;
        EXPECT_EQ(CodesOf(args_->nameChars).size(), c.typed) << c.maxLength;
        Finish();
    }
    // An initial name longer than the length: the first three are shown.
    const test::Codes initial = { 300, 301, 302, 303, 304 };
    Open(NAMING_KIND_GROUP, 0, 3, initial);
    EXPECT_EQ(Screen()->textLength, 3);
    EXPECT_EQ(Screen()->text[3], CHAR_END);
    // B removes 302, the last of the three codes kept, and A types 299 in its place; the cut codes
    // 303 and 304 don't come back.
    Play(Keys().Press(SIM_BUTTON_B).Press(SIM_BUTTON_A));
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(NameOf(args_), (test::Codes { 300, 301, 299 }));
}

TEST_F(NamingScreenTest, TheTopScreenSettingIsOneWhileTheScreenRuns)
{
    // Set to 0 first, so that the 1 seen later must come from the screen, as must the return to 0
    // once it has ended.
    System_SetTopScreen(0);
    Open(NAMING_KIND_PLAYER, 0, 7);
    EXPECT_EQ(System_GetTopScreen(), 1);
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(System_GetTopScreen(), 0);
}

// A storage state and what the closing message must make of it. The test starts with message 10;
// closingId is the number expected in the arguments afterwards, 12 when the creature goes to
// another box than the current one. name also becomes part of the test's name, so it must be
// unique and use letters, digits and underscores.
struct ClosingCase {
    const char *name;
    bool storage;
    u32 fullBoxes; // boxes 0 .. n-1 full
    u32 current;
    u32 closingId;
    u32 roomBox; // the box slot 2 names
};

class NamingClosingTest : public NamingScreenTest, public testing::WithParamInterface<ClosingCase> {};

TEST_P(NamingClosingTest, TheClosingMessageNamesTheBoxWithRoom)
{
    const ClosingCase &c = GetParam();
    // The arguments get a plain pointer to these boxes, so they must live as long as the screen
    // runs.
    std::unique_ptr<BoxStorage> boxes(new BoxStorage {});
    BoxStorage_InitEmpty(boxes.get());
    const CreatureRecord creature = test::MakeCreature({ .species = 25 });
    // Fills all slots of the first boxes, since one free slot would already give a box room.
    for (u32 box = 0; box < c.fullBoxes; ++box) {
        for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; ++slot) {
            BoxStorage_SetCreature(boxes.get(), static_cast<s32>(box), slot, Creature_GetBoxForm(&creature));
        }
    }
    BoxStorage_SetCurrentBox(boxes.get(), c.current);
    // Each box named by its number, so that the message tells them apart.
    for (u32 box = 0; box < BOX_STORAGE_BOX_COUNT; ++box) {
        test::Codes name = test::GameText("Box" + std::to_string(box));
        String *text = String_New(16, kHeap);
        String_CopyChars(text, name.data());
        BoxStorage_SetBoxName(boxes.get(), static_cast<s32>(box), text);
        String_Free(text);
    }
    // Start and not Open, because the message number and the storage must be in the arguments
    // before the first frame.
    Start(NAMING_KIND_NICKNAME, 25, 10);
    args_->closingMessageId = 10;
    args_->boxStorage = c.storage ? boxes.get() : nullptr;
    for (int i = 0; i < 60 && !AtKeyboard(); ++i) {
        Frame();
    }
    Play(Keys().Press(SIM_BUTTON_A));
    Play(Keys().Press(SIM_BUTTON_START).Press(SIM_BUTTON_A));
    test::Codes message;
    for (int i = 0; i < 120 && !ended_; ++i) {
        // Copied the first time it is seen and before the next frame, because the string belongs
        // to the screen and is gone when the application ends.
        if (Screen() != nullptr && Screen()->closingMessage != nullptr && message.empty()) {
            const u16 *chars = String_GetChars(Screen()->closingMessage);
            message.assign(chars, chars + String_GetLength(Screen()->closingMessage));
        }
        Frame();
    }
    ASSERT_TRUE(ended_);
    EXPECT_EQ(args_->closingMessageId, c.closingId);
    if (c.storage) {
        // "NAME went to ROOM not CURRENT": the typed name and both boxes.
        const u32 room = c.roomBox;
        test::Codes expected = { 299 };
        // For "search_goes_on" this builds code 299 followed by " went to Box5 not Box3".
        for (const test::Codes &part : { test::GameChars(" went to Box" + std::to_string(room) + " not Box"
                                              + std::to_string(c.current)) }) {
            expected.insert(expected.end(), part.begin(), part.end());
        }
        EXPECT_EQ(message, expected);
    } else {
        EXPECT_TRUE(message.empty()) << "no boxes to tell of";
    }
    EXPECT_EQ(args_->result, NAMING_RESULT_NEW_NAME);
}

// The search starts at the current box and goes up. In "search_goes_on" boxes 0 to 4 are full and
// 3 is current, so 3 and 4 are passed and 5 is named with message 12. With all boxes full the
// current one is named again and the number stays 10; without storage the number also stays and no
// message is built.
INSTANTIATE_TEST_SUITE_P(Boxes, NamingClosingTest,
    testing::Values(ClosingCase { "current_has_room", true, 0, 0, 10, 0 },
        ClosingCase { "current_full", true, 1, 0, 12, 1 }, ClosingCase { "search_goes_on", true, 5, 3, 12, 5 },
        ClosingCase { "all_full", true, BOX_STORAGE_BOX_COUNT, 4, 10, 4 },
        ClosingCase { "no_storage", false, 0, 0, 10, 0 }),
    [](const testing::TestParamInfo<ClosingCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// Genders 0 and 1 give animations 45 and 46. Both 2 and the out-of-range 7 must make no sprite at
// all, not one with a wrong picture.
TEST_F(NamingScreenTest, ANicknamesMarkShowsTheGenderAndNoneForGenderless)
{
    struct Case {
        u32 gender;
        bool mark;
        u16 animation;
    };
    for (const Case &c : { Case { 0, true, 45 }, Case { 1, true, 46 }, Case { 2, false, 0 }, Case { 7, false, 0 } }) {
        Start(NAMING_KIND_NICKNAME, test::kStarterSpecies[0], 10);
        // Set between Start and the first frame, since the mark is made while the screen opens.
        args_->gender = c.gender;
        for (int i = 0; i < 60 && !AtKeyboard(); ++i) {
            Frame();
        }
        ASSERT_TRUE(Screen()->spritesMade) << "the keyboard's sprites come from archive 31";
        ASSERT_NE(Screen()->iconSprite, nullptr);
        EXPECT_EQ(Sprite_GetAnimation(Screen()->iconSprite), 50);
        ASSERT_NE(Screen()->title, nullptr);
        // Compares lengths alone: the title must be as long as the species' name with the kind's
        // words after it.
        EXPECT_EQ(String_GetLength(Screen()->title), test::GameChars(std::string(test::kStarterNames[0]) + "s nickname?").size());
        EXPECT_EQ(Screen()->genderSprite != nullptr, c.mark) << c.gender;
        if (c.mark) {
            EXPECT_EQ(Sprite_GetAnimation(Screen()->genderSprite), c.animation);
            EXPECT_EQ(Sprite_GetAnimFrame(Screen()->genderSprite), 0) << "the mark does not animate";
        }
        ASSERT_TRUE(Confirm());
        Finish();
    }
}

// With two places, the second A fills the text. The cursor must first play its press on the letter
// and move to OK afterwards, so the test looks once during the animation and again ten frames
// later.
TEST_F(NamingScreenTest, WithItsSpritesTheCursorGoesToOkWhenThePressAnimationEnds)
{
    Open(NAMING_KIND_PLAYER, 1, 2);
    ASSERT_TRUE(Screen()->spritesMade);
    ASSERT_NE(Screen()->iconSprite, nullptr);
    EXPECT_EQ(Sprite_GetAnimation(Screen()->iconSprite), 49) << "the second list's icon";
    Play(Keys().Press(SIM_BUTTON_A, 2));
    // The text is already full here, yet the cursor is still in column 0 because the press is
    // being shown.
    EXPECT_EQ(Screen()->cursorAnimation, 60) << "pressing";
    EXPECT_EQ(Screen()->cursorX, 0);
    Play(Keys(), 10);
    EXPECT_EQ(Screen()->cursorX, 12);
    EXPECT_EQ(Screen()->cursorY, 0);
    EXPECT_EQ(Screen()->cursorAnimation, 41) << "the wide buttons' cursor";
    EXPECT_EQ(Screen()->underlineAnimations[0], 43);
    EXPECT_EQ(Screen()->underlineAnimations[1], 43);
    // A alone confirms, without Start, because the cursor already stands on OK.
    ASSERT_TRUE(Play(Keys().Press(SIM_BUTTON_A), 60));
    EXPECT_EQ(NameOf(args_), (test::Codes { 299, 299 }));
}

} // namespace
