/*
 * Tests the lobby's small helpers: splitting and formatting strings, decoding its Base64 variant,
 * reading the current time and running a table of timers. The time tests replace the machine clock
 * with one they set by hand, so seconds pass without waiting. The timer callbacks note their id in
 * a log passed as their argument, and a test clears that log before a step to see just what the
 * step fired.
 */
#include "lobby/lobby_timer.h"
#include "lobby/lobby_util.h"
#include "lobby_fixture.h"
#include "support/host_clock.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using lobbytest::InstallHeap;

// Copies the pieces into ordinary strings, which gtest can compare and print. Nothing in the
// result points into the library's list.
std::vector<std::string> Plain(const ZVQ_StringList &list)
{
    std::vector<std::string> out;
    for (const ZVQ_String &s : list) {
        out.emplace_back(s.c_str());
    }
    return out;
}

TEST(LobbyUtil, SplitsDroppingEmptyPiecesAndKeepingTheRestAtTheMaximum)
{
    InstallHeap();
    struct Case {
        const char *text;
        const char *separator;
        u32 maximum;
        std::vector<std::string> pieces;
    };
    // A maximum of 0 sets no limit. Otherwise the last piece keeps the rest of the text with its
    // separators, and empty pieces don't count towards the maximum: "!!a!b!c" with 2 gives a and
    // b!c. An empty separator leaves the text in one piece.
    const Case cases[] = {
        { "#GSP!game!R!room", "!", 0, { "#GSP", "game", "R", "room" } },
        { "!a!!b!", "!", 0, { "a", "b" } },
        { "a!b!c", "!", 2, { "a", "b!c" } },
        { "!!a!b!c", "!", 2, { "a", "b!c" } },
        { "a  b  c", "  ", 2, { "a", "b  c" } },
        { "", "!", 0, {} },
        { "!!!", "!", 0, {} },
        { "abc", "!", 0, { "abc" } },
        { "abc", "", 0, { "abc" } },
        { "a!b", "!", 1, { "a!b" } },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Plain(ZVQ_LobbySplitString(c.text, c.separator, c.maximum)), c.pieces) << c.text << " " << c.maximum;
    }
    // The lists returned were temporaries of the loop and are gone by now, so a live block here
    // would be one that a split lost.
    EXPECT_EQ(lobbytest::gHeap.live, 0);
}

TEST(LobbyUtil, FormatsWithinTheCapacityAndInFull)
{
    InstallHeap();
    // The capacity counts the terminator, so 20 leaves room for the first 19 of the 25 letters.
    EXPECT_STREQ(ZVQ_LobbyFormatString(20, "%s", "abcdefghijklmnopqrstuvwxy").c_str(), "abcdefghijklmnopqrs");
    EXPECT_STREQ(ZVQ_LobbyFormatString(20, "N_%d_%u", 12345678, 999u).c_str(), "N_12345678_999");
    // The smallest int is written as a subtraction because the literal 2147483648 doesn't fit an
    // int. The result has 17 characters and so still fits.
    EXPECT_STREQ(ZVQ_LobbyFormatString(20, "N_%d_%u", -2147483647 - 1, 999u).c_str(), "N_-2147483648_999");
    EXPECT_STREQ(ZVQ_LobbyFormatString(0, "abc").c_str(), "");
    EXPECT_STREQ(ZVQ_LobbyFormat("C%d_%u", 123456, 7u).c_str(), "C123456_7");
    const std::string longText(500, 'z');
    EXPECT_EQ(ZVQ_LobbyFormat("%s!", longText.c_str()).size(), 501u);
    EXPECT_STREQ(ZVQ_LobbyFormat("%s", "").c_str(), "");
}

TEST(LobbyUtil, DecodesTheLibraryBase64Variant)
{
    InstallHeap();
    struct Case {
        const char *text;
        bool ok;
        std::vector<u8> bytes;
    };
    // The dash stands for 63, the dot for 62 and the star for padding: "-.--" is 63, 62, 63, 63,
    // whose bits regroup as FF EF FF. One star leaves two bytes and two stars leave one. The usual
    // plus, slash and equals signs are refused, as is a length that is no multiple of four.
    const Case cases[] = {
        { "AAEC", true, { 0, 1, 2 } },
        { "-.--", true, { 0xFF, 0xEF, 0xFF } },
        { "AA**", true, { 0 } },
        { "AAE*", true, { 0, 1 } },
        { "", true, {} },
        { "AAECA", false, {} },
        { "AA=C", false, {} },
        { "AA+/", false, {} },
    };
    for (const Case &c : cases) {
        ZVQ_Bytes bytes;
        EXPECT_EQ(ZVQ_LobbyDecodeBase64(c.text, &bytes), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::vector<u8>(bytes.begin(), bytes.end()), c.bytes) << c.text;
        }
    }
    ZVQ_LobbyFree(nullptr);
}

TEST(LobbyUtil, TheClockFallsBackToTheMachineClockBeforeTheServiceTimeIsKnown)
{
    test::HostClock clock;
    clock.SetUtc(2026, 1, 1, 0, 0, 10);
    // 26 years of days since 2000-01-01, seven of them leap years.
    const s64 expected = (26 * 365 + 7) * 86400LL + 10;
    // The days come to 26 * 365 + 7 = 9497, so the expected value is 820540810 seconds, counted
    // from 2000 and not from the Unix epoch.
    EXPECT_EQ(ZVQ_LobbyGetCurrentTime(), expected);
}

struct TimerLog {
    std::vector<u32> fired;
    // Record returns 1 until this many entries are in the log and 0 from then on. At 1000 no test
    // here reaches the limit, so its timers keep running.
    int stopAfter = 1000;
};

template <u32 Id>
int Record(void *argument)
{
    auto *log = static_cast<TimerLog *>(argument);
    log->fired.push_back(Id);
    return static_cast<int>(log->fired.size()) < log->stopAfter ? 1 : 0;
}

int Stop(void *argument)
{
    static_cast<TimerLog *>(argument)->fired.push_back(99);
    return 0;
}

TEST(LobbyTimerTable, FiresWhenMoreThanTheIntervalHasPassed)
{
    InstallHeap();
    test::HostClock clock;
    const s64 base = 1'800'000'000;
    clock.Set(base + 100);
    TimerLog log;
    ZVQ_LobbyTimerTable table;
    ZVQ_LobbyTimerTable_Init(&table);
    ZVQ_LobbyTimerTable_Add(&table, 1, 4, Record<1>, &log, false);
    ZVQ_LobbyTimerTable_Add(&table, 2, 3, Record<2>, &log, true);
    // A second add of an id keeps the first entry and its timing.
    ZVQ_LobbyTimerTable_Add(&table, 1, 1, Record<1>, &log, true);
    struct Step {
        s64 second;
        std::vector<u32> fired;
    };
    // A timer fires when the seconds since its last run exceed its interval. Timer 2 has an
    // interval of 3 and ran at 101, so it rests at 104 and runs at 105 and 109. Timer 1 has an
    // interval of 4 and was added at 100: it runs at 105, rests at 109 with exactly 4 seconds
    // gone, and runs at 110.
    const Step steps[] = {
        { 100, {} },    // start-due waits for a later second
        { 101, { 2 } },
        { 104, {} },
        { 105, { 1, 2 } }, // 4-second interval first fires 5 seconds on
        { 109, { 2 } },
        { 110, { 1 } },
    };
    for (const Step &s : steps) {
        clock.Set(base + s.second);
        log.fired.clear();
        ZVQ_LobbyTimerTable_Run(&table);
        EXPECT_EQ(log.fired, s.fired) << "second " << s.second;
    }
    ZVQ_LobbyTimerTable_Destroy(&table);
    EXPECT_EQ(lobbytest::gHeap.live, 0);
}

TEST(LobbyTimerTable, ACallbackReturningZeroEndsOnlyItsOwnTimer)
{
    InstallHeap();
    test::HostClock clock;
    clock.Set(1'800'000'000);
    TimerLog log;
    ZVQ_LobbyTimerTable table;
    ZVQ_LobbyTimerTable_Init(&table);
    // Even an interval of 0 needs a second to pass, because the elapsed time must be greater than
    // it. The clock therefore moves on before each run below.
    ZVQ_LobbyTimerTable_Add(&table, 3, 0, Stop, &log, true);
    ZVQ_LobbyTimerTable_Add(&table, 5, 0, Record<5>, &log, true);
    ZVQ_LobbyTimerTable_Add(&table, 4, 0, Record<4>, &log, true);
    clock.Set(1'800'000'001);
    ZVQ_LobbyTimerTable_Run(&table);
    // The timers were added as 3, 5, 4 but run in the order of their ids. The 99 comes from timer
    // 3, whose zero result takes it out of the next run without holding up the other two.
    EXPECT_EQ(log.fired, (std::vector<u32> { 99, 4, 5 }));
    clock.Set(1'800'000'002);
    log.fired.clear();
    ZVQ_LobbyTimerTable_Run(&table);
    EXPECT_EQ(log.fired, (std::vector<u32> { 4, 5 }));
    ZVQ_LobbyTimerTable_Remove(&table, 4);
    // No timer has this id, and removing it must leave timer 5 as it is.
    ZVQ_LobbyTimerTable_Remove(&table, 77);
    clock.Set(1'800'000'003);
    log.fired.clear();
    ZVQ_LobbyTimerTable_Run(&table);
    EXPECT_EQ(log.fired, (std::vector<u32> { 5 }));
    ZVQ_LobbyTimerTable_Clear(&table);
    clock.Set(1'800'000'004);
    log.fired.clear();
    ZVQ_LobbyTimerTable_Run(&table);
    EXPECT_TRUE(log.fired.empty());
    ZVQ_LobbyTimerTable_Destroy(&table);
}

} // namespace
