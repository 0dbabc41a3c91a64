/*
 * Counts linked-contest results in the save block, with reads and increments both going through
 * one range check that finds the counter or gives null.
 */
#include "game/data/records/link_contest_records.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockLinkContests = 33;

u16 *CountOf(SaveData *save, u32 category, u32 placing)
{
    if (category >= LINK_CONTEST_CATEGORIES || placing >= LINK_CONTEST_PLACINGS) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Each category owns four neighbouring counts: category 2 with placing 1 is count 2 * 4 + 1 =
    // 9. Without the check, placing 4 of category 0 would land on category 1's first count.
    return &SaveData_GetLinkContestRecords(save)->counts[category * LINK_CONTEST_PLACINGS + placing];
}

} // namespace

u32 LinkContestRecords_GetSize()
{
    return sizeof(LinkContestRecords);
}

void LinkContestRecords_Init(void *block)
{
    std::memset(block, 0, sizeof(LinkContestRecords));
}

LinkContestRecords *SaveData_GetLinkContestRecords(SaveData *save)
{
    return static_cast<LinkContestRecords *>(SaveData_GetBlock(save, kSaveBlockLinkContests));
}

void LinkContestRecords_Increment(SaveData *save, u32 category, u32 placing)
{
    u16 *count = CountOf(save, category, placing);
    if (count != nullptr && *count < LINK_CONTEST_COUNT_MAX) {
        (*count)++;
    }
}

u32 LinkContestRecords_Get(SaveData *save, u32 category, u32 placing)
{
    const u16 *count = CountOf(save, category, placing);
    return count != nullptr ? *count : 0;
}
