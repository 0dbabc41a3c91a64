/*
 * Sets up the rankings block for a new game and hands out a pointer to it inside the save.
 */
#include "game/data/rankings.h"

#include "game/system/save/save_data.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kSaveBlockRankings = 28;

} // namespace

u32 Rankings_GetSize()
{
    return sizeof(Rankings);
}

void Rankings_Init(void *block)
{
    auto *rankings = static_cast<Rankings *>(block);
    std::memset(rankings, 0, sizeof *rankings);
    for (auto &page : rankings->entries) {
        for (auto &list : page) {
            for (RankingEntry &entry : list) {
                // The fill has to follow the memset, which would otherwise turn the names back to
                // zeros.
                std::fill(std::begin(entry.name), std::end(entry.name), u16 { 0xFFFF });
            }
        }
    }
}

Rankings *SaveData_GetRankings(SaveData *save)
{
    // The check's outcome does not affect the pointer returned.
    SaveData_CheckBlockCrc(kSaveBlockRankings);
    return static_cast<Rankings *>(SaveData_GetBlock(save, kSaveBlockRankings));
}
