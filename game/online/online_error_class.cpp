/*
 * Sorts an online error into a class by walking a table of tests, the code's rows ahead of the
 * handling type's, and stopping at the first that holds. The type therefore counts just for codes
 * that no earlier row takes.
 */
#include "game/online/online_error_class.h"

#include "game/system/frame/debug_assert.h"

namespace {

bool InRange(s32 value, s32 low, s32 high)
{
    return value >= low && value <= high;
}

// Rows in order; the first that holds gives the class.
struct ClassRow {
    bool (*holds)(s32 code, s32 type);
    s32 errorClass;
};

// Row order decides overlaps, and integer division stands for ranges: 51250 / 100 = 512 gives
// class 4, while 51103 is caught by its own row before 51103 / 100 = 511 could give 6. Codes below
// 0 meet c <= 9999 and give 14.
const ClassRow kRows[] = {
    { [](s32 c, s32) { return c == 20101 || c / 1000 == 23; }, 1 },
    { [](s32 c, s32) { return c == 20108; }, 2 },
    { [](s32 c, s32) { return c == 20110; }, 3 },
    { [](s32 c, s32) { return c / 100 == 512; }, 4 },
    { [](s32 c, s32) { return c / 100 == 500; }, 5 },
    { [](s32 c, s32) { return c == 51103; }, 7 },
    { [](s32 c, s32) { return c / 100 == 510 || c / 100 == 511 || c / 100 == 513; }, 6 },
    { [](s32 c, s32) { return InRange(c, 52000, 52003) || InRange(c, 52100, 52103) || InRange(c, 52200, 52203); },
        8 },
    { [](s32 c, s32) { return c == 80430; }, 9 },
    { [](s32 c, s32) { return c / 1000 == 20; }, 0 },
    { [](s32 c, s32) { return InRange(c / 100, 520, 523) || InRange(c / 100, 530, 532); }, 0 },
    { [](s32 c, s32) { return c <= 9999; }, 14 },
    { [](s32 c, s32) { return c / 1000 == 31; }, 12 },
    { [](s32, s32 t) { return t == 7; }, 15 },
    { [](s32, s32 t) { return InRange(t, 3, 6); }, 10 },
    { [](s32, s32 t) { return InRange(t, 0, 2); }, 11 },
};

} // namespace

s32 OnlineMatch_ClassifyError(s32 code, s32 handlingType)
{
    for (const ClassRow &row : kRows) {
        if (row.holds(code, handlingType)) {
            return row.errorClass;
        }
    }
    Debug_AssertFailed();
    return ONLINE_ERROR_CLASS_UNKNOWN;
}
