// The friend roster played by keys and touches through its children: a
// friend registered by name on the naming screen and code on the keypad,
// renamed, and deleted; a save then holds each change in save.bin.
#include "tests/game/online/roster/friend_roster_fixture.h"

#include "game/party_screens/code_keypad/code_keypad_internal.h"
#include "game/system/save/save_data.h"
#include "support/code_keypad_data.h"
#include "support/naming_screen_data.h"
#include "support/naming_typing.h"
#include "support/title_data_tree.h"

namespace {

class FriendRosterFlowTest : public test::FriendRosterTest {
protected:
    test::NamingTyper typer_;

    // Call this before Open, in place of WithData, when a test enters the naming screen or the
    // keypad.
    void WithChildData()
    {
        WithData();
        std::map<u32, std::vector<u8>> banks = test::TitleMessageBanks();
        // A merge keeps the bank already in the map when two sets share a number, while the
        // assignment below replaces it. The roster's own bank is therefore the one written,
        // whatever the merged sets hold.
        banks.merge(test::NamingScreenMessageBanks());
        banks.merge(test::CodeKeypadMessageBanks());
        banks[FRIEND_ROSTER_MESSAGE_BANK] = test::RosterMessageBank();
        // This writes to the same path as WithData did, so the roster bank has to be in the map
        // again.
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        test::WriteNamingScreenGraphics();
        test::WriteCodeKeypadGraphics();
    }
    template <typename Condition>
    bool RunTyped(Condition condition, int frames)
    {
        // Like RunUntil, but the typer acts before each frame, so that its touch is there when
        // Frame reads the input. The condition is evaluated again after the loop, so it should
        // have no side effects.
        for (int i = 0; i < frames && !condition(); i++) {
            typer_.BeforeFrame();
            Frame();
        }
        return condition();
    }
    bool KeypadWaits()
    {
        const CodeInput *pad = CodeInput_GetRunning();
        // The pointer is null until the keypad has started, so waiting on this also covers the
        // time the keypad takes to open.
        return pad != nullptr && pad->state == CODE_INPUT_INPUT && pad->subState == 1
            && pad->pendingAction == CODE_INPUT_ACTION_NONE && pad->pressAnimation == 1;
    }
    // Touches each digit's key, then OK, each once the keypad waits.
    void TypeCode(u64 code)
    {
        const std::string digits = std::to_string(code);
        // The number loses its leading zeros as text, and the keypad wants 12 digits: a code of 10
        // digits gets two zeros in front. A code longer than 12 digits would make the unsigned
        // subtraction wrap, so it must not be passed.
        const std::string padded = std::string(12 - digits.size(), '0') + digits;
        for (char c : padded + "K") {
            // A finished group moves on a frame later: the keypad waits
            // when it has waited for a few frames.
            int waited = 0;
            // The counter goes back to 0 whenever the keypad is busy, so this needs four tests in
            // a row that find it waiting. It relies on RunUntil testing the condition once per
            // frame.
            ASSERT_TRUE(RunUntil([&] { waited = KeypadWaits() ? waited + 1 : 0; return waited > 3; }, 90));
            const u32 key = static_cast<u32>(c - '0');
            if (c == 'K') {
                test::InputScript {}.Touch(192, 176).Apply(0);
            } else {
                // Digits lie in two rows of five, 48 pixels apart, starting at (32, 80). For 7 the
                // column is 2 and the row 1, which gives (128, 128); for 4 it is (224, 80).
                test::InputScript {}.Touch(static_cast<s16>(32 + 48 * (key % 5)), static_cast<s16>(80 + 48 * (key / 5)))
                    .Apply(0);
            }
            Frame();
            test::ReleaseAllInput();
            Frame();
            Frame();
        }
    }
    void WaitPrinted(u8 printer)
    {
        // Returns at once when there is no printer. The result is dropped, so text that never
        // finishes shows up only in the checks that follow.
        RunUntil([&] { return printer == ROSTER_NO_PRINTER || !TextPrinter_IsActive(printer); });
    }
};

// One friend goes through registering, renaming and saving, while a second is added only to be
// deleted. Each part starts from the cursor and screen the part before it left, so the order of
// the presses matters.
TEST_F(FriendRosterFlowTest, AFriendIsRegisteredRenamedAndDeletedAndTheSaveHoldsIt)
{
    WithChildData();
    Open();
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }));
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    // The naming screen, as the add screen's child: "Eve".
    typer_.Add(test::NamingTouches(test::GameChars("EVE")));
    // The screen and state are compared directly, without the subState test that At would add.
    ASSERT_TRUE(RunTyped([&] { return Work()->screen == ROSTER_SCREEN_ADD && Work()->context.state == 2; }, 600))
        << "the keypad follows the name";
    EXPECT_TRUE(typer_.Done());
    EXPECT_FALSE(Work()->display.built) << "the roster's graphics are freed for its children";
    const u64 code = test::FriendCodeOf(123457);
    // An ASSERT inside TypeCode leaves only TypeCode, so the failure has to be checked here to
    // stop the test as well.
    ASSERT_NO_FATAL_FAILURE(TypeCode(code));
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 9); }, 200)) << "the confirmation";
    EXPECT_TRUE(Work()->display.built);
    EXPECT_EQ(Work()->menu.lastMessage, ROSTER_MSG_CONFIRM);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }))
        << "state " << int(Work()->context.state) << " message " << Work()->menu.lastMessage << " code "
        << String_ParseInt(Work()->context.enteredCode, nullptr) << " wanted " << code;
    ASSERT_TRUE(FriendRoster_IsFriendValid(Roster(), 0));
    EXPECT_EQ(HLX_GetFriendKeyOfEntry(Roster()->keys[0].bytes), code);
    // Four units are compared so that the terminator 0xFFFF right after the three letters is
    // checked too.
    EXPECT_EQ(std::vector<u16>(Roster()->records[0].name, Roster()->records[0].name + 4),
        (std::vector<u16> { test::GameChars("EVE")[0], test::GameChars("EVE")[1], test::GameChars("EVE")[2], 0xFFFF }));

    // The list: rename to "EVEN" (the screen opens with "EVE" to add to).
    Press(SIM_BUTTON_UP);
    // A fresh menu opens the list with A alone, as the next test does; the two Ups bring the
    // cursor back to that entry after the registration.
    Press(SIM_BUTTON_UP);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_LIST, 2); }, 30));
    Press(SIM_BUTTON_A);
    WaitPrinted(Work()->list.printer);
    // In the friend's menu one Down reaches the rename entry; two reach the delete entry used
    // further on.
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    typer_.Add(test::NamingTouches(test::GameChars("N")));
    ASSERT_TRUE(RunTyped([&] { return At(ROSTER_SCREEN_LIST, 2); }, 600));
    // Index 3 held the terminator while the name was "EVE", so finding N there shows that the
    // letter was added to the old name.
    EXPECT_EQ(Roster()->records[0].name[3], test::GameChars("N")[0]);

    // Delete the second of two friends: Yes, then the erase effect.
    HLXi_CreateProfileIdEntry(Roster()->keys[1].bytes, 4444);
    FriendRoster_SetFriendName(Roster(), 1, test::GameText("Zed").data());
    Roster()->records[1].gender = 1;
    Roster()->records[1].appearance = 5;
    // The second friend was written straight into the save while the application runs, so its list
    // of valid slots has to be built again before the cursor can reach slot 1.
    FriendRosterContext_BuildValidList(&Work()->context);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    WaitPrinted(Work()->list.printer);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    // State 17 is where the Yes or No question takes its answer, and A accepts Yes.
    ASSERT_TRUE(RunUntil([&] { return Work()->context.state == 17; }));
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_LIST, 2); }, 60));
    EXPECT_EQ(FriendRoster_CountFriends(Roster()), 1u);

    // Leave, save, and read the roster back from save.bin.
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }, 30));
    Press(SIM_BUTTON_B);
    ASSERT_TRUE(RunUntil([&] { return ended_; }, 60));
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    // A copy by value, because the restart below replaces the container that Roster() points into.
    const FriendRoster saved = *Roster();
    save_ = test::StartSaveContainer();
    ASSERT_NE(save_, nullptr);
    EXPECT_EQ(std::memcmp(Roster(), &saved, sizeof saved), 0);
    EXPECT_EQ(HLX_GetFriendKeyOfEntry(Roster()->keys[0].bytes), code);
    EXPECT_EQ(Roster()->records[0].name[3], test::GameChars("N")[0]);
    // The friend deleted from slot 1 must stay gone after loading, while slot 0 keeps its code and
    // its new name.
    EXPECT_FALSE(FriendRoster_IsFriendValid(Roster(), 1));
}

TEST_F(FriendRosterFlowTest, ANameOfNoLetterOpensTheNamingScreenEmptyAndUnchangedWritesNothing)
{
    HLXi_CreateProfileIdEntry(Roster()->keys[0].bytes, 77);
    // A saved name starting with code 1 and no terminator in its 8.
    for (u16 &c : Roster()->records[0].name) {
        c = 1;
    }
    Roster()->records[0].gender = 0;
    Roster()->records[0].appearance = 3;
    WithChildData();
    Open();
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }));
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_LIST, 2); }, 30));
    // Taken once the list is open, so the comparison at the end covers only what the rename does.
    const FriendRoster before = *Roster();
    Press(SIM_BUTTON_A);
    WaitPrinted(Work()->list.printer);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return test::NamingKeyboardTakesInput(); }, 200));
    // 0xFFFF is the terminator, so having it first means a text of length zero.
    EXPECT_EQ(NamingScreen_GetRunning()->initialText[0], 0xFFFF) << "the naming screen opens empty";
    EXPECT_EQ(Work()->context.prefill, 0u) << "the prefill is used once";
    // OK at once: no name given, the list fades back in from state 13.
    typer_.Add(test::NamingTouches({}));
    ASSERT_TRUE(RunTyped([&] { return At(ROSTER_SCREEN_LIST, 2); }, 600));
    EXPECT_EQ(std::memcmp(Roster(), &before, sizeof before), 0) << "nothing was written";
}

// The process is ended from outside, in the middle of a child screen, and not by the player
// leaving the menu.
TEST_F(FriendRosterFlowTest, EndingTheApplicationWhileTheNamingScreenRunsEndsTheChildToo)
{
    WithChildData();
    Open();
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }));
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return test::NamingKeyboardTakesInput(); }, 200));
    EXPECT_NE(Work()->add.child, nullptr);
    // A single call must finish both the child and the roster. Keeping the result in ended_ makes
    // TearDown free the process without ending it again.
    ended_ = Process_End(process_) != 0;
    EXPECT_TRUE(ended_);
    EXPECT_EQ(FriendRosterApp_GetRunning(), nullptr);
    EXPECT_EQ(NamingScreen_GetRunning(), nullptr) << "the naming screen has ended with it";
}

} // namespace
