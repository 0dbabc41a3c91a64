// The recorder's shared operations on a record of its own (heap 102 made
// for it), and the whole host run from a save: opening, the menu walk,
// refusals, themes and the exit back to the caller.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_internal.h"

#include "game/data/records/battle_recording.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/message_loader.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/recorder_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns the game's character codes into ASCII so that labels can be compared with plain literals.
// Codes 0x121-0x12A become digits, 0x12B-0x144 capitals and 0x145-0x15E small letters, so 0x12D
// gives 'C'. Other codes come out as a space, which keeps the length visible, and a null string
// gives "".
std::string Text(const String *s)
{
    std::string out;
    if (s == nullptr) {
        return out;
    }
    const u16 *chars = String_GetChars(s);
    for (u32 i = 0; i < String_GetLength(s); ++i) {
        const u16 c = chars[i];
        if (c >= 0x121 && c <= 0x12A) {
            out += static_cast<char>('0' + c - 0x121);
        } else if (c >= 0x12B && c <= 0x144) {
            out += static_cast<char>('A' + c - 0x12B);
        } else if (c >= 0x145 && c <= 0x15E) {
            out += static_cast<char>('a' + c - 0x145);
        } else {
            out += ' ';
        }
    }
    return out;
}

// Builds a RecorderAppContext by hand so that single recorder operations can be called without
// starting the host. The tests add only what they need through WithMessages, Rings and Menu;
// pointers they do not set stay null.
class RecorderParts : public testing::Test {
protected:
    test::TempDir dir_;
    RecorderAppContext app_ {};
    // Starts at 7, 7 so that the 0, 0 written when the player quits can be told from a request
    // nobody touched.
    s32 request_[2] = { 7, 7 };
    // Stands in for the caller's top state. The context holds only its address, so ShowError
    // changes this variable through app_.topState.
    u32 state_ = 1;

    void SetUp() override
    {
        test::ResetTextSystems();
        save_ = test::StartSaveContainer();
        SaveData_InitExtraAreas(save_);
        Font_InitManager();
        // The recorder's heap has to exist before a test builds rings, labels or messages, since
        // those are made in it. A failed assertion here keeps the test body from running.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, RECORDER_HEAP, RECORDER_HEAP_SIZE), 0);
        app_.playRequest = request_;
        app_.topState = &state_;
        app_.saveData = save_;
    }
    void TearDown() override
    {
        // Labels, messages, stored videos and rings are released one by one before the heap that
        // holds them is destroyed, so the order down to Heap_Destroy matters.
        RecorderMenu_FreeLabels(&app_);
        if (app_.messages != nullptr) {
            MessageLoader_Free(app_.messages);
        }
        RecorderApp_FreeStoredVideos(&app_);
        for (RecorderCursor *ring : { app_.cursorRingMain, app_.cursorRingSub }) {
            // RecorderCursor_Delete answers non-zero while it has more to do, so it is called
            // until it answers 0. Tests that never call Rings leave both pointers null and skip
            // the loop.
            while (ring != nullptr && RecorderCursor_Delete(ring) != 0) {
            }
        }
        if (app_.screenWork != nullptr) {
            // Still set only when a test stops in the middle of a transition; a drop-in that runs
            // to its end clears the pointer itself.
            Heap_Free(app_.screenWork);
        }
        Heap_Destroy(RECORDER_HEAP);
    }
    // Needed by tests that read label or name text. The data is written first because the font and
    // the message bank are then loaded from it. Tests that skip this call run with app_.messages
    // null.
    void WithMessages()
    {
        test::WriteRecorderData();
        Font_Load(0, HEAP_ID_APPLICATION);
        app_.messages = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, RECORDER_BANK, RECORDER_HEAP);
        ASSERT_NE(app_.messages, nullptr);
    }
    void Rings()
    {
        // Twelve sprites to a ring. The last value is 256 in the 12-bit fixed point that sprite
        // positions also use, which is why the tests shift by 12 or divide by 4096.
        const RecorderCursorTemplate t { 12, RECORDER_HEAP, RECORDER_SCREEN_MAIN, 0, 256 << 12 };
        app_.cursorRingMain = RecorderCursor_New(nullptr, nullptr, nullptr, &t);
        app_.cursorRingSub = RecorderCursor_New(nullptr, nullptr, nullptr, &t);
        // Makes the main ring the one that answers touches; the touch ring test reads its radius
        // from cursorRingMain.
        app_.mainOnLower = true;
    }
    // The kind-0 menu current at the root.
    void Menu(bool full)
    {
        // Must be set before GetRootMenu, which looks at it to choose between the two-entry and
        // three-entry root of kind 0.
        app_.fullMenu = full;
        app_.menuStack[0] = RecorderHost_GetRootMenu(&app_, 0);
        app_.currentMenu = app_.menuStack[0];
        // The count comes before the buttons because their heights depend on how many entries are
        // enabled.
        RecorderMenu_CountEnabled(&app_);
        RecorderMenu_CreateButtons(&app_);
        RecorderMenu_CreateLabels(&app_);
    }
    SaveData *save_ = nullptr;
};

// The other side's trainer class picks a video's battle music.
TEST(RecorderPlayback, FiveTrainerClassesOfTheOtherSideTakeTheAlternativeMusic)
{
    // The neighbours 96, 98 and 103 are listed beside the matching classes because the set has a
    // hole: 97 and 99-102 match, but 98 does not.
    const struct {
        u8 trainerClass;
        bool alt;
    } cases[] = { { 0, false }, { 96, false }, { 97, true }, { 98, false }, { 99, true }, { 100, true },
        { 101, true }, { 102, true }, { 103, false }, { 255, false } };
    BattleSetup setup {};
    for (const auto &c : cases) {
        setup.trainers[1].data.trainerClass = c.trainerClass;
        // The player's own side holds a matching class in every row, so a check that looked at
        // trainer 0 would answer true even for class 0 and fail.
        setup.trainers[0].data.trainerClass = 97;
        EXPECT_EQ(RecorderHost_UsesAltBattleMusic(&setup), c.alt) << static_cast<u32>(c.trainerClass);
    }
    // A missing setup is accepted and means the ordinary music.
    EXPECT_FALSE(RecorderHost_UsesAltBattleMusic(nullptr));
}

// Entry 194 is the fallback. Class 0 counts up from 244, so code 14 gives 244 + 14 = 258, while
// code 15 is past its end and gives 194 with an assertion. Class 3 gives 194 without one, which is
// why the table records the assertion separately.
TEST_F(RecorderParts, ErrorsMapToTheirBankEntries)
{
    test::AssertCounter asserts;
    struct Case {
        u32 errorClass, type, code, entry;
        bool reported;
    };
    const Case cases[] = {
        { 0, 5, 0, 244, false },
        { 0, 0, 14, 258, false },
        { 0, 0, 15, 194, true },
        { 1, 3, 9, 268, false },
        { 1, 0, 10, 194, true },
        { 2, 0, 5, 199, false },
        { 2, 4, 2, 217, false },
        { 2, 4, 3, 194, true },
        { 2, 6, 7, 231, false },
        { 2, 8, 3, 239, false },
        { 2, 9, 0, 194, true },
        { 3, 0, 0, 194, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.errorClass << " " << c.type << " " << c.code);
        asserts.reset();
        // An arbitrary top state, set again for each row, shows that GetErrorMessage itself saves
        // the state to return to.
        state_ = 9;
        EXPECT_EQ(RecorderApp_GetErrorMessage(&app_, c.type, c.code, c.errorClass), c.entry);
        EXPECT_EQ(app_.errorReturnTopState, 9u);
        EXPECT_EQ(asserts.count() != 0, c.reported);
    }
    // The same type, code and class as the table's row 2 4 3, so the message is the fallback, and
    // the top state now changes as well.
    RecorderApp_ShowError(&app_, 4, 3, 2);
    EXPECT_EQ(state_, RECORDER_TOP_ERROR);
    EXPECT_EQ(app_.errorMessage, 194u);
}

// In both fades the step that reaches the end still answers 0, and only the next call, with
// nothing left to change, answers 1. A caller that waits for 1 therefore spends one extra frame.
TEST_F(RecorderParts, FadesReachTheirEndsAndSayWhenNothingChanged)
{
    AlphaFade fade {};
    AlphaFade_Init(&fade, 0);
    // Each step adds 1 to the level and the weight falls from 31 to 7 over the eight steps, 3 at a
    // time: 31 - 8 * 3 = 7.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(AlphaFade_Step(&fade, 0, 0), 0) << i;
    }
    EXPECT_EQ(fade.level, 8);
    EXPECT_EQ(fade.weight, 7);
    EXPECT_EQ(AlphaFade_Step(&fade, 0, 0), 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(AlphaFade_Step(&fade, 1, 1), 0) << i;
    }
    EXPECT_EQ(fade.level, 0);
    EXPECT_EQ(fade.weight, 31);

    s32 counter = 0;
    FadeCounter_Init(&counter);
    EXPECT_EQ(counter, 16);
    // Init leaves the counter at 16, already the end for direction 1, so the first step reports
    // that nothing changed.
    EXPECT_EQ(FadeCounter_Step(&counter, 1), 1);
    counter = 0;
    int steps = 0;
    // Eight steps of 2 take the counter from 0 to 16, and the ninth call ends the loop. The limit
    // of 20 keeps a counter that never finishes from hanging the test.
    while (FadeCounter_Step(&counter, 1) == 0 && steps < 20) {
        ++steps;
    }
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(counter, 16);
    EXPECT_EQ(FadeCounter_Step(&counter, 0), 0);
    EXPECT_EQ(counter, 14);
}

// Buttons stand 36 pixels apart, and each extra entry raises the first one by 16: 89, 73, 57, 41.
// The drop-in starts 144 below the target, so two entries start at 73 + 144 = 217. The height
// given at creation is a separate value, equal to the start only for a single entry.
TEST_F(RecorderParts, ButtonsStartBelowTheScreenAndDropInToTheirPlaces)
{
    Rings();
    struct Case {
        u32 entries;
        s16 created;
        s16 start;
        std::vector<s16> targets;
    };
    // Kind 0's roots give 2 and 3 entries; a submenu gives 4.
    const Case cases[] = {
        { 1, 233, 233, { 89 } },
        { 2, 233, 217, { 73, 109 } },
        { 3, 233, 201, { 57, 93, 129 } },
        { 4, 217, 185, { 41, 77, 113, 149 } },
    };
    // One entry more than the largest case, so that a disabled entry always follows the enabled
    // ones.
    MenuEntry menu[5] {};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries);
        for (u32 i = 0; i < 5; ++i) {
            menu[i] = MenuEntry { i < c.entries ? 1u : 0u, 0, 0, 20, 6, -1, nullptr };
        }
        app_.currentMenu = menu;
        app_.menuDepth = 0;
        RecorderMenu_CountEnabled(&app_);
        RecorderMenu_CreateButtons(&app_);
        EXPECT_EQ(app_.menuButtons[0].y, c.created);
        // With step at 0 the first DropInStep call only puts the buttons at their start; the calls
        // in the loop below then move them.
        app_.step = 0;
        ASSERT_EQ(RecorderMenu_DropInStep(&app_), 0);
        EXPECT_EQ(app_.menuButtons[0].y, c.start);
        int frames = 0;
        while (RecorderMenu_DropInStep(&app_) == 0 && frames < 100) {
            ++frames;
        }
        EXPECT_LT(frames, 100);
        for (u32 i = 0; i < c.entries; ++i) {
            EXPECT_EQ(app_.menuButtons[i].y, c.targets[i]) << i;
            // The touch area starts 16 pixels above the button's y and is stored in bytes, hence
            // the casts: a button at 89 gives a top of 73.
            EXPECT_EQ(app_.menuTouchRects[i].rect.top, static_cast<u8>(c.targets[i] - 16));
            EXPECT_EQ(app_.menuTouchRects[i].rect.left, static_cast<u8>(app_.menuButtons[i].x));
        }
        // The rectangle after the last button has a bottom of 0; with two entries that is
        // menuTouchRects[2].
        EXPECT_EQ(app_.menuTouchRects[c.entries == 5 ? 4 : c.entries].rect.bottom, 0);
        // The ring sits 16 pixels right of the chosen button, hidden.
        const RecorderCursor *ring = app_.cursorRingMain;
        EXPECT_EQ(ring->sprites[0].targetX, app_.menuButtons[0].x + 16);
        EXPECT_EQ(ring->sprites[0].targetY, app_.menuButtons[0].y);
        EXPECT_FALSE(ring->visible);
        // The drop-in has released its work block by the time it reports that it is done.
        EXPECT_EQ(app_.screenWork, nullptr);
    }
}

// Enter and Pop must stay paired even for entries without a submenu, because entering a leaf also
// goes one level deeper.
TEST_F(RecorderParts, ThePopAtTheRootStaysThereAndEnteringPushesEvenALeaf)
{
    test::AssertCounter asserts;
    Menu(false);
    RecorderMenu_Pop(&app_);
    EXPECT_EQ(app_.menuDepth, 0);
    EXPECT_EQ(app_.currentMenu, app_.menuStack[0]);
    // A depth below zero is brought back to 0 with one assertion. The total of 1 also shows that
    // the ordinary pop at the root above raised none.
    app_.menuDepth = -2;
    RecorderMenu_Pop(&app_);
    EXPECT_EQ(app_.menuDepth, 0);
    EXPECT_EQ(asserts.count(), 1);

    app_.chosenIndex = 0; // Videos
    EXPECT_EQ(RecorderMenu_Enter(&app_), 1);
    EXPECT_EQ(app_.menuDepth, 1);
    EXPECT_EQ(app_.enabledCount, 4);
    app_.chosenIndex = 0; // My video: a leaf
    // The answer 0 means there is no submenu to show, yet the depth is now 2 and currentMenu is
    // null, so Pop has to run before the menu is read again.
    EXPECT_EQ(RecorderMenu_Enter(&app_), 0);
    EXPECT_EQ(app_.menuDepth, 2);
    EXPECT_EQ(app_.currentMenu, nullptr);
    RecorderMenu_Pop(&app_);
    EXPECT_EQ(app_.menuDepth, 1);
    EXPECT_EQ(app_.currentMenu[0].labelMessage, 4u);
}

// Kinds 1 and 4 have three entries here without fullMenu, while kinds 0 and 3 have two and gain a
// third with it.
TEST_F(RecorderParts, TheRootsOfKindsZeroAndThreeGrowWithArrivalFlag53)
{
    struct Case {
        s32 kind;
        bool full;
        s32 entries;
        u32 lastLabel;
    };
    const Case cases[] = {
        { 0, false, 2, 2 }, { 0, true, 3, 2 }, { 3, false, 2, 2 }, { 3, true, 3, 2 },
        { 1, false, 3, 2 }, { 4, false, 3, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.full);
        app_.fullMenu = c.full;
        app_.currentMenu = RecorderHost_GetRootMenu(&app_, c.kind);
        RecorderMenu_CountEnabled(&app_);
        EXPECT_EQ(app_.enabledCount, c.entries);
        // Label 2 closes both the short and the full root, so the entry that fullMenu adds sits
        // ahead of it and moves the last one from index 1 to index 2.
        EXPECT_EQ(app_.currentMenu[c.entries - 1].labelMessage, c.lastLabel);
    }
    test::AssertCounter asserts;
    app_.fullMenu = true;
    // Kind 7 gets the same table as kind 0 asked for without a context, although fullMenu is set
    // here. The two calls together raise a single assertion.
    EXPECT_EQ(RecorderHost_GetRootMenu(&app_, 7), RecorderHost_GetRootMenu(nullptr, 0));
    EXPECT_EQ(asserts.count(), 1);
}

// Walks from the root into the slot list and presses the same row twice, first with the slot empty
// and then with it filled. A refusal shows message 269 on the sub screen, plays effect 1380 and
// leaves subState alone; an accepted press plays 1379 and changes it.
TEST_F(RecorderParts, AnEmptySlotIsRefusedWithItsMessageAndTheRingStays)
{
    Rings();
    Menu(false);
    app_.chosenIndex = 0;
    RecorderMenu_Enter(&app_); // menu V
    app_.chosenIndex = 1;
    RecorderMenu_Enter(&app_); // menu VS: slots 1-3
    // No button leads the ring to 5, 5, so finding it there afterwards proves that the refused
    // press did not move it.
    RecorderCursor_SetTarget(app_.cursorRingMain, 5, 5);
    app_.subState = 0;
    // The log keeps only its first entries; earlier tests may have filled it.
    Sound_ResetEffectLog();
    const u32 before = Sound_GetEffectLog()->count;
    RecorderMenu_OnTouch(1, TOUCH_BUTTON_PRESSED, &app_); // slot 2
    EXPECT_EQ(app_.messageShown, 1u);
    EXPECT_EQ(app_.shownMessage, 269u);
    EXPECT_EQ(app_.messageScreen, static_cast<u32>(RECORDER_SCREEN_SUB));
    ASSERT_GT(Sound_GetEffectLog()->count, before);
    EXPECT_EQ(Sound_GetEffectLog()->effects[Sound_GetEffectLog()->count - 1], 1380u);
    EXPECT_EQ(app_.cursorRingMain->sprites[0].targetX, 5);
    EXPECT_EQ(app_.subState, 0);

    // A filled slot goes on to select it.
    static u8 header[100];
    // The press only needs the slot to be non-null here, so a blank static block serves as the
    // video.
    app_.storedVideos[2] = header;
    // Takes the refusal message down so that the second press starts without it.
    RecorderApp_HideSubMessage(&app_);
    RecorderMenu_OnTouch(1, TOUCH_BUTTON_PRESSED, &app_);
    EXPECT_EQ(app_.subState, 3);
    EXPECT_EQ(app_.chosenParam, 2);
    EXPECT_EQ(Sound_GetEffectLog()->effects[Sound_GetEffectLog()->count - 1], 1379u);
    EXPECT_EQ(app_.cursorRingMain->sprites[0].targetX, app_.menuButtons[1].x + 16);
    // The block is static and not from the heap, so the slot must be emptied before TearDown frees
    // the stored videos.
    app_.storedVideos[2] = nullptr;
    // Quitting from the root writes {0, 0} into the play request.
    app_.currentMenu = app_.menuStack[0];
    // The enabled count still belongs to the slot list and has to be taken again for the root. In
    // the short root, row 1 is the last entry, the one that quits.
    RecorderMenu_CountEnabled(&app_);
    RecorderMenu_OnTouch(1, TOUCH_BUTTON_PRESSED, &app_);
    EXPECT_EQ(app_.subState, 2);
    EXPECT_EQ(request_[0], 0);
    EXPECT_EQ(request_[1], 0);
    // Events other than a press do nothing.
    app_.subState = 0;
    RecorderMenu_OnTouch(0, TOUCH_BUTTON_HELD, &app_);
    EXPECT_EQ(app_.subState, 0);
}

// The sixth value of an entry is its slot. Labels 8 and 41 take the owner's name when that slot
// has a profile, and otherwise print their plain text. Only slot 1 is saved here, so slots 2 and 3
// show the plain form.
TEST_F(RecorderParts, SavedVideoLabelsNameTheirOwnerWhenTheSlotHasAProfile)
{
    WithMessages();
    ASSERT_TRUE(test::SaveRecorderVideo(save_, 1, "Rival"));
    RecorderApp_LoadStoredVideos(&app_);
    ASSERT_NE(app_.storedVideos[1], nullptr);
    ASSERT_NE(app_.storedProfiles[1], nullptr);
    EXPECT_EQ(app_.storedVideos[0], nullptr);
    EXPECT_NE(app_.storedProfiles[0], nullptr) << "the player's own profile is always there";
    EXPECT_EQ(app_.storedVideos[2], nullptr);
    Menu(false);
    // One button serves every row, so each SetLabel has to replace the text of the row before; the
    // last row must end up empty although its predecessor printed something.
    MenuButtonSprite &b = app_.menuButtons[0];
    struct Case {
        MenuEntry entry;
        std::string text;
    };
    const Case cases[] = {
        { { 1, 8, 7, 4, 3, 1, nullptr }, "Rivals video" },
        { { 1, 41, 7, 7, 3, 1, nullptr }, "Rivals video" },
        { { 1, 8, 7, 4, 3, 2, nullptr }, "Saved video" },
        { { 1, 41, 7, 7, 3, 3, nullptr }, "E41" },
        { { 1, 2, 4, 2, 2, -1, nullptr }, "Quit" },
        // Slots outside 0-3 have no profile to read; a label past the bank
        // prints nothing.
        { { 1, 8, 7, 4, 3, 4, nullptr }, "Saved video" },
        { { 1, 41, 7, 7, 3, -1, nullptr }, "E41" },
        { { 1, 8, 7, 4, 3, 1000, nullptr }, "Saved video" },
        { { 1, 5000, 0, 2, 2, 1, nullptr }, "" },
    };
    for (const Case &c : cases) {
        RecorderMenu_SetLabel(&app_, &b, &c.entry);
        EXPECT_EQ(Text(b.labelText), c.text);
    }
}

// A slot whose record fails its checks reads as empty and is left as it is.
TEST_F(RecorderParts, ASlotFailingItsChecksReadsEmptyAndIsNotErased)
{
    ASSERT_TRUE(test::SaveRecorderVideo(save_, 3, "Rival"));
    s32 read = 0;
    auto *stored = static_cast<u8 *>(SaveData_LoadBattleRecording(save_, HEAP_ID_APPLICATION, &read, 3));
    ASSERT_NE(stored, nullptr);
    // The exclusive or changes the byte whatever it held, so the body no longer agrees with the
    // checks stored in the record.
    stored[BATTLE_RECORD_BODY + 100] ^= 0x5A;
    ASSERT_EQ(SaveData_SaveBattleRecording(save_, stored, 3), SAVE_RESULT_SUCCESS);
    const std::vector<u8> before(stored, stored + BATTLE_RECORDING_SIZE);
    Heap_Free(stored);
    RecorderApp_LoadStoredVideos(&app_);
    EXPECT_EQ(app_.storedVideos[3], nullptr);
    EXPECT_EQ(app_.storedProfiles[3], nullptr);
    // The failed load leaves no recording behind in the battle recording module.
    EXPECT_FALSE(BattleRecording_Exists());
    // Reads the slot again straight from the save and compares all BATTLE_RECORDING_SIZE bytes, so
    // even a partial erase would show. Each load returns a block that the test frees itself.
    stored = static_cast<u8 *>(SaveData_LoadBattleRecording(save_, HEAP_ID_APPLICATION, &read, 3));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::vector<u8>(stored, stored + BATTLE_RECORDING_SIZE), before);
    Heap_Free(stored);
}

// One unprintable character replaces the whole name, not just that character. The default name is
// message text, so the bank must be loaded first. 0xFFFF ends each character list.
TEST_F(RecorderParts, NamesFontZeroCannotPrintShowTheDefaultName)
{
    WithMessages();
    String *name = String_New(16, RECORDER_HEAP);
    const u16 printable[] = { 0x12B, 0x145, 0xFFFF };
    String_CopyChars(name, printable);
    RecorderApp_FixName(&app_, name);
    EXPECT_EQ(Text(name), "Aa");
    const u16 foreign[] = { 0x12B, 0x0F00, 0xFFFF };
    String_CopyChars(name, foreign);
    RecorderApp_FixName(&app_, name);
    EXPECT_EQ(Text(name), "Someone");
    String_Free(name);
}

// At depth 0 the decorations start in a phase below 3; at a deeper level, as when coming back from
// a submenu, they start at 3 or more and already near their resting places.
TEST_F(RecorderParts, ReenteredDecorationsAreAlreadyFloating)
{
    for (s32 depth : { 0, 1 }) {
        app_.menuDepth = depth;
        RecorderApp_CreateDecorations(&app_);
        for (const Decoration &d : app_.decorations) {
            EXPECT_EQ(d.phase >= 3, depth != 0) << depth;
        }
        if (depth != 0) {
            // Pairs 0-2 drift to d + 8, 3-5 to 247 - d, then sway by at most 3.
            const s32 targets[6] = { 7, 5, 10, 248, 250, 245 };
            // The expected places come from d values of -1, -3 and 2: on the left -1 + 8 = 7, on
            // the right 247 + 1 = 248. The shift drops the 12 fraction bits of x.
            for (u32 p = 0; p < 6; ++p) {
                EXPECT_LE(std::abs((app_.decorations[p].x >> 12) - targets[p]), 3) << p;
            }
        }
        // Ends each round's decorations before the next round creates its own.
        RecorderApp_StopDecorations(&app_);
    }
}

// There are seven themes, 0 to 6. Sub state 8 goes forward and 7 goes back, so 6 forward gives 0
// and 0 back gives 6.
TEST_F(RecorderParts, TheThemeWrapsBothWays)
{
    app_.startKind = 0;
    struct Case {
        u8 from;
        s32 subState;
        u8 to;
    };
    const Case cases[] = { { 6, 8, 0 }, { 0, 7, 6 }, { 3, 8, 4 }, { 3, 7, 2 } };
    for (const Case &c : cases) {
        app_.themeIndex = c.from;
        RecorderApp_SetSubState(&app_, c.subState);
        // The change is spread over several frames and ends when the sub state returns to 0. The
        // cap of 40 turns a stuck transition into a failed check instead of a hang.
        for (int i = 0; i < 40 && app_.subState == c.subState; ++i) {
            RecorderMenuScreen_Run(&app_);
        }
        EXPECT_EQ(app_.subState, 0);
        EXPECT_EQ(app_.themeIndex, c.to);
        EXPECT_EQ(app_.themeColour, RecorderApp_GetThemeColourOf(c.to));
        EXPECT_EQ(app_.themeFade, 0);
    }
}

// The distance of -148 over 8 frames is -18.5, cut to -18 a frame. Seven frames reach 100 - 126 =
// -26, and the eighth goes straight to -48, because another step would stop at -44.
TEST_F(RecorderParts, ASlideMovesByItsStepAndSnapsOnItsLastFrame)
{
    Rings();
    MenuButtonSprite button {};
    button.x = 42;
    button.y = 100;
    s32 running = 0;
    s32 nearEnd = 0;
    MenuSlide slide { 42, 100, 42, -48, 0, 0, 0, 8, &button, app_.cursorRingMain, &running, &nearEnd };
    std::vector<s16> ys;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(MenuSlide_Step(&slide), 0);
        ys.push_back(button.y);
        // The flag rises on the sixth of the eight steps, so a follower can start while the last
        // frames still run.
        EXPECT_EQ(nearEnd != 0, i >= 5) << i;
    }
    const std::vector<s16> expected = { 82, 64, 46, 28, 10, -8, -26, -48 };
    EXPECT_EQ(ys, expected);
    EXPECT_EQ(running, 1);
    // The call after the last movement is the one that reports the end. The ring target is then
    // the button's x plus 16, 42 + 16 = 58.
    EXPECT_EQ(MenuSlide_Step(&slide), 1);
    EXPECT_EQ(app_.cursorRingMain->sprites[0].targetX, 58);
    EXPECT_EQ(app_.cursorRingMain->sprites[0].targetY, -48);
}

TEST_F(RecorderParts, TheTouchRingGrowsFromEightToEighteenAndRestarts)
{
    Rings();
    // The touch has to be applied and read by Input_Update before the effect starts, because the
    // ring takes its centre from the current touch position.
    test::InputScript {}.Touch(100, 60).Apply(0);
    Input_Update();
    RecorderApp_StartTouchEffect(&app_);
    std::vector<s32> radii = { app_.cursorRingMain->radiusX };
    for (int i = 0; i < 3; ++i) {
        RecorderApp_TouchEffectStep(&app_);
        radii.push_back(app_.cursorRingMain->radiusX);
    }
    // A second touch starts again from 8.
    RecorderApp_StartTouchEffect(&app_);
    EXPECT_EQ(app_.cursorRingMain->radiusX, 8);
    for (int i = 0; i < 5; ++i) {
        RecorderApp_TouchEffectStep(&app_);
        radii.push_back(app_.cursorRingMain->radiusX);
    }
    // The radius grows by 2 a step, and the step after 18 ends the effect: the radius returns to
    // the normal 15, the ring is hidden and switched off, and the task is gone.
    RecorderApp_TouchEffectStep(&app_);
    const std::vector<s32> expected = { 8, 10, 12, 14, 10, 12, 14, 16, 18 };
    EXPECT_EQ(radii, expected);
    EXPECT_EQ(app_.cursorRingMain->radiusX, 15);
    EXPECT_EQ(app_.touchEffectActive, 0u);
    EXPECT_EQ(app_.cursorRingMain->active, 0);
    EXPECT_FALSE(app_.cursorRingMain->visible);
    EXPECT_EQ(app_.touchEffectTask, nullptr);
    EXPECT_EQ(app_.cursorRingMain->sprites[0].targetX, 100);
    // Input state outlives the fixture, so the touch is released for the tests that follow.
    test::ReleaseAllInput();
}

// The number splits into two, five and five digits. 4212345678901 gives 421, 23456 and 78901, and
// the first group keeps only its last two digits, 21. Entry 12 is used while the first group is
// below 10, except that id 0 takes entry 11.
TEST(RecorderVideoNumber, TakesItsTemplateByTheFirstGroup)
{
    struct Case {
        u64 id;
        u32 entry, first, second, third;
    };
    const Case cases[] = {
        { 0, 11, 0, 0, 0 },
        { 1, 12, 0, 0, 1 },
        { 1'234'567'890ULL, 12, 0, 12'345, 67'890 },
        { 99'999'999'999ULL, 12, 9, 99'999, 99'999 },
        { 100'000'000'000ULL, 11, 10, 0, 0 },
        { 4'212'345'678'901ULL, 11, 21, 23'456, 78'901 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // The outputs start at 9 so that the zeros expected for id 0 must really be written.
        u32 a = 9;
        u32 b = 9;
        u32 d = 9;
        EXPECT_EQ(RecorderApp_FormatVideoNumber(c.id, &a, &b, &d), c.entry);
        EXPECT_EQ(a, c.first);
        EXPECT_EQ(b, c.second);
        EXPECT_EQ(d, c.third);
    }
}

// Mode 1 has two groups of six and mode 14 four groups of three. In the third row, 0 1 2, 0 0 3, 4
// 0 0 and 0 0 5 close up to positions 0 1, 3, 6 and 9. Species 600 is past the last one, 493, and
// leaves its place free.
TEST(RecorderIcons, PresentCreaturesMoveToTheFrontOfTheirGroup)
{
    struct Case {
        u8 mode;
        std::vector<u16> species;
        std::vector<u32> positions;
        std::vector<u16> shown {}; // the species drawn, when checked
    };
    const Case cases[] = {
        { 1, { 1, 2, 3, 4, 0, 0, 5, 6, 7, 8, 9, 10 }, { 0, 1, 2, 3, 6, 7, 8, 9, 10, 11 } },
        { 1, { 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 3 }, { 0, 1, 6 } },
        { 14, { 0, 1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 5 }, { 0, 1, 3, 6, 9 } },
        { 1, { 600, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, { 0 } },
        // Species past the last read as none: the last one stays.
        { 1, { 493, 494, 0xFFFF, 2, 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 1 }, { 493, 2 } },
        // Modes past the last read as mode 0: two groups of six, never four
        // of three.
        { 33, { 5, 0, 0, 6, 7, 0, 0, 0, 0, 0, 0, 0 }, { 0, 1, 2 }, { 5, 6, 7 } },
        { 255, { 0, 0, 0, 6, 0, 0, 0, 0, 0, 8, 0, 0 }, { 0, 6 }, { 6, 8 } },
    };
    for (const Case &c : cases) {
        u8 header[100] {};
        for (u32 i = 0; i < 12; ++i) {
            // The header begins with twelve species of two bytes each, low byte first: 600 is
            // stored as 0x58, 0x02.
            header[2 * i] = static_cast<u8>(c.species[i]);
            header[2 * i + 1] = static_cast<u8>(c.species[i] >> 8);
        }
        header[BATTLE_VIDEO_HEADER_MODE] = c.mode;
        u32 positions[12] {};
        u16 species[12] {};
        const u32 count = VideoPanel_LayoutIcons(header, positions, species);
        EXPECT_EQ(std::vector<u32>(positions, positions + count), c.positions);
        if (!c.shown.empty()) {
            EXPECT_EQ(std::vector<u16>(species, species + count), c.shown);
        }
    }
    // 4 and 6: priorities 12-9 and 6-1.
    std::vector<u32> priorities;
    // The priority is 12 minus the position, so the empty places 4 and 5 leave a gap between 9 and
    // 6 instead of being closed up.
    for (u32 p : cases[0].positions) {
        priorities.push_back(VideoPanel_GetIconPriority(p));
    }
    EXPECT_EQ(priorities, (std::vector<u32> { 12, 11, 10, 9, 6, 5, 4, 3, 2, 1 }));
}

// The two arguments fail differently: a second argument of 9 gives 0 silently, while a first
// argument of 16 or 200 raises one assertion and reads the row of look 0.
TEST(RecorderLooks, OutOfRangeLooksReadAsTheFirst)
{
    test::AssertCounter asserts;
    EXPECT_EQ(TrainerLook_Get(15, 3), 48u);
    EXPECT_EQ(TrainerLook_Get(2, 4), 318u);
    EXPECT_EQ(TrainerLook_Get(3, 9), 0u);
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(TrainerLook_Get(16, 2), 17u);
    EXPECT_EQ(TrainerLook_Get(200, 4), 316u);
    EXPECT_EQ(asserts.count(), 2);
}

// A lighter fixture for the ring alone, without save data or text. Its teardown also checks for
// leaks: once the ring is deleted, the recorder heap must hold no blocks.
class RecorderRing : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, RECORDER_HEAP, RECORDER_HEAP_SIZE), 0);
        const RecorderCursorTemplate t { 12, RECORDER_HEAP, RECORDER_SCREEN_MAIN, 0, 256 << 12 };
        ring_ = RecorderCursor_New(nullptr, nullptr, nullptr, &t);
        ASSERT_NE(ring_, nullptr);
        RecorderCursor_Load(ring_, 0);
        RecorderCursor_SetActive(ring_, 1);
    }
    void TearDown() override
    {
        while (RecorderCursor_Delete(ring_) != 0) {
        }
        EXPECT_EQ(Heap_GetBlockCount(RECORDER_HEAP), 0u);
        Heap_Destroy(RECORDER_HEAP);
    }
    RecorderCursor *ring_ = nullptr;
};

// State 1 means circling and 0 travelling. The ten steps bring the sprites into the circle first,
// so that a needless restart would show as a drop to 0. A move of a single pixel is enough to send
// them travelling again.
TEST_F(RecorderRing, MovingToItsOwnTargetChangesNothing)
{
    RecorderCursor_Place(ring_, 60, 40);
    for (int i = 0; i < 10; ++i) {
        RecorderCursor_Step(ring_);
    }
    const s32 angle = ring_->sprites[3].angle;
    EXPECT_EQ(RecorderCursor_MoveTarget(ring_, 60, 40), 0);
    EXPECT_EQ(ring_->sprites[3].state, 1u);
    EXPECT_EQ(RecorderCursor_MoveTarget(ring_, 61, 40), 1);
    EXPECT_EQ(ring_->sprites[3].state, 0u);
    EXPECT_EQ(ring_->reference, 255);
    (void)angle;
}

// The first target is 10 pixels away, inside the radius of 15, so one step turns all the sprites
// to circling without moving them. The second is 100 away and has to be chased.
TEST_F(RecorderRing, ANearTargetIsCircledAtOnceAndAFarOneChased)
{
    RecorderCursor_Place(ring_, 100, 100);
    RecorderCursor_SetTarget(ring_, 110, 100);
    RecorderCursor_Step(ring_);
    for (u32 i = 0; i < 12; ++i) {
        EXPECT_EQ(ring_->sprites[i].state, 1u) << i;
        EXPECT_EQ(ring_->sprites[i].x >> 12, 100) << "arrival does not move";
    }
    EXPECT_EQ(ring_->orbiting, 12);
    // Spaced 60 apart on the 0-719 counter.
    EXPECT_EQ((ring_->sprites[0].angle - ring_->sprites[1].angle + 720) % 720, 60);

    RecorderCursor_SetTarget(ring_, 200, 100);
    RecorderCursor_Step(ring_);
    // The first travelling sprite moves 4 pixels, the next 3.75.
    EXPECT_NEAR(ring_->sprites[0].x / 4096.0, 4.0 + 100 + 15 * std::sin(0.0), 16.0);
    EXPECT_EQ(ring_->sprites[0].state, 0u);
    int frames = 0;
    // Waits for sprite 11, the last of the twelve, so that the distance below is measured on a
    // ring that has arrived. The cap of 200 stops an endless chase.
    while (ring_->sprites[11].state == 0 && frames < 200) {
        RecorderCursor_Step(ring_);
        ++frames;
    }
    EXPECT_LT(frames, 200);
    // Orbiting: 15 pixels round the target.
    for (int i = 0; i < 5; ++i) {
        RecorderCursor_Step(ring_);
    }
    const double dx = ring_->sprites[0].x / 4096.0 - 200;
    const double dy = ring_->sprites[0].y / 4096.0 - 100;
    // Half a pixel of tolerance covers the rounding of fixed-point positions.
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 15.0, 0.5);
}

// A zero in either radius puts both back to the default 15, even when the other value is usable,
// as in 0, 24.
TEST_F(RecorderRing, ARadiusWithAZeroResetsBoth)
{
    struct Case {
        s32 rx, ry, x, y;
    };
    const Case cases[] = { { 24, 24, 24, 24 }, { 12, 12, 12, 12 }, { 0, 24, 15, 15 }, { 24, 0, 15, 15 },
        { 0, 0, 15, 15 } };
    for (const Case &c : cases) {
        RecorderCursor_SetRadius(ring_, c.rx, c.ry);
        EXPECT_EQ(ring_->radiusX, c.x);
        EXPECT_EQ(ring_->radiusY, c.y);
    }
}

// Placing a circling ring moves its centre without sending the sprites travelling. The next step
// goes on from the old angle, adding 4 on the 0-719 counter, which is 2 degrees; 718 would wrap to
// 2.
TEST_F(RecorderRing, PlacingAnOrbitingRingKeepsItsAngles)
{
    RecorderCursor_Place(ring_, 50, 50);
    RecorderCursor_Step(ring_);
    for (int i = 0; i < 3; ++i) {
        RecorderCursor_Step(ring_);
    }
    const s32 angle = ring_->sprites[4].angle;
    RecorderCursor_Place(ring_, 150, 120);
    EXPECT_EQ(ring_->sprites[4].state, 1u);
    RecorderCursor_Step(ring_);
    EXPECT_EQ(ring_->sprites[4].angle, (angle + 4) % 720);
    const double dx = ring_->sprites[4].x / 4096.0 - 150;
    const double dy = ring_->sprites[4].y / 4096.0 - 120;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 15.0, 0.5);
}

} // namespace
