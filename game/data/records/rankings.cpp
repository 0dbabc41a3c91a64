/*
 * Keeps ranking lists in the save block and handles the entries exchanged with other players. Each
 * record has two lists, one for all players on the first page and one for the player's own group
 * on the second. Rankings_Export writes the player's own values in record order, and
 * Rankings_Merge reads what others sent in that same order, rebuilds the lists and refreshes the
 * block's checksum. For display, heap copies are handed out that Rankings_FreeEntries releases. An
 * entry counts as used when its name doesn't start with the end code 0xFFFF.
 */
#include "game/data/records/rankings.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/records/game_records.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kSaveBlockRankings = 28;
constexpr u32 kListCount = RANKING_PAGES * RANKING_LISTS;
// Each type covers a run of record numbers without gaps: 0-5, 6-9 and 10-12.
constexpr u32 kFirstRecord[RANKING_TYPES] = { 0, 6, 10 };
constexpr u32 kRecordCount[RANKING_TYPES] = { 6, 4, 3 };
constexpr u32 kNoFriend = 255;

enum GameRecordId : u32 {
    GAME_RECORD_CONTESTS = 15,
    GAME_RECORD_CONTEST_WINS = 29,
    GAME_RECORD_9 = 9,
    GAME_RECORD_10 = 10,
    GAME_RECORD_11 = 11,
    GAME_RECORD_41 = 41,
    GAME_RECORD_90 = 90,
    GAME_RECORD_91 = 91,
    GAME_RECORD_92 = 92,
    GAME_RECORD_93 = 93,
    GAME_RECORD_94 = 94,
};

// Zeroes alone won't do: a name starting with 0 would pass IsNamed and show up as an entry.
void ClearEntry(RankingEntry *entry)
{
    std::memset(entry, 0, sizeof *entry);
    std::fill(std::begin(entry->name), std::end(entry->name), u16 { 0xFFFF });
}

// Lists are numbered on through the pages, so RANKING_LISTS + 2 is the third list of the second
// page. Checking the range is left to the callers.
RankingEntry *List(Rankings *block, u32 list)
{
    return block->entries[list / RANKING_LISTS][list % RANKING_LISTS];
}

bool IsNamed(const RankingEntry &entry)
{
    return entry.name[0] != 0xFFFF;
}

// The zero fill gives count 0 and null names, so Rankings_FreeEntries can take the list at any
// stage of filling.
RankingEntryList *NewList(u32 heapId)
{
    auto *list = static_cast<RankingEntryList *>(Heap_AllocFromHead(heapId, sizeof(RankingEntryList)));
    if (list != nullptr) {
        std::memset(list, 0, sizeof *list);
    }
    return list;
}

// A name of eight characters without a terminator reads no further.
String *NewName(const u16 *chars, u32 heapId)
{
    u16 terminated[RANKING_NAME_LENGTH + 1];
    std::copy(chars, chars + RANKING_NAME_LENGTH, terminated);
    terminated[RANKING_NAME_LENGTH] = 0xFFFF;
    String *name = String_New(RANKING_NAME_LENGTH + 1, heapId);
    if (name != nullptr) {
        String_CopyChars(name, terminated);
    }
    return name;
}

// Records 0-4 read the facility records 0, 2, 4, 6 and 8; the others are worked out from the
// game's counters. Missing data and a zero divisor both give 0.
u32 OwnValue(SaveData *save, u32 record)
{
    const FacilityData *facilities = SaveData_GetFacilityData(save);
    const GameRecords *games = SaveData_GetGameRecords(save);
    auto game = [games](u32 id) { return games != nullptr ? GameRecords_Get(games, id) : 0u; };
    if (record <= 4) {
        return facilities != nullptr ? FacilityData_GetRecord(facilities, record * 2, kNoFriend) : 0;
    }
    switch (record) {
    case 5: {
        const u32 contests = game(GAME_RECORD_CONTESTS);
        return contests != 0 ? game(GAME_RECORD_CONTEST_WINS) / contests : 0;
    }
    case 6:
        return game(GAME_RECORD_41);
    case 7:
        return game(GAME_RECORD_9);
    case 8:
        return game(GAME_RECORD_11);
    case 9:
        return game(GAME_RECORD_10);
    case 10:
        return game(GAME_RECORD_92) + game(GAME_RECORD_93);
    case 11: {
        const u32 tries = game(GAME_RECORD_90) + game(GAME_RECORD_91);
        // Widened to 64 bits for the multiplication, since from 42,949,673 on a count times 100 no
        // longer fits in 32. The percentage rounds down, so 2 of 3 gives 66.
        const u64 caught = game(GAME_RECORD_92) + game(GAME_RECORD_93);
        return tries != 0 ? static_cast<u32>(caught * 100 / tries) : 0;
    }
    default:
        return game(GAME_RECORD_94);
    }
}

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
                std::fill(std::begin(entry.name), std::end(entry.name), u16 { 0xFFFF });
            }
        }
    }
}

// Code that changes the block afterwards has to call SaveData_UpdateBlockCrc, as
// Rankings_DeleteEntry and Rankings_Merge do, so that the checksum covers the new contents.
Rankings *SaveData_GetRankings(SaveData *save)
{
    SaveData_CheckBlockCrc(kSaveBlockRankings);
    return static_cast<Rankings *>(SaveData_GetBlock(save, kSaveBlockRankings));
}

u32 Rankings_GetFirstRecord(u32 type)
{
    return type < RANKING_TYPES ? kFirstRecord[type] : 0;
}

u32 Rankings_GetRecordCount(u32 type)
{
    return type < RANKING_TYPES ? kRecordCount[type] : 0;
}

void Rankings_DeleteEntry(Rankings *block, u32 list, u32 entry)
{
    if (block == nullptr || list >= kListCount || entry >= RANKING_ENTRIES) {
        Debug_AssertFailed();
        return;
    }
    RankingEntry *entries = List(block, list);
    // Deleting entry 2 moves 3, 4 and 5 up by one and clears 5, which keeps the used entries
    // together. The checksum is refreshed last, over the finished list.
    for (u32 i = entry; i + 1 < RANKING_ENTRIES; ++i) {
        entries[i] = entries[i + 1];
    }
    ClearEntry(&entries[RANKING_ENTRIES - 1]);
    SaveData_UpdateBlockCrc(kSaveBlockRankings);
}

RankingEntryList *Rankings_NewListEntries(Rankings *block, u32 list, u32 heapId)
{
    if (block == nullptr || list >= kListCount) {
        return nullptr;
    }
    RankingEntryList *out = NewList(heapId);
    if (out == nullptr) {
        return nullptr;
    }
    const RankingEntry *entries = List(block, list);
    for (u32 i = 0; i < RANKING_ENTRIES; ++i) {
        if (!IsNamed(entries[i])) {
            continue;
        }
        // Unnamed entries are skipped, so a position here equals the stored entry number that
        // Rankings_DeleteEntry takes only while no gap comes before it. The name is null if its
        // allocation fails.
        auto &slot = out->entries[out->count++];
        slot.groupId = entries[i].groupId;
        slot.value = entries[i].value;
        slot.name = NewName(entries[i].name, heapId);
    }
    return out;
}

// Gives one entry for each record of the type, in record order, and not a ranking: type 1 gives
// records 6 to 9.
RankingEntryList *Rankings_NewOwnEntries(SaveData *save, u32 type, u32 heapId)
{
    if (save == nullptr || type >= RANKING_TYPES) {
        return nullptr;
    }
    RankingEntryList *out = NewList(heapId);
    if (out == nullptr) {
        return nullptr;
    }
    const TrainerInfo *info = SaveData_GetTrainerInfo(save);
    for (u32 i = 0; i < kRecordCount[type]; ++i) {
        auto &slot = out->entries[out->count++];
        slot.groupId = info != nullptr ? TrainerInfo_GetId(info) : 0;
        slot.value = OwnValue(save, kFirstRecord[type] + i);
        slot.name = info != nullptr ? NewName(TrainerInfo_GetNameChars(info), heapId) : nullptr;
    }
    return out;
}

void Rankings_FreeEntries(RankingEntryList *list)
{
    if (list == nullptr) {
        return;
    }
    // Names go first, since the list holds the pointers to them.
    for (u32 i = 0; i < list->count && i < RANKING_ENTRIES; ++i) {
        if (list->entries[i].name != nullptr) {
            String_Free(list->entries[i].name);
        }
    }
    Heap_Free(list);
    SaveData_UpdateBlockCrc(kSaveBlockRankings);
}

namespace {

u32 OwnGroupId(SaveData *save)
{
    const TrainerGroups *groups = SaveData_GetTrainerGroups(save);
    return groups != nullptr ? groups->groups[TRAINER_GROUP_JOINED].id : 0;
}

// All the codes of the name count, those after an end code too.
bool SameHolder(const RankingEntry &a, const RankingEntry &b)
{
    return a.groupId == b.groupId && std::memcmp(a.name, b.name, sizeof a.name) == 0;
}

// candidates: received first, then the stored ones no received entry
// replaces; the six highest are kept.
void RebuildList(RankingEntry *list, const RankingEntry *received, u32 receivedCount, bool groupOnly, u32 groupId)
{
    RankingEntry candidates[5 + RANKING_ENTRIES];
    u32 count = 0;
    for (u32 i = 0; i < receivedCount; ++i) {
        if (!groupOnly || received[i].groupId == groupId) {
            candidates[count++] = received[i];
        }
    }
    const u32 receivedTaken = count;
    for (u32 i = 0; i < RANKING_ENTRIES; ++i) {
        const RankingEntry &stored = list[i];
        // For a group list this also drops stored entries of a group the player has since left.
        if (!IsNamed(stored) || (groupOnly && stored.groupId != groupId)) {
            continue;
        }
        bool replaced = false;
        for (u32 r = 0; r < receivedTaken; ++r) {
            replaced = replaced || SameHolder(stored, candidates[r]);
        }
        if (!replaced) {
            candidates[count++] = stored;
        }
    }
    // Writing j + 1 < count keeps a count of 0 from wrapping. Values 5, 9, 7 go through 7, 9, 5 to
    // 9, 7, 5. Equal values may change order.
    for (u32 j = 0; j + 1 < count; ++j) {
        for (u32 k = count - 1; k > j; --k) {
            if (candidates[k].value > candidates[j].value) {
                std::swap(candidates[k], candidates[j]);
            }
        }
    }
    for (u32 i = 0; i < RANKING_ENTRIES; ++i) {
        ClearEntry(&list[i]);
        if (i < count) {
            list[i] = candidates[i];
        }
    }
}

} // namespace

// The caller owns the buffer. Without trainer info the names stay at 0xFFFF, and Rankings_Merge
// skips such entries on the receiving side.
RankingEntry *Rankings_Export(SaveData *save, u32 heapId)
{
    if (save == nullptr) {
        return nullptr;
    }
    auto *out = static_cast<RankingEntry *>(Heap_AllocFromTail(heapId, RANKING_EXPORT_SIZE));
    if (out == nullptr) {
        return nullptr;
    }
    std::memset(out, 0, RANKING_EXPORT_SIZE);
    const TrainerInfo *info = SaveData_GetTrainerInfo(save);
    const u32 groupId = OwnGroupId(save);
    for (u32 record = 0; record < RANKING_LISTS; ++record) {
        out[record].groupId = groupId;
        out[record].value = OwnValue(save, record);
        std::fill(std::begin(out[record].name), std::end(out[record].name), u16 { 0xFFFF });
        if (info != nullptr) {
            // The trainer name has room for 7 characters and a terminator.
            const u16 *chars = TrainerInfo_GetNameChars(info);
            std::copy(chars, chars + RANKING_NAME_LENGTH, out[record].name);
        }
    }
    return out;
}

void Rankings_Merge(SaveData *save, u32 ownId, u32 slotCount, const RankingEntry *const *received, u32)
{
    if (save == nullptr || received == nullptr) {
        return;
    }
    Rankings *block = SaveData_GetRankings(save);
    if (block == nullptr) {
        return;
    }
    const u32 groupId = OwnGroupId(save);
    const u32 count = std::min<u32>(slotCount, 5);
    for (u32 record = 0; record < RANKING_LISTS; ++record) {
        RankingEntry entries[5];
        u32 taken = 0;
        for (u32 n = 0; n < count; ++n) {
            // The player's own slot is left out, as are empty ones: four filled slots with ownId 1
            // leave 0, 2 and 3.
            if (n == ownId || received[n] == nullptr || !IsNamed(received[n][record])) {
                continue;
            }
            entries[taken] = received[n][record];
            // Names reach the screens as 8 characters at most: the record
            // is kept as it came, the readers stop after eight.
            ++taken;
        }
        RebuildList(List(block, record), entries, taken, false, 0);
        // Without a group, id 0 would match everyone else who has none, so the group page is left
        // as it is.
        if (groupId != 0) {
            RebuildList(List(block, RANKING_LISTS + record), entries, taken, true, groupId);
        }
    }
    SaveData_UpdateBlockCrc(kSaveBlockRankings);
}
