/*
 * Keeps the friend list in a save block as two parallel arrays, keys and records, where one index
 * names the same friend in both. A slot counts as taken by its key alone, so removing and
 * compacting move key and record together. Counters are raised through one capped addition, and
 * those updates also stamp the record with today's date. The block also holds a user data area,
 * which a registered callback can fill whenever the roster is initialised.
 */
#include "game/data/link/friend_roster.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/frame/clock.h"
#include "game/system/save/save_data.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kSaveBlockFriendRoster = 29;

// Shared by all rosters; while it is null, initialising leaves the user data zeroed.
FriendRosterUserDataInit sUserDataInit = nullptr;

// An empty record is not all zeros: both names are filled with the 0xFFFF end marker and the
// gender is set to unknown. Use this rather than a memset when emptying a slot.
void ClearRecord(FriendRecord &record)
{
    record = {};
    std::fill(std::begin(record.groupName), std::end(record.groupName), u16 { 0xFFFF });
    std::fill(std::begin(record.name), std::end(record.name), u16 { 0xFFFF });
    record.gender = FRIEND_GENDER_UNKNOWN;
}

u16 AddCapped(u16 count, u32 amount)
{
    // The amount is capped before the sum as well as after it, because a huge amount could wrap: 1
    // + 0xFFFFFFFF would give 0 and lose the count.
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
    // Runs last, since the memset above would wipe anything the callback had written.
    if (sUserDataInit != nullptr) {
        sUserDataInit(roster);
    }
}

// Takes effect from the next initialisation or clear; a roster already set up is not touched.
// Passing null removes the callback.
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
    // One non-zero byte in the key is enough; the record is not looked at, so a slot with a blank
    // name can still be valid.
    return std::any_of(std::begin(key.bytes), std::end(key.bytes), [](u8 b) { return b != 0; });
}

// Counts taken slots wherever they are, gaps included in the scan but not in the total. A null
// roster gives 0, as the validity check refuses it.
u32 FriendRoster_CountFriends(const FriendRoster *roster)
{
    u32 count = 0;
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        count += FriendRoster_IsFriendValid(roster, i) ? 1 : 0;
    }
    return count;
}

// Closes the gap by shifting later friends down one slot, so indices above the removed entry that
// a caller still holds are off by one afterwards.
void FriendRoster_RemoveFriend(FriendRoster *roster, u32 entry)
{
    if (roster == nullptr || entry >= FRIEND_ROSTER_SIZE) {
        return;
    }
    const u32 last = FRIEND_ROSTER_SIZE - 1;
    // The ranges overlap, which memmove allows and memcpy does not. For the last slot the length
    // is 0 and only the clearing below takes effect.
    std::memmove(&roster->keys[entry], &roster->keys[entry + 1], (last - entry) * sizeof(FriendKey));
    std::memmove(&roster->records[entry], &roster->records[entry + 1], (last - entry) * sizeof(FriendRecord));
    // After the shift the last slot still holds a copy of the friend now one place lower, so it
    // has to be emptied.
    roster->keys[last] = {};
    ClearRecord(roster->records[last]);
}

namespace {

void DateToday(FriendRecord &record)
{
    RtcDate today {};
    Clock_GetDate(&today);
    // The clock's year is counted from 2000, so 9 is stored as 2009.
    record.year = static_cast<u16>(2000 + today.year);
    record.month = static_cast<u8>(today.month);
    record.day = static_cast<u8>(today.day);
}

} // namespace

// The date is stamped even when all three amounts are 0. Validity is not checked, so an empty
// slot's record would be updated too.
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

namespace {

// The game is used as an array index without a check; the three callers below pass 0, 1 and 2.
void AddMinigameCount(FriendRoster *roster, u32 entry, u32 game, u32 count)
{
    if (roster == nullptr || entry >= FRIEND_ROSTER_SIZE) {
        return;
    }
    FriendRecord &record = roster->records[entry];
    record.minigames[game] = AddCapped(record.minigames[game], count);
    DateToday(record);
}

} // namespace

void FriendRoster_AddBallTossCount(FriendRoster *roster, u32 entry, u32 count)
{
    AddMinigameCount(roster, entry, 0, count);
}

void FriendRoster_AddBounceCount(FriendRoster *roster, u32 entry, u32 count)
{
    AddMinigameCount(roster, entry, 1, count);
}

void FriendRoster_AddBalloonPopCount(FriendRoster *roster, u32 entry, u32 count)
{
    AddMinigameCount(roster, entry, 2, count);
}

void FriendRoster_SetLastContactDate(FriendRoster *roster, u32 entry)
{
    if (roster == nullptr || entry >= FRIEND_ROSTER_SIZE) {
        return;
    }
    DateToday(roster->records[entry]);
}

u32 FriendRoster_GetFriendValue(const FriendRoster *roster, u32 entry, u32 id)
{
    if (roster == nullptr || entry >= FRIEND_ROSTER_SIZE) {
        return 0;
    }
    const FriendRecord &r = roster->records[entry];
    switch (id) {
    case FRIEND_VALUE_TRAINER_ID:
        return r.trainerId;
    case FRIEND_VALUE_WINS:
        return r.battlesWon;
    case FRIEND_VALUE_LOSSES:
        return r.battlesLost;
    case FRIEND_VALUE_TRADES:
        return r.trades;
    case FRIEND_VALUE_YEAR:
        return r.year;
    case FRIEND_VALUE_MONTH:
        return r.month;
    case FRIEND_VALUE_DAY:
        return r.day;
    case FRIEND_VALUE_APPEARANCE:
        return r.appearance;
    case FRIEND_VALUE_GENDER:
        return r.gender;
    case FRIEND_VALUE_MIXES:
        return r.berryMixes;
    case FRIEND_VALUE_MINIGAME_0:
    case FRIEND_VALUE_MINIGAME_1:
    case FRIEND_VALUE_MINIGAME_2:
        // Relies on the three minigame ids being consecutive and in the order of the array.
        return r.minigames[id - FRIEND_VALUE_MINIGAME_0];
    default:
        return 0;
    }
}

// Takes fewer ids than the getter: win, loss, trade, mix and minigame counts fall to the default
// and are ignored, as they change only through the adding and merging functions. Values are cut to
// the field's width, so 256 stored as a month becomes 0.
void FriendRoster_SetFriendValue(FriendRoster *roster, u32 entry, u32 id, u32 value)
{
    if (roster == nullptr || entry >= FRIEND_ROSTER_SIZE) {
        return;
    }
    FriendRecord &r = roster->records[entry];
    switch (id) {
    case FRIEND_VALUE_TRAINER_ID:
        r.trainerId = value;
        break;
    case FRIEND_VALUE_YEAR:
        r.year = static_cast<u16>(value);
        break;
    case FRIEND_VALUE_MONTH:
        r.month = static_cast<u8>(value);
        break;
    case FRIEND_VALUE_DAY:
        r.day = static_cast<u8>(value);
        break;
    case FRIEND_VALUE_APPEARANCE:
        r.appearance = static_cast<u8>(value);
        break;
    case FRIEND_VALUE_GENDER:
        r.gender = static_cast<u8>(value);
        break;
    default:
        break;
    }
}

// Points into the roster itself, so writing through it changes whether the slot counts as taken.
// After a removal or compaction the same pointer may refer to another friend.
FriendKey *FriendRoster_GetFriendKey(FriendRoster *roster, u32 entry)
{
    return roster != nullptr && entry < FRIEND_ROSTER_SIZE ? &roster->keys[entry] : nullptr;
}

const u16 *FriendRoster_GetFriendName(const FriendRoster *roster, u32 entry)
{
    return roster != nullptr && entry < FRIEND_ROSTER_SIZE ? roster->records[entry].name : nullptr;
}

const u16 *FriendRoster_GetFriendGroupName(const FriendRoster *roster, u32 entry)
{
    return roster != nullptr && entry < FRIEND_ROSTER_SIZE ? roster->records[entry].groupName : nullptr;
}

void FriendRoster_SetFriendName(FriendRoster *roster, u32 entry, const u16 *chars)
{
    if (roster == nullptr || entry >= FRIEND_ROSTER_SIZE) {
        return;
    }
    u16 *name = roster->records[entry].name;
    // A null name starts out as ended, which fills the field with 0xFFFF and so blanks it.
    bool ended = chars == nullptr;
    for (u32 i = 0; i < FRIEND_NAME_LENGTH; i++) {
        name[i] = ended ? u16 { 0xFFFF } : chars[i];
        // Testing the flag first stops reading the source after its end marker, so a short name
        // may come from a buffer shorter than the field.
        ended = ended || chars[i] == 0xFFFF;
    }
}

// Gives the index of the last taken slot plus one, not the number of friends: with slots 0 and 3
// taken this is 4, while FriendRoster_CountFriends gives 2.
u32 FriendRoster_GetUsedSlotCount(const FriendRoster *roster)
{
    for (u32 n = FRIEND_ROSTER_SIZE; n > 0; n--) {
        if (FriendRoster_IsFriendValid(roster, n - 1)) {
            return n;
        }
    }
    return 0;
}

// Moves taken slots to the front and keeps their order: friends in slots 0, 2 and 3 end up in 0, 1
// and 2.
void FriendRoster_Compact(FriendRoster *roster)
{
    if (roster == nullptr) {
        return;
    }
    u32 to = 0;
    for (u32 from = 0; from < FRIEND_ROSTER_SIZE; from++) {
        if (!FriendRoster_IsFriendValid(roster, from)) {
            continue;
        }
        if (from != to) {
            // The target is never ahead of the source, so a slot is overwritten only after it has
            // been examined and, if taken, copied.
            roster->keys[to] = roster->keys[from];
            roster->records[to] = roster->records[from];
        }
        to++;
    }
    // The tail may still hold friends that were copied forward, so it is emptied to avoid
    // duplicates.
    for (; to < FRIEND_ROSTER_SIZE; to++) {
        roster->keys[to] = {};
        ClearRecord(roster->records[to]);
    }
}

// Clears the user data as well as the friends, and runs the registered callback again.
void FriendRoster_Clear(FriendRoster *roster)
{
    if (roster != nullptr) {
        FriendRoster_Init(roster);
    }
}

void FriendRoster_MergeFriend(FriendRoster *roster, u32 deleted, u32 kept)
{
    // Equal indices are refused because the merge would double the friend's counts and then erase
    // the record.
    if (roster == nullptr || deleted >= FRIEND_ROSTER_SIZE || kept >= FRIEND_ROSTER_SIZE || deleted == kept) {
        return;
    }
    FriendRecord &from = roster->records[deleted];
    FriendRecord &to = roster->records[kept];
    // The totals are added under the same cap as new results. The kept friend's name, gender,
    // trainer id and date stay as they were.
    to.battlesWon = AddCapped(to.battlesWon, from.battlesWon);
    to.battlesLost = AddCapped(to.battlesLost, from.battlesLost);
    to.trades = AddCapped(to.trades, from.trades);
    to.berryMixes = AddCapped(to.berryMixes, from.berryMixes);
    for (u32 i = 0; i < 3; i++) {
        to.minigames[i] = AddCapped(to.minigames[i], from.minigames[i]);
    }
    // The group name is replaced, not merged: the deleted entry's name wins even when it is blank.
    std::memcpy(to.groupName, from.groupName, sizeof to.groupName);
    // Only the record is emptied, and only after it has been read. The key stays, so the slot
    // still counts as taken until its key is cleared or FriendRoster_RemoveFriend is called.
    ClearRecord(from);
}

u64 FriendRoster_GetOwnKeyValue(FriendRoster *roster)
{
    if (roster == nullptr) {
        return 0;
    }
    u64 value = 0;
    for (u32 i = 0; i < 8; i++) {
        // Builds the number from user data bytes 4 to 11, lowest first: a lone 1 in byte 5 gives
        // 256. The cast to u64 comes before the shift because shifts reach 56 bits.
        value |= static_cast<u64>(roster->userData[4 + i]) << (i * 8);
    }
    return value;
}
