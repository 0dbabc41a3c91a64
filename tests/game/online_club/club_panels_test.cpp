// The club's lower screen: selecting a friend's panel, the press
// animation, the page following the seat groups, the profile's pages and
// the ways it closes, the status icons and texts of every code, and
// hostile status records.
#include "tests/game/online_club/club_screen_fixture.h"

#include "game/graphics/bg/window.h"
#include "support/assert_counter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using test::ClubFriend;
using test::kClubLook;

// Effect numbers looked up in the sound log. The first is counted when a friend is selected and
// when the profile closes, the second when the floor marks turn the page.
constexpr u32 kSoundDecide = 1501;
constexpr u32 kSoundPage = 1505;

// Runs the lower screen on the shared club screens. A test opens a roster, lets friends enter by
// slot, sends touches or keys and then reads the panels' state, the tilemaps or the window pixels.
// Slots count from 0, but the panels' selected field and state calls use friend numbers from 1,
// with 0 for no selection, so slot 0 is friend 1.
class ClubPanelsTest : public ::testing::Test {
protected:
    // Input is global to the simulation, so it is released here; a key or touch left by an earlier
    // case would otherwise act in the new screen's first frames.
    void Open(const std::vector<ClubFriend> &friends, bool facilityOpen = false, bool treatCase = false)
    {
        screens.Start(friends, facilityOpen, treatCase);
        test::ReleaseAllInput();
        opened = true;
    }
    void TearDown() override
    {
        // Tests that open several screens in a loop stop them themselves and clear the flag, so a
        // screen is stopped here only if one is still running, for instance after a failed
        // assertion has left the test early.
        if (opened) {
            screens.Stop();
        }
    }

    // Fills the slots from 0 without gaps. Genders alternate, even slots 0 and odd slots 1, which
    // the panel palette test relies on.
    static std::vector<ClubFriend> Friends(u32 count, u8 status = 16)
    {
        std::vector<ClubFriend> friends;
        for (u32 slot = 0; slot < count; slot++) {
            friends.push_back({ slot, "F" + std::to_string(slot), static_cast<u8>(slot % 2), kClubLook, status, 0 });
        }
        return friends;
    }

    ClubPanels &Panels() { return screens.panels; }

    // The centre of panel i of the page.
    static std::pair<u16, u16> PanelPoint(u32 i) { return { static_cast<u16>(i / 4 * 128 + 60), static_cast<u16>(i % 4 * 48 + 24) }; }

    // Panels run down the first column and then down the second. Panel 5 has its centre at x = 5 /
    // 4 * 128 + 60 = 188 and y = 5 % 4 * 48 + 24 = 72. The touch runs its own frames, so the
    // result can be read straight after it.
    void TouchPanel(u32 i)
    {
        const auto [x, y] = PanelPoint(i);
        screens.Touch(x, y);
    }

    // Selects friend slot 0 (in the room) and runs until the profile is open.
    void OpenProfile()
    {
        // A fatal assertion leaves only this helper and not the test that called it, which is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(screens.Enter(0), nullptr);
        TouchPanel(0);
        // The opening takes several frames after the touch; the limit of eight makes a profile
        // that never opens fail the check below instead of looping for ever.
        for (int i = 0; i < 8 && Panels().profileMode != CLUB_PROFILE_OPEN; i++) {
            screens.Frame();
        }
        ASSERT_EQ(Panels().profileMode, CLUB_PROFILE_OPEN);
    }

    // The profile's buttons at x 36, 128 and 220, y 176.
    void TouchButton(u32 button)
    {
        const u16 xs[3] = { 36, 128, 220 };
        screens.Touch(xs[button], 176);
    }

    // Any pixel of a colour other than 0 in the rectangle of a window.
    static bool Inked(const Window &w, u32 x, u32 y, u32 width, u32 height)
    {
        const u8 *pixels = static_cast<const u8 *>(w.pixels);
        const u32 tilesAcross = w.width;
        // The rectangle is clipped to the window, whose size is in tiles of 8 pixels, so a caller
        // may ask for more than the window holds without reading past its pixels.
        for (u32 py = y; py < y + height && py < w.height * 8u; py++) {
            for (u32 px = x; px < x + width && px < w.width * 8u; px++) {
                // Pixels are stored tile by tile, 32 bytes for a tile and 4 for a row of it. In a
                // window 32 tiles wide, pixel (13, 10) lies in tile 1 * 32 + 1 = 33, at byte 33 *
                // 32 + 2 * 4 + 2 = 1066.
                const u32 tile = (py / 8) * tilesAcross + px / 8;
                const u8 pair = pixels[tile * 32 + (py % 8) * 4 + (px % 8) / 2];
                // Each byte holds two pixels, with the left one in the low four bits, so an even x
                // takes the low half and an odd x the high half.
                if (((px % 2) == 0 ? pair & 15 : pair >> 4) != 0) {
                    return true;
                }
            }
        }
        return false;
    }

    u16 SubTile(u32 layer, u32 x, u32 y)
    {
        // The map is read as rows of 32 entries, so x has to stay below 32 or the entry comes from
        // the next row. An entry holds its palette in the top four bits, which is what callers get
        // by shifting right by 12.
        const u16 *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(screens.bg, layer));
        return map[y * 32 + x];
    }

    // Members are built in this order and destroyed in reverse, so the temporary directory exists
    // before the screens and outlasts them.
    test::TempDir dir;
    test::ClubScreens screens;
    bool opened = false;
};

TEST_F(ClubPanelsTest, OnlyAFriendWithACharacterIsSelectedAndOnlyOnce)
{
    Open(Friends(4));
    // Friend 1 is the friend of slot 0: his panel is lit by hand, without a character entering the
    // room for him.
    ClubPanels_SetState(&Panels(), 1, CLUB_PANEL_PRESENT);
    ASSERT_NE(screens.Enter(1), nullptr);
    ASSERT_NE(screens.Enter(2), nullptr);
    struct Case {
        u32 panel;
        u32 selected;
        u32 sounds;
    };
    // Slot 0 is present without a character, slot 3 absent; a second
    // touch while a friend is selected selects nothing.
    const Case cases[] = { { 0, 0, 0 }, { 3, 0, 0 }, { 1, 2, 1 }, { 2, 2, 1 } };
    // The cases share one screen and build on each other, so the sound count is a running total
    // and the last touch finds friend 2 still selected although friend 3 has a character too.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panel);
        TouchPanel(c.panel);
        EXPECT_EQ(Panels().selected, c.selected);
        EXPECT_EQ(Sound_CountLoggedEffect(kSoundDecide), c.sounds);
    }
    EXPECT_TRUE(SpriteHandle_GetDrawFlag(screens.room.cursor)) << "the cursor stands over the selected friend";
}

TEST_F(ClubPanelsTest, APressShowsFramesOneTwoTwoThreeThenTheProfile)
{
    Open(Friends(2));
    ASSERT_NE(screens.Enter(0), nullptr);
    // The touch is set directly because screens.Touch would run past the frames that have to be
    // recorded one by one.
    test::SetTouch(60, 24, 1);
    std::vector<u8> frames;
    std::vector<u8> modes;
    for (int i = 0; i < 6; i++) {
        screens.Frame();
        // Released after the first frame, so the animation has to run on without the touch that
        // began it.
        test::SetTouch(0, 0, 0);
        frames.push_back(Panels().frame);
        modes.push_back(Panels().profileMode);
    }
    // The press takes four frames. The profile's mode leaves 0 on the fifth and reaches 2 on the
    // sixth, with the panel's press frame back at 0.
    EXPECT_EQ(frames, std::vector<u8>({ 1, 2, 2, 3, 0, 0 }));
    EXPECT_EQ(modes, std::vector<u8>({ 0, 0, 0, 0, 1, 2 }));
    EXPECT_EQ(Panels().profilePage, 0);
    EXPECT_EQ(Panels().buttons.shown, 1);
    EXPECT_EQ(Bg_GetTilemapBuffer(screens.bg, 7) != nullptr, true);
}

TEST_F(ClubPanelsTest, TheFloorMarksTurnThePage)
{
    Open(Friends(12));
    struct Case {
        u32 column;
        u32 row;
        u8 page;
        u32 sounds;
    };
    // Size 1: group 0's marks at columns 2-6, group 1's at 8-12 of rows 3,
    // 5, 7 and 9; a seat counts by the mark below it.
    const Case cases[] = { { 9, 3, 1, 1 }, { 10, 5, 1, 1 }, { 8, 4, 1, 1 }, { 4, 7, 0, 2 }, { 1, 6, 0, 2 },
        { 12, 2, 1, 3 } };
    // One room serves all the cases, so the sounds add up. From (8, 4) the mark below in row 5
    // gives group 1. From (1, 6) there is no mark in reach, so page 0 stays and nothing sounds.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        screens.PlacePlayer(c.column, c.row, GRID_DIR_DOWN);
        screens.Frame();
        EXPECT_EQ(Panels().page, c.page);
        EXPECT_EQ(Sound_CountLoggedEffect(kSoundPage), c.sounds);
        // Every ground tile takes the page's palette.
        EXPECT_EQ(SubTile(4, 5, 5) >> 12, c.page);
    }
}

TEST_F(ClubPanelsTest, ThePanelsShowLooksByPresenceAndGender)
{
    Open(Friends(3));
    ASSERT_NE(screens.Enter(0), nullptr); // gender 0
    ASSERT_NE(screens.Enter(1), nullptr); // gender 1
    screens.Frame();
    struct Case {
        u32 panel;
        u32 palette;
        bool named;
    };
    // Palette 5 is for gender 0, 4 for gender 1 and 6 for a panel without a character. Panel 2 has
    // a friend in the roster who has not entered, and panel 5 has no friend at all, yet both look
    // the same.
    const Case cases[] = { { 0, 5, true }, { 1, 4, true }, { 2, 6, false }, { 5, 6, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panel);
        // A panel covers 16 by 6 tiles and the tile read lies 3 across and 2 down inside it: for
        // panel 5 that is column 16 + 3 = 19 and row 6 + 2 = 8.
        EXPECT_EQ(SubTile(6, 16 * (c.panel / 4) + 3, 6 * (c.panel % 4) + 2) >> 12, c.palette);
        EXPECT_EQ(Inked(Panels().names[c.panel], 0, 0, 72, 24), c.named);
        EXPECT_EQ(Inked(Panels().icons[c.panel][0], 0, 0, 16, 24), c.named);
    }
}

TEST_F(ClubPanelsTest, TheProfilePagesTurnOverTwoOrSevenPages)
{
    struct Case {
        bool facilityOpen;
        u32 button;
        std::vector<u8> pages;
    };
    // The pages are those seen after each touch, starting from page 0. With seven pages, seven
    // touches come back to 0 in either direction. With two, both buttons just swap between 0 and
    // 1.
    const Case cases[] = {
        { false, 2, { 1, 0, 1 } },
        { false, 0, { 1, 0, 1 } },
        { true, 2, { 1, 2, 3, 4, 5, 6, 0 } },
        { true, 0, { 6, 5, 4, 3, 2, 1, 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.facilityOpen << " button " << c.button);
        Open(Friends(2), c.facilityOpen);
        ASSERT_NO_FATAL_FAILURE(OpenProfile());
        std::vector<u8> pages;
        for (size_t i = 0; i < c.pages.size(); i++) {
            TouchButton(c.button);
            pages.push_back(Panels().profilePage);
        }
        EXPECT_EQ(pages, c.pages);
        // Turning over, the wrap past either end included, never closes the profile.
        EXPECT_EQ(Panels().profileMode, CLUB_PROFILE_OPEN);
        // Without the facility the pages' marks are covered (palette 6).
        EXPECT_EQ(SubTile(6, 27, 0) >> 12, c.facilityOpen ? 8u : 6u);
        // The screen is stopped within the loop because the next case opens another; the flag then
        // keeps TearDown from stopping this one a second time.
        screens.Stop();
        opened = false;
    }
}

TEST_F(ClubPanelsTest, AButtonFiresOncePerTouch)
{
    Open(Friends(2), true);
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    // Held: it fires when its press has run (the third frame), then never
    // again, not even on the release.
    std::vector<u8> pages;
    // Held by hand over six frames to see each of them; the seventh entry is the frame after the
    // release. A button that repeated while held would go past page 1.
    test::SetTouch(220, 176, 1);
    for (int i = 0; i < 6; i++) {
        screens.Frame();
        pages.push_back(Panels().profilePage);
    }
    test::SetTouch(0, 0, 0);
    screens.Frame();
    pages.push_back(Panels().profilePage);
    EXPECT_EQ(pages, std::vector<u8>({ 0, 0, 1, 1, 1, 1, 1 }));
    EXPECT_EQ(Panels().buttons.labelOffset, -8) << "only the middle button moves its label";
    // A touch outside the buttons does nothing.
    screens.Touch(128, 100);
    EXPECT_EQ(Panels().profilePage, 1);
    EXPECT_EQ(Panels().profileMode, CLUB_PROFILE_OPEN);
}

TEST_F(ClubPanelsTest, MovingOrAButtonClosesTheProfile)
{
    struct Case {
        std::vector<SimButton> keys;
        // With -1 the case presses its keys instead.
        s32 touch; // a profile button, or -1
    };
    const Case cases[] = {
        { { SIM_BUTTON_LEFT }, -1 },
        { { SIM_BUTTON_UP }, -1 },
        { { SIM_BUTTON_A }, -1 },
        { { SIM_BUTTON_B }, -1 },
        { { SIM_BUTTON_X }, -1 },
        { {}, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.touch);
        Open(Friends(2));
        ASSERT_NO_FATAL_FAILURE(OpenProfile());
        // Counted after the profile has opened, since selecting the friend has already played the
        // same effect; the check below then sees the closing alone.
        const u32 sounds = Sound_CountLoggedEffect(kSoundDecide);
        if (c.touch >= 0) {
            TouchButton(static_cast<u32>(c.touch));
        } else {
            screens.Frame(c.keys);
        }
        EXPECT_EQ(Panels().profileMode, CLUB_PROFILE_CLOSED);
        EXPECT_EQ(Panels().selected, 0);
        // The friend's number moves to previous when the selection is cleared.
        EXPECT_EQ(Panels().previous, 1);
        EXPECT_EQ(Panels().buttons.shown, 0);
        EXPECT_EQ(Sound_CountLoggedEffect(kSoundDecide), sounds + 1);
        // The keys are let go before the extra frame, in which the cursor is hidden; with a
        // direction still held the player could move as well.
        test::ReleaseAllInput();
        screens.Frame();
        EXPECT_FALSE(SpriteHandle_GetDrawFlag(screens.room.cursor));
        screens.Stop();
        opened = false;
    }
}

TEST_F(ClubPanelsTest, TheFirstPageShowsTheLastContactOnlyWhenMet)
{
    // Year and month are filled in both runs, so the day alone decides: 0 means that the friends
    // have never met, and then the label is drawn without a date beside it.
    for (const u8 day : { 0, 17 }) {
        SCOPED_TRACE(day);
        Open(Friends(2));
        screens.roster->records[0].year = 2026;
        screens.roster->records[0].month = 5;
        screens.roster->records[0].day = day;
        ASSERT_NO_FATAL_FAILURE(OpenProfile());
        const Window &w = Panels().profile;
        EXPECT_TRUE(Inked(w, 8, 128, 40, 14)) << "entry 51";
        EXPECT_EQ(Inked(w, 120, 128, 112, 14), day != 0);
        EXPECT_FALSE(Inked(w, 8, 104, 60, 14)) << "no berry mixing line without the treat case";
        screens.Stop();
        opened = false;
    }
    // This last screen is left open for TearDown to stop.
    Open(Friends(2), false, true);
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    EXPECT_TRUE(Inked(Panels().profile, 8, 104, 60, 14)) << "the berry mixing line with the treat case";
}

TEST_F(ClubPanelsTest, DeselectingClearsTheSelectionOnlyForItsFriend)
{
    Open(Friends(3));
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    // OpenProfile selected friend 1, so a call for friend 2 must leave both the selection and the
    // open profile as they are.
    ClubPanels_DeselectIf(&Panels(), 2, test::kClubHeap);
    EXPECT_EQ(Panels().selected, 1);
    EXPECT_EQ(Panels().profileMode, CLUB_PROFILE_OPEN);
    ClubPanels_DeselectIf(&Panels(), 1, test::kClubHeap);
    EXPECT_EQ(Panels().selected, 0);
    EXPECT_EQ(Panels().profileMode, CLUB_PROFILE_CLOSED);
    EXPECT_EQ(Panels().buttons.shown, 0);
}

TEST_F(ClubPanelsTest, PanelStatesRefuseFriendNumbersOutsideTheRoster)
{
    Open(Friends(2));
    struct Case {
        u32 friendNumber;
        u32 state;
        int asserts;
    };
    // Friend numbers run from 1 to 32 whatever the number of used slots, so 32 is accepted with
    // two friends in the roster. States 0 and 3 are refused; a panel is put out with
    // ClubPanels_ClearState instead.
    const Case cases[] = { { 0, 1, 1 }, { 33, 2, 1 }, { 255, 2, 1 }, { 1, 0, 1 }, { 1, 3, 1 }, { 32, 2, 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.friendNumber << " " << c.state);
        test::AssertCounter asserts;
        ClubPanels_SetState(&Panels(), c.friendNumber, c.state);
        EXPECT_EQ(asserts.count(), c.asserts);
    }
    EXPECT_EQ(ClubPanels_GetState(&Panels(), 32), CLUB_PANEL_IN_ROOM);
    ClubPanels_ClearState(&Panels(), 32);
    EXPECT_EQ(ClubPanels_GetState(&Panels(), 32), CLUB_PANEL_ABSENT);
    EXPECT_EQ(ClubPanels_GetState(&Panels(), 1), CLUB_PANEL_ABSENT) << "refused states left it alone";
}

TEST(ClubStatusTest, EveryCodeHasAnIconAndAText)
{
    struct Case {
        u32 code;
        u8 icon;
        u8 offset;
        u16 entry;
        u32 colours;
    };
    // Two packed colour values, 0x20E00 and 0x10200. In the table below the joining codes and code
    // 1 take the first, the recruiting and remaining codes the second.
    constexpr u32 kJoin = 2u << 16 | 14u << 8;
    constexpr u32 kPlain = 1u << 16 | 2u << 8;
    // Codes above 29 read as 29.
    const Case cases[] = { { 0, 8, 0, 92, kPlain }, { 1, 3, 0, 36, kJoin }, { 4, 6, 0, 27, kJoin },
        { 8, 7, 0, 29, kJoin }, { 10, 6, 1, 97, kPlain }, { 14, 6, 1, 98, kPlain }, { 15, 7, 1, 28, kPlain },
        { 16, 4, 0, 79, kPlain }, { 17, 5, 0, 92, kPlain }, { 18, 9, 0, 31, kJoin }, { 19, 9, 1, 30, kPlain },
        { 20, 11, 0, 33, kJoin }, { 21, 11, 1, 32, kPlain }, { 24, 10, 0, 35, kJoin }, { 27, 10, 1, 34, kPlain },
        { 28, 5, 0, 92, kPlain }, { 29, 5, 0, 92, kPlain }, { 30, 5, 0, 92, kPlain }, { 255, 5, 0, 92, kPlain } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ClubStatus_GetIcon(c.code).icon, c.icon);
        EXPECT_EQ(ClubStatus_GetIcon(c.code).paletteOffset, c.offset);
        EXPECT_EQ(ClubStatus_GetText(c.code).entry, c.entry);
        EXPECT_EQ(ClubStatus_GetText(c.code).colours, c.colours);
    }
}

TEST_F(ClubPanelsTest, TheEffectiveStatusHidesWhatThePlayerCannotJoin)
{
    struct Case {
        u8 code;
        bool facilityOpen;
        bool treatCase;
        u32 effective;
    };
    // Codes 20 and 21 depend on the facility and 18 and 19 on the treat case, neither on the
    // other's condition; when it is not met the friend reads as 29. Code 200 reads as 29 even with
    // both open, and 9 needs neither.
    const Case cases[] = { { 20, false, true, 29 }, { 21, true, false, 21 }, { 18, true, false, 29 },
        { 19, false, true, 19 }, { 9, false, false, 9 }, { 200, true, true, 29 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.code) << c.facilityOpen << c.treatCase);
        Open(Friends(1, c.code), c.facilityOpen, c.treatCase);
        EXPECT_EQ(ClubPanels_GetFriendStatus(&Panels(), 0), c.effective);
        EXPECT_EQ(ClubPanels_GetFriendStatus(&Panels(), 31), 0u) << "an empty record";
        screens.Stop();
        opened = false;
    }
}

TEST_F(ClubPanelsTest, HostileStatusRecordsDrawEveryPageSafely)
{
    Open(Friends(32), true, true);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(249);
    // The records are overwritten after the screen has opened, so the refresh below is what first
    // draws them.
    for (u8 &byte : screens.table) {
        byte = static_cast<u8>(random());
    }
    for (u32 slot = 0; slot < 8; slot++) {
        ClubPanels_SetState(&Panels(), slot + 1, CLUB_PANEL_IN_ROOM);
        // Genders 9 to 16 and months 200 to 207 are out of range, and the day is not 0 so that the
        // last contact, with its month, is really drawn.
        screens.roster->records[slot].gender = static_cast<u8>(9 + slot);
        screens.roster->records[slot].month = static_cast<u8>(200 + slot);
        screens.roster->records[slot].day = 31;
    }
    ClubPanels_Refresh(&Panels(), test::kClubHeap);
    for (u32 slot = 0; slot < 8; slot++) {
        // Selection and page are set directly, without a touch or its animation, so the drawing is
        // reached for each pair of friend and page. The content is not checked: the test is that
        // the drawing gets through.
        Panels().selected = static_cast<u8>(slot + 1);
        for (u8 page = 0; page < CLUB_PROFILE_PAGES; page++) {
            Panels().profilePage = page;
            ClubProfile_Draw(&Panels(), test::kClubHeap);
        }
    }
    // The selection was never made through the panels, so it is taken back by hand; the profile's
    // mode has not left closed, as the last check expects.
    Panels().selected = 0;
    ClubPanels_Refresh(&Panels(), test::kClubHeap);
    screens.Frame();
    EXPECT_EQ(Panels().profileMode, CLUB_PROFILE_CLOSED);
}

} // namespace
