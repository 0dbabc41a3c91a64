/*
 * Keeps the trap records for one visit behind the single sTraps pointer and settles the placing,
 * listing and disarming of traps over the link. The host, link id 0, owns the grouped records; a
 * second array of pointers sorted by tile finds a trap by binary search and must be rebuilt for a
 * group whenever its records move. A request goes to the host, which tests it, changes the records
 * and sends a result; the player it concerns then updates his own list, save, bag and markers.
 * Most entry points do nothing while sTraps is null, so TrapManager_Init has to run first.
 */
#include "game/underground/trap_manager.h"

#include "game/underground/trap_games.h"

#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/link/comm_info.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm_table.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/underground/dig_sites.h"
#include "game/underground/menus/underground_list_selection.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_visit.h"

#include <cstring>

namespace {

constexpr u32 kHost = 0;
constexpr u32 kPlayers = 8;
constexpr u32 kSoundSet = 1571;
constexpr u32 kSoundFound = 1507;
// 16 records of 6 bytes, 96 in all. The host drops a list of any other size.
constexpr u32 kListBytes = TRAP_GROUP_SIZE * sizeof(TrapRecord);
// A bit of the flags argument of TrapManager_TryDisarm. The event sent to the players carries the
// same fact in another bit, TRAP_EVENT_BAG_FULL.
constexpr u8 kFullBagFlag = 0x10;

// A draw picks by position here, so reordering the table changes the traps that a given generator
// state yields. Kinds 9, 10, 15, 16, 17 and 32 to 35 are not in it, so generation never picks
// them.
constexpr u8 kNaturalKinds[26] = { 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 18, 19, 23, 29, 24, 25, 26, 27, 30, 31,
    20, 21, 22, 28 };

TrapManager *sTraps;

const UndergroundLinkOps &Link()
{
    return UndergroundLink_Get();
}

u32 OwnId()
{
    return Link().ownId();
}

bool OnHost()
{
    return OwnId() == kHost;
}

// Null without a visit, so a caller that got a block also knows that sTraps is set. The load and
// save methods rely on this and test only the block.
UndergroundBlock *Block()
{
    return sTraps != nullptr ? UndergroundBlock_Get(UndergroundField_GetSaveData(sTraps->fieldSystem)) : nullptr;
}

bool ValidKind(u32 kind)
{
    return kind >= 1 && kind <= TRAP_KINDS;
}

bool OnMap(u32 x, u32 z)
{
    return x < TRAP_MAP_SIDE && z < TRAP_MAP_SIDE;
}

// The sort key runs along x first, then z: x 5, z 2 gives 5 + 960 * 2 = 1925. With x below 960 no
// two tiles share a key.
u32 Key(const TrapRecord &record)
{
    return record.x + TRAP_MAP_SIDE * record.z;
}

bool Blocked(u16 x, u16 z)
{
    return UndergroundField_IsBlocked(sTraps->fieldSystem, x, z);
}

UndergroundMessageBox *Box()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->boxes[0] : nullptr;
}

// A box 0 message closed with A that gives the input back when it closes.
void ShowMessage(u32 message)
{
    UndergroundMessageBox_ShowEntry(Box(), message, 1, nullptr);
    sTraps->unfreezeOnClose = 1;
}

void ClearNaturalSlot(u32 slot)
{
    UndergroundBlock *block = Block();
    if (block != nullptr && slot < UNDERGROUND_NATURAL_TRAPS) {
        block->naturalTrapKinds[slot] = 0;
        UndergroundBlock_PackPosition(block->naturalTrapPositions + 3 * slot, 0, 0);
    }
}

// The used entries are packed at the front and the first null ends them. IndexInsert and
// IndexRemove both keep the array free of gaps, or traps behind a gap would not be found.
u32 IndexCount()
{
    u32 n = 0;
    while (n < TRAP_RECORDS && sTraps->index[n] != nullptr) {
        ++n;
    }
    return n;
}

void IndexInsert(TrapRecord *record)
{
    // The same pointer is never entered twice, since IndexRemove takes out only one entry and
    // would leave the other behind.
    const u32 used = IndexCount();
    for (u32 i = 0; i < used; i++) {
        if (sTraps->index[i] == record) {
            return;
        }
    }
    if (used >= TRAP_RECORDS) {
        return;
    }
    u32 p = 0;
    // Passing equal keys puts a later trap on the same tile behind the earlier one, and
    // TrapManager_FindTrap returns the first of them.
    while (p < used && Key(*sTraps->index[p]) <= Key(*record)) {
        ++p;
    }
    std::memmove(&sTraps->index[p + 1], &sTraps->index[p], (used - p) * sizeof(TrapRecord *));
    sTraps->index[p] = record;
}

// Searches by pointer and not by key, because the record may already have been overwritten with
// another trap's tile when this runs.
void IndexRemove(const TrapRecord *record)
{
    for (u32 i = 0; i < TRAP_RECORDS; i++) {
        if (sTraps->index[i] == record) {
            std::memmove(&sTraps->index[i], &sTraps->index[i + 1], (TRAP_RECORDS - 1 - i) * sizeof(TrapRecord *));
            // The shift leaves the last entry in place, so it is nulled by hand to keep a
            // terminator and avoid a second copy.
            sTraps->index[TRAP_RECORDS - 1] = nullptr;
            return;
        }
    }
}

TrapRecord *Group(u32 group)
{
    return &sTraps->records[group * TRAP_GROUP_SIZE];
}

void EmptyGroup(u32 group)
{
    // With every kind at 0 first, the reindexing takes all 16 pointers out and puts none back.
    // Tiles and slots keep their old values, as kind alone marks a record as used.
    for (u32 i = 0; i < TRAP_GROUP_SIZE; i++) {
        Group(group)[i].kind = 0;
    }
    TrapManager_ReindexGroup(group);
}

void RemoveBagTrap(u32 kind)
{
    UndergroundBlock *block = Block();
    if (block == nullptr) {
        return;
    }
    // The one chosen in the traps list, else the first of its kind.
    if (Underground_RemoveSelectedTrap(kind) != 0) {
        return;
    }
    u8 *bag = block->trapBag;
    // The bag is packed, so the first 0 ends it, and the shift below keeps it packed. A kind that
    // is not in the bag leaves it unchanged.
    for (u32 i = 0; i < UNDERGROUND_BAG_SLOTS && bag[i] != 0; i++) {
        if (bag[i] == kind) {
            std::memmove(bag + i, bag + i + 1, UNDERGROUND_BAG_SLOTS - 1 - i);
            bag[UNDERGROUND_BAG_SLOTS - 1] = 0;
            return;
        }
    }
}

void SaveOwnEntry(UndergroundBlock *block, u32 i, const TrapRecord &record)
{
    block->ownTrapKinds[i] = record.kind;
    UndergroundBlock_PackPosition(block->ownTrapPositions + 3 * i, record.x, record.z);
    block->ownTrapSlots[i] = record.slot;
}

void SetTrapWords(u32 kind)
{
    UndergroundMessageBox_SetTrapName(Box(), 3, kind);
}

} // namespace

namespace {

// Trap model kind - 1 at the tile, for one's own traps only.
void *CreateMarker(u16 x, u16 z, u32 kind)
{
    // While paused there is no marker and the entry stays null, which is what lets
    // TrapManager_LoadOwnTraps create it after the pause.
    return sTraps->paused == 0 ? UndergroundField_AddTrapModel(sTraps->fieldSystem, x, z, 1, kind - 1) : nullptr;
}

void RemoveMarkers()
{
    // The loop variable is a reference, so the array itself is nulled and a later load knows that
    // it must create the markers again.
    for (void *&marker : sTraps->ownMarkers) {
        UndergroundField_RemoveTrapModel(sTraps->fieldSystem, marker);
        marker = nullptr;
    }
}

} // namespace

TrapManager *TrapManager_Get()
{
    return sTraps;
}

// A second call leaves the running manager as it is, and a failed allocation leaves sTraps null.
void TrapManager_Init()
{
    if (sTraps != nullptr) {
        return;
    }
    auto *traps = static_cast<TrapManager *>(Heap_AllocFromHead(UNDERGROUND_VISIT_HEAP_ID, sizeof(TrapManager)));
    if (traps == nullptr) {
        return;
    }
    std::memset(traps, 0, sizeof *traps);
    // Set before the rest because TrapManager_LoadOwnTraps reaches the save through sTraps and its
    // fieldSystem.
    sTraps = traps;
    UndergroundVisit *visit = UndergroundVisit_Get();
    traps->fieldSystem = visit != nullptr ? visit->fieldSystem : nullptr;
    // Nobody is 255 here because the zero from the memset above would name player 0, the host.
    std::memset(traps->rescued, TRAP_NOBODY, sizeof traps->rescued);
    TrapManager_LoadOwnTraps();
    TrapManager_StartTask();
}

// Ends everything that still needs the manager before the memory goes: the markers, for one, are
// removed through sTraps->fieldSystem. The pointer is nulled after the free, so later calls see no
// visit.
void TrapManager_Free()
{
    if (sTraps == nullptr) {
        return;
    }
    TrapManager_StopAllSpinWatches();
    TrapManager_AbortOwnEffect(OwnId(), 0);
    TrapGame_Finish(0);
    TrapManager_StopRadar();
    TrapManager_StopPingDisplay();
    RemoveMarkers();
    // Only a count of 10 or more is recorded, and at most as 999: 9 records nothing, 1200 records
    // 999.
    if (sTraps->collectCount > 9) {
        UndergroundField_RecordTrapCollector(sTraps->fieldSystem, sTraps->firstCollectedKind,
            sTraps->collectCount > 999 ? 999 : sTraps->collectCount);
    }
    Heap_Free(sTraps);
    sTraps = nullptr;
    TrapManager_StopTask();
}

void TrapManager_Pause()
{
    if (sTraps == nullptr) {
        return;
    }
    TrapManager_StopAllSpinWatches();
    // The map ends above the pause and takes the objects with it.
    std::memset(sTraps->ownMarkers, 0, sizeof sTraps->ownMarkers);
    // The running effect goes; the catch itself stays until the host ends it.
    TrapGame_Finish(0);
    TrapManager_StopPingDisplay();
    sTraps->effectRunning = 0;
    sTraps->effect = {};
    sTraps->paused = 1;
}

void TrapManager_Resume()
{
    if (sTraps == nullptr) {
        return;
    }
    // Cleared before the load, since CreateMarker returns null while paused is set and the traps
    // would come back without models.
    sTraps->paused = 0;
    TrapManager_LoadOwnTraps();
}

// Rebuilds the state from the save. The old markers go first, because the load creates a marker
// only where the entry is null.
void TrapManager_Reset(u32)
{
    if (sTraps == nullptr) {
        return;
    }
    RemoveMarkers();
    TrapManager_StopAllSpinWatches();
    TrapManager_LoadOwnTraps();
    std::memset(sTraps->caughtKind, 0, sizeof sTraps->caughtKind);
    // Records and index are cleared together, as the index points into the records. The natural
    // groups must be empty before they are loaded, or the loaded traps would be added to the ones
    // already there.
    std::memset(sTraps->records, 0, sizeof sTraps->records);
    std::memset(sTraps->index, 0, sizeof sTraps->index);
    TrapManager_LoadNaturalTraps();
}

void TrapManager_DropPlayer(u32 netId)
{
    if (sTraps == nullptr || netId >= kPlayers) {
        return;
    }
    // The player's link id is also his group number, so this removes just the traps he set.
    EmptyGroup(netId);
    if (sTraps->caughtKind[netId] != 0) {
        Underground_ClearHold(netId);
        // The kind is handed over before it is cleared on the next line, since caughtKind is where
        // it is kept.
        TrapManager_UnmarkCaught(netId, sTraps->caughtKind[netId]);
        sTraps->caughtKind[netId] = 0;
    }
}

void TrapManager_Draw() {}

u32 TrapManager_HasTrapAt(u16 x, u16 z)
{
    return TrapManager_FindTrap(x, z) != nullptr ? 1 : 0;
}

// Binary search for the first entry whose key is not below the tile's key. That entry is the trap
// only if its key is equal; otherwise the tile has none.
TrapRecord *TrapManager_FindTrap(u16 x, u16 z)
{
    if (sTraps == nullptr) {
        return nullptr;
    }
    const u32 key = x + TRAP_MAP_SIDE * static_cast<u32>(z);
    u32 low = 0;
    u32 high = IndexCount();
    while (low < high) {
        const u32 mid = (low + high) / 2;
        if (Key(*sTraps->index[mid]) < key) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // When every key is smaller, low ends at the number of used entries. That is a null entry, or
    // 192 with a full index, which must not be read.
    return low < TRAP_RECORDS && sTraps->index[low] != nullptr && Key(*sTraps->index[low]) == key
        ? sTraps->index[low]
        : nullptr;
}

// The group follows from the record's place in the table: record 130 is in group 130 / 16 = 8, the
// first natural one. The 0 for a foreign pointer looks the same as group 0.
u32 TrapManager_GetGroup(const TrapRecord *record)
{
    if (sTraps == nullptr || record < sTraps->records || record >= sTraps->records + TRAP_RECORDS) {
        return 0;
    }
    return static_cast<u32>(record - sTraps->records) / TRAP_GROUP_SIZE;
}

TrapRecord *TrapManager_FindFreeRecord(u32 group)
{
    if (sTraps == nullptr || group >= TRAP_GROUPS) {
        return nullptr;
    }
    for (u32 i = 0; i < TRAP_GROUP_SIZE; i++) {
        if (Group(group)[i].kind == 0) {
            return &Group(group)[i];
        }
    }
    return nullptr;
}

// Does not test whether another trap lies on the tile; TrapManager_HandlePlaceRequest and
// TrapManager_AddNaturalTrap ask UndergroundVisit_IsSpotTaken beforehand. The slot is left to the
// caller.
TrapRecord *TrapManager_AddRecord(u16 x, u16 z, u32 group, u32 kind)
{
    if (sTraps == nullptr || group >= TRAP_GROUPS || !ValidKind(kind) || !OnMap(x, z) || Blocked(x, z)) {
        return nullptr;
    }
    TrapRecord *record = TrapManager_FindFreeRecord(group);
    if (record == nullptr) {
        // Records stay in the order they were added, so the first is the oldest. Deleting it moves
        // the others down and frees the last place.
        TrapManager_DeleteRecord(Group(group));
        record = TrapManager_FindFreeRecord(group);
    }
    record->x = x;
    record->z = z;
    record->kind = static_cast<u8>(kind);
    // The tile must be written before this, as the insertion sorts by it.
    IndexInsert(record);
    return record;
}

// Closes the gap by moving the later records down, so any pointer into this group may name another
// trap afterwards. Deleting record 3 moves records 4 to 15, which is 12 of them.
void TrapManager_DeleteRecord(TrapRecord *record)
{
    if (sTraps == nullptr || record < sTraps->records || record >= sTraps->records + TRAP_RECORDS) {
        return;
    }
    const u32 group = TrapManager_GetGroup(record);
    TrapRecord *first = Group(group);
    const u32 i = static_cast<u32>(record - first);
    record->kind = 0;
    std::memmove(first + i, first + i + 1, (TRAP_GROUP_SIZE - 1 - i) * sizeof(TrapRecord));
    // The shift leaves the last record in place as a copy of its new neighbour, so it has to be
    // marked empty.
    first[TRAP_GROUP_SIZE - 1].kind = 0;
    TrapManager_ReindexGroup(group);
}

void TrapManager_ReindexGroup(u32 group)
{
    if (sTraps == nullptr || group >= TRAP_GROUPS) {
        return;
    }
    // All 16 pointers leave the index before any returns. After a shift their keys no longer fit
    // their places, and inserting among such entries would break the sorting that the search
    // needs.
    for (u32 i = 0; i < TRAP_GROUP_SIZE; i++) {
        IndexRemove(&Group(group)[i]);
    }
    for (u32 i = 0; i < TRAP_GROUP_SIZE; i++) {
        if (Group(group)[i].kind != 0) {
            IndexInsert(&Group(group)[i]);
        }
    }
}

u32 TrapManager_CountIndexed()
{
    return sTraps != nullptr ? IndexCount() : 0;
}

// Returns the kind placed, or 0 when nothing was. Number n fixes both the group and the save slot:
// n 17 goes to group 17 / 16 + 8 = 9, with its position at byte 51 of the saved positions.
u32 TrapManager_AddNaturalTrap(u16 x, u16 z, SiteRandom *generator, u32 n)
{
    if (sTraps == nullptr || n >= UNDERGROUND_NATURAL_TRAPS || generator == nullptr) {
        return 0;
    }
    // Drawn before any test: a refused tile still moves the generator on.
    const u32 kind = kNaturalKinds[(SiteRandom_Next(generator, 26) & 0xFF) % 26];
    if (UndergroundVisit_IsSpotTaken(x, z) != 0) {
        return 0;
    }
    const u32 group = n / TRAP_GROUP_SIZE + TRAP_NATURAL_GROUP;
    // Tested here because TrapManager_AddRecord would drop the group's oldest trap to make room,
    // while that trap's save slot would stay filled.
    if (TrapManager_FindFreeRecord(group) == nullptr) {
        return 0;
    }
    TrapRecord *record = TrapManager_AddRecord(x, z, group, kind);
    UndergroundBlock *block = Block();
    if (record == nullptr || block == nullptr) {
        return 0;
    }
    // Kept in the record so that a disarmed trap can be cleared from the save, as its place in the
    // group changes when earlier ones are deleted.
    record->slot = static_cast<u8>(n);
    block->naturalTrapKinds[n] = static_cast<u8>(kind);
    UndergroundBlock_PackPosition(block->naturalTrapPositions + 3 * n, x, z);
    return kind;
}

void TrapManager_LoadNaturalTraps()
{
    UndergroundBlock *block = Block();
    if (block == nullptr) {
        return;
    }
    for (u32 n = 0; n < UNDERGROUND_NATURAL_TRAPS; n++) {
        const u32 kind = block->naturalTrapKinds[n];
        if (kind == 0) {
            continue;
        }
        u16 x = 0;
        u16 z = 0;
        UndergroundBlock_UnpackPosition(block->naturalTrapPositions + 3 * n, &x, &z);
        // A kind or tile no trap can have is skipped and kept as saved.
        TrapRecord *record = TrapManager_AddRecord(x, z, n / TRAP_GROUP_SIZE + TRAP_NATURAL_GROUP, kind);
        if (record != nullptr) {
            record->slot = static_cast<u8>(n);
        }
    }
}

// Empties the records and the index only; the traps saved in the block stay until they are
// overwritten or cleared one by one.
void TrapManager_ClearNaturalTraps()
{
    for (u32 group = TRAP_NATURAL_GROUP; sTraps != nullptr && group < TRAP_GROUPS; group++) {
        EmptyGroup(group);
    }
}

void TrapManager_LoadOwnTraps()
{
    UndergroundBlock *block = Block();
    if (block == nullptr) {
        return;
    }
    for (u32 i = 0; i < TRAP_GROUP_SIZE; i++) {
        TrapRecord &own = sTraps->ownTraps[i];
        UndergroundBlock_UnpackPosition(block->ownTrapPositions + 3 * i, &own.x, &own.z);
        // A kind outside 1 to 35 becomes an empty entry, and the next TrapManager_SaveOwnTraps
        // writes that 0 to the save.
        own.kind = ValidKind(block->ownTrapKinds[i]) ? block->ownTrapKinds[i] : 0;
        own.slot = block->ownTrapSlots[i];
        // Creates a marker only where there is none, so loading again does not put a second model
        // on the tile.
        if (own.kind != 0 && sTraps->ownMarkers[i] == nullptr) {
            sTraps->ownMarkers[i] = CreateMarker(own.x, own.z, own.kind);
        }
    }
}

void TrapManager_SaveOwnTraps()
{
    UndergroundBlock *block = Block();
    for (u32 i = 0; block != nullptr && i < TRAP_GROUP_SIZE; i++) {
        SaveOwnEntry(block, i, sTraps->ownTraps[i]);
    }
}

void TrapManager_AddOwnTrap(const TrapRecord &record)
{
    if (sTraps == nullptr) {
        return;
    }
    // The list is packed, so a used last entry means it is full. Dropping the first one matches
    // what TrapManager_AddRecord does on the host, which keeps both lists alike.
    if (sTraps->ownTraps[TRAP_GROUP_SIZE - 1].kind != 0) {
        TrapManager_RemoveOwnTrap(sTraps->ownTraps[0].x, sTraps->ownTraps[0].z);
    }
    for (u32 n = 0; n < TRAP_GROUP_SIZE; n++) {
        if (sTraps->ownTraps[n].kind == 0) {
            sTraps->ownTraps[n] = record;
            TrapManager_SaveOwnTraps();
            sTraps->ownMarkers[n] = CreateMarker(record.x, record.z, record.kind);
            return;
        }
    }
}

// Changes the list and the markers but not the save. Callers save afterwards, as
// TrapManager_AddOwnTrap and TrapManager_HandleDisarmed do.
void TrapManager_RemoveOwnTrap(u16 x, u16 z)
{
    if (sTraps == nullptr) {
        return;
    }
    for (u32 i = 0; i < TRAP_GROUP_SIZE; i++) {
        const TrapRecord &own = sTraps->ownTraps[i];
        if (own.kind == 0 || own.x != x || own.z != z) {
            continue;
        }
        std::memmove(&sTraps->ownTraps[i], &sTraps->ownTraps[i + 1], (TRAP_GROUP_SIZE - 1 - i) * sizeof(TrapRecord));
        sTraps->ownTraps[TRAP_GROUP_SIZE - 1].kind = 0;
        UndergroundField_RemoveTrapModel(sTraps->fieldSystem, sTraps->ownMarkers[i]);
        // Markers belong to entries by number, so they shift exactly as the traps do. The model
        // has to be removed before this, while entry i still holds it.
        std::memmove(&sTraps->ownMarkers[i], &sTraps->ownMarkers[i + 1], (TRAP_GROUP_SIZE - 1 - i) * sizeof(void *));
        sTraps->ownMarkers[TRAP_GROUP_SIZE - 1] = nullptr;
        return;
    }
}

u32 TrapManager_HasOwnMarker(u32 n)
{
    return sTraps != nullptr && n < TRAP_GROUP_SIZE && sTraps->ownMarkers[n] != nullptr ? 1 : 0;
}

// Sends the kind only and changes nothing here. The host takes the tile from its own view of the
// player, and the trap leaves the bag when the result arrives.
void TrapManager_RequestPlace(u32 kind)
{
    if (sTraps != nullptr) {
        const u8 data = static_cast<u8>(kind);
        Link().send(TRAP_CMD_PLACE, &data, 1);
    }
}

void TrapManager_HandlePlaceRequest(u32 netId, u32 size, const void *data, void *)
{
    if (sTraps == nullptr || !OnHost() || netId >= kPlayers || size < 1 || data == nullptr) {
        return;
    }
    const u32 kind = static_cast<const u8 *>(data)[0];
    // Bytes 0 to 5 hold the record, 6 the player and 7 the result. A refusal leaves the record
    // bytes at 0.
    u8 answer[8] = {};
    answer[6] = static_cast<u8>(netId);
    // Stands unless a test below gives another result, so it also covers a taken spot and a record
    // that could not be added.
    u8 result = TRAP_PLACE_TAKEN;
    const u16 px = CommPlayer_GetRulingX(netId);
    const u16 pz = CommPlayer_GetRulingZ(netId);
    const u16 x = CommPlayer_GetRulingFrontX(netId);
    const u16 z = CommPlayer_GetRulingFrontZ(netId);
    // The player's position is tested first, since the tile in front of him means nothing without
    // one. The first test that applies decides the result.
    if (px == COMM_PLAYER_NO_TILE && pz == COMM_PLAYER_NO_TILE) {
        result = TRAP_PLACE_NO_POSITION;
    } else if (!ValidKind(kind) || !OnMap(x, z)) {
        result = TRAP_PLACE_TAKEN;
    } else if (CommPlayer_FindAt(x, z) < kPlayers || CommPlayer_IsObjectEventAt(x, z) != 0) {
        result = TRAP_PLACE_OCCUPIED;
    } else if (Underground_IsOutsideInterior(x, z) != 0) {
        result = TRAP_PLACE_OUTSIDE;
    } else if (Blocked(x, z)) {
        result = TRAP_PLACE_BLOCKED;
    } else if (UndergroundVisit_IsSpotTaken(x, z) == 0) {
        if (TrapRecord *record = TrapManager_AddRecord(x, z, netId, kind); record != nullptr) {
            result = TRAP_PLACE_SET;
            std::memcpy(answer, record, sizeof *record);
        }
    }
    answer[7] = result;
    Link().sendServer(TRAP_CMD_PLACE_RESULT, answer, sizeof answer);
}

void TrapManager_HandlePlaceResult(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    // The result names its player in byte 6, and any other machine that receives it drops it here.
    if (sTraps == nullptr || netId != kHost || size < 8 || bytes == nullptr || bytes[6] != OwnId()) {
        return;
    }
    // Input stops for every result. Either the closing message gives it back, or a path without a
    // message must call CommPlayer_RestartInput itself.
    CommPlayer_StopInput();
    TrapRecord record;
    std::memcpy(&record, bytes, sizeof record);
    switch (bytes[7]) {
    case TRAP_PLACE_SET:
        if (!ValidKind(record.kind) || !OnMap(record.x, record.z)) {
            CommPlayer_RestartInput();
            return;
        }
        TrapManager_AddOwnTrap(record);
        // The trap is taken from the bag only now that the host has accepted it, so a refusal
        // costs the player nothing.
        RemoveBagTrap(record.kind);
        SetTrapWords(record.kind);
        ShowMessage(TRAP_MSG_SET);
        Sound_PlayEffect(kSoundSet);
        break;
    case TRAP_PLACE_TAKEN:
        ShowMessage(TRAP_MSG_TAKEN);
        break;
    case TRAP_PLACE_OUTSIDE:
        ShowMessage(TRAP_MSG_OUTSIDE);
        break;
    case TRAP_PLACE_OCCUPIED:
        ShowMessage(TRAP_MSG_OCCUPIED);
        break;
    case TRAP_PLACE_BLOCKED:
        ShowMessage(TRAP_MSG_BLOCKED);
        break;
    // Also takes TRAP_PLACE_NO_POSITION, which shows no message.
    default:
        CommPlayer_RestartInput();
        break;
    }
}

void TrapManager_SendOwnTraps()
{
    if (sTraps != nullptr) {
        // All 16 entries go out, empty ones included, so the size is the one the host requires.
        Link().send(TRAP_CMD_LIST, sTraps->ownTraps, kListBytes);
    }
}

u32 TrapManager_IsTrapListAcked()
{
    return sTraps != nullptr && sTraps->listAcked == 1 ? 1 : 0;
}

void TrapManager_ClearTrapListAck()
{
    if (sTraps != nullptr) {
        sTraps->listAcked = 0;
    }
}

void TrapManager_HandleTrapList(u32 netId, u32 size, const void *data, void *)
{
    if (sTraps == nullptr || !OnHost() || netId >= kPlayers || size != kListBytes || data == nullptr) {
        return;
    }
    // The new list replaces the old group, so a list sent twice does not double the traps.
    EmptyGroup(netId);
    const auto *bytes = static_cast<const u8 *>(data);
    for (u32 i = 0; i < TRAP_GROUP_SIZE; i++) {
        TrapRecord record;
        std::memcpy(&record, bytes + i * sizeof record, sizeof record);
        if (record.kind != 0) {
            // An entry that TrapManager_AddRecord refuses is skipped, and the list is acknowledged
            // all the same.
            TrapManager_AddRecord(record.x, record.z, netId, record.kind);
        }
    }
    const u8 ack[2] = { static_cast<u8>(netId), 1 };
    Link().sendServer(TRAP_CMD_LIST_ACK, ack, sizeof ack);
    TrapManager_SendCaughtMask();
}

void TrapManager_HandleTrapListAck(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (sTraps != nullptr && netId == kHost && size >= 2 && bytes != nullptr && bytes[0] == OwnId()) {
        sTraps->listAcked = bytes[1];
    }
}

// Returns 1 whenever a trap lies in front, even if the action is refused, and 0 only when there is
// none or the call is not valid.
u32 TrapManager_TryDisarm(u32 netId, u16 frontX, u16 frontZ, u32 flags)
{
    if (sTraps == nullptr || netId >= kPlayers) {
        return 0;
    }
    TrapRecord *record = TrapManager_FindTrap(frontX, frontZ);
    if (record == nullptr) {
        return 0;
    }
    if (UndergroundFlags_RefuseAction(netId) != 0) {
        return 1;
    }
    u8 event[8];
    // Copied before the deletion below, which moves another trap into this record or marks it
    // empty.
    std::memcpy(event, record, sizeof *record);
    const u32 group = TrapManager_GetGroup(record);
    // The group doubles as the owner: 0 to 7 is the player who set the trap, while 8 to 11 match
    // no player's id.
    event[6] = static_cast<u8>(group);
    event[7] = static_cast<u8>(netId);
    // The natural slot is read from the copy: deleting shifts the group.
    const u8 slot = record->slot;
    if ((flags & kFullBagFlag) != 0) {
        event[7] |= TRAP_EVENT_BAG_FULL;
    } else {
        TrapManager_DeleteRecord(record);
    }
    if (group >= TRAP_NATURAL_GROUP) {
        ClearNaturalSlot(slot);
    }
    CommPlayer_SetPlayerInputState(netId, 0);
    Link().sendServer(TRAP_CMD_DISARMED, event, sizeof event);
    return 1;
}

void TrapManager_HandleDisarmed(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (sTraps == nullptr || netId != kHost || size < 8 || bytes == nullptr) {
        return;
    }
    // Byte 7 holds the finder in its low four bits and the flags above them: 0x43 is player 3 with
    // a full bag.
    const u32 finder = bytes[7] & TRAP_EVENT_PLAYER_MASK;
    if (finder >= kPlayers) {
        return;
    }
    TrapRecord record;
    std::memcpy(&record, bytes, sizeof record);
    const u32 own = OwnId();
    // With a full bag the host has kept the trap, so no list changes and only the finder is told.
    if ((bytes[7] & TRAP_EVENT_BAG_FULL) != 0) {
        if (finder == own) {
            CommPlayer_StopInput();
            ShowMessage(TRAP_MSG_BAG_FULL);
        }
        return;
    }
    sTraps->disarmNews[finder] = 1;
    // The owner drops his trap whoever found it. This has to come before the return below, which
    // everyone but the finder takes.
    if (bytes[6] == own) {
        TrapManager_RemoveOwnTrap(record.x, record.z);
        TrapManager_SaveOwnTraps();
    }
    if (finder != own) {
        return;
    }
    CommPlayer_StopInput();
    SaveData *save = UndergroundField_GetSaveData(sTraps->fieldSystem);
    if (!ValidKind(record.kind) || save == nullptr || Underground_AddTrap(SaveData_GetUnderground(save), record.kind) == 0) {
        ShowMessage(TRAP_MSG_BAG_FULL);
        return;
    }
    // Counts traps the finder did not set himself, natural ones included. The first kind is noted
    // while the count is still 0, and the count stops at 65535 so that it cannot wrap to 0 and
    // replace that kind.
    if (bytes[6] != own) {
        if (sTraps->collectCount == 0) {
            sTraps->firstCollectedKind = record.kind;
        }
        if (sTraps->collectCount != 0xFFFF) {
            sTraps->collectCount++;
        }
    }
    Sound_PlayEffect(kSoundFound);
    UndergroundMessageBox *box = Box();
    // The message's word slots are filled before it is shown, and slot 2 is capitalized only once
    // its word is in it.
    UndergroundMessageBox_SetPlayerName(box, 1, CommInfo_GetPlayerProfile(finder));
    UndergroundMessageBox_SetBank631Word(box, 2, record.kind);
    UndergroundMessageBox_CapitalizeSlot(box, 2);
    UndergroundMessageBox_SetTrapName(box, 3, record.kind);
    ShowMessage(TRAP_MSG_FOUND);
}

namespace {

struct Row {
    u32 command;
    CommCmdHandler handler;
};

// Links each command number to its handler. A new command needs a row here, or TrapManager_Install
// does not register it.
constexpr Row kCommands[] = {
    { TRAP_CMD_PLACE, TrapManager_HandlePlaceRequest },
    { TRAP_CMD_PLACE_RESULT, TrapManager_HandlePlaceResult },
    { TRAP_CMD_LIST, TrapManager_HandleTrapList },
    { TRAP_CMD_LIST_ACK, TrapManager_HandleTrapListAck },
    { TRAP_CMD_CAUGHT, TrapManager_HandleCaught },
    { TRAP_CMD_PUSH_START, TrapManager_HandlePushStart },
    { TRAP_CMD_SINK_ESCAPE, TrapManager_HandleSinkEscape },
    { TRAP_CMD_DONE, TrapManager_HandleTrapDone },
    { TRAP_CMD_ENDED, TrapManager_HandleTrapEnded },
    { TRAP_CMD_RELEASE, TrapManager_HandleRelease },
    { TRAP_CMD_RESCUED, TrapManager_HandleRescued },
    { TRAP_CMD_CAUGHT_MASK, TrapManager_HandleCaughtMask },
    { TRAP_CMD_DISARMED, TrapManager_HandleDisarmed },
    { TRAP_CMD_RADAR_REQUEST, TrapManager_HandleRadarRequest },
    { TRAP_CMD_RADAR_ENTRY, TrapManager_HandleRadarEntry },
};

} // namespace

// Stores function pointers only and needs no manager, as the handlers test sTraps when a command
// arrives.
void TrapManager_Install()
{
    for (const Row &row : kCommands) {
        FieldComm_SetHandler(row.command, row.handler, nullptr);
    }
}
