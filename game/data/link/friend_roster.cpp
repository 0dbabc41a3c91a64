#include "game/data/link/friend_roster.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/save/save_data.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kSaveBlockFriendRoster = 29;

} // namespace

u32 FriendRoster_GetSize()
{
    return sizeof(FriendRoster);
}

void FriendRoster_Init(void *block)
{
    auto *roster = static_cast<FriendRoster *>(block);
    std::memset(roster, 0, sizeof *roster);
    for (FriendRecord &record : roster->records) {
        std::fill(std::begin(record.groupName), std::end(record.groupName), u16 { 0xFFFF });
        std::fill(std::begin(record.name), std::end(record.name), u16 { 0xFFFF });
        record.gender = FRIEND_GENDER_UNKNOWN;
    }
}

FriendRoster *SaveData_GetFriendRoster(SaveData *save)
{
    return static_cast<FriendRoster *>(SaveData_GetBlock(save, kSaveBlockFriendRoster));
}

void *FriendRoster_GetUserData(FriendRoster *roster)
{
    return roster->userData;
}
