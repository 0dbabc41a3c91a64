// The news store: the player table, the queue's order, displacement and
// expiry, the posters' checks, each type's sentence and players; and the
// lobby utilities: times of day, the place list, types and errors.
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The store, the template and the output string are allocated from this heap, so a test has to
// free what it makes before TearDown destroys the heap.
constexpr u32 kHeap = 104;

// Each test gets an empty store on a newly made heap, so queue contents and change marks do not
// carry over from one test to the next.
class LobbyNewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first so that the heap id can be created again for every test. If
        // creating it fails, the fatal check ends SetUp before the store is allocated from a heap
        // that does not exist, and the test body is skipped.
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x20000), 0);
        news_ = LobbyNews_New(kHeap);
        ASSERT_NE(news_, nullptr);
    }

    void TearDown() override
    {
        // The store is released before its heap, because it lives in that heap's memory.
        LobbyNews_Free(news_);
        Heap_Destroy(kHeap);
    }

    // The queue's types and priority numbers from the head.
    std::vector<u32> Priorities() const
    {
        std::vector<u32> out;
        // The list is circular and the head is a sentinel rather than an item: the walk ends on
        // coming back to its address. An empty queue, whose head points to itself, gives an empty
        // vector.
        for (const LobbyNewsItem *i = news_->head.next; i != &news_->head; i = i->next) {
            out.push_back(i->priority);
        }
        return out;
    }

    LobbyNews *news_ = nullptr;
    // Slot numbers that differ from their own index, so a poster or getter that returned the index
    // instead of the slot would be noticed. A poster given a count of 2 takes the first two, 3 and
    // 5.
    const u16 slots_[4] = { 3, 5, 7, 9 };
};

TEST_F(LobbyNewsTest, ThePlayerTableMarksOwnSeniorAndLastJoined)
{
    EXPECT_EQ(LobbyNews_IsPlayerPresent(news_, 0), 0u);
    // An absent player reads as gender 2, a value apart from the 0 and 1 that are passed in below.
    EXPECT_EQ(LobbyNews_GetPlayerGender(news_, 0), 2u);
    LobbyNews_SetPlayerIn(news_, 4, 1, LOBBY_NEWS_FLAG_OWN | LOBBY_NEWS_FLAG_SENIOR);
    LobbyNews_SetPlayerIn(news_, 6, 0, 0);
    EXPECT_EQ(LobbyNews_GetChangeKind(news_), LOBBY_NEWS_CHANGE_JOINED);
    EXPECT_EQ(LobbyNews_IsLastJoined(news_, 6), 1u);
    EXPECT_EQ(LobbyNews_IsOwnPlayer(news_, 4), 1u);
    EXPECT_EQ(LobbyNews_IsSeniorPlayer(news_, 4), 1u);
    LobbyNews_Update(news_);
    EXPECT_EQ(LobbyNews_GetChangeKind(news_), LOBBY_NEWS_CHANGE_NONE) << "the mark lives one frame";
    // The senior leaves: the bit read lets the lobby system hand it on.
    LobbyNews_SetPlayerIn(news_, 8, 0, 0);
    // Naming a senior moves the mark instead of adding one: slot 4, which came in with the senior
    // flag, no longer reads as senior on the next line.
    LobbyNews_SetSeniorPlayer(news_, 8);
    EXPECT_EQ(LobbyNews_IsSeniorPlayer(news_, 4), 0u);
    // The return value tells whether the leaving player was the senior: 0 for slot 6, 1 for slot
    // 8, which has just been given the mark.
    EXPECT_EQ(LobbyNews_SetPlayerOut(news_, 6), 0u);
    EXPECT_EQ(LobbyNews_SetPlayerOut(news_, 8), 1u);
    EXPECT_EQ(LobbyNews_GetChangeKind(news_), LOBBY_NEWS_CHANGE_LEFT);
    EXPECT_EQ(LobbyNews_IsLastJoined(news_, 8), 1u) << "a leave keeps the last joined slot";
    EXPECT_EQ(LobbyNews_IsPlayerPresent(news_, 8), 0u);
    // Slots run from 0 to 19. The four calls below with slot 20 or 200 each fail one check and
    // change nothing, which gives the count of 4.
    test::AssertCounter asserts;
    LobbyNews_SetPlayerIn(news_, 20, 0, 0);
    EXPECT_EQ(LobbyNews_SetPlayerOut(news_, 20), 0u);
    LobbyNews_SetSeniorPlayer(news_, 200);
    EXPECT_EQ(LobbyNews_IsPlayerPresent(news_, 20), 0u);
    EXPECT_EQ(asserts.count(), 4);
    // The refused join of slot 20 has not replaced the mark left by slot 8's departure.
    EXPECT_EQ(LobbyNews_GetChangeKind(news_), LOBBY_NEWS_CHANGE_LEFT);
}

// Posts of numbers 14, 13, 12, 11, 10, 9, 8, 7 in one frame.
void PostEightDescending(LobbyNews *news, const u16 *slots)
{
    const LobbyTimeOfDay time = LobbyTime_Make(12, 0, 0);
    // The event goes first so that it takes pool item 0 with the highest number, 14. That makes it
    // the one displaced when a ninth post arrives.
    EXPECT_EQ(LobbyNews_PostEvent(news, &time, 0), 1u);
    EXPECT_EQ(LobbyNews_PostActivity6(news, nullptr, slots, 2), 1u);
    EXPECT_EQ(LobbyNews_PostActivity5(news, nullptr, slots, 2), 1u);
    // The result index chooses the number: 0 gives 11, 1 gives 10 and 2 gives 9. One poster
    // therefore supplies three different places in the order.
    EXPECT_EQ(LobbyNews_PostMinigameResult(news, nullptr, slots, 0, 2), 1u);
    EXPECT_EQ(LobbyNews_PostMinigameResult(news, nullptr, slots, 1, 2), 1u);
    EXPECT_EQ(LobbyNews_PostMinigameResult(news, nullptr, slots, 2, 2), 1u);
    EXPECT_EQ(LobbyNews_PostPair(news, nullptr, slots), 1u);
    EXPECT_EQ(LobbyNews_PostPairValue(news, nullptr, slots, 3), 1u);
}

TEST_F(LobbyNewsTest, ANinthPostDisplacesTheFirstPoolItemOfAnEqualOrHigherNumber)
{
    PostEightDescending(news_, slots_);
    // The posts came in descending order, yet the queue reads ascending: each is inserted by its
    // number, and the lowest stands at the head.
    EXPECT_EQ(Priorities(), (std::vector<u32> { 7, 8, 9, 10, 11, 12, 13, 14 }));
    // The flags are indexed by player slot, so only slot 2 counts as a VIP here.
    const u8 vip[20] = { 0, 0, 1 };
    EXPECT_EQ(LobbyNews_PostVipEntered(news_, 2, vip), 1u);
    // All eight pool items are in use. The VIP post has number 1, and the search through the pool
    // stops at item 0, since 14 is not below 1. That item leaves the tail and comes back at the
    // head with the new number.
    EXPECT_EQ(Priorities(), (std::vector<u32> { 1, 7, 8, 9, 10, 11, 12, 13 }));
    EXPECT_EQ(LobbyNews_GetFirstType(news_), LOBBY_NEWS_VIP);
    EXPECT_EQ(&news_->pool[0], news_->head.next) << "pool item 0 (number 14) was reused";
}

TEST_F(LobbyNewsTest, AfterAnUpdateEveryQueuedNumberIsZeroAndAFullQueueDropsNewPosts)
{
    PostEightDescending(news_, slots_);
    // One update sets every queued number to 0. The VIP post with number 1 then finds no item with
    // an equal or higher number to displace, so it returns 0 and the queue stays as it was.
    LobbyNews_Update(news_);
    const u8 vip[20] = { 1 };
    EXPECT_EQ(LobbyNews_PostVipEntered(news_, 0, vip), 0u);
    EXPECT_EQ(Priorities(), std::vector<u32>(8, 0));
    // Once one is removed, a new post queues behind every aged item.
    LobbyNews_RemoveFirst(news_);
    // Seven items numbered 0 remain. Since 1 is higher than 0, the new post goes to the tail, so
    // news already waiting is shown before news from a later frame.
    EXPECT_EQ(LobbyNews_PostVipEntered(news_, 0, vip), 1u);
    EXPECT_EQ(Priorities().back(), 1u);
}

TEST_F(LobbyNewsTest, EqualNumbersShowTheNewerFirst)
{
    const u16 a[4] = { 1, 2 };
    const u16 b[4] = { 3, 4 };
    LobbyNews_PostPair(news_, nullptr, a);
    LobbyNews_PostPair(news_, nullptr, b);
    // Both posts carry number 8, and the second is inserted before the first. The head therefore
    // gives slot 3 from the second pair, and slot 1 follows once that item is removed.
    EXPECT_EQ(LobbyNews_GetFirstPlayer(news_, 0), 3u);
    LobbyNews_RemoveFirst(news_);
    EXPECT_EQ(LobbyNews_GetFirstPlayer(news_, 0), 1u);
}

TEST_F(LobbyNewsTest, AnItemIsRemovedByTheUpdateNumberedByItsLifetime)
{
    struct Case {
        // A plain function pointer is enough, because the lambdas below capture nothing; the store
        // and the slots come in as arguments.
        u32 (*post)(LobbyNews *, const u16 *);
        u32 lifetime;
    };
    const Case cases[] = {
        { [](LobbyNews *n, const u16 *s) { return LobbyNews_PostPair(n, nullptr, s); }, 600 },
        { [](LobbyNews *n, const u16 *s) { return LobbyNews_PostActivity5(n, nullptr, s, 1); }, 450 },
        { [](LobbyNews *n, const u16 *) {
             const u8 vip[20] = { 1 };
             return LobbyNews_PostVipEntered(n, 0, vip);
         },
            1800 },
    };
    for (const Case &c : cases) {
        ASSERT_EQ(c.post(news_, slots_), 1u);
        // This runs one update fewer than the lifetime. For a pair that is 599 updates with the
        // item still queued, and the 600th, after the loop, removes it. The queue is then empty
        // for the next case.
        for (u32 i = 1; i < c.lifetime; i++) {
            LobbyNews_Update(news_);
        }
        EXPECT_EQ(LobbyNews_HasItems(news_), 1u) << c.lifetime;
        LobbyNews_Update(news_);
        EXPECT_EQ(LobbyNews_HasItems(news_), 0u) << c.lifetime;
    }
}

TEST_F(LobbyNewsTest, PostsFailingTheirChecksQueueNothing)
{
    // Only slot 1 has its flag set, so the post for slot 0 fails on the flag and the post for slot
    // 20 on the range.
    const u8 vip[20] = { 0, 1 };
    const LobbyTimeOfDay time = 0;
    struct Case {
        const char *what;
        u32 queued;
    };
    // The posts run while this table is being filled, in row order and into one queue that is not
    // emptied between them. Two of them succeed, so the eight places never run out and a 0 can
    // only come from a failed check.
    const Case cases[] = {
        { "item 26", LobbyNews_PostPairValue(news_, nullptr, slots_, 26) },
        { "item 27", LobbyNews_PostPairValue(news_, nullptr, slots_, 27) },
        { "recruit of 1", LobbyNews_PostMinigame(news_, nullptr, slots_, 0, 1, 0) },
        { "started with 1", LobbyNews_PostMinigame(news_, nullptr, slots_, 0, 1, 1) },
        { "recruit of 5", LobbyNews_PostMinigame(news_, nullptr, slots_, 2, 5, 0) },
        { "activity 3", LobbyNews_PostMinigame(news_, nullptr, slots_, 3, 2, 0) },
        { "board 2", LobbyNews_PostBoardActivity(news_, nullptr, slots_, 2, 1) },
        { "event 3", LobbyNews_PostEvent(news_, &time, 3) },
        { "event 5", LobbyNews_PostEvent(news_, &time, 5) },
        { "vip flag clear", LobbyNews_PostVipEntered(news_, 0, vip) },
        { "vip slot 20", LobbyNews_PostVipEntered(news_, 20, vip) },
        { "result 2 of 1", LobbyNews_PostMinigameResult(news_, nullptr, slots_, 2, 1) },
        { "result 3", LobbyNews_PostMinigameResult(news_, nullptr, slots_, 3, 2) },
    };
    // In the order of the rows above. Item 26 is the last one accepted, and a recruit of 1 may
    // queue although a start by 1 may not. Event 3 is refused although 4 is accepted in the next
    // test, so the valid events are not one unbroken range.
    const u32 expected[] = { 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(cases[i].queued, expected[i]) << cases[i].what;
    }
}

TEST_F(LobbyNewsTest, EachTypeNamesItsEntryAndItsPlayers)
{
    const u8 vip[20] = { 0, 0, 0, 1 };
    const LobbyTimeOfDay time = 0;
    struct Case {
        const char *what;
        // One signature carries everything that any poster needs, so all rows share a type and
        // each lambda leaves unused arguments unnamed.
        u32 (*post)(LobbyNews *, const u16 *, const LobbyTimeOfDay *, const u8 *);
        u32 entry;
        // Where fewer than four players take part, the closing 20 checks that the item stops after
        // its last one: for a pair, players 0 and 1 are slots 3 and 5, and asking for player 2
        // gives 20.
        std::vector<u32> players; // 20 = none
    };
    // The entry can depend on the count as well as on the type. A minigame started by 2, 3 or 4
    // gives entries 19, 18 and 6, while recruiting gives 5. Result 2 gives 27 with two players but
    // 23 with four.
    const Case cases[] = {
        { "pair", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostPair(n, nullptr, s); }, 7, { 3, 5, 20 } },
        { "pair item", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostPairValue(n, nullptr, s, 4); }, 8, { 3, 5, 20 } },
        { "started by 2", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostMinigame(n, nullptr, s, 1, 2, 1); }, 19, { 3, 5, 20 } },
        { "started by 3", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostMinigame(n, nullptr, s, 1, 3, 1); }, 18, { 3, 5, 7, 20 } },
        { "started by 4", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostMinigame(n, nullptr, s, 1, 4, 1); }, 6, { 3, 5, 7, 9 } },
        { "recruiting", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostMinigame(n, nullptr, s, 0, 1, 0); }, 5, { 3, 20 } },
        { "board", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostBoardActivity(n, nullptr, s, 3, 6); }, 9, { 3, 20 } },
        { "world clock by 1", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostActivity5(n, nullptr, s, 1); }, 13, { 3, 20 } },
        { "news board by 4", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostActivity6(n, nullptr, s, 4); }, 10, { 3, 5, 7, 9 } },
        { "light change", [](LobbyNews *n, const u16 *, const LobbyTimeOfDay *t, const u8 *) { return LobbyNews_PostEvent(n, t, 0); }, 15, { 20 } },
        { "show", [](LobbyNews *n, const u16 *, const LobbyTimeOfDay *t, const u8 *) { return LobbyNews_PostEvent(n, t, 1); }, 20, { 20 } },
        { "finale", [](LobbyNews *n, const u16 *, const LobbyTimeOfDay *t, const u8 *) { return LobbyNews_PostEvent(n, t, 2); }, 16, { 20 } },
        { "closing", [](LobbyNews *n, const u16 *, const LobbyTimeOfDay *t, const u8 *) { return LobbyNews_PostEvent(n, t, 4); }, 17, { 20 } },
        { "vip", [](LobbyNews *n, const u16 *, const LobbyTimeOfDay *, const u8 *v) { return LobbyNews_PostVipEntered(n, 3, v); }, 21, { 20 } },
        { "result 0 of 1", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostMinigameResult(n, nullptr, s, 0, 1); }, 22, { 3, 20 } },
        { "result 1 of 4", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostMinigameResult(n, nullptr, s, 1, 4); }, 26, { 3, 5, 7, 9 } },
        { "result 2 of 2", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostMinigameResult(n, nullptr, s, 2, 2); }, 27, { 3, 5, 20 } },
        { "result 2 of 4", [](LobbyNews *n, const u16 *s, const LobbyTimeOfDay *, const u8 *) { return LobbyNews_PostMinigameResult(n, nullptr, s, 2, 4); }, 23, { 3, 5, 7, 9 } },
    };
    // The word banks the slots read.
    test::TempDir dir;
    // Thirty messages per bank cover the highest entry expected above, 27.
    const std::vector<test::Codes> words(30, test::GameText("w"));
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { 649, test::BuildMessageBank(words, 1) }, { 651, test::BuildMessageBank(words, 2) },
            { 652, test::BuildMessageBank(words, 3) }, { LOBBY_NEWS_BANK, test::BuildMessageBank(words, 4) } });
    StringTemplate *t = StringTemplate_New(kHeap);
    ASSERT_NE(t, nullptr);
    for (const Case &c : cases) {
        // Each round posts, reads and removes one item. An item left behind could stand ahead of
        // the next post, and the getters would then answer for the wrong one.
        ASSERT_EQ(c.post(news_, slots_, &time, vip), 1u) << c.what;
        EXPECT_EQ(LobbyNews_GetFirstEntry(news_, vip, t), c.entry) << c.what;
        for (u32 n = 0; n < c.players.size(); n++) {
            EXPECT_EQ(LobbyNews_GetFirstPlayer(news_, n), c.players[n]) << c.what << " player " << n;
        }
        LobbyNews_RemoveFirst(news_);
    }
    // A VIP who left before his item is shown gives nothing.
    const u8 gone[20] = {};
    ASSERT_EQ(LobbyNews_PostVipEntered(news_, 3, vip), 1u);
    // The VIP flags are looked at again when the item is shown, not only when it is posted. Entry
    // 0 means that there is nothing to show. The item itself stays queued, so it still has to be
    // removed.
    EXPECT_EQ(LobbyNews_GetFirstEntry(news_, gone, t), 0u);
    LobbyNews_RemoveFirst(news_);
    StringTemplate_Free(t);
    // An empty queue: failed checks with the failure values.
    test::AssertCounter asserts;
    EXPECT_EQ(LobbyNews_GetFirstType(news_), 9u);
    EXPECT_EQ(LobbyNews_GetFirstPlayer(news_, 0), 20u);
    LobbyNews_RemoveFirst(news_);
    EXPECT_EQ(asserts.count(), 3);
}

TEST_F(LobbyNewsTest, TheFirstItemIsFormattedFromBank653WithTheNames)
{
    test::TempDir dir;
    // The message is put together by hand as placeholder 0, the text " met ", placeholder 1 and
    // the end code 0xFFFF. GameChars gives the characters without an end code, so it can stand in
    // the middle.
    test::Codes pair = test::Placeholder(0);
    const test::Codes mid = test::GameChars(" met ");
    pair.insert(pair.end(), mid.begin(), mid.end());
    const test::Codes second = test::Placeholder(1);
    pair.insert(pair.end(), second.begin(), second.end());
    pair.push_back(0xFFFF);
    std::vector<test::Codes> entries(30, test::GameText("x"));
    // A pair post reads entry 7. The other entries all hold "x", so picking a wrong one would show
    // up in the formatted text.
    entries[7] = pair;
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { LOBBY_NEWS_BANK, test::BuildMessageBank(entries, 0x4D2) } });
    TrainerInfo ann {};
    TrainerInfo bo {};
    const test::Codes annName = test::GameText("Ann");
    const test::Codes boName = test::GameText("Bo");
    TrainerInfo_SetNameChars(&ann, annName.data());
    TrainerInfo_SetNameChars(&bo, boName.data());
    // Names stand in the same order as the slots of the post: the first fills placeholder 0 and
    // the second placeholder 1. A pair needs no more, so the last two stay null.
    const LobbyNewsNames names { { &ann, &bo, nullptr, nullptr } };
    ASSERT_EQ(LobbyNews_PostPair(news_, &names, slots_), 1u);
    String *out = String_New(64, kHeap);
    EXPECT_EQ(LobbyNews_FormatFirst(news_, nullptr, out, kHeap), 1u);
    const test::Codes want = test::GameChars("Ann met Bo");
    // The length, 10 for "Ann met Bo", is a fatal check because the loop below reads that many
    // characters; a shorter string would be read past its end.
    ASSERT_EQ(String_GetLength(out), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(String_GetChars(out)[i], want[i]) << i;
    }
    // An item with nothing to show leaves the destination alone.
    LobbyNews_RemoveFirst(news_);
    const u8 none[20] = {};
    const u8 vip[20] = { 1 };
    ASSERT_EQ(LobbyNews_PostVipEntered(news_, 0, vip), 1u);
    EXPECT_EQ(LobbyNews_FormatFirst(news_, none, out, kHeap), 0u);
    // Still 10, the length of the text formatted before: the failed call has not cleared the
    // string.
    EXPECT_EQ(String_GetLength(out), want.size());
    String_Free(out);
}

TEST(LobbyTime, AddAndDiffWrapAroundTheDay)
{
    // Each triple is hours, minutes and seconds, and the difference is a minus b.
    struct Case {
        u32 a[3];
        u32 b[3];
        u32 sum[3];
        u32 diff[3];
    };
    // Results are taken modulo 24 hours. In the last row 12:00:59 plus 13:59:59 is 26:00:58, which
    // wraps to 2:00:58. The difference is minus 1:59:00, which wraps to 22:01:00.
    const Case cases[] = {
        { { 23, 59, 30 }, { 0, 0, 45 }, { 0, 0, 15 }, { 23, 58, 45 } },
        { { 0, 0, 0 }, { 23, 59, 59 }, { 23, 59, 59 }, { 0, 0, 1 } },
        { { 10, 30, 0 }, { 1, 45, 0 }, { 12, 15, 0 }, { 8, 45, 0 } },
        { { 5, 0, 0 }, { 5, 0, 0 }, { 10, 0, 0 }, { 0, 0, 0 } },
        { { 12, 0, 59 }, { 13, 59, 59 }, { 2, 0, 58 }, { 22, 1, 0 } },
    };
    for (const Case &c : cases) {
        const LobbyTimeOfDay a = LobbyTime_Make(c.a[0], c.a[1], c.a[2]);
        const LobbyTimeOfDay b = LobbyTime_Make(c.b[0], c.b[1], c.b[2]);
        LobbyTimeOfDay sum = 0;
        LobbyTimeOfDay diff = 0;
        LobbyTime_Add(&a, &b, &sum);
        LobbyTime_Diff(&a, &b, &diff);
        EXPECT_EQ(sum, LobbyTime_Make(c.sum[0], c.sum[1], c.sum[2])) << c.a[0] << ":" << c.a[1] << ":" << c.a[2];
        EXPECT_EQ(diff, LobbyTime_Make(c.diff[0], c.diff[1], c.diff[2])) << c.a[0] << ":" << c.a[1] << ":" << c.a[2];
    }
    // 2000-01-02 03:04:05.
    LobbyTimeOfDay t = 0;
    // The whole day, 86400 seconds, drops out, and the remaining 11045 seconds are 3 hours, 4
    // minutes and 5 seconds.
    LobbyTime_FromSeconds(&t, 86400 + 3 * 3600 + 4 * 60 + 5);
    EXPECT_EQ(t, LobbyTime_Make(3, 4, 5));
}

TEST(LobbyPlaceList, AddsKeepsOrRewritesAndChecksPlaces)
{
    test::ResetGameHeaps();
    // The region count is read from the game's own data, so the limit cases below are built from
    // it and not from a fixed number.
    const u32 regions = GlobeRegions_GetCount(12);
    ASSERT_GT(regions, 0u);
    LobbyPlaceList list {};
    LobbyPlaceList_Add(&list, 12, 1, 0);
    // The same country and region do not make a second entry. Place (12, 1) stays at index 0, and
    // (12, 2) below becomes index 1.
    LobbyPlaceList_Add(&list, 12, 1, 1);
    EXPECT_EQ(LobbyPlaceList_GetTag(&list, 0), 0u) << "tag 1 keeps the entry";
    LobbyPlaceList_Add(&list, 12, 2, 1);
    LobbyPlaceList_Add(&list, 12, 2, 0);
    EXPECT_EQ(LobbyPlaceList_GetTag(&list, 1), 0u) << "tag 0 rewrites it";
    LobbyPlaceList_Add(&list, 0, 0, 0);
    LobbyPlaceList_Add(&list, 12, regions + 1, 0);
    EXPECT_EQ(LobbyPlaceList_GetState(&list, 2), 0u) << "no country, a region past the country's";
    // Sixty places are offered while 48 of the 50 entries are free. Country 101 lands at index 2
    // and 148 at index 49; the last twelve are dropped.
    for (u32 r = 1; r <= 60; r++) {
        LobbyPlaceList_Add(&list, 100 + r, 0, 0);
    }
    EXPECT_EQ(LobbyPlaceList_GetCountry(&list, 49), 148u) << "a full list stays as it is";
    EXPECT_EQ(LobbyPlaceList_GetCountry(&list, 2), 101u);
    EXPECT_EQ(LobbyPlaceList_GetRegion(&list, 1), 2u);
    // Three failed checks follow: two reads at index 50, one past the last entry, and a tag read
    // from a list with no entries.
    test::AssertCounter asserts;
    EXPECT_EQ(LobbyPlaceList_GetState(&list, 50), 0u);
    EXPECT_EQ(LobbyPlaceList_GetCountry(&list, 50), 0u);
    LobbyPlaceList empty {};
    EXPECT_EQ(LobbyPlaceList_GetTag(&empty, 0), 0u);
    EXPECT_EQ(asserts.count(), 3);

    struct Valid {
        u32 country;
        u32 region;
        u32 valid;
    };
    // Country 12 has regions, so region 0 is refused and 1 up to its count are valid. Country 2 is
    // valid only with region 0 of the two tried.
    const Valid valids[] = { { 12, 0, 0 }, { 12, 1, 1 }, { 12, regions, 1 }, { 12, regions + 1, 0 }, { 2, 0, 1 },
        { 2, 1, 0 } };
    for (const Valid &v : valids) {
        EXPECT_EQ(LobbyPlace_IsValid(v.country, v.region), v.valid) << v.country << " " << v.region;
    }
}

TEST(LobbyUtils, TypesAndErrorEntries)
{
    // The checked points show a shift by one at the low end: 1 becomes 0 and 9 becomes 8, while 0
    // takes the freed 9. Types 10 and 17 map to themselves.
    EXPECT_EQ(LobbyType_ToGameType(0), 9u);
    EXPECT_EQ(LobbyType_ToGameType(1), 0u);
    EXPECT_EQ(LobbyType_ToGameType(9), 8u);
    EXPECT_EQ(LobbyType_ToGameType(10), 10u);
    EXPECT_EQ(LobbyType_ToGameType(17), 17u);
    {
        test::AssertCounter asserts;
        // 18 is the first type past the range. It fails a check and falls back to 9, the same
        // result as for type 0.
        EXPECT_EQ(LobbyType_ToGameType(18), 9u);
        EXPECT_EQ(asserts.count(), 1);
    }
    struct Case {
        s32 code;
        s32 type;
        s32 entry;
        u32 fatal;
        const char *what;
    };
    // The type can outweigh the code: 54001 gives entry 14 with types 0 and 2, 10 with type 4 and
    // 15 with type 7. Whether an error is fatal does not follow from its entry, since 14 appears
    // both with and without it. Codes 25 and 26 sit on either side of a class boundary.
    const Case cases[] = {
        { 54001, 0, 14, 0, "class 11 (types 0-2 by default)" },
        { 54001, 2, 14, 0, "class 11, type 2" },
        { 25, 0, 14, 0, "code 25 counts as class 11" },
        { 26, 0, 13, 1, "code 26 counts as class 12" },
        { 20101, 0, 1, 0, "class 1" },
        { 20108, 0, 2, 1, "class 2" },
        { 20110, 0, 3, 1, "class 3" },
        { 51200, 0, 4, 0, "class 4" },
        { 80430, 0, 9, 0, "class 9" },
        { 54001, 4, 10, 0, "class 10" },
        { 31000, 0, 12, 1, "class 12" },
        { 9999, 0, 14, 1, "class 14" },
        { 54001, 7, 15, 1, "class 15" },
        { 20000, 0, 0, 1, "class 0" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LobbyError_GetMessageEntry(c.code, c.type), c.entry) << c.what;
        EXPECT_EQ(LobbyError_IsFatal(c.code, c.type), c.fatal) << c.what;
    }
    test::AssertCounter asserts;
    EXPECT_EQ(LobbyError_GetMessageEntry(54001, 9), 11) << "an unknown type: no entry becomes 11";
    EXPECT_EQ(LobbyError_IsFatal(54001, 9), 1u);
}

} // namespace
