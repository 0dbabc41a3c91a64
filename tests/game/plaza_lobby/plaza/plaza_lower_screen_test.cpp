// The plaza's touch screen in the room's frame: the opening through white,
// re-entry, page requests served through the fade, the touch button's
// looks, profiles of lobby players (the phrase and log layouts, the
// viewer's own icon) and hostile profiles.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/plaza/plaza_lower_screen.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "lobby/lobby.h"
#include "reg/reg_input.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// kOwn is a slot and kPeer a user id. Enter lets in kPeer alone, so that player is in slot 0
// throughout.
constexpr s32 kOwn = 4;
constexpr s32 kPeer = 800; // slot 0

s32 OwnSlot()
{
    return kOwn;
}

// A player with a one-letter name and an empty log; tests change single fields before sending it.
// The record is cleared first because it goes out as raw bytes.
LobbyProfile Peer()
{
    LobbyProfile profile;
    std::memset(&profile, 0, sizeof profile);
    const u16 name[] = { 'B', LOBBY_NAME_END };
    std::memcpy(profile.name, name, sizeof name);
    profile.language = 2;
    profile.item = 11;
    profile.status = 1;
    // Needed after the clearing, since kind 0 is a real activity with an icon of its own.
    std::memset(profile.logKinds, LOBBY_LOG_KIND_EMPTY, sizeof profile.logKinds);
    return profile;
}

// Fixture with a lobby but no room yet. A test either calls Open to start from a settled item
// page, or creates the process itself when the first frames are what it checks.
class PlazaLowerScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        // 400 bytes are a hundred words of four bytes, here all zero, as no test in this fixture
        // reads a phrase.
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby, nullptr);
        cb = LobbyClient_GetLibraryCallbacks();
        LobbySystem_SetMessageTap([](s32, u32, const u8 *, u32) {});
        PlazaRoom_SetOwnSlotSourceForTests(OwnSlot);
        test::ReleaseAllInput();
        Input_Init();
        args = PlazaRoomArgs {};
        args.save = save;
        args.lobby = lobby;
        // A re-entry by default. The tests of a first entry set entryKind to 0 before creating the
        // process.
        args.entry = { 10, 16, 0, 3, 0 };
        // A map of empty cells, four bytes each, without any marker.
        std::vector<u8> bytes(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT * 4, 0);
        test::WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), test::BuildArchive({ bytes }));
    }
    void TearDown() override
    {
        // Null when a test stopped before the room was created.
        if (process != nullptr) {
            Process_End(process);
            Process_Free(process);
        }
        test::SetTouch(0, 0, 0);
        PlazaRoom_SetOwnSlotSourceForTests(nullptr);
        LobbySystem_SetMessageTap(nullptr);
        // The order matters: the room uses the lobby system, and the lobby system lives in the
        // heap, so each goes before what it stands on.
        LobbySystem_Delete(lobby);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    }
    // Brings the room to a settled own item page. The assertions here leave only this function
    // when they fail, not the test that called it.
    void Open()
    {
        process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
        ASSERT_NE(process, nullptr);
        Frame();
        ASSERT_TRUE(RunUntil([&] { return PlazaRoom_IsFading(Room()) == 0; }));
        // A re-entry's own item page, settled.
        ASSERT_TRUE(RunUntil([&] {
            return Idle() && PlazaLowerScreen_GetPendingPage(Lower()) == PLAZA_LOWER_PAGE_NONE;
        }, 120));
        // As the link's start leaves it: the pen read from the panel's
        // automatic sampling (single samples need the panel's processor).
        Input_SetTouchAutoSampling(1);
    }
    // One frame in fixed order. Input is read before the room runs, so a touch set just before
    // Frame is seen in that same frame.
    void Frame()
    {
        Input_Update();
        Process_Run(process);
        ScreenWipe_Update();
        LobbySystem_Update(lobby);
    }
    // The condition is tested before each frame and once more after the last, so a limit of 60
    // means at most 60 frames and 61 tests. It is called exactly once per frame, which lets
    // callers record states inside it.
    bool RunUntil(const std::function<bool()> &holds, int limit = 60)
    {
        for (int i = 0; i < limit; i++) {
            if (holds()) {
                return true;
            }
            Frame();
        }
        return holds();
    }
    // Plays the library's announcement of a new player. Entering before Open means the player is
    // there when the room starts.
    void Enter(const LobbyProfile &profile)
    {
        ZVQ_LobbySystemInfo info { 100, 5 };
        cb->userEntered(kPeer, &info, reinterpret_cast<const u8 *>(&profile), sizeof profile);
    }
    PlazaRoomWork *Room()
    {
        return static_cast<PlazaRoomWork *>(Process_GetData(process));
    }
    PlazaLowerScreen *Lower()
    {
        return PlazaRoom_GetLowerScreen(Room());
    }
    u32 State()
    {
        return PlazaLowerScreen_GetState(Lower());
    }
    u32 Page()
    {
        return PlazaLowerScreen_GetPage(Lower());
    }
    bool Idle()
    {
        return State() == PLAZA_LOWER_IDLE;
    }
    // Idle with the page shown.
    void Settle(u32 page)
    {
        ASSERT_TRUE(RunUntil([&] { return Idle() && Page() == page && PlazaRoom_IsProfilePageOn(Room()) == (page == 2); }));
    }

    test::TempDir dir;
    SaveData *save = nullptr;
    LobbySystem *lobby = nullptr;
    const ZVQ_LobbyCallbacks *cb = nullptr;
    PlazaRoomArgs args {};
    Process *process = nullptr;
};

// On a first entry the screen waits for the player's arrival to enable it, then shows its opening
// page through a white fade.
TEST_F(PlazaLowerScreenTest, AFirstEntryStaysBlackUntilEnabledThenFadesThroughWhiteIntoTheOpeningItemPage)
{
    args.entry.entryKind = 0;
    process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    ASSERT_NE(process, nullptr);
    Input_SetTouchAutoSampling(1);
    Frame();
    EXPECT_EQ(State(), PLAZA_LOWER_WAIT_ENABLE);
    EXPECT_EQ(Page(), PLAZA_LOWER_PAGE_NONE);
    // The arrival takes longer than a page change, hence the higher limit.
    ASSERT_TRUE(RunUntil([&] { return PlazaLowerScreen_IsEnabled(Lower()) != 0; }, 300)) << "the arrival enables it";
    std::vector<u32> states;
    ASSERT_TRUE(RunUntil([&] {
        // A state is stored only when it differs from the last one, so 1, 1, 2, 2, 3 becomes 1, 2,
        // 3 and the check does not depend on how long each one lasts.
        if (states.empty() || states.back() != State()) {
            states.push_back(State());
        }
        return Idle();
    }));
    // The wait state can still be current when the screen has just been enabled. It is not part of
    // the opening, so it is dropped.
    if (!states.empty() && states.front() == PLAZA_LOWER_WAIT_ENABLE) {
        states.erase(states.begin());
    }
    // 5 is the idle state: it is stored in the same call that then ends the wait.
    EXPECT_EQ(states, (std::vector<u32> { 1, 2, 3, 4, 5 })) << "out to white, the page, in from white";
    EXPECT_EQ(Page(), PLAZA_LOWER_PAGE_OPENING_ITEM);

    // The opening page's button is not served: a press does nothing.
    PlazaRoom_LockTouch(Room(), 0);
    test::SetTouch(128, 96, 1);
    Frame();
    Frame();
    test::SetTouch(0, 0, 0);
    EXPECT_EQ(PlazaRoom_TakeItemTouched(Room()), 0u);
    EXPECT_EQ(PlazaLowerScreen_GetButtonLook(Lower()), PLAZA_LOWER_BUTTON_NORMAL);
}

// After a re-entry the screen is idle from the first frame with the item page pending, and that
// page arrives through the ordinary fade without a request from the test.
TEST_F(PlazaLowerScreenTest, ReEnteringIdlesAtOnceThenTheItemPageComesThroughTheBlackFade)
{
    process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    ASSERT_NE(process, nullptr);
    Input_SetTouchAutoSampling(1);
    Frame();
    EXPECT_EQ(State(), PLAZA_LOWER_IDLE) << "no wait for the arrival, no white opening";
    EXPECT_EQ(Page(), PLAZA_LOWER_PAGE_NONE);
    EXPECT_EQ(PlazaLowerScreen_GetPendingPage(Lower()), PLAZA_LOWER_PAGE_ITEM);
    // Nobody asks: the own item page comes by itself, as any page change.
    std::vector<u32> states;
    ASSERT_TRUE(RunUntil([&] {
        if (states.empty() || states.back() != State()) {
            states.push_back(State());
        }
        // Idle alone would hold at once, as the screen starts out idle, so the page and the
        // pending request are part of the condition.
        return Idle() && Page() == PLAZA_LOWER_PAGE_ITEM && PlazaLowerScreen_GetPendingPage(Lower()) == PLAZA_LOWER_PAGE_NONE;
    }, 120));
    // The list starts and ends with 5 because the recording begins in the idle state and stops
    // when it returns.
    EXPECT_EQ(states, (std::vector<u32> { 5, 6, 7, 8, 9, 10, 5 })) << "out to black, the page, in from black";

    // The item page shown: asking again is no request; another page comes
    // through the fade, not at once.
    PlazaRoom_ShowItemPage(Room());
    // A request for a new page would have left the idle state in this frame.
    Frame();
    EXPECT_TRUE(Idle());
    PlazaRoom_ShowProfilePage(Room(), kOwn, 0);
    EXPECT_EQ(Page(), PLAZA_LOWER_PAGE_ITEM) << "not at once";
    Settle(PLAZA_LOWER_PAGE_PROFILE);
}

// A request can be taken back at two moments: before any frame has seen it, and after the fade has
// begun.
TEST_F(PlazaLowerScreenTest, TheItemPageAskedForWhileAnotherIsPendingWithdrawsIt)
{
    Open();
    ASSERT_EQ(Page(), PLAZA_LOWER_PAGE_ITEM);
    // Before the fade: nothing happens.
    PlazaRoom_ShowProfilePage(Room(), kOwn, 0);
    PlazaRoom_ShowItemPage(Room());
    // The flag drops with the call itself, without a frame in between.
    EXPECT_EQ(PlazaRoom_IsProfilePageOn(Room()), 0u);
    Frame();
    EXPECT_TRUE(Idle());
    // In the fade: the item page comes back, no profile in between.
    PlazaRoom_ShowProfilePage(Room(), kOwn, 0);
    Frame();
    // Makes sure the fade has really begun, or the second half would only repeat the first.
    ASSERT_FALSE(Idle());
    PlazaRoom_ShowItemPage(Room());
    EXPECT_EQ(PlazaRoom_IsProfilePageOn(Room()), 0u);
    bool profileSeen = false;
    ASSERT_TRUE(RunUntil([&] {
        // Looked at on every frame, so a profile shown even briefly during the fade is caught.
        profileSeen = profileSeen || Page() == PLAZA_LOWER_PAGE_PROFILE;
        return Idle() && Page() == PLAZA_LOWER_PAGE_ITEM && PlazaLowerScreen_GetPendingPage(Lower()) == PLAZA_LOWER_PAGE_NONE;
    }));
    EXPECT_FALSE(profileSeen);
}

// Covers when a profile request counts as new: the same slot in the same layout does not, but a
// phrase that the player lacks does, each time it is asked for.
TEST_F(PlazaLowerScreenTest, TheSameProfileTwiceChangesNothingAndAMissingPhraseAsksAgain)
{
    Enter(Peer());
    Open();
    PlazaRoom_ShowProfilePage(Room(), 0, 0);
    // The page counts as on from the request itself, but as settled only when the fade is over and
    // it is shown.
    EXPECT_EQ(PlazaRoom_IsProfilePageOn(Room()), 1u);
    EXPECT_EQ(PlazaRoom_IsProfilePageSettled(Room()), 0u);
    Settle(PLAZA_LOWER_PAGE_PROFILE);
    EXPECT_EQ(PlazaRoom_IsProfilePageSettled(Room()), 1u);
    EXPECT_EQ(PlazaLowerScreen_IsPhraseLayout(Lower()), 0u);

    PlazaRoom_ShowProfilePage(Room(), 0, 0);
    Frame();
    EXPECT_TRUE(Idle()) << "the same slot in the same layout";
    // Mode 1 for a player without a phrase: asked for again each time.
    PlazaRoom_ShowProfilePage(Room(), 0, 1);
    // The log layout is on screen while the phrase was asked for, so the page is not settled for
    // this request.
    EXPECT_EQ(PlazaRoom_IsProfilePageSettled(Room()), 0u);
    Settle(PLAZA_LOWER_PAGE_PROFILE);
    // Without a phrase the page falls back to the layout it had.
    EXPECT_EQ(PlazaLowerScreen_IsPhraseLayout(Lower()), 0u);
    PlazaRoom_ShowProfilePage(Room(), 0, 1);
    EXPECT_EQ(PlazaRoom_IsProfilePageSettled(Room()), 0u);
    Settle(PLAZA_LOWER_PAGE_PROFILE);
}

// The request is accepted and its slot remembered, but with nobody there the screen ends on the
// item page and the profile never counts as settled.
TEST_F(PlazaLowerScreenTest, AProfileOfASlotWithoutAPlayerShowsTheItemPage)
{
    Open();
    PlazaRoom_ShowProfilePage(Room(), 9, 0);
    EXPECT_EQ(PlazaRoom_GetProfileSlot(Room()), 9);
    Settle(PLAZA_LOWER_PAGE_ITEM);
    EXPECT_EQ(PlazaRoom_IsProfilePageSettled(Room()), 0u);
}

// The viewer's own icon depends on the user id in a log place and not on the kind, so kinds 3 and
// 23 give the same icon when the id is the viewer's.
TEST_F(PlazaLowerScreenTest, TheLogShowsEachKindsIconAndTheViewersOwnIconForTheViewer)
{
    const s32 viewer = LobbyProfile_GetUserId(LobbySystem_GetOwnProfile(lobby));
    LobbyProfile peer = Peer();
    struct Entry {
        u8 kind;
        s32 user;
        s32 icon;
    };
    // Kind 0 is a real kind with icon 0, which is why an empty place answers -1. The ids 123, 999
    // and 77 stand for other players.
    const Entry entries[] = {
        { 3, viewer, PLAZA_LOWER_LOG_OWN_ICON },
        { 20, 123, 20 },
        { 5, 999, 5 },
        { 23, viewer, PLAZA_LOWER_LOG_OWN_ICON },
        { 0, 77, 0 },
    };
    for (u32 i = 0; i < 5; i++) {
        peer.logKinds[i] = entries[i].kind;
        peer.logUsers[i] = entries[i].user;
    }
    // The log is complete before the player enters, as the profile is handed over at that moment.
    Enter(peer);
    Open();
    PlazaRoom_ShowProfilePage(Room(), 0, 0);
    Settle(PLAZA_LOWER_PAGE_PROFILE);
    for (u32 i = 0; i < 5; i++) {
        EXPECT_EQ(PlazaLowerScreen_GetLogIcon(Lower(), i), entries[i].icon) << "place " << i;
    }
    // Places 5 to 11 still hold the empty mark from Peer.
    for (u32 i = 5; i < 12; i++) {
        EXPECT_EQ(PlazaLowerScreen_GetLogIcon(Lower(), i), -1) << "an empty place " << i;
    }
    // The log has twelve places, so 12 is the first index outside it and must answer like an empty
    // one.
    EXPECT_EQ(PlazaLowerScreen_GetLogIcon(Lower(), 12), -1);
}

// The colours have five bits per channel, red lowest. The grey level d becomes the red part, 200 d
// / 256 the green and 128 d / 256 the blue, each rounded down.
TEST(PlazaLowerSepiaTest, ColoursTurnToTheirGreyLevelInSepia)
{
    struct Case {
        u16 colour;
        u16 sepia;
    };
    // d = (76 r + 151 g + 29 b) / 256: white 31, pure green 18, pure red 9.
    const Case cases[] = {
        { 0x0000, 0x0000 },
        { 0x7FFF, static_cast<u16>(31 | (200 * 31 / 256) << 5 | (128 * 31 / 256) << 10) },
        { 0x03E0, static_cast<u16>(18 | (200 * 18 / 256) << 5 | (128 * 18 / 256) << 10) },
        { 0x001F, static_cast<u16>(9 | (200 * 9 / 256) << 5 | (128 * 9 / 256) << 10) },
        { 0x7C00, static_cast<u16>(3 | (200 * 3 / 256) << 5 | (128 * 3 / 256) << 10) },
        { 0xFFFF, static_cast<u16>(31 | (200 * 31 / 256) << 5 | (128 * 31 / 256) << 10) },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PlazaLowerScreen_ToSepia(c.colour), c.sepia) << std::hex << c.colour;
    }
}

// The picture comes from the record's appearance for another player, with a default per gender
// when the index is out of range, and from the own gender alone for the own profile.
TEST_F(PlazaLowerScreenTest, ThePictureIsTheLooksTrainerClassAndTheOwnGendersForTheOwnProfile)
{
    struct Case {
        bool own;
        u8 appearance; // the record's index into the lobby's sixteen looks
        u8 gender;
        u32 trainerClass;
    };
    // The appearance is an index and not a look: index 0 is look 3, index 3 is look 31 and index
    // 15, the last of the sixteen, is look 63. 255 is outside and takes the default.
    const Case cases[] = {
        { true, 3, 0, 0 }, // the own profile: the own gender's look, whatever the record says
        { false, 0, 0, 60 }, // look 3
        { false, 3, 0, 57 }, // look 31
        { false, 15, 1, 33 }, // look 63
        { false, 255, 0, 60 }, // no look: the male default, look 3
        { false, 255, 1, 3 }, // no look: the female default, look 6
    };
    LobbyProfile peer = Peer();
    Enter(peer);
    Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.appearance));
        peer.appearance = c.appearance;
        peer.gender = c.gender;
        // Changes the record of the player already in slot 0, so no one has to leave and enter
        // between the cases.
        cb->profileChanged(kPeer, reinterpret_cast<const u8 *>(&peer), sizeof peer);
        // Asking for the same profile twice is no request, so the item page is shown in between to
        // have the picture chosen afresh for each case.
        PlazaRoom_ShowItemPage(Room());
        Settle(PLAZA_LOWER_PAGE_ITEM);
        PlazaRoom_ShowProfilePage(Room(), c.own ? kOwn : 0, 0);
        Settle(PLAZA_LOWER_PAGE_PROFILE);
        EXPECT_EQ(PlazaLowerScreen_GetPictureClass(Lower()), c.trainerClass);
    }
}

// A press fires once and leaves the button used until the room resets it. The steps build on each
// other, each starting from the touch and the latch the one before left, so their order cannot be
// changed.
TEST_F(PlazaLowerScreenTest, TheButtonFiresOnAPressAndShowsItsLooks)
{
    Open();
    PlazaRoom_ShowItemPage(Room());
    Settle(PLAZA_LOWER_PAGE_ITEM);
    // The board must be unlocked, or no press would fire.
    PlazaRoom_LockTouch(Room(), 0);
    struct Step {
        const char *what;
        bool touch;
        u16 x, y;
        bool reset; // the room clears the latch before the frame
        u32 look;
        u32 fired;
    };
    // Only a new press on an unused button fires. Holding, sliding off to (10, 10), which is
    // outside the button, and pressing again while used do not, although a touch on the button
    // still draws it pressed.
    const Step steps[] = {
        { "a press fires and draws it pressed", true, 128, 96, false, PLAZA_LOWER_BUTTON_PRESSED, 1 },
        { "held", true, 128, 96, false, PLAZA_LOWER_BUTTON_PRESSED, 0 },
        { "slid off: the used look", true, 10, 10, false, PLAZA_LOWER_BUTTON_USED, 0 },
        { "released", false, 0, 0, false, PLAZA_LOWER_BUTTON_USED, 0 },
        { "pressed while used: pressed, no fire", true, 128, 96, false, PLAZA_LOWER_BUTTON_PRESSED, 0 },
        { "released while used", false, 0, 0, false, PLAZA_LOWER_BUTTON_USED, 0 },
        { "the latch reset: normal the next frame", false, 0, 0, true, PLAZA_LOWER_BUTTON_NORMAL, 0 },
        { "a press fires again", true, 128, 96, false, PLAZA_LOWER_BUTTON_PRESSED, 1 },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // The reset comes before the touch and the frame, so the normal look shows in this very
        // frame.
        if (s.reset) {
            PlazaRoom_ResetTouchButton(Room());
        }
        test::SetTouch(s.x, s.y, s.touch ? 1 : 0);
        Frame();
        EXPECT_EQ(PlazaLowerScreen_GetButtonLook(Lower()), s.look);
        // Taken after every frame, so a value of 1 belongs to this step and cannot be left over
        // from an earlier one.
        EXPECT_EQ(PlazaRoom_TakeItemTouched(Room()), s.fired);
    }
    test::SetTouch(0, 0, 0);
    Frame();
}

TEST_F(PlazaLowerScreenTest, ALockedBoardNeverFires)
{
    // A first entry: the greeting waits for a key and the board stays locked
    // as it was made (the player control unlocks it each frame it runs).
    args.entry.entryKind = 0;
    process = Process_Create(&PlazaRoom_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    ASSERT_NE(process, nullptr);
    Input_SetTouchAutoSampling(1);
    Frame();
    ASSERT_TRUE(RunUntil([&] { return Idle() && Page() == PLAZA_LOWER_PAGE_OPENING_ITEM; }, 300));
    PlazaRoom_ShowItemPage(Room());
    Settle(PLAZA_LOWER_PAGE_ITEM);
    // The test rests on this: if the board were unlocked here, the presses below would be expected
    // to fire. That is also why nothing in this test calls PlazaRoom_LockTouch.
    ASSERT_EQ(PlazaRoom_IsTouchLocked(Room()), 1u);
    // A press, the same press held, a release and a new press: neither a fresh touch nor a held
    // one may fire or change the button's look.
    for (bool touch : { true, true, false, true }) {
        test::SetTouch(128, 96, touch ? 1 : 0);
        Frame();
        EXPECT_EQ(PlazaRoom_TakeItemTouched(Room()), 0u);
        EXPECT_EQ(PlazaLowerScreen_GetButtonLook(Lower()), PLAZA_LOWER_BUTTON_NORMAL);
    }
    test::SetTouch(0, 0, 0);
}

// Out-of-range values in a profile received from another player, and out-of-range requests to the
// room, must end in an empty place, a default or no change.
TEST_F(PlazaLowerScreenTest, HostileProfilesAndRequestsGiveDefinedResults)
{
    LobbyProfile peer = Peer();
    peer.appearance = 255;
    peer.item = 200;
    for (u32 i = 0; i < 12; i++) {
        // Spreads the twelve kinds over the range above the valid ones: 25 for place 0, 44 for
        // place 1, up to 25 + 11 * 19 = 234, which still fits a byte.
        peer.logKinds[i] = static_cast<u8>(25 + i * 19);
        peer.logUsers[i] = static_cast<s32>(0x7FFF0000 + i);
    }
    peer.types[0] = 18;
    peer.types[1] = 255;
    Enter(peer);
    Open();
    // Counts from here on, after the room has opened, so asserts raised during the set-up are not
    // included.
    test::AssertCounter asserts;
    // Mode 1 for a player without a phrase, so the fallback layout has to cope with the bad log as
    // well.
    PlazaRoom_ShowProfilePage(Room(), 0, 1);
    Settle(PLAZA_LOWER_PAGE_PROFILE);
    for (u32 i = 0; i < 12; i++) {
        EXPECT_EQ(PlazaLowerScreen_GetLogIcon(Lower(), i), -1) << "kinds 25-255 leave the place empty";
    }
    PlazaRoom_RedrawProfileTypes(Room());
    PlazaRoom_SetProfileItemIcon(Room(), 27);
    PlazaRoom_SetProfileItemIcon(Room(), 26);
    // Both slots are out of range. The remembered slot staying 0, from the request above, shows
    // that they were turned away before anything was stored.
    PlazaRoom_ShowProfilePage(Room(), 20, 0);
    PlazaRoom_ShowProfilePage(Room(), 255, 0);
    EXPECT_EQ(PlazaRoom_GetProfileSlot(Room()), 0) << "slots above 19 are no request";
    // The profile page counts as off from this call on, so the icon set next has no page to go to,
    // both during the fade and after it.
    PlazaRoom_ShowItemPage(Room());
    PlazaRoom_SetProfileItemIcon(Room(), 3);
    Settle(PLAZA_LOWER_PAGE_ITEM);
    PlazaRoom_SetProfileItemIcon(Room(), 3);
    EXPECT_GE(asserts.count(), 1) << "an item icon without a profile page is reported";
}

} // namespace
