#include "game/data/link/friend_roster.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/frame/clock.h"
#include "game/system/save/save_data.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kSaveBlockFriendRoster = 29;

FriendRosterUserDataInit sUserDataInit = nullptr;

void ClearRecord(FriendRecord &record)
{
    record = {};
    std::fill(std::begin(record.groupName), std::end(record.groupName), u16 { 0xFFFF });
    std::fill(std::begin(record.name), std::end(record.name), u16 { 0xFFFF });
    record.gender = FRIEND_GENDER_UNKNOWN;
}

u16 AddCapped(u16 count, u32 amount)
{
    return static_cast<u16>(std::min<u32>(count + std::min(amount, FRIEND_RESULT_MAX), FRIEND_RESULT_MAX));
}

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
        ClearRecord(record);
    }
    if (sUserDataInit != nullptr) {
        sUserDataInit(roster);
    }
}

void FriendRoster_RegisterUserDataInit(FriendRosterUserDataInit init)
{
    sUserDataInit = init;
}

FriendRoster *SaveData_GetFriendRoster(SaveData *save)
{
    return static_cast<FriendRoster *>(SaveData_GetBlock(save, kSaveBlockFriendRoster));
}

void *FriendRoster_GetUserData(FriendRoster *roster)
{
    return roster->userData;
}

bool FriendRoster_IsFriendValid(const FriendRoster *roster, u32 entry)
{
    if (roster == nullptr || entry >= FRIEND_ROSTER_SIZE) {
        return false;
    }
    const FriendKey &key = roster->keys[entry];
    return std::any_of(std::begin(key.bytes), std::end(key.bytes), [](u8 b) { return b != 0; });
}

u32 FriendRoster_CountFriends(const FriendRoster *roster)
{
    u32 count = 0;
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        count += FriendRoster_IsFriendValid(roster, i) ? 1 : 0;
    }
    return count;
}

void FriendRoster_RemoveFriend(FriendRoster *roster, u32 entry)
{
    if (roster == nullptr || entry >= FRIEND_ROSTER_SIZE) {
        return;
    }
    const u32 last = FRIEND_ROSTER_SIZE - 1;
    std::memmove(&roster->keys[entry], &roster->keys[entry + 1], (last - entry) * sizeof(FriendKey));
    std::memmove(&roster->records[entry], &roster->records[entry + 1], (last - entry) * sizeof(FriendRecord));
    roster->keys[last] = {};
    ClearRecord(roster->records[last]);
}

namespace {

void DateToday(FriendRecord &record)
{
    RtcDate today {};
    Clock_GetDate(&today);
    record.year = static_cast<u16>(2000 + today.year);
    record.month = static_cast<u8>(today.month);
    record.day = static_cast<u8>(today.day);
}

} // namespace

void FriendRoster_AddResults(FriendRoster *roster, u32 entry, u32 wins, u32 losses, u32 trades)
{
    if (roster == nullptr || entry >= FRIEND_ROSTER_SIZE) {
        return;
    }
    FriendRecord &record = roster->records[entry];
    record.battlesWon = AddCapped(record.battlesWon, wins);
    record.battlesLost = AddCapped(record.battlesLost, losses);
    record.trades = AddCapped(record.trades, trades);
    DateToday(record);
}

void FriendRoster_AddMixCount(FriendRoster *roster, u32 entry, u32 count)
{
    if (roster == nullptr || entry >= FRIEND_ROSTER_SIZE) {
        return;
    }
    FriendRecord &record = roster->records[entry];
    record.berryMixes = AddCapped(record.berryMixes, count);
    DateToday(record);
}

void FriendRoster_SetLastContactDate(FriendRoster *roster, u32 entry)
{
    if (roster == nullptr || entry >= FRIEND_ROSTER_SIZE) {
        return;
    }
    DateToday(roster->records[entry]);
}

u64 FriendRoster_GetOwnKeyValue(FriendRoster *roster)
{
    if (roster == nullptr) {
        return 0;
    }
    u64 value = 0;
    for (u32 i = 0; i < 8; i++) {
        value |= static_cast<u64>(roster->userData[4 + i]) << (i * 8);
    }
    return value;
}
