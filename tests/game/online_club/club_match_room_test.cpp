// The club room's rules: what a friend's character says, what the
// terminal's choices lead to, who may join whom and how the handshake ends.
#include "game/online_club/club_match_room.h"

#include "game/link/comm_system.h"

#include <gtest/gtest.h>

namespace {

// One call gives two results, the entry returned and the minigame number written through the
// pointer, and both are checked. In this table only codes 23, 25 and 27 yield a minigame, 0, 1 and
// 2, and they share entry 6; the other rows must come back with -1.
TEST(ClubRoomRules, AFriendsCharacterSpeaksByHisStatus)
{
    struct Case {
        u32 status, entry;
        s32 minigame;
    };
    const Case cases[] = {
        { 9, 2, -1 }, { 14, 2, -1 }, { 15, 3, -1 }, { 19, 4, -1 }, { 21, 5, -1 }, { 23, 6, 0 }, { 25, 6, 1 },
        { 27, 6, 2 }, { 2, 81, -1 }, { 7, 81, -1 }, { 8, 82, -1 }, { 18, 83, -1 }, { 20, 84, -1 }, { 22, 85, -1 },
        { 26, 85, -1 }, { 1, 86, -1 }, { 0, 7, -1 }, { 16, 7, -1 }, { 17, 7, -1 }, { 28, 7, -1 }, { 29, 7, -1 },
        { 200, 7, -1 },
    };
    for (const Case &c : cases) {
        // Starts at 5, which no row expects, so a call that leaves the output unwritten fails even
        // for the codes that have no minigame.
        s32 minigame = 5;
        EXPECT_EQ(ClubMatch_TalkEntry(c.status, &minigame), c.entry) << c.status;
        EXPECT_EQ(minigame, c.minigame) << c.status;
    }
}

TEST(ClubRoomRules, TheTerminalsChoicesRefuseOrLeadOn)
{
    struct Case {
        s32 value;
        u32 fit, berry;
        ClubMenuAction action;
        u32 entry, submenu, code;
    };
    // A refusal fills entry and a recruitment fills code, while the fields that do not belong to
    // the action stay 0. Sub-menu 0 is a real one, as the row for value 0 shows, so a caller has
    // to look at action before it reads the other fields.
    const Case cases[] = {
        { 15, 1, 0, CLUB_MENU_REFUSE, 89, 0, 0 },    // a trade with one fit creature
        { 15, 2, 0, CLUB_MENU_RECRUIT, 0, 0, 15 },
        { 1, 1, 0, CLUB_MENU_REFUSE, 103, 0, 0 },    // a double battle with one, before its sub-menu
        { 1, 0, 0, CLUB_MENU_REFUSE, 103, 0, 0 },
        { 1, 2, 0, CLUB_MENU_SUBMENU, 0, 1, 0 },
        { 0, 1, 0, CLUB_MENU_SUBMENU, 0, 0, 0 },     // a single battle needs one
        { 29, 0, 0, CLUB_MENU_SUBMENU, 0, 2, 0 },
        { 19, 6, 1, CLUB_MENU_REFUSE, 104, 0, 0 },   // no berries
        { 19, 6, 3, CLUB_MENU_REFUSE, 106, 0, 0 },   // no treat case
        { 19, 6, 2, CLUB_MENU_REFUSE, 105, 0, 0 },   // a full treat case
        { 19, 6, 0, CLUB_MENU_RECRUIT, 0, 0, 19 },
        { 21, 0, 0, CLUB_MENU_RECRUIT, 0, 0, 21 },
        { -2, 6, 0, CLUB_MENU_NOTHING, 0, 0, 0 },
        { 77, 6, 0, CLUB_MENU_NOTHING, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        const ClubMenuChoice choice = ClubMatch_ChooseActivity(c.value, c.fit, c.berry);
        // The trace names the row for the four checks below, which would otherwise print bare
        // numbers.
        SCOPED_TRACE(testing::Message() << c.value << " fit " << c.fit << " berry " << c.berry);
        EXPECT_EQ(choice.action, c.action);
        EXPECT_EQ(choice.entry, c.entry);
        EXPECT_EQ(choice.submenu, c.submenu);
        EXPECT_EQ(choice.code, c.code);
    }
}

TEST(ClubRoomRules, BerryMixingNeedsBerriesAndATreatCaseWithRoom)
{
    struct Case {
        bool empty, treatCase;
        u32 treats, check, entry;
    };
    // The order of the checks shows here: with no berries the answer is 1 whether or not there is
    // a treat case, and without the case it is 3 whatever the count. The count decides last, with
    // 99 treats passing and 100 or more giving 2.
    const Case cases[] = {
        { true, true, 0, 1, 104 }, { true, false, 0, 1, 104 }, { false, false, 0, 3, 106 },
        { false, true, 100, 2, 105 }, { false, true, 250, 2, 105 }, { false, true, 99, 0, 0 },
    };
    for (const Case &c : cases) {
        // The number goes straight into the second function, which turns 1, 2 and 3 into entries
        // 104, 105 and 106, and 0 into no entry. The terminal's choice above takes the same
        // numbers as its berry argument.
        const u32 check = ClubMatch_BerryMixingCheck(c.empty, c.treatCase, c.treats);
        EXPECT_EQ(check, c.check) << c.empty << c.treatCase << c.treats;
        EXPECT_EQ(ClubMatch_BerryRefusalEntry(check), c.entry);
    }
}

TEST(ClubRoomRules, TheJoinMenuOffersJoiningRecruitersAndCallingOnlyWithBothVoicesOn)
{
    struct Case {
        u32 status;
        u8 friendVoice, ownVoice;
        u32 entry;
    };
    // The recruiting codes give entry 39 whatever the two voice flags hold. Code 16 gives 36 when
    // both flags are 1, and 0 means that the menu has no such item.
    const Case cases[] = {
        { 9, 0, 1, 39 }, { 15, 1, 0, 39 }, { 17, 0, 0, 39 }, { 19, 0, 0, 39 }, { 27, 0, 0, 39 },
        { 16, 1, 1, 36 }, { 16, 1, 0, 0 }, { 16, 0, 1, 0 }, { 8, 1, 1, 0 }, { 29, 1, 1, 0 }, { 1, 1, 1, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ClubMatch_JoinItemEntry(c.status, c.friendVoice, c.ownVoice), c.entry) << c.status;
    }
}

TEST(ClubRoomRules, AJoinIsRefusedForAnUnknownPartyTooFewCreaturesOrNoBerryMixing)
{
    struct Case {
        u32 status, fit, berry;
        bool known;
        u32 entry;
    };
    // The unknown party has six fit creatures, so nothing but the known flag can refuse it. With
    // one fit creature code 11 passes while 13 is refused, and code 19 ignores the number of fit
    // creatures and looks at the berry check alone.
    const Case cases[] = {
        { 15, 6, 0, false, 16 }, { 15, 1, 0, true, 89 }, { 13, 1, 0, true, 103 }, { 12, 0, 0, true, 103 },
        { 11, 1, 0, true, 0 }, { 19, 0, 3, true, 106 }, { 19, 0, 1, true, 104 }, { 19, 0, 0, true, 0 },
        { 15, 2, 0, true, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ClubMatch_JoinRefusal(c.status, c.fit, c.berry, c.known), c.entry) << c.status;
    }
}

TEST(ClubRoomRules, APublishedPartyIsKnownOnlyWithinTheGamesKindsAndItems)
{
    struct Case {
        u32 at;
        u16 value;
        bool known;
    };
    // Both limits are inclusive: 494 and 467 pass, 495 and 468 do not. The refused values are
    // written past the first one of their field, so a check that reads just the first would miss
    // them.
    const Case cases[] = {
        { CLUB_STATUS_AT_SPECIES, 494, true }, { CLUB_STATUS_AT_SPECIES + 10, 495, false },
        { CLUB_STATUS_AT_HELD, 467, true }, { CLUB_STATUS_AT_HELD + 10, 468, false },
        { CLUB_STATUS_AT_SPECIES + 4, 0xFFFF, false },
    };
    for (const Case &c : cases) {
        // A fresh zeroed record for each case leaves one value under test, and the rows that pass
        // show that zeros in the other places are accepted.
        ClubStatusRecord record {};
        ClubStatus_WriteU16(&record, c.at, c.value);
        EXPECT_EQ(ClubMatch_IsPartyKnown(&record), c.known) << c.at << " " << c.value;
    }
    EXPECT_FALSE(ClubMatch_IsPartyKnown(nullptr));
}

TEST(ClubRoomRules, BothSidesOfTheHandshakeEndWithTheJoiningCode)
{
    struct Case {
        u32 recruit, join, final;
        s32 result;
    };
    // The results follow the table and not the code's own value: 9 to 15 give 1 to 7, then 19
    // jumps to 11 and 21 to 12.
    const Case cases[] = {
        { 9, 2, 2, 1 }, { 10, 3, 3, 2 }, { 11, 4, 4, 3 }, { 12, 5, 5, 4 }, { 13, 6, 6, 5 }, { 14, 7, 7, 6 },
        { 15, 8, 8, 7 }, { 19, 18, 18, 11 }, { 21, 20, 20, 12 }, { 23, 22, 22, 13 }, { 25, 24, 24, 14 },
        { 27, 26, 26, 15 },
    };
    for (const Case &c : cases) {
        // Whichever side the partner's code comes from, the final status is the joining one: for
        // the first row, both 9 and 2 end in status 2 with result 1.
        for (u32 partner : { c.recruit, c.join }) {
            const ClubFinal final = ClubMatch_FinalOf(partner);
            EXPECT_EQ(final.status, c.final) << partner;
            EXPECT_EQ(final.result, c.result) << partner;
        }
        EXPECT_TRUE(ClubMatch_StatusesPair(c.recruit, c.join));
        EXPECT_TRUE(ClubMatch_StatusesPair(c.join, c.recruit));
        // Two sides that both recruit for the same activity also pair.
        EXPECT_TRUE(ClubMatch_StatusesPair(c.recruit, c.recruit));
    }
    // Codes without an activity to start, and codes beyond the known range, give result 0.
    for (u32 partner : { 0u, 1u, 16u, 17u, 28u, 29u, 300u }) {
        EXPECT_EQ(ClubMatch_FinalOf(partner).result, 0) << partner;
    }
    // Code 15 pairs with 8, and 2 belongs to 9, so a recruiting and a joining code of different
    // activities do not match.
    EXPECT_FALSE(ClubMatch_StatusesPair(15, 2));
    EXPECT_FALSE(ClubMatch_StatusesPair(29, 29)) << "unavailable never pairs";
}

// The link kind a match is opened for decides how many players it admits:
// three for berry mixing, four for the minigames and the club, two for the
// facility and the two-player activities (which also switch the transfer
// mode: off for the facility, on for the others).
TEST(ClubRoomRules, EachActivityOpensItsMatchForItsNumberOfPlayers)
{
    struct Case {
        u32 code, service;
        s32 transferMode;
        u32 players;
    };
    // A transferMode of -1 stands for a kind that leaves the mode alone. Codes without a row of
    // their own, such as 255, fall back to service 19 with two players.
    const Case cases[] = {
        { 18, 29, -1, 3 }, { 19, 29, -1, 3 }, { 22, 35, -1, 4 }, { 25, 35, -1, 4 }, { 27, 35, -1, 4 },
        { 16, 23, -1, 4 }, { 20, 34, 0, 2 }, { 21, 34, 0, 2 }, { 2, 19, 1, 2 }, { 8, 19, 1, 2 }, { 17, 19, 1, 2 },
        { 28, 19, 1, 2 }, { 255, 19, 1, 2 },
    };
    for (const Case &c : cases) {
        const ClubServiceKind kind = ClubMatch_ServiceKindOf(c.code);
        EXPECT_EQ(kind.service, c.service) << c.code;
        EXPECT_EQ(kind.transferMode, c.transferMode) << c.code;
        // The player count is asked for with the service just returned, so this ties the room's
        // table to the link layer's and fails if either changes alone.
        EXPECT_EQ(Comm_GetMaxPlayers(kind.service), c.players) << c.code;
    }
}

} // namespace
