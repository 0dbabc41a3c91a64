// The news log's ring and its line split, over the texts a peer's news
// can make: one or two lines, too long, too many newlines, a full ring.
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "game/underground/news_log.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks that a news text is cut to 79 characters and split into one or two lines, and that the
// log queues those lines in a ring and hands them back in order. SetUp resets the heaps before the
// log and the shared text buffer are made on them, and TearDown frees both. Text() rewrites that
// one buffer, so a string it returned holds its content only until the next call.
class NewsLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_EQ(NewsLog_Init(&log_, HEAP_ID_APPLICATION), 1u);
        text_ = String_New(200, HEAP_ID_APPLICATION);
    }
    void TearDown() override
    {
        String_Free(text_);
        NewsLog_Free(&log_);
    }
    // '\n' stands for the newline code.
    const String *Text(const std::string &s)
    {
        std::vector<u16> codes;
        for (char c : s) {
            if (c == '\n') {
                codes.push_back(NEWS_LOG_NEWLINE);
            } else {
                codes.push_back(test::GameChars(std::string(1, c))[0]);
            }
        }
        // 0xFFFF ends the code string for String_CopyChars. The longest case here has 150
        // characters, which fits the buffer made for 200.
        codes.push_back(0xFFFF);
        String_CopyChars(text_, codes.data());
        return text_;
    }
    static u32 Length(const String *s) { return String_GetLength(s); }
    NewsLog log_ {};
    String *text_ = nullptr;
};

TEST_F(NewsLogTest, TextsSplitIntoOneOrTwoLinesWithinTheWorkBuffer)
{
    struct Case {
        const char *name;
        std::string text;
        u32 lines;
        u32 first;
        u32 second;
    };
    const Case cases[] = {
        { "one line", "ABC", 1, 3, 0 },
        { "two lines", "AB\nCDE", 2, 2, 3 },
        { "empty", "", 1, 0, 0 },
        { "79 characters", std::string(79, 'A'), 1, 79, 0 },
        { "80 characters are cut to 79", std::string(80, 'A'), 1, 79, 0 },
        { "150 characters are cut to 79", std::string(150, 'A'), 1, 79, 0 },
        { "a second newline ends line 2", "AB\nCD\nEF", 2, 2, 2 },
        { "newline at the end", "AB\n", 2, 2, 0 },
        { "the newline past the cut is gone", std::string(85, 'A') + "\nB", 1, 79, 0 },
        { "newlines only", "\n\n\n", 2, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewsLog_SplitLines(&log_, Text(c.text)), c.lines);
        EXPECT_EQ(Length(log_.split[0]), c.first);
        // With one line the second string is not looked at, so the 0 in those rows is a filler and
        // says nothing about what split[1] holds.
        if (c.lines == 2) {
            EXPECT_EQ(Length(log_.split[1]), c.second);
        }
    }
}

TEST_F(NewsLogTest, TheRingHoldsThirtyOneLinesAndDropsWholeTextsThatDoNotFit)
{
    EXPECT_EQ(NewsLog_IsEmpty(&log_), 1u);
    EXPECT_EQ(NewsLog_Next(&log_), nullptr);
    // 15 texts of two lines fill 30 of the 31 places. The next two-line text is refused whole, so
    // its first line does not take the last place and "E" still can.
    for (u32 i = 0; i < 15; i++) {
        ASSERT_EQ(NewsLog_Add(&log_, Text("A\nB")), 1u) << i;
    }
    EXPECT_EQ(NewsLog_Add(&log_, Text("C\nD")), 0u) << "30 lines in: a two-line text does not fit";
    EXPECT_EQ(NewsLog_Add(&log_, Text("E")), 1u) << "a one-line text does";
    EXPECT_EQ(NewsLog_Add(&log_, Text("F")), 0u) << "31 lines: full";
    u32 read = 0;
    while (NewsLog_Next(&log_) != nullptr) {
        ++read;
    }
    EXPECT_EQ(read, 31u);
    // Wrapping: the indices go round.
    for (u32 round = 0; round < 40; round++) {
        ASSERT_EQ(NewsLog_Add(&log_, Text("X\nYZ")), 1u);
        const String *a = NewsLog_Next(&log_);
        const String *b = NewsLog_Next(&log_);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Length(a), 1u);
        EXPECT_EQ(Length(b), 2u);
        EXPECT_EQ(NewsLog_IsEmpty(&log_), 1u);
    }
    // 40 rounds of two lines push 80 lines through a ring that holds 31, so both indices must have
    // wrapped to stay below the limit.
    EXPECT_LT(log_.write, NEWS_LOG_LINES);
    EXPECT_LT(log_.read, NEWS_LOG_LINES);
}

TEST(NewsLogFree, AFreedOrUnmadeLogTakesNothing)
{
    test::ResetGameHeaps();
    NewsLog log {};
    ASSERT_EQ(NewsLog_Init(&log, HEAP_ID_APPLICATION), 1u);
    NewsLog_Free(&log);
    EXPECT_EQ(log.staging, nullptr);
    // The null text is refused with 0 because the log is already freed. The second free that
    // follows must also be harmless.
    EXPECT_EQ(NewsLog_Add(&log, nullptr), 0u);
    NewsLog_Free(&log);
}

} // namespace
