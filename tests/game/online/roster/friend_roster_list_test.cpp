// The friend list: an empty roster, the cursor's walks across pages and to
// Back, the slide's thirteen frames, deleting with the erase effect,
// renaming, a code friend's code, and hostile saved records.
#include "tests/game/online/roster/friend_roster_fixture.h"

#include "game/data/blocks/save_blocks.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "gx/gx_window_regs.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "support/archive_builder.h"
#include "support/friend_roster_data.h"
#include "support/grid_world_archives.h"

namespace {

// Drives the friend list with simulated keys and whole frames, then checks the work's state
// number, page, cell and the saved roster. OpenList enters the list from the menu, Key gives one
// press and waits for a state that takes input, and PrintersDone waits for the text to end before
// the next choice. Tests put friends and archive files in place before OpenList. Where a test has
// to see states that Key would run past, it holds the button itself and counts the frames.
class FriendListTest : public test::FriendRosterTest {
protected:
    // A failed ASSERT leaves this helper and not the test, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. Otherwise they would go on with a list that has not opened.
    void OpenList()
    {
        WithData();
        Open();
        ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }));
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_LIST, 2); }, 20));
    }
    RosterList &List() { return Work()->list; }
    // The key for one frame, then frames until the list takes input again.
    void Key(SimButton button)
    {
        // The button is down for one frame and up for the next, so the same button given twice
        // makes two presses and not one long hold.
        test::HoldButtons({ button });
        Frame();
        test::ReleaseAllInput();
        Frame();
        // The wait ends where the tests press again: 2 for the grid, 6 for a friend's actions, 17
        // for the delete question, 22 for the shown code. The null test comes first because the
        // others read the work. The result is dropped, so a wait that runs out has to show in the
        // caller's own checks.
        RunUntil([&] { return Work() == nullptr || Work()->screen != ROSTER_SCREEN_LIST || Work()->context.state == 2
                || Work()->context.state == 6 || Work()->context.state == 17 || Work()->context.state == 22; },
            60);
    }
    void PrintersDone()
    {
        // The first test keeps the value for no printer away from TextPrinter_IsActive.
        RunUntil([&] { return List().printer == ROSTER_NO_PRINTER || !TextPrinter_IsActive(List().printer); });
    }
};

TEST_F(FriendListTest, AnEmptyRosterIgnoresAAndBOrBackReturnToTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(OpenList());
    EXPECT_EQ(Work()->context.validCount, 0u);
    Key(SIM_BUTTON_A);
    EXPECT_EQ(Work()->context.state, 2) << "A on an empty cell does nothing";
    Key(SIM_BUTTON_B);
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }, 10));
    EXPECT_FALSE(Work()->display.arrowsShown);
    // Back: Down from cell 0 four times, then A.
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_LIST, 2); }, 20));
    for (int i = 0; i < 4; i++) {
        Key(SIM_BUTTON_DOWN);
    }
    EXPECT_EQ(List().cell, ROSTER_BACK_CELL);
    Key(SIM_BUTTON_A);
    EXPECT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }, 10));
}

TEST_F(FriendListTest, TheCursorWalksAcrossPagesAndToBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenList());
    struct Move {
        SimButton key;
        u16 page;
        u16 cell;
        bool arrows;
    };
    // The rows form one path from page 0, cell 0, so each depends on those before it. A page has
    // two columns of four, cells 0 to 3 and 4 to 7, and a sideways step keeps the row: cell 7 is
    // row 3 of the right column and leads to cell 3 of the next page.
    const Move walk[] = {
        { SIM_BUTTON_LEFT, 3, 4, true },  // cell 0 of page 0 to the right column of page 3
        { SIM_BUTTON_DOWN, 3, 5, true },
        { SIM_BUTTON_DOWN, 3, 6, true },
        { SIM_BUTTON_DOWN, 3, 7, true },
        { SIM_BUTTON_RIGHT, 0, 3, true }, // cell 7 of page 3 to the left column of page 0
        { SIM_BUTTON_DOWN, 0, ROSTER_BACK_CELL, false },
        { SIM_BUTTON_LEFT, 0, ROSTER_BACK_CELL, false },
        { SIM_BUTTON_DOWN, 0, ROSTER_BACK_CELL, false },
        { SIM_BUTTON_UP, 0, 3, true },
        { SIM_BUTTON_UP, 0, 2, true },
        { SIM_BUTTON_RIGHT, 0, 6, true },
        { SIM_BUTTON_UP, 0, 5, true },
        { SIM_BUTTON_LEFT, 0, 1, true },
    };
    for (const Move &m : walk) {
        SCOPED_TRACE(testing::Message() << "key " << m.key << " to page " << m.page << " cell " << m.cell);
        Key(m.key);
        EXPECT_EQ(List().page, m.page);
        EXPECT_EQ(List().cell, m.cell);
        EXPECT_EQ(Work()->display.arrowsShown, m.arrows);
    }
}

TEST_F(FriendListTest, ASlideMovesBothLayersForThirteenFrames)
{
    AddMetFriend(0, 10, "Ann", 0, 3);
    ASSERT_NO_FATAL_FAILURE(OpenList());
    // Cell 0 is in the left column, so Left leaves the page at once. Key would wait until the
    // slide is over.
    test::HoldButtons({ SIM_BUTTON_LEFT });
    Frame();
    test::ReleaseAllInput();
    EXPECT_EQ(Work()->context.state, 3);
    Frame();
    EXPECT_EQ(Work()->context.state, 4) << "the slide has started";
    EXPECT_FALSE(Work()->display.arrowsAnimating);
    std::vector<s32> offsets;
    int frames = 0;
    while (Work()->context.state == 4 && frames < 40) {
        Frame();
        frames++;
        offsets.push_back(Bg_GetXOffset(Work()->display.bg, 2));
        EXPECT_EQ(Bg_GetXOffset(Work()->display.bg, 3), offsets.back());
    }
    EXPECT_EQ(frames, 13);
    // Step k stands at k * 256 / 12 pixels, cut towards zero: k = 2 gives 512 / 12 = 42 and k = 11
    // gives 234. Frames 1 to 12 show k = 0 to 11, and the thirteenth puts the layers back at 0
    // with page 3 current.
    const std::vector<s32> expected = { 0, -21, -42, -64, -85, -106, -128, -149, -170, -192, -213, -234, 0 };
    EXPECT_EQ(offsets, expected);
    EXPECT_TRUE(Work()->display.arrowsShown) << "the arrows stay";
    EXPECT_TRUE(Work()->display.arrowsAnimating);
    EXPECT_EQ(List().page, 3);
    EXPECT_EQ(Bg_GetXOffset(Work()->display.bg, 0), 0) << "the Back layer does not move";
}

TEST_F(FriendListTest, DeletingAFriendMovesTheLaterOnesDown)
{
    for (u32 slot = 0; slot < 9; slot++) {
        AddMetFriend(slot, static_cast<s32>(50 + slot), "P" + std::to_string(slot), slot % 2, 3);
    }
    ASSERT_NO_FATAL_FAILURE(OpenList());
    // Page 1 holds only friend 8: Right to cell 4, then Right to page 1 cell 0.
    Key(SIM_BUTTON_RIGHT);
    Key(SIM_BUTTON_RIGHT);
    ASSERT_EQ(List().page, 1);
    ASSERT_EQ(List().cell, 0);
    Key(SIM_BUTTON_A);
    ASSERT_EQ(Work()->context.state, 6);
    PrintersDone();
    // Delete is the third action.
    Key(SIM_BUTTON_DOWN);
    Key(SIM_BUTTON_DOWN);
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return Work()->context.state == 17; }));
    EXPECT_EQ(List().lastMessage, 52);
    Key(SIM_BUTTON_A);
    EXPECT_EQ(Work()->context.state, 2);
    EXPECT_EQ(FriendRoster_CountFriends(Roster()), 8u);
    EXPECT_EQ(List().page, 1);
    EXPECT_EQ(List().cell, 0) << "the cursor stays on the now empty cell";
    EXPECT_TRUE(Work()->display.arrowsShown);

    // Friend 2 of page 0: the later ones move down one place.
    Key(SIM_BUTTON_LEFT);
    // Left from cell 0 of page 1 enters page 0 in its right column, at cell 4. The next Left gives
    // cell 0 and two Downs give cell 2, which is slot 2.
    ASSERT_EQ(List().page, 0);
    Key(SIM_BUTTON_LEFT);
    Key(SIM_BUTTON_DOWN);
    Key(SIM_BUTTON_DOWN);
    ASSERT_EQ(List().cell, 2);
    Key(SIM_BUTTON_A);
    PrintersDone();
    Key(SIM_BUTTON_DOWN);
    Key(SIM_BUTTON_DOWN);
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return Work()->context.state == 17; }));
    Key(SIM_BUTTON_A);
    EXPECT_EQ(FriendRoster_CountFriends(Roster()), 7u);
    // The names share their P, so the second character tells them apart: slot 2 held P2 and now
    // holds P3.
    EXPECT_EQ(Roster()->records[2].name[1], test::GameText("P3")[1]);
    EXPECT_EQ(Work()->context.validCount, 7u);
}

TEST_F(FriendListTest, NoOnTheDeleteQuestionKeepsTheFriend)
{
    AddMetFriend(0, 10, "Ann", 0, 3);
    ASSERT_NO_FATAL_FAILURE(OpenList());
    Key(SIM_BUTTON_A);
    PrintersDone();
    Key(SIM_BUTTON_DOWN);
    Key(SIM_BUTTON_DOWN);
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return Work()->context.state == 17; }));
    // B answers no. State 2 also follows a yes, so the friend count is what tells the two answers
    // apart.
    Key(SIM_BUTTON_B);
    EXPECT_EQ(Work()->context.state, 2);
    EXPECT_EQ(FriendRoster_CountFriends(Roster()), 1u);
    EXPECT_TRUE(Work()->display.arrowsShown);
}

TEST_F(FriendListTest, ACodeFriendsCodeIsShownAndOtherKeysReturnWithoutAMessage)
{
    HLX_CreateFriendKeyEntry(Roster()->keys[0].bytes, test::FriendCodeOf(777));
    FriendRoster_SetFriendName(Roster(), 0, test::GameText("Kay").data());
    // A never-met friend whose key is a profile id: no code to show.
    HLXi_CreateProfileIdEntry(Roster()->keys[1].bytes, 778);
    FriendRoster_SetFriendName(Roster(), 1, test::GameText("Lu").data());
    ASSERT_NO_FATAL_FAILURE(OpenList());
    struct Case {
        u32 cell;
        s32 message;
        u8 state;
    };
    // The code friend gets message 55, and the list waits in state 22 for a key. The other
    // friend's action is back at state 2 without that message.
    const Case cases[] = { { 0, 55, 22 }, { 1, 12, 2 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        if (c.cell == 1) {
            Key(SIM_BUTTON_DOWN);
        }
        Key(SIM_BUTTON_A);
        ASSERT_EQ(Work()->context.state, 6);
        PrintersDone();
        Key(SIM_BUTTON_A); // the first action: show the code
        EXPECT_EQ(Work()->context.state, c.state);
        EXPECT_EQ(List().lastMessage, c.message);
        if (c.state == 22) {
            PrintersDone();
            Key(SIM_BUTTON_X);
            EXPECT_EQ(Work()->context.state, 2);
        }
    }
}

TEST_F(FriendListTest, RenamingWritesTheNewNameAndAnUnchangedOneNothing)
{
    AddMetFriend(0, 10, "Ann", 0, 3);
    ASSERT_NO_FATAL_FAILURE(OpenList());
    // The whole roster is copied as bytes, so a write to any field of any friend would show in the
    // comparison.
    const std::vector<u8> before(reinterpret_cast<const u8 *>(Roster()),
        reinterpret_cast<const u8 *>(Roster()) + sizeof(FriendRoster));
    // As the add screen leaves the list after the naming screen: unchanged.
    Work()->context.selected = 0;
    // Setting the state by hand skips the naming screen. 13 is the return with the name unchanged,
    // 12 below is the return with a new one in enteredName.
    Work()->context.state = 13;
    ASSERT_TRUE(RunUntil([&] { return Work()->context.state == 2; }));
    const std::vector<u8> after(reinterpret_cast<const u8 *>(Roster()),
        reinterpret_cast<const u8 *>(Roster()) + sizeof(FriendRoster));
    EXPECT_EQ(after, before);
    // A new name.
    String_CopyChars(Work()->context.enteredName, test::GameText("Bo").data());
    Work()->context.state = 12;
    ASSERT_TRUE(RunUntil([&] { return Work()->context.state == 2; }));
    // Three codes are compared, so the terminator has to follow the two letters. Without it the
    // last letter of Ann would still show.
    EXPECT_EQ(std::vector<u16>(Roster()->records[0].name, Roster()->records[0].name + 3),
        (std::vector<u16> { test::GameText("B")[0], test::GameText("o")[0], 0xFFFF }));
}

TEST_F(FriendListTest, HostileRecordsAreDrawnDefined)
{
    // Appearance 200, gender 9, names without a terminator, huge counters.
    for (u32 slot = 0; slot < 4; slot++) {
        HLXi_CreateProfileIdEntry(Roster()->keys[slot].bytes, static_cast<s32>(60 + slot));
        FriendRecord &r = Roster()->records[slot];
        // Every character is written, which leaves no place for the 0xFFFF that would end the
        // name.
        for (u16 &c : r.name) {
            c = test::GameText("W")[0];
        }
        r.gender = slot == 0 ? 0 : 9;
        r.appearance = slot == 0 ? 200 : 3;
        r.battlesWon = 65535;
    }
    // A key of an unknown kind.
    Roster()->keys[4].bytes[1] = 0xF8;
    ASSERT_NO_FATAL_FAILURE(OpenList());
    EXPECT_EQ(Work()->context.validCount, 5u);
    EXPECT_FALSE(List().slots[0].character[0]) << "an appearance of no player look shows the empty piece";
    EXPECT_FALSE(List().slots[0].character[1]) << "gender 9 is not met";
    EXPECT_EQ(RosterList_GenderColours(9), RosterList_GenderColours(2));
    // The path is cell 4, page 1 cell 0, page 1 cell 4, page 2 cell 0, so pages without friends
    // are drawn too.
    for (int i = 0; i < 4; i++) {
        Key(SIM_BUTTON_RIGHT);
    }
    EXPECT_EQ(List().page, 2);
}

TEST_F(FriendListTest, WithItsGraphicsTheEraseEffectPlaysToItsEnd)
{
    AddMetFriend(0, 10, "Ann", 0, 3);
    AddMetFriend(1, 11, "Bob", 1, 5);
    test::WriteFriendRosterGraphics();
    test::WriteGridCharacterArchive({});
    test::WriteGridRoomArchive();
    ASSERT_NO_FATAL_FAILURE(OpenList());
    ASSERT_NE(Work()->display.arrows[0], nullptr);
    ASSERT_NE(List().slots[0].characters[0], nullptr) << "a walking character";
    EXPECT_EQ(List().slots[0].characters[2], nullptr) << "an empty cell";
    Key(SIM_BUTTON_A);
    PrintersDone();
    Key(SIM_BUTTON_DOWN);
    Key(SIM_BUTTON_DOWN);
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return Work()->context.state == 17; }));
    // Key would wait for state 2 and miss the effect, so A is held for one frame and states 19 and
    // 20 are watched frame by frame.
    test::HoldButtons({ SIM_BUTTON_A });
    Frame();
    test::ReleaseAllInput();
    ASSERT_TRUE(RunUntil([&] { return Work()->context.state == 19; }, 5));
    EXPECT_EQ(GX_GetVisibleWindows(), 4u) << "the effect's sprite is the only window";
    int frames = 0;
    while (Work()->context.state == 19 && frames < 100) {
        Frame();
        frames++;
    }
    EXPECT_GE(frames, 4) << "the effect's frames play";
    EXPECT_EQ(Work()->context.state, 20) << "then the effect stops";
    Frame();
    EXPECT_EQ(Work()->context.state, 2);
    EXPECT_EQ(GX_GetVisibleWindows(), 0u);
    EXPECT_EQ(FriendRoster_CountFriends(Roster()), 1u);
    EXPECT_EQ(List().slots[0].characters[1], nullptr) << "the later friend moved up";
    EXPECT_NE(List().slots[0].characters[0], nullptr);
}

TEST_F(FriendListTest, TheCharactersSlideWithTheLayers)
{
    AddMetFriend(0, 10, "Ann", 0, 3);
    test::WriteFriendRosterGraphics();
    test::WriteGridCharacterArchive({});
    test::WriteGridRoomArchive();
    ASSERT_NO_FATAL_FAILURE(OpenList());
    Sprite *ann = GridCharSprite_GetMainSprite(List().slots[0].characters[0]);
    ASSERT_NE(ann, nullptr);
    s16 x0 = 0;
    s16 y0 = 0;
    SpriteSystem_GetSpritePosition(ann, &x0, &y0);
    EXPECT_EQ(x0, 8 * 1 + 8);
    // This Right changes the column and not the page. The second one, from cell 4, starts the
    // slide.
    Key(SIM_BUTTON_RIGHT);
    ASSERT_EQ(List().cell, 4);
    test::HoldButtons({ SIM_BUTTON_RIGHT });
    Frame();
    test::ReleaseAllInput();
    // As in the slide test, the first frame gives state 3, the second state 4, the third offset 0
    // and the fourth the first real step. Fewer frames would leave nothing to compare. An offset
    // of 21 puts a character from x 16 at -5.
    Frame();
    Frame();
    Frame();
    ASSERT_EQ(Work()->context.state, 4);
    const s32 offset = Bg_GetXOffset(Work()->display.bg, 2);
    ASSERT_GT(offset, 0) << "towards the next page";
    s16 x = 0;
    s16 y = 0;
    SpriteSystem_GetSpritePosition(ann, &x, &y);
    EXPECT_EQ(x, x0 - offset) << "the character moves with the layers";
    EXPECT_EQ(y, y0);
    s16 ax = 0;
    s16 ay = 0;
    SpriteHandle_GetPosition(Work()->display.arrows[0], &ax, &ay);
    EXPECT_EQ(ax, 6) << "the arrows stay";
}

TEST_F(FriendListTest, MembersOfWrongSizesAndAnyFacilityRecordsAreReadWithinBounds)
{
    std::vector<std::vector<u8>> members = test::FriendRosterArchiveMembers();
    // A screen claiming 64 x 64 tiles with the entries of one row, a
    // palette cut short, empty sprite members and a truncated page.
    members[3].resize(members[3].size() / 3);
    // The members are damaged before the archive is built around them, so the wrong sizes reach
    // the code that reads each member.
    members[2] = std::vector<u8>(4, 0xFF);
    members[0].resize(20);
    members[15].clear();
    members[5].resize(40);
    test::WriteDataFile(Archive_GetPath(89), test::BuildArchive(members));
    AddMetFriend(0, 10, "Ann", 0, 3);
    Roster()->records[0].battlesWon = 60000;
    Roster()->records[0].minigames[2] = 65535;
    FacilityData *facilities = SaveData_GetFacilityData(save_);
    for (u32 id = 112; id < 144; id++) {
        FacilityData_SetRecord(facilities, id, 0, 0xFFFF);
    }
    ASSERT_NO_FATAL_FAILURE(OpenList());
    EXPECT_EQ(Work()->display.arrows[0], nullptr) << "no sprites without their members";
    // Two Rights go to page 1 and two Lefts come back to cell 0 of page 0, so A below opens Ann's
    // actions.
    Key(SIM_BUTTON_RIGHT);
    Key(SIM_BUTTON_RIGHT);
    Key(SIM_BUTTON_LEFT);
    Key(SIM_BUTTON_LEFT);
    Key(SIM_BUTTON_A);
    PrintersDone();
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_DETAIL, 2); }, 30));
    // The Rights stay in the detail screen and B leaves it, so the wait accepts either state 2
    // again or another screen.
    for (SimButton key : { SIM_BUTTON_RIGHT, SIM_BUTTON_RIGHT, SIM_BUTTON_RIGHT, SIM_BUTTON_B }) {
        Press(key);
        RunUntil([&] { return At(ROSTER_SCREEN_DETAIL, 2) || Work()->screen != ROSTER_SCREEN_DETAIL; }, 30);
    }
    EXPECT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_LIST, 2); }, 30));
}

} // namespace
