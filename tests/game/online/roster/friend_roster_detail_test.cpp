// A friend's detail pages: two pages before arrival flag 53 and seven
// after, the slide, Up once and held, a single met friend, the lines that
// depend on the bag and on a meeting, and the way back to the list.
#include "tests/game/online/roster/friend_roster_fixture.h"

#include "game/data/items/bag.h"
#include "game/graphics/bg/bg_config.h"

namespace {

// Opens a friend's detail page by key presses through the menu and the list, then reads the
// running roster's work to check the page, the friend shown and the scroll offsets. sArrived feeds
// the registered flag callback, so a test sets it before OpenDetail to get seven pages instead of
// two. Friends are added before the app opens, and Key runs frames until the detail screen takes
// input again or has been left.
u32 sArrived = 0;
u32 IsArrived(SaveData *, u32 index)
{
    // Any index but 53 reads 0 even with sArrived set, so the seven pages can come from this flag
    // alone.
    return index == 53 ? sArrived : 0;
}
u32 TrainerClassOf(u32 gender, u32)
{
    // The class is the gender itself, which is why Ann with gender 1 is expected to show picture
    // class 1.
    return gender;
}
const FriendRosterFieldCalls kCalls = { IsArrived, TrainerClassOf };

class FriendDetailTest : public test::FriendRosterTest {
protected:
    void SetUp() override
    {
        test::FriendRosterTest::SetUp();
        FriendRosterApp_RegisterFieldCalls(&kCalls);
        sArrived = 0;
    }
    void TearDown() override
    {
        test::FriendRosterTest::TearDown();
        // The callbacks stay registered through the base's teardown and are taken away only after
        // it.
        FriendRosterApp_RegisterFieldCalls(nullptr);
    }
    // The list, then A and A again (details) on the friend of cell n.
    void OpenDetail(u32 cell = 0)
    {
        WithData();
        Open();
        ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_MENU, 3); }));
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_LIST, 2); }, 20));
        for (u32 i = 0; i < cell; i++) {
            Press(SIM_BUTTON_DOWN);
        }
        Press(SIM_BUTTON_A);
        // The second A waits for the text the first one started. ROSTER_NO_PRINTER is tested
        // first, so that TextPrinter_IsActive is asked only about a real printer.
        ASSERT_TRUE(RunUntil([&] { return Work()->list.printer == ROSTER_NO_PRINTER
            || !TextPrinter_IsActive(Work()->list.printer); }));
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_DETAIL, 2); }, 30));
    }
    RosterDetail &Detail() { return Work()->detail; }
    void Key(SimButton button)
    {
        Press(button);
        // The second condition ends the wait for keys that leave the page, such as B. The result
        // is dropped, so a key that leads nowhere shows up in the caller's own checks.
        RunUntil([&] { return At(ROSTER_SCREEN_DETAIL, 2) || (Work() != nullptr && Work()->screen != ROSTER_SCREEN_DETAIL); }, 40);
    }
    // The text printed into a window, as its pixels: whether anything is.
    static bool HasInk(const Window &window)
    {
        // Width and height count tiles, and a tile of 8 by 8 pixels at 4 bits each takes 32 bytes.
        const u32 bytes = Window_GetWidth(&window) * Window_GetHeight(&window) * 32;
        const auto *pixels = static_cast<const u8 *>(window.pixels);
        for (u32 i = 0; i < bytes; i++) {
            if (pixels[i] != 0) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(FriendDetailTest, WithoutArrivalFlag53OnlyTwoPagesTurn)
{
    AddMetFriend(0, 10, "Ann", 1, 3);
    ASSERT_NO_FATAL_FAILURE(OpenDetail());
    EXPECT_EQ(Detail().page, 0);
    EXPECT_EQ(Detail().pictureClass, 1) << "the picture of the friend's class";
    struct Move {
        SimButton key;
        u16 page;
    };
    // Each move starts from the page the one before it left: 0 to 1, round to 0, back round to 1,
    // then 0. Both keys thus wrap at both ends of two pages.
    for (const Move &m : { Move { SIM_BUTTON_RIGHT, 1 }, Move { SIM_BUTTON_RIGHT, 0 }, Move { SIM_BUTTON_LEFT, 1 },
             Move { SIM_BUTTON_LEFT, 0 } }) {
        Key(m.key);
        EXPECT_EQ(Detail().page, m.page);
    }
}

TEST_F(FriendDetailTest, WithTheFlagSevenPagesAndTheSlideScrollsInFiveSteps)
{
    sArrived = 1;
    AddMetFriend(0, 10, "Ann", 0, 3);
    ASSERT_NO_FATAL_FAILURE(OpenDetail());
    // Key would run the slide to its end, so the button is held for a single frame here and the
    // slide is then stepped frame by frame.
    test::HoldButtons({ SIM_BUTTON_LEFT });
    Frame();
    test::ReleaseAllInput();
    EXPECT_EQ(Work()->context.state, 3);
    std::vector<s32> offsets;
    // One offset is kept per frame, the last being the 0 set as state 2 returns. The limit of 20
    // ends the loop if the slide never does.
    while (Work()->context.state != 2 && offsets.size() < 20) {
        Frame();
        offsets.push_back(Bg_GetXOffset(Work()->display.bg, 3));
        EXPECT_EQ(Bg_GetXOffset(Work()->display.bg, 2), offsets.back());
    }
    EXPECT_EQ(Detail().page, 6) << "Left on page 0 wraps to the last of seven";
    EXPECT_EQ(offsets, (std::vector<s32> { 0, -64, -128, -192, -256, 0 }));
    // From page 6, seven Rights go through 0 to 5 and end on 6 again, a full round.
    for (int i = 0; i < 7; i++) {
        Key(SIM_BUTTON_RIGHT);
    }
    EXPECT_EQ(Detail().page, 6);
}

TEST_F(FriendDetailTest, UpSwitchesAtOnceAndHeldEveryFourFramesPlusThePause)
{
    AddMetFriend(0, 10, "Ann", 0, 3);
    AddMetFriend(1, 11, "Bob", 1, 5);
    AddMetFriend(2, 12, "Cy", 0, 11);
    ASSERT_NO_FATAL_FAILURE(OpenDetail());
    EXPECT_EQ(Work()->context.selected, 0);
    // Up held: the first switch at once, then one every 4 + 4 frames.
    test::HoldButtons({ SIM_BUTTON_UP });
    std::vector<int> switches;
    u8 selected = Work()->context.selected;
    for (int frame = 1; frame <= 40; frame++) {
        Frame();
        if (Work()->context.selected != selected) {
            switches.push_back(frame);
            selected = Work()->context.selected;
        }
    }
    test::ReleaseAllInput();
    ASSERT_GE(switches.size(), 3u);
    EXPECT_EQ(switches[0], 2) << "the press, then the switch in the next frame";
    EXPECT_EQ(switches[1] - switches[0], switches[2] - switches[1]);
    // The sum is 10, so after the switch in frame 2 the next ones fall in frames 12, 22 and 32,
    // within the 40 frames watched.
    EXPECT_EQ(switches[1] - switches[0], 4 + 1 + 1 + 4)
        << "the pause, the redraw, state 2's frame and four held frames";
    RunUntil([&] { return At(ROSTER_SCREEN_DETAIL, 2); });
    // Up once from friend 0 goes backwards round to friend 2.
    Work()->context.selected = 0;
    Key(SIM_BUTTON_UP);
    EXPECT_EQ(Work()->context.selected, 2);
    Key(SIM_BUTTON_DOWN);
    EXPECT_EQ(Work()->context.selected, 0);
}

TEST_F(FriendDetailTest, ASingleMetFriendStaysAndABackReturnsToTheFriendsCell)
{
    AddMetFriend(0, 10, "Ann", 0, 3);
    // Slots 1 and 2 are made from friend codes alone, without a meeting, so they fill list cells
    // but have no detail page to switch to.
    HLX_CreateFriendKeyEntry(Roster()->keys[1].bytes, test::FriendCodeOf(20));
    HLX_CreateFriendKeyEntry(Roster()->keys[2].bytes, test::FriendCodeOf(21));
    AddMetFriend(3, 13, "Dee", 1, 5);
    ASSERT_NO_FATAL_FAILURE(OpenDetail(3));
    EXPECT_EQ(Work()->context.selected, 3);
    Key(SIM_BUTTON_DOWN);
    EXPECT_EQ(Work()->context.selected, 0) << "past the two friends never met";
    // Only one met friend once the first is a code friend too.
    Roster()->records[3].gender = FRIEND_GENDER_UNKNOWN;
    // With slot 3 no longer counted as met, a search from slot 0 finds no other friend and leaves
    // both the selection and the state as they were.
    Key(SIM_BUTTON_DOWN);
    EXPECT_EQ(Work()->context.selected, 0);
    EXPECT_EQ(Work()->context.state, 2) << "nothing to switch to";
    Key(SIM_BUTTON_B);
    ASSERT_TRUE(RunUntil([&] { return At(ROSTER_SCREEN_LIST, 2); }, 20));
    EXPECT_EQ(Work()->list.page, 0);
    EXPECT_EQ(Work()->list.cell, 0) << "on the friend shown last";
}

TEST_F(FriendDetailTest, TheBagsMapItemAndAMeetingAddLinesToPageZero)
{
    struct Case {
        const char *name;
        bool item;
        u8 day;
    };
    // The case without the item has to come first: the save is kept through the loop and the item
    // is not taken out of the bag again.
    const Case cases[] = { { "neither", false, 0 }, { "both", true, 5 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AddMetFriend(0, 10, "Ann", 0, 3);
        Roster()->records[0].day = c.day;
        Bag *bag = SaveData_GetBag(save_);
        if (c.item) {
            Bag_TryAddItem(bag, 449, 1, HEAP_ID_APPLICATION);
            ASSERT_NE(Bag_GetItemQuantity(bag, 449, HEAP_ID_APPLICATION), 0u);
        }
        ASSERT_NO_FATAL_FAILURE(OpenDetail());
        const RosterDetailSlot &slot = Detail().slots[0];
        ASSERT_EQ(slot.windowCount, 5u);
        // W2's second row and W3's right half hold the optional lines.
        const Window &w2 = slot.windows[2];
        bool secondRow = false;
        const auto *pixels = static_cast<const u8 *>(w2.pixels);
        const u32 rowBytes = Window_GetWidth(&w2) * 32;
        // The second line's lower tile rows, below the first line's glyphs.
        for (u32 i = 3 * rowBytes; i < 5 * rowBytes; i++) {
            secondRow = secondRow || pixels[i] != 0;
        }
        EXPECT_EQ(secondRow, c.item);
        EXPECT_TRUE(HasInk(slot.windows[3]));
        // The next case opens the roster anew, so this one's process is ended and freed here and
        // its pointer cleared.
        ended_ = Process_End(process_) != 0;
        Process_Free(process_);
        process_ = nullptr;
        test::ReleaseAllInput();
    }
}

} // namespace
