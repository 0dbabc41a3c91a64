// Who is in the club room: friends coming and going with their presence
// and status records, the ones the room cannot show, and status changes
// turning the characters' modes.
#include "tests/game/online_club/club_screen_fixture.h"

#include "game/online_club/club_presence.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using test::ClubFriend;
using test::kClubLook;

// The online state of each slot, which tests change between refreshes. It lives outside the
// fixture because the callback below is a plain function that gets nothing but an index.
u32 sOnline[CLUB_PANEL_FRIENDS];

u32 FriendState(u32 index)
{
    // An index past the array reads as 0, offline, so the callback never reads outside it.
    return index < CLUB_PANEL_FRIENDS ? sOnline[index] : 0;
}

// Compares one refresh with the next. A test changes sOnline or the bytes of the status table,
// calls Refresh, and then looks at three places that have to agree: the presence record's
// characters, the room's own characters and the panels' states. Characters and panels are indexed
// by friend number, one more than the slot.
class ClubPresenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The array outlasts each test, so the changes of the last one are undone first.
        std::fill(std::begin(sOnline), std::end(sOnline), 1u);
        // Slot 0 idle; 1 idle; 2 in the plaza; 3 offline; 4 without a
        // look; 5 with a look the room lacks; 6 recruiting a single battle.
        screens.Start({ { 0, "ANN", 0, kClubLook, 16, 0 }, { 1, "BEN", 1, 5, 16, 1 }, { 2, "CAT", 0, 11, 28, 0 },
            { 3, "DEE", 1, kClubLook, 16, 0 }, { 4, "EVE", 0, 0, 16, 0 }, { 5, "FAY", 0, 200, 16, 0 },
            { 6, "GUS", 1, 31, 9, 0 } });
        sOnline[3] = 0;
        test::ReleaseAllInput();
        ClubPresence_Init(&presence, FriendRoster_GetUsedSlotCount(screens.roster), FriendState);
    }
    void TearDown() override { screens.Stop(); }

    void Refresh() { ClubPresence_Refresh(&presence, &screens.room, &screens.panels, test::kClubHeap); }
    u32 Panel(u32 slot) { return ClubPanels_GetState(&screens.panels, slot + 1); }

    test::TempDir dir;
    test::ClubScreens screens;
    ClubPresence presence {};
};

TEST_F(ClubPresenceTest, FriendsInTheClubGetCharactersAndLitPanels)
{
    Refresh();
    struct Case {
        u32 slot;
        bool character;
        u32 panel;
    };
    // Being offline, in the plaza or without a look leaves the panel absent. Slot 5 has a look,
    // but one the room cannot draw, so his panel is lit while no character is made.
    const Case cases[] = { { 0, true, CLUB_PANEL_IN_ROOM }, { 1, true, CLUB_PANEL_IN_ROOM },
        { 2, false, CLUB_PANEL_ABSENT }, { 3, false, CLUB_PANEL_ABSENT }, { 4, false, CLUB_PANEL_ABSENT },
        { 5, false, CLUB_PANEL_PRESENT }, { 6, true, CLUB_PANEL_IN_ROOM } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(presence.characters[c.slot + 1] != nullptr, c.character);
        EXPECT_EQ(ClubMatchRoom_FindFriend(&screens.room, c.slot + 1) != nullptr, c.character);
        EXPECT_EQ(Panel(c.slot), c.panel);
    }
    // Friend numbers packed from the front: slots 0, 1 and 6 are friends 1, 2 and 7. Friend 6 is
    // left out, so the next refresh takes him for a newcomer.
    EXPECT_EQ(presence.previous[0], 1);
    EXPECT_EQ(presence.previous[1], 2);
    EXPECT_EQ(presence.previous[2], 7);
    EXPECT_EQ(presence.previous[3], 0) << "the friend the room cannot show is tried again";
    // Three friends came in one refresh, yet the effect sounds once.
    EXPECT_EQ(Sound_CountLoggedEffect(1615), 1u);
    Refresh();
    EXPECT_EQ(Sound_CountLoggedEffect(1615), 1u) << "nobody came or went";
    // The recruiter hops once he has landed; the roster takes his look.
    for (int i = 0; i < 46; i++) {
        screens.Frame();
    }
    // The 46 frames outlast the 45 of the drop, so both have landed and taken the mode of their
    // status.
    EXPECT_EQ(presence.characters[7]->state, CLUB_CHAR_RECRUITING);
    EXPECT_EQ(presence.characters[1]->state, CLUB_CHAR_WANDERING);
    EXPECT_EQ(FriendRoster_GetFriendValue(screens.roster, 6, FRIEND_VALUE_APPEARANCE), 31u);
}

TEST_F(ClubPresenceTest, AFriendWhoLeavesRisesOutAndLosesHisSelection)
{
    Refresh();
    for (int i = 0; i < 46; i++) {
        screens.Frame();
    }
    screens.Touch(60, 24 + 48); // Ben's panel
    ASSERT_EQ(screens.panels.selected, 2);
    // Kept before the refresh, because the presence record lets go of the character at once while
    // the room still needs him for his way out.
    ClubMatchCharacter *ben = presence.characters[2];
    sOnline[1] = 0;
    Refresh();
    EXPECT_EQ(ben->state, CLUB_CHAR_LEAVING);
    EXPECT_EQ(presence.characters[2], nullptr);
    EXPECT_EQ(Panel(1), CLUB_PANEL_ABSENT);
    EXPECT_EQ(screens.panels.selected, 0) << "his selection is cleared";
    EXPECT_EQ(Sound_CountLoggedEffect(1615), 2u);
    // Ann starts recruiting: her character takes the pose at once.
    screens.table[1 * CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_CODE_AT] = 12;
    // The record of slot 0 is the second in the table, so a slot's record starts at (slot + 1) *
    // CLUB_STATUS_RECORD_SIZE. A change of code alone is picked up here, without anyone coming or
    // going.
    Refresh();
    EXPECT_EQ(presence.characters[1]->state, CLUB_CHAR_RECRUITING);
    screens.table[1 * CLUB_STATUS_RECORD_SIZE + CLUB_STATUS_CODE_AT] = 16;
    Refresh();
    EXPECT_EQ(presence.characters[1]->state, CLUB_CHAR_WANDERING);
}

TEST_F(ClubPresenceTest, HostileRecordsAndSlotsPastTheUsedCountShowNoStranger)
{
    // Records of any bytes for every slot, those past the used count too,
    // all online.
    std::fill(std::begin(sOnline), std::end(sOnline), 1u);
    for (u32 slot = 0; slot < CLUB_PANEL_FRIENDS; slot++) {
        u8 *record = screens.table + (slot + 1) * CLUB_STATUS_RECORD_SIZE;
        for (u32 b = 0; b < CLUB_STATUS_RECORD_SIZE; b++) {
            record[b] = static_cast<u8>(slot * 37 + b * 11 + 200);
        }
        // Runs from 30 to 247, which still fits a byte, so no slot has a code up to 29 and those
        // shown must read as unavailable.
        record[CLUB_STATUS_CODE_AT] = static_cast<u8>(30 + slot * 7);
        // Even slots get a look the room lacks and odd ones a good look, so the parity decides who
        // can be drawn.
        record[29] = slot % 2 == 0 ? 200 : kClubLook;
        record[30] = 9;
    }
    // Several rounds, because the friends who could not be shown are tried again on each refresh.
    for (int i = 0; i < 3; i++) {
        Refresh();
        screens.Frame();
    }
    for (u32 slot = 0; slot < CLUB_PANEL_FRIENDS; slot++) {
        SCOPED_TRACE(slot);
        // The used count was taken in SetUp, so the records written past it must stay without a
        // character even with a good look and an online state.
        const bool shown = slot < presence.usedSlots && slot % 2 == 1;
        EXPECT_EQ(presence.characters[slot + 1] != nullptr, shown);
        if (shown) {
            EXPECT_EQ(ClubPanels_GetFriendStatus(&screens.panels, slot), CLUB_STATUS_UNAVAILABLE);
        }
    }
}

} // namespace
