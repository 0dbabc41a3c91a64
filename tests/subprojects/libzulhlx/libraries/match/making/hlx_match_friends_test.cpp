// The friends match's status text and the choice of the next friend, with
// friends described by a table instead of a roster.
#include "match/hlx_match_friends.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Friend {
    s32 profile;
    s32 status;
    const char *text; // null: the presence connection cannot tell
};

std::vector<Friend> sFriends;

s32 ProfileOf(s32 index, void *)
{
    return sFriends[static_cast<size_t>(index)].profile;
}

u32 StatusOf(s32 profile, s32 *status, char *text, void *)
{
    for (const Friend &f : sFriends) {
        if (f.profile == profile && f.text != nullptr) {
            *status = f.status;
            std::snprintf(text, 256, "%s", f.text);
            return 1;
        }
    }
    return 0;
}

const HlxFriendProbe kProbe { ProfileOf, StatusOf, nullptr };
const char kGood[] = "/FME/2/MDF/N/VER/3";

TEST(MatchFriends, StatusTextNamesGroupSizeDistanceAndVersion)
{
    char text[256];
    HLXi_BuildFriendsStatus(text, 3, 0);
    EXPECT_STREQ(text, "/FME/3/MDF/N/VER/3");
    HLXi_BuildFriendsStatus(text, 1, 1);
    EXPECT_STREQ(text, "/FME/1/MDF/Y/VER/3");
}

TEST(MatchFriends, TheNextFriendIsOneMatchingTheSameGroup)
{
    sFriends = {
        { 100, 1, kGood },                  // not matching
        { 101, 4, "/FME/2/MDF/N/VER/2" },   // another version
        { 102, 4, "/FME/3/MDF/N/VER/3" },   // another group size
        { 103, 4, "/FME/2/VER/3" },         // no distance field
        { 0, 4, kGood },                    // no profile
        { -1, 4, kGood },                   // no usable profile
        { 106, 4, nullptr },                // presence cannot tell
        { 107, 4, kGood },                  // already in the group
        { 108, 4, kGood },                  // the one
        { 109, 4, "/FME/2/MDF/Y/VER/3" },   // another one
    };
    const u8 order[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 200 };
    const u32 hosts[] = { 107 };
    HlxFriendSearch s { order, 11, 10, 0, 2, hosts, 1 };
    EXPECT_EQ(HLXi_FindNextFriend(&s, 1, &kProbe), 108);
    EXPECT_EQ(s.cursor, 8);
    // From here the search starts at the candidate itself, or after it.
    EXPECT_EQ(HLXi_FindNextFriend(&s, 1, &kProbe), 108);
    EXPECT_EQ(HLXi_FindNextFriend(&s, 0, &kProbe), 109);
    EXPECT_EQ(HLXi_FindNextFriend(&s, 0, &kProbe), 108); // past the end (an index beyond the list) and round
    EXPECT_EQ(s.cursor, 8);

    // Nobody matching: a whole round gives none.
    for (Friend &f : sFriends) {
        f.status = 3;
    }
    s.cursor = 4;
    EXPECT_EQ(HLXi_FindNextFriend(&s, 0, &kProbe), 0);
    EXPECT_EQ(HLXi_FindNextFriend(&s, 1, &kProbe), 0);
    HlxFriendSearch empty { order, 0, 10, 0, 2, nullptr, 0 };
    EXPECT_EQ(HLXi_FindNextFriend(&empty, 1, &kProbe), 0);
    // A cursor outside the order starts over at its front.
    sFriends[9].status = 4;
    HlxFriendSearch stray { order, 10, 10, 250, 2, nullptr, 0 };
    EXPECT_EQ(HLXi_FindNextFriend(&stray, 1, &kProbe), 109);
}

TEST(MatchFriends, ListedFriendsAndDistantGroups)
{
    sFriends = { { 100, 4, kGood }, { 101, 4, kGood }, { 102, 4, kGood } };
    const u8 order[] = { 0, 2 };
    HlxFriendSearch s { order, 2, 3, 0, 2, nullptr, 0 };
    EXPECT_EQ(HLX_IsListedFriend(&s, 100, &kProbe), 1u);
    EXPECT_EQ(HLX_IsListedFriend(&s, 101, &kProbe), 0u); // a friend, but not in the order
    EXPECT_EQ(HLX_IsListedFriend(&s, 0, &kProbe), 0u);
    HlxFriendSearch none { nullptr, 0, 0, 0, 2, nullptr, 0 };
    EXPECT_EQ(HLX_IsListedFriend(&none, 100, &kProbe), 0u);
    struct Case {
        std::vector<u32> ids;
        u32 distant;
        u32 state;
        u32 all;
    };
    const Case cases[] = {
        { { 100, 102 }, 0, 4, 1 },
        { { 100, 101 }, 0, 4, 0 },
        { { 100, 101 }, 1, 4, 1 }, // distant friends may join while reserving
        { { 100, 101 }, 1, 1, 1 }, // a member looks at the new server only
        { { 101, 100 }, 1, 1, 0 },
        { {}, 0, 1, 1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HLX_AreAllFriends(&s, c.ids.data(), static_cast<u32>(c.ids.size()), c.distant, c.state, &kProbe),
            c.all);
    }
}

} // namespace
