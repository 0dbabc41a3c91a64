// The storage box shell: launch modes, cursor moves between the five areas,
// paging through the boxes, the exit questions and hostile save data.
#include "storage_box_fixture.h"

#include "game/system/memory/heap.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/storage/party.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"

#include <cstring>

namespace {

using test::StorageBoxFixture;

// The cursor fields a move can change. The slot is left out because it follows from column and
// row. In the table below area 0 is the grid, 1 the party, 2 the header, 3 the party button and 4
// the close button.
struct Place {
    u8 area;
    u8 column;
    u8 row;
    u8 partySlot;
};

bool operator==(const Place &a, const Place &b)
{
    return a.area == b.area && a.column == b.column && a.row == b.row && a.partySlot == b.partySlot;
}

// The fields are u8, which a stream would print as characters, hence the int casts. The operator
// is in the same namespace as Place, so the test library finds it when it prints a failed
// comparison.
std::ostream &operator<<(std::ostream &out, const Place &p)
{
    return out << "{area " << int(p.area) << " col " << int(p.column) << " row " << int(p.row) << " party "
               << int(p.partySlot) << "}";
}

TEST(StorageBoxCursorTest, EveryAreaMoveAndWrap)
{
    struct Case {
        Place from;
        s32 dx;
        s32 dy;
        Place to;
        u32 moved;
    };
    // Column and row are kept while the cursor is off the grid: Up from the header goes to the
    // close button only for column 5. Down from the header keeps the column but sets row 0. Party
    // slots stand in pairs, even left and odd right, so Down adds 2 and both 4 and 5 end at 6, the
    // back button.
    const Case cases[] = {
        { { 0, 0, 2, 0 }, -1, 0, { 0, 5, 2, 0 }, 1 }, // Left in column 0 wraps in the row
        { { 0, 5, 2, 0 }, 1, 0, { 0, 0, 2, 0 }, 1 },
        { { 0, 3, 0, 0 }, 0, -1, { 2, 3, 0, 0 }, 1 }, // Up from row 0: the header
        { { 0, 5, 4, 0 }, 0, 1, { 4, 5, 4, 0 }, 1 }, // Down from row 4: close button in column 5
        { { 0, 0, 4, 0 }, 0, 1, { 3, 0, 4, 0 }, 1 }, // party button in 0-4
        { { 0, 4, 4, 0 }, 0, 1, { 3, 4, 4, 0 }, 1 },
        { { 0, 2, 1, 0 }, 0, 1, { 0, 2, 2, 0 }, 1 },
        { { 3, 4, 4, 0 }, 0, -1, { 0, 4, 4, 0 }, 1 }, // Up from a button: row 4, remembered column
        { { 4, 5, 4, 0 }, 0, -1, { 0, 5, 4, 0 }, 1 },
        { { 3, 2, 4, 0 }, 1, 0, { 4, 2, 4, 0 }, 1 }, // Left or Right: the other button
        { { 4, 2, 4, 0 }, -1, 0, { 3, 2, 4, 0 }, 1 },
        { { 3, 2, 4, 0 }, 0, 1, { 2, 2, 4, 0 }, 1 }, // Down from a button: the header
        { { 2, 5, 0, 0 }, 0, -1, { 4, 5, 0, 0 }, 1 }, // Up from the header by the remembered column
        { { 2, 1, 0, 0 }, 0, -1, { 3, 1, 0, 0 }, 1 },
        { { 2, 1, 3, 0 }, 0, 1, { 0, 1, 0, 0 }, 1 }, // Down: row 0
        { { 2, 1, 0, 0 }, 1, 0, { 2, 1, 0, 0 }, 0 }, // the header leaves Left/Right to the box change
        { { 1, 0, 0, 1 }, -1, 0, { 1, 0, 0, 0 }, 1 }, // party: Left from odd
        { { 1, 0, 0, 0 }, -1, 0, { 1, 0, 0, 0 }, 0 },
        { { 1, 0, 0, 2 }, 1, 0, { 1, 0, 0, 3 }, 1 }, // Right from even
        { { 1, 0, 0, 6 }, 1, 0, { 1, 0, 0, 6 }, 0 },
        { { 1, 0, 0, 6 }, 0, 1, { 1, 0, 0, 0 }, 1 }, // Down from the back button wraps
        { { 1, 0, 0, 4 }, 0, 1, { 1, 0, 0, 6 }, 1 },
        { { 1, 0, 0, 5 }, 0, 1, { 1, 0, 0, 6 }, 1 },
        { { 1, 0, 0, 1 }, 0, 1, { 1, 0, 0, 3 }, 1 },
        { { 1, 0, 0, 6 }, 0, -1, { 1, 0, 0, 5 }, 1 },
        { { 1, 0, 0, 0 }, 0, -1, { 1, 0, 0, 6 }, 1 }, // Up from 0 and 1: the back button
        { { 1, 0, 0, 1 }, 0, -1, { 1, 0, 0, 6 }, 1 },
        { { 1, 0, 0, 3 }, 0, -1, { 1, 0, 0, 1 }, 1 },
    };
    for (const Case &c : cases) {
        // No box is opened here. The move gets an app with all other fields zero, so it has to
        // work from these four alone, without a display.
        StorageBoxApp app {};
        app.area = c.from.area;
        app.column = c.from.column;
        app.row = c.from.row;
        app.partySlot = c.from.partySlot;
        const u32 moved = StorageBox_MoveCursor(&app, c.dx, c.dy);
        const Place to { app.area, app.column, app.row, app.partySlot };
        EXPECT_EQ(to, c.to) << "from " << c.from << " by (" << c.dx << ", " << c.dy << ")";
        EXPECT_EQ(moved, c.moved) << "from " << c.from;
        // The slot is brought up to date even when nothing moves: the sideways step on the header
        // at column 1 returns 0, yet the slot goes from its initial 0 to 1.
        EXPECT_EQ(app.slot, app.column + 6 * app.row);
    }
}

TEST_F(StorageBoxFixture, EachLaunchModeStartsInItsAreaAndAsksItsExitQuestion)
{
    struct Case {
        u32 mode;
        u8 area;
    };
    for (const Case c : { Case { 0, STORAGE_AREA_PARTY }, Case { 1, STORAGE_AREA_GRID }, Case { 2, STORAGE_AREA_GRID },
             Case { 3, STORAGE_AREA_GRID }, Case { 4, STORAGE_AREA_HEADER } }) {
        // The modes share one fixture, so each box has to run to its end before the next pass can
        // open another.
        Open(c.mode);
        ASSERT_TRUE(Settle()) << "mode " << c.mode;
        EXPECT_EQ(App()->area, c.area) << "mode " << c.mode;
        // B anywhere (the party panel's back in mode 0) asks message 12, Yes first.
        Frame({ SIM_BUTTON_B });
        for (int i = 0; i < 3; i++) {
            Frame();
        }
        EXPECT_EQ(App()->subHandler, StorageBox_SubConfirmContinue) << "mode " << c.mode;
        EXPECT_EQ(App()->messageId, u32 { STORAGE_MSG_CONTINUE });
        EXPECT_EQ(App()->menu.cursor, 0);
        // B on the question counts as No to going on, so it leaves even though the cursor is on
        // Yes.
        Frame({ SIM_BUTTON_B });
        EXPECT_TRUE(RunToEnd()) << "B on the question leaves, mode " << c.mode;
        EXPECT_EQ(args_.result, 0u);
    }
}

TEST_F(StorageBoxFixture, YesOnTheContinueQuestionStaysAndNoLeaves)
{
    Open(2);
    ASSERT_TRUE(Settle());
    Frame({ SIM_BUTTON_B });
    Frame();
    Frame();
    Frame({ SIM_BUTTON_A });
    ASSERT_TRUE(Settle()) << "yes: the box stays open";
    // With no sub-handler left the box itself reads the keys again, which the second B below
    // depends on.
    EXPECT_EQ(App()->subHandler, nullptr);
    Frame({ SIM_BUTTON_B });
    Frame();
    Frame();
    // The menu has to move to its second entry before A, because A on the first would keep the box
    // open again.
    Frame({ SIM_BUTTON_DOWN });
    Frame();
    EXPECT_EQ(App()->menu.cursor, 1);
    Frame({ SIM_BUTTON_A });
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_.result, 0u) << "nothing moved";
}

TEST_F(StorageBoxFixture, TheCloseButtonAsksMessage11AndTheWithdrawModeRefusesTheParty)
{
    Open(1);
    ASSERT_TRUE(Settle());
    // Four presses go from row 0 to row 4, and the fifth leaves the grid. Column 0 leads to the
    // party button.
    for (int row = 0; row < 5; row++) {
        ASSERT_TRUE(Press(SIM_BUTTON_DOWN));
    }
    EXPECT_EQ(App()->area, STORAGE_AREA_PARTY_BUTTON);
    Frame({ SIM_BUTTON_A });
    Frame();
    EXPECT_EQ(App()->messageId, u32 { STORAGE_MSG_NO_PARTY });
    EXPECT_EQ(App()->area, STORAGE_AREA_PARTY_BUTTON) << "the panel does not open";
    // A dismisses the message. Until then the cursor cannot go on to the close button.
    Frame({ SIM_BUTTON_A });
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    EXPECT_EQ(App()->area, STORAGE_AREA_CLOSE_BUTTON);
    Frame({ SIM_BUTTON_A });
    // The question does not come in the frame of the press, so the test waits for it, for at most
    // 30 frames.
    for (int i = 0; i < 30 && App()->messageId != STORAGE_MSG_EXIT; i++) {
        Frame();
    }
    EXPECT_EQ(App()->messageId, u32 { STORAGE_MSG_EXIT });
    EXPECT_EQ(App()->menu.cursor, 1) << "No first";
    Frame();
    // This question starts on No, so Up is needed to reach Yes. An A straight away would not
    // leave.
    Frame({ SIM_BUTTON_UP });
    Frame();
    Frame({ SIM_BUTTON_A });
    EXPECT_TRUE(RunToEnd()) << "yes leaves";
}

TEST_F(StorageBoxFixture, LAndRPageThroughTheBoxesAndTheSaveFollows)
{
    // Box 17 is the one L reaches from box 0 by wrapping backwards. The creature in its slot 0 is
    // right under the cursor, so the page also has to refresh what the cursor points at.
    Put(17, 0, 25);
    Open(2);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Press(SIM_BUTTON_L));
    EXPECT_EQ(StorageBox_GetShownBox(App()), 17u);
    // The app, the save and the display's tray each hold the box number, and all three must agree
    // after the scroll.
    EXPECT_EQ(BoxStorage_GetCurrentBox(boxes_), 17u);
    EXPECT_EQ(App()->display->tray.box, 17u);
    EXPECT_EQ(App()->cursorOnCreature, 1) << "box 17 slot 0 holds a creature";
    EXPECT_EQ(App()->info.kind, 25);
    ASSERT_TRUE(Press(SIM_BUTTON_R));
    EXPECT_EQ(StorageBox_GetShownBox(App()), 0u);
    EXPECT_EQ(BoxStorage_GetCurrentBox(boxes_), 0u);
    EXPECT_EQ(App()->cursorOnCreature, 0);
    // Held R pages one box per scroll.
    int frames = 0;
    // The key is held in every frame, without a release. The limit of 400 frames ends the loop if
    // the paging gets stuck.
    while (StorageBox_GetShownBox(App()) != 3 && frames < 400) {
        Frame({ SIM_BUTTON_R });
        frames++;
    }
    EXPECT_EQ(StorageBox_GetShownBox(App()), 3u);
    // Going from box 0 to box 3 takes three scrolls, but only two whole ones are demanded, 60
    // frames, so the check also holds if the number changes as the third begins.
    EXPECT_GE(frames, 2 * 30) << "each box takes its whole scroll before the next";
}

TEST_F(StorageBoxFixture, TheHandMovesOverTheGridHeaderAndButtons)
{
    Open(2);
    ASSERT_TRUE(Settle());
    // A reference, so each check below sees the position after the latest press. This is the
    // cursor model, which is checked here without any sprite.
    const BoxCursorModel &hand = App()->display->cursor;
    EXPECT_EQ(hand.x, 112);
    EXPECT_EQ(hand.y, 24);
    ASSERT_TRUE(Press(SIM_BUTTON_UP));
    EXPECT_EQ(App()->area, STORAGE_AREA_HEADER);
    EXPECT_EQ(hand.x, 168);
    EXPECT_EQ(hand.y, 8);
    ASSERT_TRUE(Press(SIM_BUTTON_UP));
    EXPECT_EQ(App()->area, STORAGE_AREA_PARTY_BUTTON);
    EXPECT_EQ(hand.y, 160);
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    EXPECT_EQ(App()->area, STORAGE_AREA_CLOSE_BUTTON);
    EXPECT_EQ(hand.x, 235);
}

TEST_F(StorageBoxFixture, ThePartyButtonOpensThePanelAndLeavingItReturnsToTheFirstCell)
{
    Open(2);
    ASSERT_TRUE(Settle());
    // Moves to column 2 first. Otherwise column 0 at the end could be just the value the cursor
    // started with.
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    for (int row = 0; row < 5; row++) {
        ASSERT_TRUE(Press(SIM_BUTTON_DOWN));
    }
    ASSERT_EQ(App()->area, STORAGE_AREA_PARTY_BUTTON);
    ASSERT_TRUE(Press(SIM_BUTTON_A));
    EXPECT_EQ(App()->area, STORAGE_AREA_PARTY);
    EXPECT_EQ(App()->partySlot, 0);
    // The button is remembered as the area the panel was opened from, yet closing the panel leads
    // to the grid and not back to it.
    EXPECT_EQ(App()->previousArea, STORAGE_AREA_PARTY_BUTTON);
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    EXPECT_EQ(App()->partySlot, 1);
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT)) << "Right on an odd slot closes the panel";
    EXPECT_EQ(App()->area, STORAGE_AREA_GRID);
    EXPECT_EQ(App()->column, 0);
    EXPECT_EQ(App()->row, 0);
}

TEST_F(StorageBoxFixture, InTheDepositModeLeavingThePanelAsksWhetherToGoOn)
{
    Open(0);
    ASSERT_TRUE(Settle());
    // Up from the first party slot wraps to the back button, so A there is a request to leave the
    // panel.
    ASSERT_TRUE(Press(SIM_BUTTON_UP));
    EXPECT_EQ(App()->partySlot, STORAGE_BOX_PARTY_BACK);
    Frame({ SIM_BUTTON_A });
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(App()->subHandler, StorageBox_SubConfirmContinue);
    EXPECT_EQ(App()->messageId, u32 { STORAGE_MSG_CONTINUE });
    Frame({ SIM_BUTTON_A });
    ASSERT_TRUE(Settle()) << "yes stays";
    // In mode 0 the panel is where the box starts, so Yes must return to it and not drop the
    // cursor onto the grid.
    EXPECT_EQ(App()->area, STORAGE_AREA_PARTY) << "the panel stays open";
}

TEST_F(StorageBoxFixture, YTogglesTheQuickLookOnlyWhenTheDisplayIsIdle)
{
    Open(2);
    ASSERT_TRUE(Settle());
    Frame({ SIM_BUTTON_Y });
    EXPECT_EQ(StorageBox_IsQuickMode(App()), 1u);
    // A frame without keys between the two presses, since the toggle is taken only while the
    // display is idle.
    Frame();
    Frame({ SIM_BUTTON_Y });
    EXPECT_EQ(StorageBox_IsQuickMode(App()), 0u);
    Frame();
    // With the question open the sub-state has the keys.
    Frame({ SIM_BUTTON_B });
    Frame();
    // Quick mode is off at this point, so a Y that got past the question would turn it on and fail
    // the check.
    Frame({ SIM_BUTTON_Y });
    EXPECT_EQ(StorageBox_IsQuickMode(App()), 0u);
}

TEST_F(StorageBoxFixture, HostileSaveDataOpensDefinedBoxes)
{
    // Written straight into the save, past the setters, and before Open, so the box meets these
    // values when it first builds its view.
    boxes_->currentBox = 99;
    boxes_->wallpapers[0] = 200;
    for (u32 i = 0; i < BOX_STORAGE_NAME_LENGTH; i++) {
        boxes_->names[0][i] = 0x0121; // no terminator
    }
    Put(0, 3, 600); // past the last kind
    Open(2);
    ASSERT_TRUE(Settle());
    const StorageBoxBoxView *view = StorageBox_GetBoxView(App());
    // Both numbers fall back to 0, from box 99 and wallpaper 200, instead of being used as an
    // index.
    EXPECT_EQ(view->box, 0);
    EXPECT_EQ(view->wallpaper, 0);
    // The view's name has room for one character more than the stored one, so a name that fills
    // its whole length still gets an end mark.
    EXPECT_EQ(view->name[BOX_STORAGE_NAME_LENGTH], CHAR_END);
    EXPECT_EQ(BoxDisplay_GetWallpaperMembers(view->wallpaper).screen, 30);
    // Three steps right from slot 0 reach slot 3, where the creature of kind 600 was put.
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    EXPECT_EQ(App()->slot, 3);
    EXPECT_EQ(App()->cursorOnCreature, 1) << "the creature stays in its slot";
}

TEST_F(StorageBoxFixture, AWorkAreaThatCannotBeMadeEndsTheBoxWithBothHeapsGone)
{
    // Heap 10 taken already: the box cannot set itself up.
    ASSERT_EQ(Heap_Create(HEAP_ID_APPLICATION, STORAGE_BOX_DISPLAY_HEAP, 0x1000), 1);
    // In place before Open, so it is there for the whole failed start.
    test::AssertCounter asserts;
    Open(2);
    // The limit of 5 frames makes a box that keeps running fail here.
    EXPECT_TRUE(RunToEnd(5));
    EXPECT_EQ(args_.result, 0u);
    // Creating a heap under an id works only if the id is free, so a result of 1 shows the old
    // heap is gone. For heap 10 that includes the one this test made itself.
    EXPECT_EQ(Heap_Create(HEAP_ID_APPLICATION, STORAGE_BOX_WORK_HEAP, 0x100), 1) << "heap 9 was destroyed";
    EXPECT_EQ(Heap_Create(HEAP_ID_APPLICATION, STORAGE_BOX_DISPLAY_HEAP, 0x100), 1) << "heap 10 was destroyed";
    // The two heaps made for the check are given back, so that they do not stay behind after the
    // test.
    Heap_Destroy(STORAGE_BOX_WORK_HEAP);
    Heap_Destroy(STORAGE_BOX_DISPLAY_HEAP);
}

// Does nothing when run. It is only there to take up places in the task list.
void Idle(SysTask *, void *) {}

TEST_F(StorageBoxFixture, ADisplayThatCannotBeMadeEndsTheBoxAtItsNextStep)
{
    // A full task list: the display's frame task cannot be created.
    std::vector<SysTask *> filler;
    // Adds tasks until the list refuses one, so the test does not depend on how many it can hold.
    for (SysTask *task = SysTask_Create(Idle, nullptr, 5); task != nullptr; task = SysTask_Create(Idle, nullptr, 5)) {
        filler.push_back(task);
    }
    ASSERT_FALSE(filler.empty());
    test::AssertCounter asserts;
    Open(2);
    EXPECT_TRUE(RunToEnd(4)) << "closed at once instead of running on nothing";
    EXPECT_EQ(args_.result, 0u);
    // Removed only after the box has ended. Freeing a place earlier would let the display create
    // its task and the failure would not happen.
    for (SysTask *task : filler) {
        SysTask_Remove(task);
    }
    EXPECT_EQ(Heap_Create(HEAP_ID_APPLICATION, STORAGE_BOX_WORK_HEAP, 0x100), 1) << "heap 9 was destroyed";
    EXPECT_EQ(Heap_Create(HEAP_ID_APPLICATION, STORAGE_BOX_DISPLAY_HEAP, 0x100), 1) << "heap 10 was destroyed";
    Heap_Destroy(STORAGE_BOX_WORK_HEAP);
    Heap_Destroy(STORAGE_BOX_DISPLAY_HEAP);
}

TEST_F(StorageBoxFixture, LeavingClearsTheVoiceRecordingUnlessKind441IsInTheParty)
{
    VoiceRecording *recording = SaveData_GetVoiceRecording(save_);
    const u32 size = VoiceRecording_GetSize();
    // Opens the box and leaves through the question without changing anything. The lambda returns
    // void, as ASSERT_TRUE requires, and a failed assertion ends only the lambda.
    auto leave = [this] {
        Open(2);
        ASSERT_TRUE(Settle());
        Frame({ SIM_BUTTON_B });
        Frame();
        Frame();
        Frame({ SIM_BUTTON_B });
        ASSERT_TRUE(RunToEnd());
    };
    // Copies the recording as raw bytes, so the test can compare all of it without knowing its
    // fields.
    auto bytes = [&] { return std::vector<u8>(reinterpret_cast<u8 *>(recording), reinterpret_cast<u8 *>(recording) + size); };
    // A fill other than zero, so that clearing the recording is sure to show as a difference.
    std::memset(recording, 0x5A, size);
    CreatureRecord singer = test::MakeCreature({ .species = 441 });
    Party_AddCreature(SaveData_GetParty(save_), &singer);
    const std::vector<u8> kept = bytes();
    leave();
    EXPECT_EQ(bytes(), kept) << "kind 441 in the party keeps it";
    // Empties the party, so the second run differs from the first only in that kind 441 is
    // missing.
    Party_Init(SaveData_GetParty(save_));
    leave();
    // Compared with the old bytes and not with zeros, so the test does not settle what a cleared
    // recording looks like.
    EXPECT_NE(bytes(), kept) << "cleared although nothing changed";
}

TEST_F(StorageBoxFixture, TheBoxGivesItsHeapsBackAtTheEnd)
{
    // Measured before Open. The box's heaps come out of the application heap, so one that was not
    // destroyed would leave less free space at the end.
    const u32 before = Heap_GetFreeSize(HEAP_ID_APPLICATION);
    Open(2);
    ASSERT_TRUE(Settle());
    Frame({ SIM_BUTTON_B });
    Frame();
    Frame();
    Frame({ SIM_BUTTON_B });
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_APPLICATION), before);
}

} // namespace
