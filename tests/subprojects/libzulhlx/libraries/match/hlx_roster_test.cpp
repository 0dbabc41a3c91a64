// The friend roster against tools/online-service's presence service: two
// processes that list each other by login id end as mutual friends; the
// empty list, duplicates, unwanted buddies and friends' status data.
#include "match_fixture.h"

#include <sys/mman.h>

namespace {

using namespace matchtest;

// The 99s stand for a callback that did not run, so a reported 0 can be told from a field nobody
// wrote.
struct Sync {
    bool done = false;
    u32 errorClass = 99;
    u32 changed = 99;
    std::vector<std::pair<s32, s32>> deleted;
};

void OnSync(u32 errorClass, u32 changed, void *param)
{
    auto *s = static_cast<Sync *>(param);
    s->done = true;
    s->errorClass = errorClass;
    s->changed = changed;
}

void OnDeleted(s32 removed, s32 kept, void *param)
{
    static_cast<Sync *>(param)->deleted.emplace_back(removed, kept);
}

// Both callbacks get the same Sync, so it has to stay alive until the update has ended. The result
// is 1 when the update started and 0 when it was refused.
u32 BeginSync(Sync *sync)
{
    return HLX_BeginRosterUpdate(nullptr, OnSync, sync, nullptr, nullptr, OnDeleted, sync);
}

// An update is refused before the login and again while one is running. With a count of 0 there is
// nothing to search for, so a single step completes it and the state goes from HLX_FM_ROSTER back
// to HLX_FM_ONLINE.
TEST(HlxRoster, AnEmptyFriendListCompletesAtTheFirstStep)
{
    auto service = StartService({});
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        // Room for 32 entries of 12 bytes, zeroed so that each one starts empty.
        u8 friends[32 * 12] = {};
        Session s;
        Sync sync;
        HLX_SetupFriendsMatch(&s.control, record, HLX_PRODUCT_ID, HLX_GAME_NAME, "ab12cd", 0, 0, friends, 0);
        CHECK(BeginSync(&sync) == 0); // not online
        CHECK(LogIn(&s, record, 10000, {}, friends, 0).errorClass == 0);
        CHECK(BeginSync(&sync) == 1 && HLXi_GetFriendsMatchState() == HLX_FM_ROSTER);
        CHECK(BeginSync(&sync) == 0); // already updating
        HLX_StepFriendsMatch();
        CHECK(sync.done && sync.errorClass == 0 && sync.changed == 0);
        CHECK(HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// Each side lists the other by login id only: the search, the request, its
// acceptance and the returned request make both entries mutual profile ids.
int MutualSide(u32 ownPlayer, u32 otherPlayer, const char *token)
{
    CHECK(StartStack() == 0);
    gAuth.tokens = { token };
    u8 record[64];
    // Fixed player numbers let each side name the other's login id before either has met the
    // service.
    MakeRecord(record, ownPlayer);
    u8 friends[32 * 12] = {};
    LoginIdEntry(friends, otherPlayer);
    Session s;
    CHECK(LogIn(&s, record, 10000, {}, friends, 32).errorClass == 0);
    Sync sync;
    CHECK(BeginSync(&sync) == 1);
    CHECK(StepUntil([&] { return sync.done; }, 15000));
    CHECK(sync.errorClass == 0);
    // The end of the update does not yet mean friendship: the entry becomes mutual after the other
    // side has answered, so this waits separately for that and for the other to be online.
    CHECK(StepUntil([&] { return HLX_IsMutualFriend(friends) == 1 && HLX_ReadFriendStatus(friends, nullptr) == 1; }, 15000));
    CHECK(HLXi_GetFriendEntryKind(friends) == HLX_FRIEND_ENTRY_PROFILE);
    CHECK(HLXi_FriendIndexOfProfile(HLXi_GetEntryProfileId(friends)) == 0);
    // The other side's status is read through the entry.
    char location[GP_TEXT_SIZE];
    CHECK(HLX_ReadFriendStatus(friends, location) == 1 && location[0] == '\0');
    // Both stay until each has seen the other: the service keeps the buddies.
    StepFor(1500);
    HLX_ShutdownFriendsMatch();
    return 0;
}

// The numbers are swapped and the tokens differ, so two accounts look for each other at the same
// time, whichever logs in first.
TEST(HlxRoster, TwoProcessesListingEachOtherBecomeMutualFriends)
{
    auto service = StartService({});
    ASSERT_TRUE(service->Ready());
    std::vector<test::ChildResult> r = test::ForkRunSideBySide(
        { [] { return MutualSide(111, 222, "tok-a"); }, [] { return MutualSide(222, 111, "tok-b"); } }, 60);
    for (const test::ChildResult &c : r) {
        EXPECT_TRUE(c.exited && c.exitCode == 0) << c.output;
    }
}

// Two entries that lead to one profile are reduced to one. Between two friend keys the earlier
// stays, but a mutual entry wins over one that is not, even when it comes later. The loser is
// emptied in place, the callback gets its index and the kept one, and the update counts one
// change.
TEST(HlxRoster, DuplicateEntriesOfOneProfile)
{
    constexpr s32 kProfile = 999001;
    struct Case {
        const char *name;
        bool laterMutual;
        std::pair<s32, s32> deleted; // removed, kept
        u32 keptKind;
    };
    const Case cases[] = {
        { "two friend keys: the later goes", false, { 1, 0 }, HLX_FRIEND_ENTRY_KEY },
        { "only the later is mutual: the earlier goes", true, { 0, 1 }, HLX_FRIEND_ENTRY_PROFILE },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto service = StartService({});
        ASSERT_TRUE(service->Ready());
        ExpectChild([&c] {
            CHECK(StartStack() == 0);
            u8 record[64];
            HLX_CreateUserRecord(record, kGameCode);
            u8 friends[2 * 12] = {};
            HLX_CreateFriendKeyEntry(friends, HLXi_MakeFriendKey(kProfile, kGameCode));
            if (c.laterMutual) {
                HLXi_CreateProfileIdEntry(friends + 12, kProfile);
                HLXi_SetMutualFriend(friends + 12, 1);
            } else {
                HLX_CreateFriendKeyEntry(friends + 12, HLXi_MakeFriendKey(kProfile, kGameCode));
            }
            Session s;
            CHECK(LogIn(&s, record, 10000, {}, friends, 2).errorClass == 0);
            Sync sync;
            CHECK(BeginSync(&sync) == 1);
            CHECK(StepUntil([&] { return sync.done; }, 10000));
            CHECK(sync.errorClass == 0 && sync.changed == 1);
            CHECK(sync.deleted.size() == 1 && sync.deleted[0] == c.deleted);
            // With deleted at { 0, 1 } the kept entry starts at byte 12 and the emptied one at
            // byte 0.
            const u8 *kept = friends + 12 * c.deleted.second;
            CHECK(HLXi_GetFriendEntryKind(friends + 12 * c.deleted.first) == HLX_FRIEND_ENTRY_EMPTY);
            CHECK(HLXi_GetFriendEntryKind(kept) == c.keptKind);
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

// The authorisation notice makes a friend key and a profile id entry of the
// sender one mutual profile id entry; a mutual flag of either carries over.
TEST(HlxRoster, TheNoticeMergesAFriendKeyAndAProfileIdEntry)
{
    constexpr s32 kSender = 100001; // the first account to log in
    for (bool profileMutual : { false, true }) {
        SCOPED_TRACE(profileMutual ? "the profile id entry was mutual" : "neither was mutual");
        // A new service for each round starts numbering again, so the first account to log in is
        // the sender the raw message names.
        auto service = StartService({ "--presence-raw",
            "message\\t100001\\tI have authorized your request to add me to your list\\n" });
        ASSERT_TRUE(service->Ready());
        // The sender has to exist as a profile first. It logs in with its own player number and
        // token, and its child ends before the receiver's starts.
        ExpectChild([] {
            CHECK(StartStack() == 0);
            gAuth.tokens = { "tok-b" };
            u8 record[64];
            MakeRecord(record, 333); // a nick of its own
            Session s;
            CHECK(LogIn(&s, record).errorClass == 0 && s.outcome.profile == kSender);
            HLX_ShutdownFriendsMatch();
            return 0;
        });
        ExpectChild([profileMutual] {
            CHECK(StartStack() == 0);
            u8 record[64];
            MakeRecord(record, 444);
            u8 friends[3 * 12] = {};
            // Entry 0 is the sender's friend key, entry 1 its profile id and entry 2 somebody
            // else's. The merge keeps the earlier place: entry 0 turns into the profile id entry
            // and entry 1 is emptied.
            HLX_CreateFriendKeyEntry(friends, HLXi_MakeFriendKey(kSender, kGameCode));
            HLXi_CreateProfileIdEntry(friends + 12, kSender);
            HLXi_SetMutualFriend(friends + 12, profileMutual ? 1 : 0);
            HLXi_CreateProfileIdEntry(friends + 24, 777777);
            Session s;
            CHECK(LogIn(&s, record, 10000, {}, friends, 3).errorClass == 0);
            // Each status the player sets brings the notice.
            CHECK(HLXi_SetOwnStatus(-1, nullptr, nullptr) == GP_NO_ERROR);
            CHECK(StepUntil([&] { return HLXi_GetFriendEntryKind(friends + 12) == HLX_FRIEND_ENTRY_EMPTY; }, 5000));
            CHECK(HLXi_GetFriendEntryKind(friends) == HLX_FRIEND_ENTRY_PROFILE);
            CHECK(HLXi_GetEntryProfileId(friends) == kSender && HLX_IsMutualFriend(friends) == 1);
            // Another friend's entry is left as it was.
            CHECK(HLXi_GetEntryProfileId(friends + 24) == 777777 && HLX_IsMutualFriend(friends + 24) == 0);
            // No roster update runs here, so the change is checked through this flag and not
            // through a callback's count.
            CHECK(s.control.roster.listChanged == 1);
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

// Buddy 555 has no entry in the friend list, so the update deletes it. Entry 777 has no buddy, and
// stays a profile id entry without causing an error.
TEST(HlxRoster, ABuddyNoEntryNamesIsDeleted)
{
    auto service = StartService({ "--presence-raw", "buddy\\t555\\t1\\t\\t\\n" });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        u8 friends[12] = {};
        HLXi_CreateProfileIdEntry(friends, 777);
        Session s;
        CHECK(LogIn(&s, record, 10000, {}, friends, 1).errorClass == 0);
        // The raw buddy needs time to arrive. The count of 1 before the update shows that the
        // later 0 is the update's doing.
        StepFor(1000);
        s32 count = 0;
        CHECK(gpGetNumBuddies(s.control.presence, &count) == GP_NO_ERROR && count == 1);
        Sync sync;
        CHECK(BeginSync(&sync) == 1);
        CHECK(StepUntil([&] { return sync.done; }, 10000));
        CHECK(gpGetNumBuddies(s.control.presence, &count) == GP_NO_ERROR && count == 0);
        CHECK(HLXi_GetFriendEntryKind(friends) == HLX_FRIEND_ENTRY_PROFILE && HLXi_IsError() == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// "aGVsbG8h" is the six bytes "hello!" in the library's base64.
TEST(HlxRoster, StatusDataIsDecodedOnlyWhenItFits)
{
    auto service = StartService({ "--presence-raw", "buddy\\t555\\t1\\t\\taGVsbG8h\\nbuddy\\t556\\t1\\t\\tnot base64!\\n" });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        u8 friends[3 * 12] = {};
        HLXi_CreateProfileIdEntry(friends, 555);
        HLXi_CreateProfileIdEntry(friends + 12, 556);
        HLXi_CreateProfileIdEntry(friends + 24, 557);
        Session s;
        CHECK(LogIn(&s, record, 10000, {}, friends, 3).errorClass == 0);
        StepFor(1000);
        struct Case {
            const u8 *entry;
            u32 capacity;
            s32 status;
            s32 size;
        };
        // The status and the data size are reported apart: a present buddy gives status 1 even
        // when its data cannot be returned. Six bytes fit a capacity of 6 exactly, a capacity of 5
        // gives size -1, and an entry without a buddy gives status 0.
        const Case cases[] = {
            { friends, 6, 1, 6 },
            { friends, 5, 1, -1 },      // would not fit: nothing written
            { friends + 12, 64, 1, -1 }, // does not decode
            { friends + 24, 64, 0, -1 }, // no buddy
        };
        for (const Case &c : cases) {
            u8 out[8];
            // The filler shows what was written: after a good read byte 6 must still be 0xEE, so
            // no terminator is added, and after a failed one byte 0 must be untouched.
            std::memset(out, 0xEE, sizeof out);
            s32 size = 99;
            CHECK(HLX_GetFriendStatusData(c.entry, out, c.capacity, &size) == c.status && size == c.size);
            if (c.size > 0) {
                CHECK(std::memcmp(out, "hello!", 6) == 0 && out[6] == 0xEE);
            } else {
                CHECK(out[0] == 0xEE);
            }
        }
        const u8 own[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
        CHECK(HLX_PutOwnStatusData(own, sizeof own) == 1);
        u8 back[12] = {};
        // Ten bytes do not fit in 9, so the result is -1 and the buffer stays as it was; a larger
        // buffer gives the true size of 10.
        CHECK(HLX_ReadOwnStatusData(back, 9) == -1 && back[0] == 0);
        CHECK(HLX_ReadOwnStatusData(back, sizeof back) == 10 && std::memcmp(back, own, 10) == 0);
        // Base64 makes 4 characters of 3 bytes, so 300 bytes become 400, too long for a status
        // text.
        u8 big[300] = {};
        CHECK(HLX_PutOwnStatusData(big, sizeof big) == 0); // 400 characters
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// The join reads the friend's status and the numbers in its text. Status 6 is needed, as status 1
// gives class 11. With SCM 4, an SCN of 4 gives class 13 and an SCN of 2 is let through; 260 also
// gives 13 because in 8 bits it is 260 - 256 = 4.
TEST(HlxRoster, JoiningAFriendsServer)
{
    struct Case {
        const char *raw;
        u32 errorClass; // 0: joined, still matching
    };
    const Case cases[] = {
        { "buddy\\t555\\t6\\t/SCM/4/SCN/4\\t\\n", 13 },
        { "buddy\\t555\\t6\\t/SCM/4/SCN/260\\t\\n", 13 }, // 8-bit numbers
        { "buddy\\t555\\t1\\t/SCM/4/SCN/2\\t\\n", 11 },
        { "buddy\\t555\\t6\\t/SCM/4/SCN/2\\t\\n", 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw);
        auto service = StartService({ "--presence-raw", c.raw });
        ASSERT_TRUE(service->Ready());
        ExpectChild([&c] {
            CHECK(StartStack() == 0);
            u8 record[64];
            HLX_CreateUserRecord(record, kGameCode);
            u8 friends[12] = {};
            HLXi_CreateProfileIdEntry(friends, 555);
            Session s;
            CHECK(LogIn(&s, record, 10000, {}, friends, 1).errorClass == 0);
            StepFor(1000);
            // Static because the callback is a lambda without captures, which can still write to a
            // static variable.
            static u32 seen;
            seen = 99;
            auto callback = [](u32 errorClass, u32, u32, u32, s32, void *) { seen = errorClass; };
            // The call returns 1 in all four cases. A refusal comes through the callback before it
            // returns, with no step in between, so callers must be ready for that.
            CHECK(HLX_BeginServerJoin(0, callback, nullptr, nullptr, nullptr) == 1);
            if (c.errorClass == 0) {
                CHECK(seen == 99 && HLXi_GetFriendsMatchState() == HLX_FM_MATCHING);
            } else {
                CHECK(seen == c.errorClass && HLXi_GetFriendsMatchState() == HLX_FM_ONLINE);
                // A refused join leaves the player's own status at 1.
                s32 status = 0;
                CHECK(HLX_GetOwnStatus(&status, nullptr, nullptr) == 1 && status == 1);
            }
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

// The same messages arrive in two states and count differently. While the player is online they
// add nothing; once HLX_BeginServerJoin has moved the state to HLX_FM_MATCHING, the version 3
// command counts and the version 4 one does not.
TEST(HlxRoster, MatchCommandsCountOnlyWhileMatching)
{
    // Sent after every status the player sets: a server buddy, a version 3
    // command and a version 4 one.
    auto service = StartService({ "--presence-raw",
        "buddy\\t555\\t6\\t/SCM/4/SCN/1\\t\\nmessage\\t555\\tGPCM3vMATRSV\\nmessage\\t555\\tGPCM4vMATRSV\\n" });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        u8 friends[12] = {};
        HLXi_CreateProfileIdEntry(friends, 555);
        Session s;
        CHECK(LogIn(&s, record, 10000, {}, friends, 1).errorClass == 0);
        StepFor(1000);
        CHECK(HLXi_GetFriendsMatchState() == HLX_FM_ONLINE && HLXi_CountBuddyCommandsForTests() == 0);
        CHECK(HLX_BeginServerJoin(0, nullptr, nullptr, nullptr, nullptr) == 1);
        CHECK(HLXi_GetFriendsMatchState() == HLX_FM_MATCHING);
        // The join sets its own status (5) first, which brings one already.
        CHECK(StepUntil([] { return HLXi_CountBuddyCommandsForTests() != 0; }, 3000));
        // The extra time would let a wrongly counted version 4 command show up as a count of 2.
        StepFor(700);
        const u32 before = HLXi_CountBuddyCommandsForTests();
        CHECK(before == 1);
        CHECK(HLXi_SetOwnStatus(-1, nullptr, nullptr) == GP_NO_ERROR);
        CHECK(StepUntil([&] { return HLXi_CountBuddyCommandsForTests() != before; }, 3000));
        StepFor(700);
        CHECK(HLXi_CountBuddyCommandsForTests() == before + 1);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// Profiles are numbered from 100001 in the order their accounts first log in.
TEST(HlxRoster, ARequestFromAListedLoginIdIsAcceptedAndAnswered)
{
    // Four logins in turn play this through: the listing side gets its profile, the asking side
    // gets one and sends a request while the other is away, the listing side comes back and
    // accepts, and the asking side comes back to find its buddy. The service keeps the request in
    // between.
    auto service = StartService({});
    ASSERT_TRUE(service->Ready());
    // The two user records live on in the parent between the children's
    // logins, as saved records do.
    void *shared = mmap(nullptr, 128, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    // Two records of 64 bytes each. A login writes the profile id into its record, and in private
    // memory that would be lost with the child.
    u8 *listing = static_cast<u8 *>(shared);
    u8 *asking = listing + 64;
    MakeRecord(listing, 444);
    MakeRecord(asking, 333);
    ExpectChild([listing] {
        CHECK(StartStack() == 0);
        gAuth.tokens = { "tok-a" };
        Session s;
        // The order of the children fixes the numbers: this one gets 100001, the next 100002.
        CHECK(LogIn(&s, listing).errorClass == 0 && s.outcome.profile == 100001);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
    ExpectChild([asking] {
        CHECK(StartStack() == 0);
        gAuth.tokens = { "tok-b" };
        Session s;
        CHECK(LogIn(&s, asking).errorClass == 0 && s.outcome.profile == 100002);
        CHECK(gpSendBuddyRequest(s.control.presence, 100001, "") == GP_NO_ERROR);
        StepFor(700);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
    ExpectChild([listing] {
        CHECK(StartStack() == 0);
        gAuth.tokens = { "tok-a" };
        u8 friends[2 * 12] = {};
        // 333 is the asking side's player number, so its request matches entry 0, which turns into
        // profile id 100002 without any HLX_BeginRosterUpdate.
        LoginIdEntry(friends, 333);
        Session s;
        CHECK(LogIn(&s, listing, 10000, {}, friends, 2).errorClass == 0);
        CHECK(StepUntil([&] { return HLXi_GetFriendEntryKind(friends) == HLX_FRIEND_ENTRY_PROFILE; }, 5000));
        CHECK(HLXi_GetEntryProfileId(friends) == 100002);
        // Gives the acceptance time to reach the service before the shutdown.
        StepFor(700);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
    ExpectChild([asking] {
        CHECK(StartStack() == 0);
        gAuth.tokens = { "tok-b" };
        Session s;
        CHECK(LogIn(&s, asking).errorClass == 0);
        // Accepted: the other is its buddy now.
        CHECK(StepUntil([&] { return gpGetBuddyIndex(s.control.presence, 100001) == 0; }, 3000));
        HLX_ShutdownFriendsMatch();
        return 0;
    });
    munmap(shared, 128);
}

// The 70 buddy lines are more than the list holds. It stops at GP_BUDDY_LIMIT, and the rest are
// passed over without setting an error.
TEST(HlxRoster, BuddiesBeyondTheListsLimitAreDropped)
{
    std::string raw;
    for (int i = 0; i < 70; i++) {
        raw += "buddy\\t" + std::to_string(5000 + i) + "\\t1\\t\\t\\n";
    }
    auto service = StartService({ "--presence-raw", raw });
    ASSERT_TRUE(service->Ready());
    ExpectChild([] {
        CHECK(StartStack() == 0);
        u8 record[64];
        HLX_CreateUserRecord(record, kGameCode);
        Session s;
        CHECK(LogIn(&s, record).errorClass == 0);
        StepFor(1000);
        s32 count = 0;
        CHECK(gpGetNumBuddies(s.control.presence, &count) == GP_NO_ERROR && count == static_cast<s32>(GP_BUDDY_LIMIT));
        CHECK(HLXi_IsError() == 0);
        HLX_ShutdownFriendsMatch();
        return 0;
    });
}

// The entry holds just a login id, so the update has to search for its profile. A match that is
// already a buddy turns the entry into a mutual profile id entry and counts as one change. With no
// match, or one that comes too late among the results, the update still succeeds and leaves the
// entry alone.
TEST(HlxRoster, SearchResults)
{
    // These 70 other profiles, 9000 to 9069, come before 555, so the real match falls beyond the
    // results that are kept.
    std::string flood;
    for (int i = 0; i < 70; i++) {
        flood += "found\\t{op}\\t" + std::to_string(9000 + i) + "\\n";
    }
    struct Case {
        const char *name;
        std::string reply;
        bool converted; // to a mutual profile id entry of 555
    };
    const Case cases[] = {
        { "a present buddy", "buddy\\t555\\t1\\t\\t\\nfound\\t{op}\\t555\\nsearched\\t{op}\\n", true },
        { "nobody", "searched\\t{op}\\n", false },
        { "more than the kit keeps", "buddy\\t555\\t1\\t\\t\\n" + flood + "found\\t{op}\\t555\\nsearched\\t{op}\\n", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto service = StartService({ "--presence-search-raw", c.reply });
        ASSERT_TRUE(service->Ready());
        ExpectChild([&c] {
            CHECK(StartStack() == 0);
            u8 record[64];
            HLX_CreateUserRecord(record, kGameCode);
            u8 friends[12] = {};
            LoginIdEntry(friends, 333);
            u8 before[12];
            std::memcpy(before, friends, sizeof before);
            Session s;
            CHECK(LogIn(&s, record, 10000, {}, friends, 1).errorClass == 0);
            Sync sync;
            CHECK(BeginSync(&sync) == 1);
            CHECK(StepUntil([&] { return sync.done; }, 10000));
            CHECK(sync.errorClass == 0 && sync.changed == (c.converted ? 1u : 0u));
            if (c.converted) {
                CHECK(HLXi_GetFriendEntryKind(friends) == HLX_FRIEND_ENTRY_PROFILE && HLXi_GetEntryProfileId(friends) == 555);
                CHECK(HLX_IsMutualFriend(friends) == 1);
            } else {
                CHECK(std::memcmp(friends, before, sizeof before) == 0);
            }
            HLX_ShutdownFriendsMatch();
            return 0;
        });
    }
}

} // namespace
