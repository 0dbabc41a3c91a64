// The message class of an online error, row by row and at the rows'
// edges, where the first matching row must win.
#include "game/online/online_error_class.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    s32 code;
    s32 type;
    s32 expected;
};

TEST(OnlineErrorClass, TheFirstMatchingRowGivesTheClass)
{
    const Case cases[] = {
        { 20101, 0, 1 }, { 23000, 5, 1 }, { 23999, 0, 1 },
        { 20108, 0, 2 }, { 20110, 0, 3 },
        { 51200, 0, 4 }, { 51299, 7, 4 },
        { 50000, 0, 5 }, { 50099, 3, 5 },
        // 51103 is taken before the 511xx row.
        { 51103, 0, 7 }, { 51102, 0, 6 }, { 51000, 0, 6 }, { 51399, 0, 6 },
        { 52000, 0, 8 }, { 52003, 0, 8 }, { 52103, 0, 8 }, { 52200, 0, 8 },
        // Past the listed codes the 520xx-523xx row gives 0.
        { 52004, 0, 0 }, { 52104, 7, 0 }, { 52399, 0, 0 }, { 53000, 0, 0 }, { 53299, 0, 0 },
        { 80430, 0, 9 },
        { 20000, 7, 0 }, { 20998, 3, 0 },
        { 9999, 0, 14 }, { 1, 7, 14 }, { 0, 0, 14 },
        { 31000, 0, 12 }, { 31999, 7, 12 },
        // The rest by handling type.
        { 54000, 7, 15 }, { 60001, 3, 10 }, { 60001, 6, 10 }, { 54010, 0, 11 }, { 54010, 2, 11 },
        { 53300, 1, 11 }, { 80431, 4, 10 },
        // The rows the match context's callers rely on most.
        { 52101, 0, 8 }, { 52301, 0, 0 }, { 5000, 0, 14 }, { 60000, 7, 15 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OnlineMatch_ClassifyError(c.code, c.type), c.expected) << c.code << " type " << c.type;
    }
}

TEST(OnlineErrorClass, AnUnlistedTypeIsTheUnknownClassNotAnIndex)
{
    for (s32 type : { 8, -1, 99 }) {
        EXPECT_EQ(OnlineMatch_ClassifyError(60001, type), ONLINE_ERROR_CLASS_UNKNOWN) << type;
    }
}

} // namespace
