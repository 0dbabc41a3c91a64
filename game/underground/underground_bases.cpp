/*
 * Keeps the linked players' bases in one heap block, sBases, and moves players in and out of them.
 * The host rules: UndergroundBases_CheckDoor reports a reached door, the player's choice returns
 * through UndergroundBases_HandleDoorAnswer, and the host then admits, refuses or sends back with
 * a command to all. On the player's own console an admission or a send-back starts a warp;
 * UndergroundBases_FinishWarp ends it, and the visit-ended command clears the host's entry marks.
 * Public functions that use sBases do nothing or give a default while it is null, so
 * UndergroundBases_Init comes first.
 */
#include "game/underground/underground_bases.h"

#include "game/data/records/game_records.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/link/comm_frame.h"
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm_table.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/files/archive.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/menus/underground_records.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_talk.h"
#include "game/underground/underground_visit.h"

#include <cstring>

namespace {

constexpr u32 kIds = 8;
constexpr u32 kHost = 0;
// Marks a position that is not known yet. Known treats a position as unusable when either
// coordinate has this value.
constexpr u16 kNoTile = 0xFFFF;
// A base fills one block of 32 by 32 tiles, so one row of a block fits exactly into one u32 of its
// bitmap.
constexpr u32 kBlockTiles = 32;
constexpr u32 kSpawnZ = 24;
constexpr u32 kSoloSpawnX = 15;
// Tile 15 of block column 1 (32 + 15). The spawn tile has the same place inside each block, and
// the solo one is tile 15 of column 0.
constexpr u32 kFirstSpawnX = 47;
constexpr u32 kGoodsSlots = 32;
// A record's goods slots fall into three groups: 0 is the PC, 1-15 are placed goods and 16-31 are
// boulders.
constexpr u32 kFirstBoulder = 16;
constexpr u32 kBoulders = 16;
constexpr u32 kMaxFacing = 3;
constexpr u32 kMaxDigMode = 3;
// Only goods whose interaction id lies from 32 to 45 can be examined for a record message.
constexpr u32 kFirstExamineCode = 32;
constexpr u32 kLastExamineCode = 45;
constexpr u32 kMsgVisited = 104;
constexpr u32 kMsgFlagTaken = 108;
constexpr u32 kMsgFlagRetaken = 109;
constexpr u32 kMsgFlagStolen = 110;

// Facing 0 up, 1 down, 2 left, 3 right.
constexpr s32 kStepX[4] = { 0, 0, -1, 1 };
// z grows downwards: facing 0 from (100, 50) leads to (100, 49).
constexpr s32 kStepZ[4] = { -1, 1, 0, 0 };
// Turns the digger's facing into the door's: a player who digs facing up (0) gets a door that
// faces down (1).
constexpr u8 kOpposite[4] = { 1, 0, 3, 2 };

// Footprints are 3 by 3 tiles read row by row, so column c of row r is entry c + 3 * r. The PC
// covers two tiles side by side.
constexpr u8 kPcFootprint[9] = { 1, 1, 0, 0, 0, 0, 0, 0, 0 };
// Two by two tiles: entries 0 and 1 in the first row, 3 and 4 in the second.
constexpr u8 kBoulderFootprint[9] = { 1, 1, 0, 1, 1, 0, 0, 0, 0 };
constexpr u8 kNoFootprint[9] = {};

// Trap kinds of the goods that spring one: 56 → 11, 57 → 12, 58-71 →
// 18-31.
u32 TrapKindOf(u32 goods)
{
    if (goods == 56) {
        return 11;
    }
    if (goods == 57) {
        return 12;
    }
    // 0 stands for goods without a trap, which is what UndergroundBases_CheckStep tests for.
    return goods >= 58 && goods <= 71 ? goods - 40 : 0;
}

// The one owner of the state, allocated in UndergroundBases_Init and released in
// UndergroundBases_Free. Helpers below that read it without a test rely on their callers having
// made one.
UndergroundBases *sBases;
SysTask *sMarkerTask;
// Big commands gather into these (one per sender for 53).
u8 sPlayerBaseBuffers[kIds][UNDERGROUND_BASE_ENTRY_SIZE];
// One buffer is enough here, because AdmittedBuffer gives it out for the host's id alone.
u8 sAdmittedBuffer[UNDERGROUND_BASE_ENTRY_SIZE];

const UndergroundLinkOps &Link()
{
    return UndergroundLink_Get();
}

u32 OwnId()
{
    return Link().ownId();
}

// Guards the functions that rule on positions and entries. It also covers a null sBases, so code
// after it may use the state directly.
bool OnHost()
{
    return sBases != nullptr && OwnId() == kHost;
}

bool FromPlayerOnHost(u32 netId)
{
    return OnHost() && netId < kIds;
}

// Guards the handlers of the host's commands: one from any other id is dropped before its data is
// read.
bool FromHost(u32 netId)
{
    return sBases != nullptr && netId == kHost;
}

// Asks for a known profile, while Connected asks for a live link. Doors and markers follow the
// profile, rulings on players the link.
bool Present(u32 id)
{
    return id < kIds && Link().profile(id) != nullptr;
}

bool Connected(u32 id)
{
    return id < kIds && Link().isConnected(id) != 0;
}

// The low byte comes first: 2F 01 reads as 0x012F. WriteU16 writes the same order.
u16 ReadU16(const u8 *at)
{
    return static_cast<u16>(at[0] | at[1] << 8);
}

void WriteU16(u8 *at, u32 value)
{
    at[0] = static_cast<u8>(value);
    at[1] = static_cast<u8>(value >> 8);
}

// The slot decides before the goods id does: slot 0 is the PC and slots from 16 on are boulders
// whatever id is stored there.
const u8 *FootprintOf(u32 slot, u32 goods)
{
    if (slot == 0) {
        return kPcFootprint;
    }
    if (slot >= kFirstBoulder) {
        return kBoulderFootprint;
    }
    // Ids from a peer may lie past the table: they occupy nothing.
    return goods != 0 && goods < UNDERGROUND_GOODS_COUNT ? UndergroundGoods_GetFootprint(goods) : kNoFootprint;
}

void FillBitmaps()
{
    // A set bit is a free tile, so all ones is an empty block.
    std::memset(sBases->bitmaps, 0xFF, sizeof sBases->bitmaps);
}

void BuildSlotBitmap(u32 slot)
{
    if (slot < UNDERGROUND_BASE_REGIONS) {
        UndergroundBases_BuildBitmap(&sBases->entries[slot].record, sBases->bitmaps[slot]);
    }
}

void SetMovable(u32 id, u32 movable)
{
    CommPlayer_SetPlayerInputState(id, movable);
}

CommPlayerPos *Ruling(u32 id)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    return man != nullptr && id < kIds ? &man->ruling[id] : nullptr;
}

CommPlayerPos *Shown(u32 id)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    return man != nullptr && id < kIds ? &man->shown[id] : nullptr;
}

void SetTarget(u32 id, u16 x, u16 z, u32 facing)
{
    if (CommPlayerPos *pos = Ruling(id); pos != nullptr) {
        pos->x = x;
        pos->z = z;
        pos->direction = static_cast<u8>(facing & 3);
        // The dirty mark goes with each change to the ruled position. SetShown changes only the
        // displayed one and sets no mark.
        CommPlayer_GetMan()->dirty[id] = 1;
    }
}

void SetShown(u32 id, u16 x, u16 z, u32 facing)
{
    if (CommPlayerPos *pos = Shown(id); pos != nullptr) {
        pos->x = x;
        pos->z = z;
        pos->direction = static_cast<u8>(facing & 3);
    }
}

bool Blocked(s32 x, s32 z)
{
    return UndergroundField_IsBlocked(sBases->fieldSystem, x, z);
}

bool SendToAll(u32 command, const void *data, u32 size)
{
    return Link().sendServer(command, data, size) != 0;
}

bool SendToHost(u32 command, const void *data, u32 size)
{
    return Link().send(command, data, size) != 0;
}

// The 150-byte entries stay in the record until the link has sent them.
bool SendEntryToHost(u32 command, const void *data)
{
    // Sending by reference leaves the entry's bytes in sBases, so they must not change until the
    // link is done. A link without that operation gets the plain send.
    const auto send = Link().sendByRef != nullptr ? Link().sendByRef : Link().send;
    return send(command, data, UNDERGROUND_BASE_ENTRY_SIZE) != 0;
}

bool SendEntryToAll(u32 command, const void *data)
{
    const auto send = Link().sendServerByRef != nullptr ? Link().sendServerByRef : Link().sendServer;
    return send(command, data, UNDERGROUND_BASE_ENTRY_SIZE) != 0;
}

bool EntryQueued(u32 command)
{
    // A link that cannot tell counts as not queued.
    return Link().isServerQueued != nullptr && Link().isServerQueued(command) != 0;
}

// Slot 0 is a real base, so zeroed memory would read as marks for it. Each per-player field has to
// be set to UNDERGROUND_BASE_NONE explicitly.
void ResetPerId(u32 id)
{
    sBases->newsFlagTaken[id] = UNDERGROUND_BASE_NONE;
    sBases->newsFlagStolen[id] = UNDERGROUND_BASE_NONE;
    sBases->newsFlagRetaken[id] = UNDERGROUND_BASE_NONE;
    sBases->insideBaseOf[id] = UNDERGROUND_BASE_NONE;
    sBases->enteringSlot[id] = UNDERGROUND_BASE_NONE;
    sBases->entryGuard[id] = UNDERGROUND_BASE_NONE;
    sBases->lastVisitedSlot[id] = UNDERGROUND_BASE_NONE;
    sBases->returns[id] = { UNDERGROUND_BASE_RETURN_X, UNDERGROUND_BASE_RETURN_Z, UNDERGROUND_BASE_RETURN_FACING };
}

void ClearDoors(UndergroundBaseDoor *doors)
{
    for (u32 i = 0; i < kIds; i++) {
        doors[i] = { UNDERGROUND_BASE_NO_POSITION, UNDERGROUND_BASE_NO_POSITION, 0 };
    }
}

void RemoveAllMarkers()
{
    for (u32 m = 0; m < UNDERGROUND_BASE_SLOTS; m++) {
        UndergroundBases_RemoveEntranceProp(m);
    }
}

void MarkerTask(SysTask *, void *)
{
    UndergroundBases_UpdateMarkers();
}

// Clearing the pointer lets StartMarkerTask create the task again. That function in turn keeps a
// running one, so there are never two.
void StopMarkerTask()
{
    if (sMarkerTask != nullptr) {
        SysTask_Remove(sMarkerTask);
        sMarkerTask = nullptr;
    }
}

void StartMarkerTask()
{
    if (sMarkerTask == nullptr) {
        sMarkerTask = SysTask_Create(MarkerTask, nullptr, 100);
    }
}

void SetVisited(UndergroundBaseEntry *entry)
{
    sBases->visited = entry;
}

UndergroundMessageBox *DoorBox()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->boxes[0] : nullptr;
}

// A message closed by A that frees the own player again.
void ShowRefusal(u32 message)
{
    CommPlayer_StopInput();
    UndergroundMessageBox_ShowEntry(DoorBox(), message, 1, nullptr);
    // If no box opened, nothing would ever close and free the player, so the input comes back at
    // once.
    if (UndergroundMessageBox_IsOpen(DoorBox()) == 0) {
        CommPlayer_RestartInput();
        return;
    }
    if (UndergroundVisit *visit = UndergroundVisit_Get(); visit != nullptr) {
        // The visit's object dialog frees the player when the box closes.
        visit->objectDialog = 1;
    }
}

u32 Region(const CommPlayerPos *pos)
{
    return UndergroundBases_GetRegion(pos->x, pos->z);
}

bool Known(const CommPlayerPos *pos)
{
    return pos != nullptr && pos->x != kNoTile && pos->z != kNoTile;
}

} // namespace

// Tile (111, 24) lies in column 3, row 0 and gives region 2; (111, 40) lies in row 1 and gives
// region 10. A tile outside the sixteen linked blocks ends as UNDERGROUND_BASE_OWN_SLOT, so
// callers get an index and no error.
u32 UndergroundBases_GetRegion(u32 x, u32 z)
{
    const u32 column = x / kBlockTiles;
    const u32 row = z / kBlockTiles;
    for (u32 n = 0; n < UNDERGROUND_BASE_REGIONS; n++) {
        if (UndergroundBases_GetRegionColumn(n) == column && UndergroundBases_GetRegionRow(n) == row) {
            return n;
        }
    }
    return UNDERGROUND_BASE_OWN_SLOT;
}

// Regions 0-7 and 8-15 both lie in columns 1 to 8, on rows 0 and 1: region 10 is column 3, like
// region 2. Column 0 is left for the own base alone.
u32 UndergroundBases_GetRegionColumn(u32 region)
{
    return region < 8 ? region + 1 : region < 16 ? region - 7 : 0;
}

u32 UndergroundBases_GetRegionRow(u32 region)
{
    return region >= 8 && region < 16 ? 1 : 0;
}

// Gives the tile on which a visitor of a base appears, facing up. With wireless off it is (15, 24)
// for any slot; linked, slot 2 gives 47 + 64 = 111, which is in the block of region 2.
UndergroundBaseDoor UndergroundBases_GetSpawn(u32 slot)
{
    if (Link().isWirelessOff() != 0) {
        return { static_cast<u16>(kSoloSpawnX), static_cast<u16>(kSpawnZ), 0 };
    }
    // A slot past the linked ids, the own one included, uses the first block.
    const u32 n = slot < kIds ? slot : 0;
    return { static_cast<u16>(kFirstSpawnX + kBlockTiles * n), static_cast<u16>(kSpawnZ), 0 };
}

// While the link is still searching, the slot asked for is replaced by the own one. AdmitVisitor
// and HandleAdmitted both go through here, so host and visitor agree on the tile.
UndergroundBaseDoor UndergroundBases_GetSpawnForEntry(u32 slot)
{
    return UndergroundBases_GetSpawn(Link().isSearching() != 0 ? UNDERGROUND_BASE_OWN_SLOT : slot);
}

u32 UndergroundBases_IsBaseSpawnSpot(u32 x, u32 z)
{
    if (z != kSpawnZ || x < kFirstSpawnX) {
        return 0;
    }
    // x 111 passes: 64 divides by 32 and gives base 2. x 303 fails, as 256 / 32 = 8 is past the
    // last base. The solo spawn tile at x 15 does not count.
    return (x - kFirstSpawnX) % kBlockTiles == 0 && (x - kFirstSpawnX) / kBlockTiles < kIds ? 1 : 0;
}

u32 UndergroundBases_InStrip(u32 x, u32 z)
{
    // An unknown position counts as outside the strip, so no player is ruled on before his
    // position is in.
    if (x == kNoTile || z == kNoTile) {
        return 0;
    }
    return Underground_IsOutsideInterior(static_cast<s32>(x), static_cast<s32>(z));
}

// Starts from an all-free block and clears a bit for each tile that goods cover. A null record
// leaves the block free. Goods with id 0 are skipped, so an empty slot's leftover position covers
// nothing.
void UndergroundBases_BuildBitmap(const UndergroundBaseRecord *record, u32 *bitmap)
{
    std::memset(bitmap, 0xFF, kBlockTiles * sizeof(u32));
    for (u32 slot = 0; record != nullptr && slot < kGoodsSlots; slot++) {
        const u32 goods = UndergroundBaseRecord_GetGoodsId(record, slot);
        if (goods == 0) {
            continue;
        }
        const u8 *footprint = FootprintOf(slot, goods);
        const u32 x = UndergroundBaseRecord_GetGoodsX(record, slot);
        const u32 z = UndergroundBaseRecord_GetGoodsZ(record, slot);
        // The limits cut off goods that reach over the block's edge. They keep the row inside the
        // 32 words and the shift below 32, whatever position a received record holds.
        for (u32 r = 0; r < 3 && z + r < kBlockTiles; r++) {
            for (u32 c = 0; c < 3 && x + c < kBlockTiles; c++) {
                if (footprint[c + 3 * r] != 0) {
                    // Bit x of word z is the tile. A PC at (5, 3) clears bits 5 and 6 of word 3.
                    bitmap[z + r] &= ~(1u << (x + c));
                }
            }
        }
    }
}

UndergroundBases *UndergroundBases_Get()
{
    return sBases;
}

// Calling it again keeps the existing state. If the allocation fails sBases stays null, and the
// public functions then do nothing.
void UndergroundBases_Init()
{
    if (sBases != nullptr) {
        return;
    }
    auto *bases = static_cast<UndergroundBases *>(Heap_AllocFromHead(UNDERGROUND_VISIT_HEAP_ID, sizeof(UndergroundBases)));
    if (bases == nullptr) {
        return;
    }
    std::memset(bases, 0, sizeof *bases);
    // Set before the rest is filled in, because ResetPerId, FillBitmaps and
    // UndergroundBases_LoadOwnBase write through it.
    sBases = bases;
    UndergroundVisit *visit = UndergroundVisit_Get();
    bases->fieldSystem = visit != nullptr ? visit->fieldSystem : nullptr;
    ClearDoors(bases->received);
    ClearDoors(bases->own);
    for (u32 id = 0; id < kIds; id++) {
        ResetPerId(id);
    }
    for (UndergroundBaseMarker &marker : bases->markers) {
        marker = { UNDERGROUND_BASE_NONE, 0, 0, UNDERGROUND_BASE_NONE };
    }
    // The entry command 53 sends: the host takes it only as the own base.
    bases->entries[UNDERGROUND_BASE_OWN_SLOT].slot = UNDERGROUND_BASE_OWN_SLOT;
    FillBitmaps();
    UndergroundBases_LoadOwnBase();
    bases->ownReturn = { UNDERGROUND_BASE_RETURN_X, UNDERGROUND_BASE_RETURN_Z, UNDERGROUND_BASE_RETURN_FACING };
    StartMarkerTask();
}

void UndergroundBases_Free()
{
    StopMarkerTask();
    if (sBases == nullptr) {
        return;
    }
    // The props are taken out while sBases still holds their ids and the field system; after the
    // free nothing could find them.
    RemoveAllMarkers();
    SetVisited(nullptr);
    Heap_Free(sBases);
    sBases = nullptr;
}

// Removing the props also resets each marker's kind, so the doors are forgotten here.
// UndergroundBases_Resume builds them again from the received positions.
void UndergroundBases_Pause()
{
    if (sBases == nullptr) {
        return;
    }
    RemoveAllMarkers();
    StopMarkerTask();
    sBases->paused = 1;
}

void UndergroundBases_Resume()
{
    if (sBases == nullptr) {
        return;
    }
    sBases->paused = 0;
    // Inside a base no doors are set, and UndergroundBases_UpdateMarkers places nothing there
    // either.
    if (sBases->insideBase == 0) {
        for (u32 id = 0; id < kIds; id++) {
            UndergroundBases_RemoveEntranceProp(id);
            const UndergroundBaseDoor &door = sBases->received[id];
            if (door.x != UNDERGROUND_BASE_NO_POSITION && door.z != UNDERGROUND_BASE_NO_POSITION) {
                UndergroundBases_SetEntrance(door.x, door.z, door.facing, id);
            }
        }
    }
    StartMarkerTask();
}

void UndergroundBases_Reset()
{
    UndergroundBases_ClearPlayerBases();
}

void UndergroundBases_SetActive(u32 active)
{
    if (sBases != nullptr) {
        sBases->active = active != 0 ? 1 : 0;
    }
}

u32 UndergroundBases_IsActive()
{
    return sBases != nullptr ? sBases->active : 0;
}

// Copies the saved base into the own slot and into slot 0, after refreshing the score in the save
// record itself. With no save record the entries stay as they are.
void UndergroundBases_LoadOwnBase()
{
    if (sBases == nullptr) {
        return;
    }
    SaveData *save = UndergroundField_GetSaveData(sBases->fieldSystem);
    UndergroundBaseRecord *own = UndergroundBaseRecord_Get(save);
    if (own == nullptr) {
        return;
    }
    UndergroundBaseRecord_SetScore(own, GameRecords_Get(SaveData_GetGameRecords(save), GAME_RECORD_TRAINER_SCORE));
    sBases->entries[UNDERGROUND_BASE_OWN_SLOT].record = *own;
    sBases->entries[UNDERGROUND_BASE_OWN_SLOT].slot = UNDERGROUND_BASE_OWN_SLOT;
    // The second copy lets the door checks, which go by player id, find the base while the own
    // player is id 0.
    sBases->entries[0].record = *own;
    BuildSlotBitmap(UNDERGROUND_BASE_OWN_SLOT);
    BuildSlotBitmap(0);
}

void UndergroundBases_ClearPlayerBases()
{
    if (sBases == nullptr) {
        return;
    }
    for (u32 slot = 0; slot < kIds; slot++) {
        UndergroundBaseRecord_ClearExists(&sBases->entries[slot].record);
    }
    ClearDoors(sBases->received);
    ClearDoors(sBases->own);
    FillBitmaps();
    // Has to come last: the loop has just cleared slot 0 and FillBitmaps the own block, and this
    // puts the own base back into both.
    UndergroundBases_LoadOwnBase();
}

void UndergroundBases_ClearAll()
{
    if (sBases == nullptr) {
        return;
    }
    for (UndergroundBaseEntry &entry : sBases->entries) {
        UndergroundBaseRecord_Clear(&entry.record);
    }
    UndergroundBases_LoadOwnBase();
}

// Drops what the host tracks about the player's visit and door. The return spot and the received
// door stay; ClearPlayer resets the first and RemoveEntrance the second.
void UndergroundBases_ForgetPlayer(u32 netId)
{
    if (sBases == nullptr || netId >= kIds) {
        return;
    }
    sBases->insideBaseOf[netId] = UNDERGROUND_BASE_NONE;
    sBases->enteringSlot[netId] = UNDERGROUND_BASE_NONE;
    sBases->entryGuard[netId] = UNDERGROUND_BASE_NONE;
    sBases->own[netId] = { UNDERGROUND_BASE_NO_POSITION, UNDERGROUND_BASE_NO_POSITION, 0 };
}

void UndergroundBases_RemoveEntrance(u32 netId)
{
    if (sBases == nullptr || netId >= kIds) {
        return;
    }
    UndergroundBases_RemoveEntranceProp(netId);
    sBases->received[netId] = { UNDERGROUND_BASE_NO_POSITION, UNDERGROUND_BASE_NO_POSITION, 0 };
}

void UndergroundBases_ResetPlayer(u32 netId)
{
    UndergroundBases_ForgetPlayer(netId);
}

void UndergroundBases_ClearPlayer(u32 netId)
{
    UndergroundBases_ForgetPlayer(netId);
    if (sBases != nullptr && netId < kIds) {
        sBases->returns[netId] = { UNDERGROUND_BASE_RETURN_X, UNDERGROUND_BASE_RETURN_Z, UNDERGROUND_BASE_RETURN_FACING };
    }
}

void UndergroundBases_SendOwnBase()
{
    if (sBases != nullptr) {
        // A child waits for the host's answer to this one, not for what
        // it announced to itself while alone.
        if (OwnId() != kHost) {
            sBases->doorPositionsReceived = 0;
        }
        // Sent from the own slot, whose slot byte UndergroundBases_Init sets. The host's handler
        // checks that byte and files the base under the sender's id.
        SendEntryToHost(UNDERGROUND_CMD_PLAYER_BASE, &sBases->entries[UNDERGROUND_BASE_OWN_SLOT]);
    }
}

// Packs each door into four bytes: the low eight bits of x, the two high nibbles, the low eight
// bits of z, and the facing. HandlePositions reads eight such groups and needs 32 bytes.
void UndergroundBases_BroadcastPositions()
{
    if (sBases == nullptr) {
        return;
    }
    for (u32 n = 0; n < kIds; n++) {
        const UndergroundBaseDoor &door = sBases->own[n];
        u8 *at = sBases->packing + 4 * n;
        at[0] = static_cast<u8>(door.x);
        // Coordinates keep twelve bits. x 300 (0x12C) and z 513 (0x201) become 2C 21 01. The
        // no-position value goes the same way and must survive it for the receiver to recognise
        // it.
        at[1] = static_cast<u8>(((door.x >> 8) & 0x0F) | ((door.z >> 8) & 0x0F) << 4);
        at[2] = static_cast<u8>(door.z);
        at[3] = door.facing;
    }
    SendToAll(UNDERGROUND_CMD_DOOR_POSITIONS, sBases->packing, sizeof sBases->packing);
}

u32 UndergroundBases_HavePositions()
{
    return sBases != nullptr ? sBases->doorPositionsReceived : 0;
}

void UndergroundBases_ClearPositionsMark()
{
    if (sBases != nullptr) {
        sBases->doorPositionsReceived = 0;
    }
}

// Gives 1 for free and 0 for covered. Tiles outside the base blocks always count as free, as does
// everything before UndergroundBases_Init, so the answer says nothing about the map's walls.
u32 UndergroundBases_IsTileFree(u32 x, u32 z)
{
    if (sBases == nullptr || z > 63) {
        return 1;
    }
    const u32 column = x / kBlockTiles;
    const u32 row = z / kBlockTiles;
    for (u32 n = 0; n < UNDERGROUND_BASE_REGIONS; n++) {
        if (UndergroundBases_GetRegionColumn(n) == column && UndergroundBases_GetRegionRow(n) == row) {
            // Tile (112, 40) is region 10, word 8, bit 16.
            return (sBases->bitmaps[n][z % kBlockTiles] >> (x % kBlockTiles)) & 1;
        }
    }
    return 1;
}

u32 UndergroundBases_FindBaseAt(u32 x, u32 z)
{
    if (sBases == nullptr) {
        return UNDERGROUND_BASE_NONE;
    }
    for (u32 slot = 0; slot < kIds; slot++) {
        const UndergroundBaseRecord &record = sBases->entries[slot].record;
        // The record alone is not enough: a base whose player has no profile is no door, even if
        // its record is still stored.
        if (UndergroundBaseRecord_Exists(&record) != 0 && Present(slot) && record.doorX == x && record.doorZ == z) {
            return slot;
        }
    }
    return UNDERGROUND_BASE_NONE;
}

u32 UndergroundBases_HasDoorAt(u16 x, u16 z)
{
    return UndergroundBases_FindBaseAt(x, z) != UNDERGROUND_BASE_NONE ? 1 : 0;
}

// Counts by the ruled position when useTarget is set, otherwise by the displayed one. Only players
// whose position is known and lies in the strip count.
u32 UndergroundBases_CountPlayersInRegion(u32 region, u32 useTarget)
{
    u32 n = 0;
    for (u32 id = 0; sBases != nullptr && id < kIds; id++) {
        // With wireless off player 0 has no link but still counts, or a player alone would never
        // be found in his own base.
        if (!Connected(id) && !(id == kHost && Link().isWirelessOff() != 0)) {
            continue;
        }
        const CommPlayerPos *pos = useTarget != 0 ? Ruling(id) : Shown(id);
        if (Known(pos) && UndergroundBases_InStrip(pos->x, pos->z) != 0 && Region(pos) == region) {
            ++n;
        }
    }
    return n;
}

// The facing passed in is the digger's. The record stores the opposite one, the way the door looks
// out.
void UndergroundBases_SetSlotPosition(u16 x, u16 z, u32 facing, u32 slot)
{
    if (sBases == nullptr || slot >= UNDERGROUND_BASE_SLOTS) {
        return;
    }
    UndergroundBaseEntry &entry = sBases->entries[slot];
    UndergroundBaseRecord_SetDoor(&entry.record, x, z, kOpposite[facing & 3]);
    entry.slot = static_cast<u8>(slot);
}

const UndergroundBaseRecord *UndergroundBases_GetVisitedRecord()
{
    return sBases != nullptr && sBases->visited != nullptr ? &sBases->visited->record : nullptr;
}

u32 UndergroundBases_GetVisitedRegionX()
{
    if (sBases == nullptr || sBases->visited == nullptr) {
        return 0;
    }
    // The slot is worked out from the pointer's distance to the first entry, so visited must
    // always point into entries.
    return UndergroundBases_GetRegionColumn(static_cast<u32>(sBases->visited - sBases->entries));
}

u32 UndergroundBases_GetVisitedRegionZ()
{
    if (sBases == nullptr || sBases->visited == nullptr) {
        return 0;
    }
    return UndergroundBases_GetRegionRow(static_cast<u32>(sBases->visited - sBases->entries));
}

u16 UndergroundBases_GetOwnReturnX()
{
    return sBases != nullptr ? sBases->ownReturn.x : UNDERGROUND_BASE_RETURN_X;
}

u16 UndergroundBases_GetOwnReturnZ()
{
    return sBases != nullptr ? sBases->ownReturn.z : UNDERGROUND_BASE_RETURN_Z;
}

u8 UndergroundBases_GetOwnReturnFacing()
{
    return sBases != nullptr ? sBases->ownReturn.facing : UNDERGROUND_BASE_RETURN_FACING;
}

void UndergroundBases_SetReturnSpot(u32 netId, u16 x, u16 z, u8 facing)
{
    if (sBases != nullptr && netId < kIds) {
        sBases->returns[netId] = { x, z, static_cast<u8>(facing & 3) };
    }
}

// A 0 leaves the three outputs untouched, so callers have to test the answer before they use them.
u32 UndergroundBases_GetReturnSpot(u32 netId, u16 *x, u16 *z, u8 *facing)
{
    if (sBases == nullptr || netId >= kIds) {
        return 0;
    }
    *x = sBases->returns[netId].x;
    *z = sBases->returns[netId].z;
    *facing = sBases->returns[netId].facing;
    return 1;
}

u32 UndergroundBases_GetOwnDoor(u16 *x, u16 *z)
{
    if (sBases == nullptr) {
        return 0;
    }
    const UndergroundBaseRecord &record = sBases->entries[UNDERGROUND_BASE_OWN_SLOT].record;
    if (UndergroundBaseRecord_Exists(&record) == 0) {
        return 0;
    }
    *x = record.doorX;
    *z = record.doorZ;
    return 1;
}

u32 UndergroundBases_IsMarked(u32 netId)
{
    return UndergroundBases_IsEntering(netId);
}

u32 UndergroundBases_IsEntering(u32 netId)
{
    return sBases != nullptr && netId < kIds && sBases->enteringSlot[netId] != UNDERGROUND_BASE_NONE ? 1 : 0;
}

void UndergroundBases_SetFlagTakenNews(u32 netId, u32 ownerId)
{
    if (sBases != nullptr && netId < kIds) {
        sBases->newsFlagTaken[netId] = static_cast<u8>(ownerId);
    }
}

void UndergroundBases_SetFlagStolenNews(u32 netId, u32 victimId)
{
    if (sBases != nullptr && netId < kIds) {
        sBases->newsFlagStolen[netId] = static_cast<u8>(victimId);
    }
}

void UndergroundBases_SetFlagRetakenNews(u32 netId)
{
    if (sBases != nullptr && netId < kIds) {
        sBases->newsFlagRetaken[netId] = 1;
    }
}

namespace {

// Message with the names of players a (slot 0) and b (slot 1); 0 when a
// profile is missing or the text does not fit.
u32 FormatTwo(u32 a, u32 b, u32 message, String *out)
{
    const TrainerInfo *first = Link().profile(a);
    // b comes from a stored byte and may be past the ids, so it is checked before the link is
    // asked. A missing profile ends the call before anything is allocated.
    const TrainerInfo *second = b < kIds ? Link().profile(b) : nullptr;
    if (first == nullptr || second == nullptr) {
        return 0;
    }
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_MESSAGE_BANK, UNDERGROUND_HEAP_ID);
    StringTemplate *words = StringTemplate_New(UNDERGROUND_HEAP_ID);
    u32 done = 0;
    if (loader != nullptr && words != nullptr) {
        StringTemplate_SetPlayerName(words, 0, first);
        StringTemplate_SetPlayerName(words, 1, second);
        String *text = MessageLoader_GetNewFormattedString(words, loader, message, UNDERGROUND_HEAP_ID);
        // The length must be below the capacity, not equal to it, which leaves room for the end
        // mark.
        if (text != nullptr && String_GetLength(text) < out->capacity) {
            String_Copy(out, text);
            done = 1;
        }
        if (text != nullptr) {
            String_Free(text);
        }
    }
    if (words != nullptr) {
        StringTemplate_Free(words);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    return done;
}

} // namespace

// Hands out at most one message per call and looks at the players in id order. For one player a
// visit comes first, then a flag taken, retaken and stolen.
u32 UndergroundBases_PollTicker(String *out)
{
    if (sBases == nullptr || out == nullptr) {
        return 0;
    }
    for (u32 i = 0; i < kIds; i++) {
        if (const u8 q = sBases->lastVisitedSlot[i]; q != UNDERGROUND_BASE_NONE) {
            // The mark is cleared before formatting. News that cannot be shown is dropped and does
            // not block the ticker on each later call.
            sBases->lastVisitedSlot[i] = UNDERGROUND_BASE_NONE;
            // A visit to the player's own base is no news.
            if (q != i && FormatTwo(i, q, kMsgVisited, out) != 0) {
                return 1;
            }
            // The rest of this player's news waits for a later call, and the search goes on with
            // the next player.
            continue;
        }
        if (const u8 j = sBases->newsFlagTaken[i]; j != UNDERGROUND_BASE_NONE) {
            sBases->newsFlagTaken[i] = UNDERGROUND_BASE_NONE;
            if (FormatTwo(i, j, kMsgFlagTaken, out) != 0) {
                return 1;
            }
            continue;
        }
        if (sBases->newsFlagRetaken[i] != UNDERGROUND_BASE_NONE) {
            sBases->newsFlagRetaken[i] = UNDERGROUND_BASE_NONE;
            return UndergroundVisit_FormatName(Link().profile(i), 0, kMsgFlagRetaken, out);
        }
        if (const u8 j = sBases->newsFlagStolen[i]; j != UNDERGROUND_BASE_NONE) {
            sBases->newsFlagStolen[i] = UNDERGROUND_BASE_NONE;
            if (FormatTwo(i, j, kMsgFlagStolen, out) != 0) {
                return 1;
            }
            continue;
        }
    }
    return 0;
}

// Runs from the marker task. It does nothing while paused, during a warp, inside a base or while
// the avatar stands in the strip, since the doors belong to the map outside.
void UndergroundBases_UpdateMarkers()
{
    if (sBases == nullptr || sBases->paused != 0 || sBases->active == 0 || sBases->insideBase != 0) {
        return;
    }
    s32 x = 0;
    s32 z = 0;
    s32 facing = 0;
    if (!UndergroundField_GetAvatarTile(sBases->fieldSystem, &x, &z, &facing)
        || Underground_IsOutsideInterior(x, z) != 0) {
        return;
    }
    for (u32 m = 0; m < UNDERGROUND_BASE_SLOTS; m++) {
        // Only markers 0-7 belong to link ids. A player whose profile has gone loses his door here
        // without any command from the host.
        if (m < kIds && !Present(m)) {
            UndergroundBases_RemoveEntrance(m);
            sBases->goodsStepShown[m] = 0;
        }
        UndergroundBaseMarker &marker = sBases->markers[m];
        if (marker.kind == UNDERGROUND_BASE_NONE) {
            continue;
        }
        // Placed again each frame: the map streams its props anew.
        if (marker.prop != UNDERGROUND_BASE_NONE) {
            UndergroundField_RemoveProp(sBases->fieldSystem, marker.prop, UNDERGROUND_BASE_MARKER_MODEL + marker.kind);
        }
        // Tiles are 16 units wide and the 8 moves the prop to the middle: tile 10 is placed at
        // 168.
        const u32 prop = UndergroundField_AddProp(sBases->fieldSystem, UNDERGROUND_BASE_MARKER_MODEL + marker.kind,
            marker.x * 16 + 8, marker.z * 16 + 8);
        // The id is kept in one byte, so one that does not fit is stored as none.
        marker.prop = static_cast<u8>(prop < UNDERGROUND_BASE_NONE ? prop : UNDERGROUND_BASE_NONE);
        sBases->markerPlacements++;
    }
}

// Only notes the door; the marker task places the prop. The old prop id is overwritten, so callers
// remove that prop first with UndergroundBases_RemoveEntranceProp, or it would stay on the map
// with nobody knowing its id.
void UndergroundBases_SetEntrance(u16 x, u16 z, u32 kind, u32 marker)
{
    // A facing past the four door models has no model to place.
    if (sBases == nullptr || marker >= UNDERGROUND_BASE_SLOTS || kind > kMaxFacing) {
        return;
    }
    sBases->markers[marker] = { UNDERGROUND_BASE_NONE, x, z, static_cast<u8>(kind) };
}

void UndergroundBases_RemoveEntranceProp(u32 marker)
{
    if (sBases != nullptr && marker < UNDERGROUND_BASE_SLOTS) {
        if (sBases->markers[marker].prop != UNDERGROUND_BASE_NONE) {
            // The model is worked out from the kind, so the prop has to be removed before the kind
            // is cleared.
            UndergroundField_RemoveProp(sBases->fieldSystem, sBases->markers[marker].prop,
                UNDERGROUND_BASE_MARKER_MODEL + sBases->markers[marker].kind);
        }
        sBases->markers[marker].prop = UNDERGROUND_BASE_NONE;
        sBases->markers[marker].kind = UNDERGROUND_BASE_NONE;
    }
}

// Gives 1 when the tile belongs to a base and the matter is in hand, 0 when the player may simply
// walk on. It looks for a door outside first, then for the exit tile inside a base, then for a
// spawn tile whose base is gone.
u32 UndergroundBases_CheckDoor(u32 netId, u16 x, u16 z)
{
    if (!OnHost() || netId >= kIds || (netId != kHost && !Connected(netId)) || Underground_IsHeld(netId) != 0) {
        return 0;
    }
    // The mark stands until the visit ends or is declined, so repeated checks on the same tile do
    // not send the command again.
    if (sBases->enteringSlot[netId] != UNDERGROUND_BASE_NONE) {
        return 1;
    }
    auto reached = [&](u32 slot, u8 kind) {
        sBases->enteringSlot[netId] = static_cast<u8>(slot);
        u8 data[8] = {};
        WriteU16(data, x);
        WriteU16(data + 2, z);
        data[4] = static_cast<u8>(netId);
        data[5] = static_cast<u8>(slot);
        // 1 for a door found by its position outside, 0 for the exit tile of a base. The player's
        // console uses it to choose the dialog.
        data[7] = kind;
        SendToAll(UNDERGROUND_CMD_DOOR_REACHED, data, sizeof data);
        // The player stands still while the dialog is open on his console.
        SetMovable(netId, 0);
        return 1u;
    };
    if (const u32 slot = UndergroundBases_FindBaseAt(x, z); slot != UNDERGROUND_BASE_NONE) {
        return reached(slot, 1);
    }
    // Goes through slots 0-7 and then, as the ninth step, the own slot.
    for (u32 slot = 0; slot <= kIds; slot++) {
        const u32 s = slot == kIds ? UNDERGROUND_BASE_OWN_SLOT : slot;
        const UndergroundBaseDoor spot = UndergroundBases_GetSpawn(s);
        if (UndergroundBaseRecord_Exists(&sBases->entries[s].record) != 0 && spot.x == x && spot.z == z) {
            return reached(s, 0);
        }
    }
    if (UndergroundBases_IsBaseSpawnSpot(x, z) != 0) {
        // The base that stood here is gone: straight back out.
        const UndergroundBaseDoor back = sBases->returns[netId];
        // Any value other than none blocks further checks; the visit-ended command takes it away.
        sBases->enteringSlot[netId] = 0;
        SetTarget(netId, back.x, back.z, back.facing);
        u8 data[8] = {};
        WriteU16(data, back.x);
        WriteU16(data + 2, back.z);
        data[4] = static_cast<u8>(netId);
        data[5] = back.facing;
        SendToAll(UNDERGROUND_CMD_SEND_BACK, data, sizeof data);
        return 1;
    }
    return 0;
}

// Springs a trap when a player stands on trap goods in a base. Goods whose footprint covers the
// tile cannot be stepped on, so a covered tile ends the check early.
u32 UndergroundBases_CheckStep(u32 netId)
{
    const CommPlayerPos *pos = Ruling(netId);
    if (!OnHost() || netId >= kIds || !Known(pos) || UndergroundBases_InStrip(pos->x, pos->z) == 0
        || UndergroundBases_IsTileFree(pos->x, pos->z) == 0) {
        return 0;
    }
    const u32 region = Region(pos);
    const UndergroundBaseRecord &record = sBases->entries[region].record;
    const u32 tileX = pos->x % kBlockTiles;
    const u32 tileZ = pos->z % kBlockTiles;
    u32 kind = 0;
    // Starts at 1 to leave out the PC and stops before the boulders. A matching slot without trap
    // goods gives 0 and the search goes on.
    for (u32 slot = 1; slot < kFirstBoulder && kind == 0; slot++) {
        if (UndergroundBaseRecord_GetGoodsX(&record, slot) == tileX
            && UndergroundBaseRecord_GetGoodsZ(&record, slot) == tileZ) {
            kind = TrapKindOf(UndergroundBaseRecord_GetGoodsId(&record, slot));
        }
    }
    // While the mark is set no new trap goes off, or one tile would catch the player again on
    // every check.
    if (sBases->goodsStepShown[netId] != 0) {
        // The effect is over once the player is free and off the goods.
        if (kind == 0 && Underground_IsHeld(netId) == 0) {
            sBases->goodsStepShown[netId] = 0;
        }
        return 0;
    }
    if (kind == 0) {
        return 0;
    }
    sBases->goodsStepShown[netId] = 1;
    TrapManager_CatchWithoutRecord(netId, UNDERGROUND_BASE_NONE, kind, pos->x, pos->z, pos->direction);
    return 1;
}

void UndergroundBases_ClearStepMark(u32 netId)
{
    if (sBases != nullptr && netId < kIds) {
        sBases->goodsStepShown[netId] = 0;
    }
}

// The counterpart of CheckStep for goods that block their tile: a free tile has nothing to
// examine.
u32 UndergroundBases_CheckExamine(u32 netId, u16 x, u16 z)
{
    if (!OnHost() || netId >= kIds || UndergroundBases_IsTileFree(x, z) != 0) {
        return 0;
    }
    const UndergroundBaseRecord &record = sBases->entries[UndergroundBases_GetRegion(x, z)].record;
    const u32 tileX = x % kBlockTiles;
    const u32 tileZ = z % kBlockTiles;
    for (u32 slot = 1; slot < kFirstBoulder; slot++) {
        const u32 goods = UndergroundBaseRecord_GetGoodsId(&record, slot);
        const u32 gx = UndergroundBaseRecord_GetGoodsX(&record, slot);
        const u32 gz = UndergroundBaseRecord_GetGoodsZ(&record, slot);
        if (goods == 0 || tileX < gx || tileZ < gz || tileX - gx > 2 || tileZ - gz > 2) {
            continue;
        }
        // Picks the tile inside the 3 by 3 footprint. For goods at (5, 5) and tile (6, 5) that is
        // entry 1. A 0 there means the tile is not covered, even though it lies within reach.
        if (FootprintOf(slot, goods)[(tileX - gx) + 3 * (tileZ - gz)] == 0) {
            continue;
        }
        const u32 code = goods < UNDERGROUND_GOODS_COUNT ? UndergroundGoods_GetInteractionId(goods) : 0;
        // The goods that cover the tile settle the matter, so without an examine code the search
        // ends here.
        if (code < kFirstExamineCode || code > kLastExamineCode) {
            return 0;
        }
        SetMovable(netId, 0);
        const u8 data[2] = { static_cast<u8>(netId), static_cast<u8>(code) };
        SendToAll(UNDERGROUND_CMD_EXAMINE, data, sizeof data);
        return 1;
    }
    return 0;
}

// Lets one player into a base and tells everyone. It gives 0 when the base does not exist, when
// someone else is in it, or when an earlier admission is still queued. The last test matters
// because the entry is sent by reference: a new admitted id would change the waiting command.
u32 UndergroundBases_AdmitVisitor(u32 slot, u32 netId)
{
    if (!OnHost() || slot >= UNDERGROUND_BASE_SLOTS || netId >= kIds
        || UndergroundBaseRecord_Exists(&sBases->entries[slot].record) == 0
        || EntryQueued(UNDERGROUND_CMD_BASE_ADMITTED)) {
        return 0;
    }
    for (u32 id = 0; id < kIds; id++) {
        // The guard allows one player per base at a time. Marks of players who are no longer
        // linked do not count, but the asking player's own mark does.
        if ((Connected(id) || id == netId) && sBases->entryGuard[id] == slot) {
            return 0;
        }
    }
    const UndergroundBaseDoor spot = UndergroundBases_GetSpawnForEntry(slot);
    // Filled in before sending, since receivers learn from the entry itself who goes into which
    // base.
    sBases->entries[slot].admitted = static_cast<u8>(netId);
    sBases->entries[slot].slot = static_cast<u8>(slot);
    SendEntryToAll(UNDERGROUND_CMD_BASE_ADMITTED, &sBases->entries[slot]);
    // Both marks stay until the visit-ended command. The first stops new door checks and the
    // second keeps the base taken.
    sBases->enteringSlot[netId] = static_cast<u8>(slot);
    sBases->entryGuard[netId] = static_cast<u8>(slot);
    UndergroundPlayers_SetTarget(netId, spot.x, spot.z, 0);
    return 1;
}

// Orders a player out of a base, telling the console in byte 6 whether the owner has left. Callers
// may pass any slot, because here it only serves as the entry mark.
void UndergroundBases_SendBack(u32 slot, u32 netId, u32 ownerLeft)
{
    if (!OnHost() || netId >= kIds) {
        return;
    }
    sBases->enteringSlot[netId] = static_cast<u8>(slot);
    // While searching, the own return spot is used, because the per-player spots belong to link
    // ids.
    const UndergroundBaseDoor back = Link().isSearching() != 0 ? sBases->ownReturn : sBases->returns[netId];
    const u32 f = back.facing & 3;
    // The host rules the tile it sends the player to, one step out of the
    // door: ruling the door tile itself would snap him back onto it.
    UndergroundPlayers_SetTarget(netId, back.x, back.z, f);
    const u16 x = static_cast<u16>(back.x + kStepX[f]);
    const u16 z = static_cast<u16>(back.z + kStepZ[f]);
    u8 data[8] = {};
    WriteU16(data, x);
    WriteU16(data + 2, z);
    data[4] = static_cast<u8>(netId);
    data[5] = static_cast<u8>(f);
    data[6] = static_cast<u8>(ownerLeft != 0 ? 1 : 0);
    SendToAll(UNDERGROUND_CMD_SEND_BACK, data, sizeof data);
    SetMovable(netId, 0);
}

// Sends out players who stand in the base of someone no longer linked. Players in their own base,
// in the own slot's block or with an entry mark are left alone.
void UndergroundBases_CheckIntruders()
{
    if (!OnHost()) {
        return;
    }
    const u32 own = OwnId();
    bool ownSent = false;
    for (u32 i = 0; i < kIds; i++) {
        const CommPlayerPos *pos = Ruling(i);
        if (!Connected(i) || !Known(pos)) {
            continue;
        }
        const u32 r = Region(pos);
        // Regions 8-15 are never connected, so a player found there in the strip is also sent out.
        // SendBack sets the mark tested here, so the command goes out once.
        if (r != i && r != UNDERGROUND_BASE_OWN_SLOT && !Connected(r) && sBases->enteringSlot[i] == UNDERGROUND_BASE_NONE
            && sBases->entryGuard[i] == UNDERGROUND_BASE_NONE && UndergroundBases_InStrip(pos->x, pos->z) != 0) {
            UndergroundBases_SendBack(r, i, 1);
            ownSent = ownSent || i == own;
        }
    }
    // The own player entered while his cycle was paused. He is sent out too, unless the loop above
    // has just done it.
    if (sBases->visitState != UNDERGROUND_VISIT_INTRUDER) {
        return;
    }
    const CommPlayerPos *pos = Ruling(own);
    if (!ownSent && Known(pos) && UndergroundBases_InStrip(pos->x, pos->z) != 0) {
        UndergroundBases_SendBack(Region(pos), own, 1);
        ownSent = true;
    }
    if (ownSent) {
        // Reset only after the send, so an own position that is still unknown is tried again on
        // the next call.
        sBases->visitState = UNDERGROUND_VISIT_NONE;
    }
}

// Moves a newly linked player out of a wall or out of the strip. The host, or a player alone, may
// stand in the strip and is moved only out of a wall.
void UndergroundBases_PlaceNewArrival(u32 netId)
{
    const CommPlayerPos *pos = Ruling(netId);
    // A player whose position has not come in yet is left where it will
    // appear: there is nowhere known to send it from.
    if (!OnHost() || netId >= kIds || !Known(pos)) {
        return;
    }
    const bool wall = Blocked(pos->x, pos->z);
    if (!wall && (netId == kHost || Link().isWirelessOff() != 0)) {
        return;
    }
    if (UndergroundBases_InStrip(pos->x, pos->z) == 0 && !wall) {
        return;
    }
    UndergroundBases_SendBack(netId, netId, 1);
}

void UndergroundBases_SendVisitEnded()
{
    if (sBases != nullptr) {
        SendToHost(UNDERGROUND_CMD_VISIT_ENDED, nullptr, 0);
    }
}

void UndergroundBases_RequestDig()
{
    if (sBases != nullptr) {
        const u8 mode = 0;
        SendToHost(UNDERGROUND_CMD_DIG_BASE, &mode, 1);
    }
}

// Starts the map change and blocks input until UndergroundBases_FinishWarp. A request is dropped
// while another warp is pending or a field task runs.
void UndergroundBases_StartWarp(u16 x, u16 z, u32 facing, u32 netId, u32 ownerLeft)
{
    if (sBases == nullptr || sBases->warp.pending != 0 || UndergroundField_IsTaskRunning(sBases->fieldSystem)) {
        return;
    }
    // Filled in before the field is asked to move, because FinishWarp acts only on a pending warp
    // and reads its tile. The last 1 is the pending mark.
    sBases->warp = { x, z, static_cast<u8>(facing & 3), static_cast<u8>(netId), static_cast<u8>(ownerLeft), 1 };
    sBases->active = 0;
    CommPlayer_StopInput();
    // Without a field to move (no map yet), the warp is over at once.
    if (!UndergroundField_StartBaseWarp(sBases->fieldSystem, x, z, static_cast<s32>(facing & 3))) {
        UndergroundBases_FinishWarp(0);
    }
}

// Undoes what the warp blocked: own broadcasts count again, the position is sent and input
// restarts. Without a pending warp it does nothing, so a second call is harmless.
void UndergroundBases_FinishWarp(u32 cycleResumed)
{
    if (sBases == nullptr || sBases->warp.pending == 0) {
        return;
    }
    sBases->warp.pending = 0;
    sBases->warpsDone++;
    // Alone in a base the radar shows nothing; elsewhere the dig hints.
    const bool inStrip = UndergroundBases_InStrip(sBases->warp.x, sBases->warp.z) != 0;
    UndergroundVisit_SetRadarMode(Link().isWirelessOff() != 0 && inStrip ? 0 : 1);
    CommPlayer_SetIgnoreOwnBroadcast(0);
    CommPlayer_SendOwnPosition(1);
    CommPlayer_RestartInput();
    // An admission that met a paused cycle leaves the player in a base the others may not expect
    // him in. The intruder state lets UndergroundBases_CheckIntruders send him out later.
    sBases->visitState = sBases->visitState == UNDERGROUND_VISIT_ADMITTED_PAUSED && sBases->insideBase != 0
        ? UNDERGROUND_VISIT_INTRUDER
        : UNDERGROUND_VISIT_NONE;
    // The host clears the entry marks of this step: the cycle's resume
    // says so, or here when no paused cycle was resumed.
    if (cycleResumed == 0) {
        UndergroundBases_SendVisitEnded();
    }
    sBases->active = 1;
}

// Takes the own player out of a base without waiting for a command from the host. netId only
// selects the mark to test and clear; position and return spot are the own player's.
u32 UndergroundBases_ReturnHome(u32 netId, u32 ownerLeft)
{
    if (sBases == nullptr || netId >= kIds || sBases->insideBaseOf[netId] == UNDERGROUND_BASE_NONE) {
        return 0;
    }
    u32 done = 0;
    const CommPlayerPos *pos = Shown(OwnId());
    const UndergroundBaseDoor back = sBases->ownReturn;
    if (Known(pos) && UndergroundBases_InStrip(pos->x, pos->z) != 0 && back.x != 0 && back.z != 0) {
        UndergroundTalk_EndAll();
        UndergroundVisit_CancelInteraction();
        TrapManager_AbortOwnEffect(OwnId(), 0);
        // Cleared before the warp starts, because a warp without a field finishes at once and
        // FinishWarp reads insideBase to choose the next state.
        sBases->insideBase = 0;
        const u32 f = back.facing & 3;
        UndergroundBases_StartWarp(static_cast<u16>(back.x + kStepX[f]), static_cast<u16>(back.z + kStepZ[f]), f,
            netId, ownerLeft);
        SetVisited(nullptr);
        done = 1;
    }
    // Cleared even when no warp was started, so the same mark is not acted on twice.
    sBases->insideBaseOf[netId] = UNDERGROUND_BASE_NONE;
    return done;
}

// The player has said yes but has no admission yet. The state makes
// UndergroundBases_HandleAdmitted turn down one that still arrives.
void UndergroundBases_OnParentLost()
{
    if (sBases == nullptr) {
        return;
    }
    if (sBases->visitState == UNDERGROUND_VISIT_ASKED) {
        sBases->visitState = UNDERGROUND_VISIT_PARENT_LOST;
    }
    UndergroundBases_ForgetPlayer(0);
}

void UndergroundBases_OnChildPaused()
{
    if (sBases != nullptr && sBases->visitState == UNDERGROUND_VISIT_ADMITTED) {
        sBases->visitState = UNDERGROUND_VISIT_ADMITTED_PAUSED;
    }
}

// Sends the player's choice to the host as slot, accepted, enter. Only a yes to entering waits for
// an admission, so only that sets the asked state.
void UndergroundBases_AnswerDoor(u32 slot, u32 accepted, u32 enter)
{
    if (sBases == nullptr) {
        return;
    }
    const u8 data[3] = { static_cast<u8>(slot), static_cast<u8>(accepted != 0), static_cast<u8>(enter != 0) };
    SendToHost(UNDERGROUND_CMD_DOOR_ANSWER, data, sizeof data);
    if (accepted != 0 && enter != 0) {
        sBases->visitState = UNDERGROUND_VISIT_ASKED;
    }
}

u32 UndergroundBases_Draw(u64 *state, u32 bound)
{
    *state = *state * 0x5D588B656C078965ull + 2531011ull;
    // Scales the upper 32 bits to the range: an upper half of 0x80000000 with bound 5 gives 2. The
    // result is always below the bound, and a bound of 0 gives 0.
    return static_cast<u32>((static_cast<u64>(bound) * (*state >> 32)) >> 32);
}

// Lays out a new own base behind the wall player 0 faces and puts its door on the tile in front of
// him. The same seed gives the same boulders. Nothing is changed when the position is not known.
void UndergroundBases_CreateOwnBase(u64 seed)
{
    if (sBases == nullptr) {
        return;
    }
    const CommPlayerPos *pos = Ruling(kHost);
    if (!Known(pos) || pos->direction > kMaxFacing) {
        return;
    }
    const u32 f = pos->direction;
    const u16 tx = static_cast<u16>(pos->x + kStepX[f]);
    const u16 tz = static_cast<u16>(pos->z + kStepZ[f]);
    UndergroundField_SetFlag(sBases->fieldSystem, UNDERGROUND_BASE_FLAG_DUG);
    UndergroundBaseRecord *own = UndergroundBaseRecord_Get(UndergroundField_GetSaveData(sBases->fieldSystem));
    UndergroundBaseRecord scratch {};
    // Writes straight into the save record. Without one, a local record takes its place and the
    // layout lives only in entries.
    UndergroundBaseRecord *record = own != nullptr ? own : &scratch;
    UndergroundBaseRecord_ResetLayout(record);
    // Boulders are two tiles wide. These columns lie at least two apart, so none overlap, and
    // columns 14 and 15 stay clear, 15 being the spawn column.
    constexpr u8 kColumns[5] = { 10, 12, 16, 18, 20 };
    u64 state = seed;
    for (u32 b = 0; b < kBoulders; b++) {
        u32 x = 0;
        u32 z = 0;
        bool taken = true;
        // 30 tiles for 16 boulders: a free one is always drawn in time.
        while (taken) {
            x = kColumns[UndergroundBases_Draw(&state, 5)];
            z = 12 + 2 * UndergroundBases_Draw(&state, 6);
            // The tile beside the PC's left one belongs to the PC, so no boulder may start there.
            taken = x == BASE_RECORD_PC_X + 1 && z == BASE_RECORD_PC_Z;
            for (u32 e = 0; e < b && !taken; e++) {
                taken = UndergroundBaseRecord_GetGoodsX(record, kFirstBoulder + e) == x
                    && UndergroundBaseRecord_GetGoodsZ(record, kFirstBoulder + e) == z;
            }
        }
        UndergroundBaseRecord_SetSlotPosition(record, kFirstBoulder + b, x, z);
    }
    FillBitmaps();
    // The door goes in after ResetLayout and before the copy, so the save record and the own entry
    // hold the same one.
    UndergroundBaseRecord_SetDoor(record, tx, tz, kOpposite[f]);
    sBases->entries[UNDERGROUND_BASE_OWN_SLOT].record = *record;
    sBases->entries[UNDERGROUND_BASE_OWN_SLOT].slot = UNDERGROUND_BASE_OWN_SLOT;
    BuildSlotBitmap(UNDERGROUND_BASE_OWN_SLOT);
}

// Commands.

void UndergroundBases_HandlePlayerBase(u32 netId, u32 size, const void *data, void *)
{
    // A short command is dropped whole; a partly filled entry would overwrite the stored base.
    if (!FromPlayerOnHost(netId) || size < UNDERGROUND_BASE_ENTRY_SIZE || data == nullptr) {
        return;
    }
    UndergroundBaseEntry entry;
    std::memcpy(&entry, data, sizeof entry);
    // Only one's own base: a peer cannot write another's slot.
    if (entry.slot != UNDERGROUND_BASE_OWN_SLOT && entry.slot != netId) {
        return;
    }
    UndergroundBaseEntry &slot = sBases->entries[netId];
    slot = entry;
    // Normalises the slot, since a player sends his base under the own slot's number and the host
    // files it by link id.
    slot.slot = static_cast<u8>(netId);
    if (UndergroundBaseRecord_Exists(&slot.record) != 0) {
        sBases->own[netId] = { slot.record.doorX, slot.record.doorZ, slot.record.doorFacing };
    } else {
        sBases->own[netId] = { UNDERGROUND_BASE_NO_POSITION, UNDERGROUND_BASE_NO_POSITION, 0 };
    }
    // Sent for a player without a base as well. The sender has cleared its positions mark and
    // waits for this answer.
    UndergroundBases_BroadcastPositions();
    BuildSlotBitmap(netId);
    // Comes after the base is stored and its bitmap built, so a player sent out at this point is
    // already known with his base.
    UndergroundBases_PlaceNewArrival(netId);
}

void UndergroundBases_HandlePositions(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId) || size < 32 || data == nullptr) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    for (u32 n = 0; n < kIds; n++) {
        UndergroundBases_RemoveEntranceProp(n);
        const u8 *at = bytes + 4 * n;
        // Puts the twelve bits together again: 2C 21 01 gives x 0x12C = 300 and z 0x201 = 513.
        const u16 x = static_cast<u16>(at[0] | (at[1] & 0x0F) << 8);
        const u16 z = static_cast<u16>(at[2] | (at[1] >> 4) << 8);
        if (x == UNDERGROUND_BASE_NO_POSITION || z == UNDERGROUND_BASE_NO_POSITION) {
            // No door now: an old one would come back on the next resume.
            sBases->received[n] = { UNDERGROUND_BASE_NO_POSITION, UNDERGROUND_BASE_NO_POSITION, 0 };
            continue;
        }
        sBases->received[n] = { x, z, at[3] };
        // The old prop was taken out at the top of the loop, as SetEntrance requires.
        UndergroundBases_SetEntrance(x, z, at[3], n);
    }
    sBases->doorPositionsReceived = 1;
}

// Runs on every console for each admission. All store the base and note who is in it; the admitted
// player also warps there, while the others only show him on the spawn tile.
void UndergroundBases_HandleAdmitted(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId) || size < UNDERGROUND_BASE_ENTRY_SIZE || data == nullptr) {
        return;
    }
    UndergroundBaseEntry entry;
    std::memcpy(&entry, data, sizeof entry);
    const u32 s = entry.slot;
    const u32 p = entry.admitted;
    // A slot past the 17 entries would be written beyond them.
    if (s >= UNDERGROUND_BASE_SLOTS || p >= kIds) {
        return;
    }
    const u32 own = OwnId();
    // The link to the parent broke after the question. The admission is turned down, and the
    // visit-ended command clears the marks the host has just set.
    if (p == own && sBases->visitState == UNDERGROUND_VISIT_PARENT_LOST) {
        sBases->visitState = UNDERGROUND_VISIT_NONE;
        CommPlayer_RestartInput();
        SendToHost(UNDERGROUND_CMD_VISIT_ENDED, nullptr, 0);
        CommPlayer_SendOwnPosition(0);
        return;
    }
    sBases->visitState = UNDERGROUND_VISIT_ADMITTED;
    sBases->entries[s] = entry;
    sBases->insideBaseOf[p] = static_cast<u8>(s);
    // A visit to the own slot makes no ticker news.
    if (s != UNDERGROUND_BASE_OWN_SLOT) {
        sBases->lastVisitedSlot[p] = static_cast<u8>(s);
    }
    const UndergroundBaseDoor spot = UndergroundBases_GetSpawnForEntry(s);
    if (p == own) {
        // insideBase, the return spot and the visited base are all set before StartWarp, which may
        // finish at once and whose map reads them.
        sBases->insideBase = 1;
        const UndergroundBaseRecord &record = sBases->entries[s].record;
        sBases->ownReturn = { record.doorX, record.doorZ, static_cast<u8>(record.doorFacing & 3) };
        // The map opened by the warp shows the visited base's goods.
        SetVisited(&sBases->entries[s]);
        // Lands one tile above the spawn row, on z 23. UndergroundBases_CheckDoor takes the spawn
        // tile on z 24 for the exit.
        UndergroundBases_StartWarp(spot.x, static_cast<u16>(spot.z - 1), 0, p, 0);
        UndergroundVisit_SendPlayerState();
    } else {
        SetShown(p, spot.x, spot.z, 0);
    }
}

// Carries no data; the sender's id is all it needs. After it the player can reach a door again and
// his base is open to others.
void UndergroundBases_HandleVisitEnded(u32 netId, u32, const void *, void *)
{
    if (FromPlayerOnHost(netId)) {
        sBases->enteringSlot[netId] = UNDERGROUND_BASE_NONE;
        sBases->entryGuard[netId] = UNDERGROUND_BASE_NONE;
    }
}

void UndergroundBases_HandleSendBack(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId) || size < 8 || data == nullptr) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    const u16 x = ReadU16(bytes);
    const u16 z = ReadU16(bytes + 2);
    const u32 p = bytes[4];
    const u32 f = bytes[5];
    if (p >= kIds || f > kMaxFacing) {
        return;
    }
    sBases->insideBaseOf[p] = UNDERGROUND_BASE_NONE;
    // For another player only the mark, the spin watch and the shown position change. The steps
    // below belong to the console that really has to move.
    if (p != OwnId()) {
        TrapManager_StopSpinWatch(p);
        UndergroundPlayers_SetShownPosition(p, x, z, f);
        return;
    }
    UndergroundTalk_EndAll();
    UndergroundVisit_CancelInteraction();
    TrapManager_AbortOwnEffect(p, 0);
    SendToHost(TRAP_CMD_RELEASE, nullptr, 0);
    // Cleared before StartWarp for the same reason as in UndergroundBases_ReturnHome.
    sBases->insideBase = 0;
    // The own broadcasts are ignored until FinishWarp sets this back to 0, so an old position
    // cannot pull the player back during the map change.
    CommPlayer_SetIgnoreOwnBroadcast(1);
    UndergroundBases_StartWarp(x, z, f, p, bytes[6] != 0 ? 1 : 0);
    SetVisited(nullptr);
}

// Opens the door dialog on the console of the player who reached the door. The choice goes back
// through UndergroundBases_AnswerDoor.
void UndergroundBases_HandleDoorReached(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId) || size < 8 || data == nullptr || sBases->paused != 0) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    const u32 p = bytes[4];
    const u32 slot = bytes[5];
    if (p != OwnId() || slot >= UNDERGROUND_BASE_SLOTS) {
        return;
    }
    UndergroundBases_StartDoorDialog(slot, bytes[7] != 0 ? 1 : 0);
}

void UndergroundBases_HandleDoorAnswer(u32 netId, u32 size, const void *data, void *)
{
    if (!FromPlayerOnHost(netId) || size < 3 || data == nullptr) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    const u32 slot = bytes[0];
    // Only the eight linked bases and the own one alone are doors.
    if (slot >= kIds && slot != UNDERGROUND_BASE_OWN_SLOT) {
        return;
    }
    // A no clears the mark, so the same door can ask again.
    if (bytes[1] == 0) {
        sBases->enteringSlot[netId] = UNDERGROUND_BASE_NONE;
        return;
    }
    // Accepted without entering is the answer for walking out of a base.
    if (bytes[2] == 0) {
        UndergroundBases_SendBack(slot, netId, 0);
        return;
    }
    if (UndergroundBases_AdmitVisitor(slot, netId) == 0) {
        // The mark from the door check has to go, or the refused player could reach no door again.
        sBases->enteringSlot[netId] = UNDERGROUND_BASE_NONE;
        const u8 refused = static_cast<u8>(netId);
        SendToAll(UNDERGROUND_CMD_ENTRY_REFUSED, &refused, 1);
    }
}

void UndergroundBases_HandleExamine(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId) || size < 2 || data == nullptr) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    if (bytes[0] != OwnId()) {
        return;
    }
    // The counter of the code's record; closing it frees the player. A code
    // without a record message, or nothing shown, frees him at once.
    UndergroundRecords_ShowRecordMessage(bytes[1]);
    if (UndergroundMessageBox_IsOpen(Underground_GetBaseMessageBox()) == 0) {
        CommPlayer_RestartInput();
    }
}

// Only the refused player acts. He leaves the asked state and gets a message that frees him on
// closing.
void UndergroundBases_HandleEntryRefused(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId) || size < 1 || data == nullptr || static_cast<const u8 *>(data)[0] != OwnId()) {
        return;
    }
    sBases->visitState = UNDERGROUND_VISIT_NONE;
    ShowRefusal(UNDERGROUND_MSG_REFUSED);
}

// Mode 0 asks whether the wall can be dug; modes 1-3 dig there and enter. The host works out the
// tile from the position it rules and sends its answer to all.
void UndergroundBases_HandleDigRequest(u32 netId, u32 size, const void *data, void *)
{
    if (!FromPlayerOnHost(netId) || size < 1 || data == nullptr) {
        return;
    }
    const u32 mode = static_cast<const u8 *>(data)[0];
    const CommPlayerPos *pos = Ruling(netId);
    if (mode > kMaxDigMode || !Known(pos) || pos->direction > kMaxFacing) {
        return;
    }
    const u32 f = pos->direction;
    const u16 tx = static_cast<u16>(pos->x + kStepX[f]);
    const u16 tz = static_cast<u16>(pos->z + kStepZ[f]);
    // The tiles to both sides of the target must be blocked as well. Facing up at (100, 50) the
    // target is (100, 49), and (99, 49) and (101, 49) are tested with it.
    const bool vertical = f <= 1;
    const s32 sx = vertical ? 1 : 0;
    const s32 sz = vertical ? 0 : 1;
    // The default when no case below fits: 5 refuses a dig, 0 tells the asking player that the
    // spot is not closed in.
    u8 answer = mode != 0 ? 5 : 0;
    if (mode != 0 || UndergroundBases_FindBaseAt(tx, tz) == UNDERGROUND_BASE_NONE) {
        if (UndergroundBases_InStrip(tx, tz) != 0) {
            answer = 6;
        } else if (Blocked(tx, tz) && Blocked(tx + sx, tz + sz) && Blocked(tx - sx, tz - sz)) {
            if (mode == 0) {
                answer = 1;
            } else {
                // The door is stored before the admission, because the entry sent with it tells
                // the player where he comes out again.
                UndergroundBases_SetSlotPosition(tx, tz, f, UNDERGROUND_BASE_OWN_SLOT);
                if (UndergroundBases_AdmitVisitor(UNDERGROUND_BASE_OWN_SLOT, netId) != 0) {
                    // Modes 1, 2 and 3 answer 2, 4 and 3. All three store the door on the player's
                    // console, but only 3 also counts a moved base.
                    answer = mode == 1 ? 2 : mode == 2 ? 4 : 3;
                }
            }
        }
    }
    const u8 reply[2] = { static_cast<u8>(netId), answer };
    SendToAll(UNDERGROUND_CMD_DIG_BASE_ANSWER, reply, sizeof reply);
}

void UndergroundBases_HandleDigAnswer(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId) || size < 2 || data == nullptr) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    if (bytes[0] != OwnId()) {
        return;
    }
    switch (bytes[1]) {
    case 0:
        ShowRefusal(UNDERGROUND_MSG_DIG_OPEN_SIDE);
        break;
    case 1:
        UndergroundBases_StartDigDialog();
        break;
    case 2:
    case 3:
    case 4: {
        const CommPlayerPos *pos = Shown(OwnId());
        if (!Known(pos) || pos->direction > kMaxFacing) {
            break;
        }
        const u32 f = pos->direction;
        const u16 tx = static_cast<u16>(pos->x + kStepX[f]);
        const u16 tz = static_cast<u16>(pos->z + kStepZ[f]);
        // Stored under the own id and in the own slot, so the door is found by player id and also
        // goes out with the next SendOwnBase.
        UndergroundBases_SetSlotPosition(tx, tz, f, OwnId());
        UndergroundBases_SetSlotPosition(tx, tz, f, UNDERGROUND_BASE_OWN_SLOT);
        if (bytes[1] == 3) {
            UndergroundBaseRecord_AddToWord(UndergroundBaseRecord_Get(UndergroundField_GetSaveData(sBases->fieldSystem)),
                BASE_RECORD_WORD_BASE_MOVED);
        }
        break;
    }
    case 5:
        ShowRefusal(UNDERGROUND_MSG_REFUSED);
        break;
    case 6:
        ShowRefusal(UNDERGROUND_MSG_DIG_IN_STRIP);
        break;
    default:
        break;
    }
}

namespace {

// One buffer for each sender, so parts of two players' bases that arrive together do not mix. A
// null refuses an unknown sender or a command larger than an entry.
void *PlayerBaseBuffer(u32 netId, void *, u32 size)
{
    return netId < kIds && size <= UNDERGROUND_BASE_ENTRY_SIZE ? sPlayerBaseBuffers[netId] : nullptr;
}

void *AdmittedBuffer(u32 netId, void *, u32 size)
{
    return netId == kHost && size <= UNDERGROUND_BASE_ENTRY_SIZE ? sAdmittedBuffer : nullptr;
}

struct Row {
    u32 command;
    CommCmdHandler handler;
    CommCmdBufferFn buffer;
};

// Only the two commands that carry a whole entry need a buffer to gather in.
constexpr Row kCommands[] = {
    { UNDERGROUND_CMD_PLAYER_BASE, UndergroundBases_HandlePlayerBase, PlayerBaseBuffer },
    { UNDERGROUND_CMD_BASE_ADMITTED, UndergroundBases_HandleAdmitted, AdmittedBuffer },
    { UNDERGROUND_CMD_DOOR_POSITIONS, UndergroundBases_HandlePositions, nullptr },
    { UNDERGROUND_CMD_VISIT_ENDED, UndergroundBases_HandleVisitEnded, nullptr },
    { UNDERGROUND_CMD_SEND_BACK, UndergroundBases_HandleSendBack, nullptr },
    { UNDERGROUND_CMD_DOOR_REACHED, UndergroundBases_HandleDoorReached, nullptr },
    { UNDERGROUND_CMD_DOOR_ANSWER, UndergroundBases_HandleDoorAnswer, nullptr },
    { UNDERGROUND_CMD_EXAMINE, UndergroundBases_HandleExamine, nullptr },
    { UNDERGROUND_CMD_ENTRY_REFUSED, UndergroundBases_HandleEntryRefused, nullptr },
    { UNDERGROUND_CMD_DIG_BASE, UndergroundBases_HandleDigRequest, nullptr },
    { UNDERGROUND_CMD_DIG_BASE_ANSWER, UndergroundBases_HandleDigAnswer, nullptr },
};

} // namespace

void UndergroundBases_Install()
{
    for (const Row &row : kCommands) {
        FieldComm_SetHandler(row.command, row.handler, row.buffer);
    }
}
