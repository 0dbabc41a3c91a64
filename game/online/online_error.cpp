/*
 * Maps an error to a message entry, trying the code against the ranges first and falling back on
 * the handling type when none holds it.
 */
#include "game/online/online_error.h"

#include "game/system/frame/debug_assert.h"

namespace {

struct CodeRange {
    s32 first;
    s32 last;
    s32 entry;
};

// Searched in order: the first range holding the code gives the entry.
const CodeRange kRanges[] = {
    { 20101, 20101, 1 },
    { 23000, 23999, 1 },
    { 20108, 20108, 2 },
    { 20110, 20110, 3 },
    { 51200, 51299, 4 },
    { 50000, 50099, 5 },
    { 51103, 51103, 7 },
    { 51000, 51199, 6 },
    { 51300, 51399, 6 },
    { 52000, 52003, 8 },
    { 52100, 52103, 8 },
    { 52200, 52203, 8 },
    { 80430, 80430, 9 },
    { 20000, 20999, 0 },
    { 52000, 52399, 0 },
    { 53000, 53299, 0 },
    { 0, 9999, 14 },
    { 31000, 31999, 12 },
};

} // namespace

s32 OnlineError_GetMessageIndex(s32 code, s32 type)
{
    // Narrow ranges stand before the wide ones that contain them: 51103 gives 7 before 51000-51199
    // can give 6, and 52001 gives 8 before 52000-52399 can give 0.
    for (const CodeRange &range : kRanges) {
        if (code >= range.first && code <= range.last) {
            return range.entry;
        }
    }
    if (type == 7) {
        return 15;
    }
    if (type >= 3 && type <= 6) {
        return 10;
    }
    if (type >= 0 && type <= 2) {
        return 11;
    }
    Debug_AssertFailed();
    return -1;
}
