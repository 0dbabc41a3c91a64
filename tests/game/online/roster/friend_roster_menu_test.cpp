// The friend roster's frame and top menu: registering by code (the code's
// checks, the slot taken, the name cut), the valid list, the pause between
// screens, B choosing quit, a full roster, and the own-code screen.
#include "tests/game/online/roster/friend_roster_fixture.h"

#include "game/data/blocks/save_blocks.h"
#include "game/link/comm_helpers.h"

namespace {

using test::FriendRosterTest;

// Checks registration by friend code directly on the save, and the top menu by running the
// application frame by frame. The direct tests build their strings, call
// FriendRoster_RegisterByCode and read the roster's keys and records. The menu tests open the
// application, wait for state 3, where the menu takes input, and follow the screen and state
// numbers; two of them run several cases in a row, and end and free the process after each. The
// cases of the first test share one roster, so their order counts.
TEST_F(FriendRosterTest, RegisteringByCodeChecksTheCodeAndTakesTheFirstFreeSlot)
{
    const u64 own = test::FriendCodeOf(test::kOwnProfile);
    ASSERT_EQ(FriendRoster_GetOwnCode(save_), own);
    // Slots 0 and 2 are taken, which leaves slot 1 as the first free one for the new friend.
    AddMetFriend(0, 700, "Met", 0, 3);
    // The own profile stored as well: the own code is still invalid, not known.
    AddMetFriend(2, test::kOwnProfile, "Me", 0, 3);
    struct Case {
        const char *name;
        std::string code; // empty: from value
        u64 value;
        u32 result;
    };
    // The last row gives known because the row before it stored that code. The rows above leave
    // the roster as it was, which the count of 3 confirms at the end.
    const Case cases[] = {
        { "bit 39 set on a valid code", "", test::FriendCodeOf(42) + (1ull << 39), FRIEND_REGISTER_INVALID_CODE },
        { "the smallest code past 38 bits", "549755813888", 0, FRIEND_REGISTER_INVALID_CODE },
        { "the own code", "", own, FRIEND_REGISTER_INVALID_CODE },
        { "a wrong check value", "", test::FriendCodeOf(42) ^ (1ull << 33), FRIEND_REGISTER_INVALID_CODE },
        { "profile id 0", "", test::FriendCodeOf(0), FRIEND_REGISTER_INVALID_CODE },
        { "a profile already met", "", test::FriendCodeOf(700), FRIEND_REGISTER_KNOWN },
        { "a new friend", "", test::FriendCodeOf(42), FRIEND_REGISTER_DONE },
        { "the same code again", "", test::FriendCodeOf(42), FRIEND_REGISTER_KNOWN },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        String *code = test::CodeText(c.value);
        if (!c.code.empty()) {
            String_CopyChars(code, test::GameText(c.code).data());
        }
        String *name = test::NameText("Bea");
        EXPECT_EQ(FriendRoster_RegisterByCode(save_, code, name), c.result);
        String_Free(code);
        String_Free(name);
    }
    EXPECT_EQ(FriendRoster_CountFriends(Roster()), 3u) << "only the new friend was written";
    EXPECT_EQ(HLX_GetFriendKeyOfEntry(Roster()->keys[1].bytes), test::FriendCodeOf(42));
    EXPECT_EQ(Roster()->records[1].gender, FRIEND_GENDER_UNKNOWN);
    EXPECT_EQ(Roster()->records[1].name[0], test::GameText("B")[0]);
    EXPECT_EQ(Roster()->records[1].name[3], 0xFFFF);
    // The friend with profile 700 was stored as met and not by code, yet its friend code finds it.
    EXPECT_TRUE(Comm_FindFriendByCode(save_, test::FriendCodeOf(700)));
    EXPECT_FALSE(Comm_FindFriendByCode(save_, test::FriendCodeOf(701)));

    String *junk = String_New(8, HEAP_ID_APPLICATION);
    String_CopyChars(junk, test::GameText("12a4").data());
    String *name = test::NameText("Bea");
    EXPECT_EQ(FriendRoster_RegisterByCode(save_, junk, name), FRIEND_REGISTER_INVALID_CODE) << "not a number";
    String_Free(junk);
    String_Free(name);
}

TEST_F(FriendRosterTest, NewFriendsFillTheFirstFreeSlotAfterADeletion)
{
    for (u32 slot = 0; slot < 4; slot++) {
        AddMetFriend(slot, static_cast<s32>(100 + slot), "F" + std::to_string(slot), 1, 2);
    }
    auto registerCode = [&](s32 profile, const std::string &name) {
        String *code = test::CodeText(test::FriendCodeOf(profile));
        String *text = test::NameText(name);
        const u32 result = FriendRoster_RegisterByCode(save_, code, text);
        String_Free(code);
        String_Free(text);
        return result;
    };
    EXPECT_EQ(registerCode(900, "LongerThanEight"), FRIEND_REGISTER_DONE);
    EXPECT_TRUE(FriendRoster_IsFriendValid(Roster(), 4));
    const test::Codes eight = test::GameChars("LongerTh");
    EXPECT_EQ(std::vector<u16>(Roster()->records[4].name, Roster()->records[4].name + 8), eight)
        << "the name is cut to its 8 characters";
    // Five friends fill slots 0 to 4. Removing slot 1 moves 2, 3 and 4 to 1, 2 and 3, so slot 4
    // becomes free and the removed place does not stay open.
    FriendRoster_RemoveFriend(Roster(), 1);
    EXPECT_EQ(Roster()->records[1].name[1], test::GameText("F2")[1]) << "later friends moved down";
    EXPECT_EQ(registerCode(901, "Next"), FRIEND_REGISTER_DONE);
    EXPECT_EQ(HLX_GetFriendKeyOfEntry(Roster()->keys[4].bytes), test::FriendCodeOf(901))
        << "after the move the first free slot is 4 again";

    // The used slots are overwritten too, so the roster is full whatever it held. Profile 902 is
    // not stored, which is why the answer is full and not known.
    for (u32 slot = 0; slot < FRIEND_ROSTER_SIZE; slot++) {
        AddMetFriend(slot, static_cast<s32>(200 + slot), "X", 0, 0);
    }
    EXPECT_EQ(registerCode(902, "Full"), FRIEND_REGISTER_FULL) << "a full roster writes nothing";
}

TEST_F(FriendRosterTest, WithFourFriendsADeletionLeavesSlotThreeForTheNext)
{
    for (u32 slot = 0; slot < 4; slot++) {
        AddMetFriend(slot, static_cast<s32>(100 + slot), "F" + std::to_string(slot), 1, 2);
    }
    // F2 and F3 move to slots 1 and 2, so slot 3 is free and slot 4 stays empty after the next
    // registration.
    FriendRoster_RemoveFriend(Roster(), 1);
    String *code = test::CodeText(test::FriendCodeOf(903));
    String *text = test::NameText("After");
    EXPECT_EQ(FriendRoster_RegisterByCode(save_, code, text), FRIEND_REGISTER_DONE);
    String_Free(code);
    String_Free(text);
    EXPECT_EQ(HLX_GetFriendKeyOfEntry(Roster()->keys[3].bytes), test::FriendCodeOf(903));
    EXPECT_FALSE(FriendRoster_IsFriendValid(Roster(), 4));
}

TEST_F(FriendRosterTest, TheValidListHoldsTheValidSlotsInOrder)
{
    AddMetFriend(3, 33, "C", 0, 1);
    AddMetFriend(7, 77, "G", 1, 1);
    FriendRosterContext context {};
    context.save = save_;
    // The 9s stand for an older list. Zeros would hide a build that leaves the entries past the
    // count untouched.
    std::fill(std::begin(context.valid), std::end(context.valid), u8 { 9 });
    FriendRosterContext_BuildValidList(&context);
    EXPECT_EQ(context.validCount, 2u);
    EXPECT_EQ(context.valid[0], 3);
    EXPECT_EQ(context.valid[1], 7);
    EXPECT_EQ(context.valid[2], 0) << "the rest is cleared";
    // The index counts valid friends and not slots: 1 gives slot 7. Index 2 is past the last of
    // the two friends and gives FRIEND_ROSTER_SIZE, which is no slot of the roster.
    EXPECT_EQ(FriendRosterContext_GetSlot(&context, 1), 7u);
    EXPECT_EQ(FriendRosterContext_GetSlot(&context, 2), FRIEND_ROSTER_SIZE);
}

TEST_F(FriendRosterTest, TheMenuOpensAtOnceAndEachScreenChangeCostsFourIdleFrames)
{
    WithData();
    Open();
    ASSERT_TRUE(RunUntil([&] { return Work() != nullptr; }, 5));
    EXPECT_EQ(Work()->context.state, 0);
    Frame();
    EXPECT_EQ(Work()->screen, ROSTER_SCREEN_MENU);
    EXPECT_EQ(Work()->context.state, 1) << "the first main frame ran the menu's first state";
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }));
    // Down twice to the own code, then A: the menu ends at once.
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(Work()->menu.cursor, 2u);
    // The key is held by hand for a single frame, so the idle frames are counted from the one in
    // which the menu ended.
    test::HoldButtons({ SIM_BUTTON_A });
    Frame();
    test::ReleaseAllInput();
    EXPECT_EQ(Work()->screen, ROSTER_SCREEN_OWN_CODE);
    EXPECT_EQ(Work()->subState, 1u);
    // State 0 is checked before each of the four frames and once after them. The fifth frame then
    // runs the new screen's first state.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Work()->context.state, 0) << "idle frame " << i;
        Frame();
    }
    EXPECT_EQ(Work()->context.state, 0) << "the last idle frame";
    Frame();
    EXPECT_EQ(Work()->context.state, 1) << "then the own-code screen's first state";
    // A returns to the menu at its state 2 (no wipe).
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }, 10));
}

TEST_F(FriendRosterTest, BMovesTheHighlightToQuitAndTheApplicationEnds)
{
    WithData();
    Open();
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }));
    // Down puts the cursor on entry 1, so the 3 below shows that B jumps to quit instead of moving
    // by one entry.
    Press(SIM_BUTTON_DOWN);
    test::HoldButtons({ SIM_BUTTON_B });
    Frame();
    test::ReleaseAllInput();
    EXPECT_EQ(Work()->menu.cursor, 3u) << "the highlight is on quit before the fade";
    EXPECT_EQ(Work()->context.state, 4);
    EXPECT_TRUE(RunUntil([&] { return ended_; }, 60));
    EXPECT_EQ(FriendRosterApp_GetRunning(), nullptr);
}

TEST_F(FriendRosterTest, AddingWithAFullRosterShowsMessage53AndStays)
{
    for (u32 slot = 0; slot < FRIEND_ROSTER_SIZE; slot++) {
        AddMetFriend(slot, static_cast<s32>(300 + slot), "Y", 1, 0);
    }
    WithData();
    Open();
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }));
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Work()->menu.lastMessage, ROSTER_MSG_FULL);
    EXPECT_EQ(Work()->context.state, 10);
    EXPECT_EQ(Work()->menu.cursor, 1u) << "the cursor stays";
    ASSERT_TRUE(RunUntil([&] { return Work()->menu.printer == ROSTER_NO_PRINTER
        || !TextPrinter_IsActive(Work()->menu.printer); }));
    // State 10 holds the message until a key comes, and A then leads back to state 3 with the menu
    // open.
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Work()->context.state, 3);
    EXPECT_EQ(Work()->screen, ROSTER_SCREEN_MENU);
}

TEST_F(FriendRosterTest, TheEnteredNameAndCodeAreConfirmedAndRegistered)
{
    struct Case {
        const char *name;
        std::string code;
        bool yes;
        u32 message; // after the answer; 0: none
        u32 friends;
    };
    const std::string good = std::to_string(test::FriendCodeOf(4242));
    const std::string own = std::to_string(test::FriendCodeOf(test::kOwnProfile));
    const Case cases[] = {
        { "yes registers", good, true, 0, 1 },
        { "no writes nothing", good, false, 0, 0 },
        { "the own code", own, true, ROSTER_MSG_INVALID, 0 },
        { "not a number", "12-4", true, ROSTER_MSG_INVALID, 0 },
    };
    WithData();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty roster. The own profile is set again afterwards, because
        // the own-code case needs it for its refusal.
        FriendRoster_Init(Roster());
        test::SetOnlineProfile(save_, test::kOwnProfile);
        Open();
        ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }));
        // As the add screen leaves it after the keypad.
        String_CopyChars(Work()->context.enteredName, test::GameText("Cy").data());
        String_CopyChars(Work()->context.enteredCode, test::GameText(c.code).data());
        // State 6 is where the menu takes over the entered name and code, so setting it stands in
        // for the naming screen and the keypad.
        Work()->context.state = 6;
        // A dash marks the case whose text is not a number. It gets the message of state 10
        // straight away, while a number first gets the question in state 9. The own code is a
        // number, so it passes the question and is refused after yes.
        const bool number = c.code.find('-') == std::string::npos;
        ASSERT_TRUE(RunUntil([&] { return Work()->context.state == (number ? 9 : 10); }));
        if (number) {
            EXPECT_EQ(Work()->menu.lastMessage, ROSTER_MSG_CONFIRM);
            Press(c.yes ? SIM_BUTTON_A : SIM_BUTTON_B);
            ASSERT_TRUE(RunUntil([&] { return Work()->context.state == 3 || Work()->context.state == 10; }));
        }
        EXPECT_EQ(Work()->context.state, c.message == 0 ? 3 : 10);
        if (c.message != 0) {
            EXPECT_EQ(Work()->menu.lastMessage, static_cast<s32>(c.message));
        }
        EXPECT_EQ(FriendRoster_CountFriends(Roster()), c.friends);
        // The next case opens the application anew, so this process is ended and freed and its
        // pointer cleared first.
        ended_ = Process_End(process_) != 0;
        Process_Free(process_);
        process_ = nullptr;
    }
}

TEST_F(FriendRosterTest, TheOwnCodeShowsTheCodeOnlyAfterTheFirstLogIn)
{
    struct Case {
        const char *name;
        s32 profile;
        bool code;
    };
    const Case cases[] = { { "logged in", test::kOwnProfile, true }, { "never logged in", 0, false } };
    WithData();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Profile 0 stands for never logged in, and the own code is then 0.
        test::SetOnlineProfile(save_, c.profile);
        EXPECT_EQ(FriendRoster_GetOwnCode(save_) != 0, c.code);
        Open();
        ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }));
        Press(SIM_BUTTON_DOWN);
        Press(SIM_BUTTON_DOWN);
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_OWN_CODE, 1); }, 20));
        // The window belongs to the open screen, so its pixels are read before B closes it.
        const Window &number = Work()->ownCode.codeNumber;
        const auto *pixels = static_cast<const u8 *>(number.pixels);
        bool ink = false;
        // The window is 15 by 2 tiles of 32 bytes, 960 bytes in all. A byte other than 0 is ink,
        // so a line left blank gives false.
        for (u32 i = 0; i < 15u * 2u * 32u; i++) {
            ink = ink || pixels[i] != 0;
        }
        EXPECT_EQ(ink, c.code) << "the code's line";
        Press(SIM_BUTTON_B);
        EXPECT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }, 20));
        ended_ = Process_End(process_) != 0;
        Process_Free(process_);
        process_ = nullptr;
    }
}

} // namespace
