// The online error bank's entry for each code range, the listed codes
// inside the wider ranges, the fall-back by handling type and an unknown
// type's failed check.
#include "game/online/online_error.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

namespace {

TEST(OnlineError, EachCodeRangeGivesItsEntry)
{
    struct Case {
        s32 code;
        s32 type;
        s32 entry;
    };
    // Rows that sit inside a wider range show that the narrow one wins: 51103 gives 7 although
    // 51000 to 51399 give 6, and 20110 gives 3 although 20000 gives 0. Code 54001 is in no range,
    // so its entry follows the type alone: 7 gives 15, 3 and 6 give 10, 0 and 2 give 11.
    const Case cases[] = {
        { 20101, 0, 1 }, { 23000, 0, 1 }, { 23999, 7, 1 }, { 20108, 0, 2 }, { 20110, 0, 3 },
        { 51200, 0, 4 }, { 51299, 0, 4 }, { 50000, 0, 5 }, { 50099, 0, 5 }, { 51103, 0, 7 },
        { 51000, 0, 6 }, { 51199, 0, 6 }, { 51300, 0, 6 }, { 51399, 0, 6 }, { 52000, 0, 8 },
        { 52003, 0, 8 }, { 52103, 0, 8 }, { 52200, 0, 8 }, { 80430, 0, 9 }, { 20000, 7, 0 },
        { 20999, 0, 0 }, { 52004, 0, 0 }, { 52399, 0, 0 }, { 53000, 0, 0 }, { 53299, 0, 0 },
        { 0, 7, 14 }, { 9999, 0, 14 }, { 31000, 0, 12 }, { 31999, 0, 12 },
        { 54001, 7, 15 }, { 54001, 3, 10 }, { 54001, 6, 10 }, { 54001, 0, 11 }, { 54001, 2, 11 },
        { 10000, 5, 10 }, { 50100, 1, 11 }, { 53300, 7, 15 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OnlineError_GetMessageIndex(c.code, c.type), c.entry) << c.code << " type " << c.type;
    }
}

TEST(OnlineError, AnUnknownTypeIsAFailedCheckAndNoEntry)
{
    // The counter takes in the failed checks, one for type 8 and one for type -1, so that they can
    // be counted.
    test::AssertCounter asserts;
    EXPECT_EQ(OnlineError_GetMessageIndex(54001, 8), -1);
    EXPECT_EQ(OnlineError_GetMessageIndex(54001, -1), -1);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(OnlineError_GetMessageIndex(20101, 8), 1) << "a listed code needs no type";
}

} // namespace
