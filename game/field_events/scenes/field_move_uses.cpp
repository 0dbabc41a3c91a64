/*
 * Carries out the field move picked in the party screen by looking up a use function and letting
 * it queue a follow-up task on the start menu. FieldMove_Start is the entry; most rows allocate a
 * small record, start the map process and leave the record as the environment of the follow-up.
 * Fly goes a longer way: the town map runs first as a child process, FlyFollowUp reads its answer,
 * and FlyTask_Run plays the cut-in before the warp. Script rows end in FieldMove_ScriptStarter,
 * which swaps its task for the script. A use function that returns false has queued nothing and
 * kept no memory.
 */
#include "game/field_events/scenes/field_move_uses.h"

#include "game/data/records/journal.h"
#include "game/data/storage/party.h"
#include "game/field/map/heal_spot.h"
#include "game/field/menu/item_field_use.h"
#include "game/field/menu/start_menu.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/town_map_args.h"
#include "game/field_effects/scenes/field_cut_in.h"
#include "game/field_events/encounters/lure_effect.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/field_events/warps/spin_warp.h"
#include "game/menu_screens/town_map/town_map.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

// FieldMove_FillContext receives this context as a bare pointer and casts it, so a field added to
// the struct must still fit the menu's byte count.
static_assert(sizeof(FieldMoveContext) <= START_MENU_CONTEXT_BYTES);

namespace {

constexpr u32 kSpecialVars = 4;
constexpr u32 kFlyCutInVariant = 1;
constexpr u32 kFlyArrivalDirection = 1;
// Tiles along one side of a town map block; half of it is added to aim at the block's middle.
constexpr u32 kBlockTiles = 32;
constexpr u32 kEscapeKind = 1;
constexpr u32 kHealSpotKind = 2;

// Rows 0, 3 and 5 hand the object ahead to their script.
struct ScriptRow {
    // Zero means the row has no script, and FieldMove_ScriptStarter refuses such a row.
    u16 script;
    bool withTarget;
};

// Indexed by row, in step with kUses: a row that uses UseScript there needs a nonzero script here.
constexpr ScriptRow kScriptRows[FIELD_MOVE_ROW_COUNT] = {
    { 10008, true }, { 0, false }, { 10012, false }, { 10010, true }, { 10014, false }, { 10009, true },
    { 10013, false }, { 10011, false }, { 10015, false }, { 0, false }, { 0, false }, { 0, false },
    { 8900, false },
};

FieldSystem *FieldOf(FieldTask *task)
{
    return FieldTask_GetFieldSystem(task);
}

StartMenu *MenuOf(FieldTask *task)
{
    return static_cast<StartMenu *>(FieldTask_GetEnv(task));
}

// Gives null for a missing field system, save or party and for a slot past the party's count, so
// callers may pass on a null creature.
CreatureRecord *CreatureOf(FieldSystem *fieldSystem, u32 slot)
{
    Party *party = fieldSystem != nullptr && fieldSystem->saveData != nullptr ? SaveData_GetParty(fieldSystem->saveData)
                                                                              : nullptr;
    return party != nullptr && slot < Party_GetCount(party) ? Party_GetCreature(party, slot) : nullptr;
}

s32 CurrentMap(FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? fieldSystem->location->mapId : 0;
}

// The record is made before the map process starts, so a failed allocation leaves the menu as it
// was. From here on it belongs to FieldMove_ScriptStarter, which frees it.
bool UseScript(const FieldMoveUseArgs *args, FieldMoveContext *context)
{
    FieldMoveScriptRecord *record = FieldMoveScriptRecord_New(args, context);
    if (record == nullptr) {
        return false;
    }
    FieldSystem_StartMapProcess(FieldOf(args->task));
    StartMenu_SetPendingAction(args->task, FieldMove_ScriptStarter, record);
    return true;
}

// A null return means the heap had no room. A record that was made can still hold a null creature
// when the slot is not valid.
FieldMovePartyRecord *NewPartyRecord(const FieldMoveUseArgs *args)
{
    auto *record
        = static_cast<FieldMovePartyRecord *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(FieldMovePartyRecord)));
    if (record != nullptr) {
        *record = { CreatureOf(FieldOf(args->task), args->slot), 0 };
    }
    return record;
}

// The follow-up of rows 9 and 10: the cut-in departure of the spin warp.
template <u32 Kind, u32 Heap>
s32 StartSpinWarp(FieldTask *task)
{
    auto *record = static_cast<FieldMovePartyRecord *>(FieldTask_GetEnv(task));
    FieldSystem *fieldSystem = FieldOf(task);
    SpinWarp *warp = SpinWarp_NewCutInDeparture(fieldSystem, record != nullptr ? record->creature : nullptr, Heap,
        Kind);
    // The creature pointer has already been handed to the warp, so the record can go here, ahead
    // of the check, and both exits release it.
    if (record != nullptr) {
        Heap_Free(record);
    }
    // Without a warp the task ends here, so the map objects are unpaused or they would stay
    // frozen.
    if (warp == nullptr) {
        MapObjectManager_UnpauseAll(static_cast<MapObjectManager *>(fieldSystem->mapObjectManager));
        return 1;
    }
    // The same task carries on as the departure, with the warp as its new environment; 0 keeps it
    // running.
    FieldTask_Change(task, SpinWarp_CutInDepartureTask, warp);
    return 0;
}

// Kind and Heap are template parameters because both the use function and its follow-up are stored
// as plain function pointers, which leave no room for extra arguments.
template <u32 Kind, u32 Heap>
bool UseSpinWarp(const FieldMoveUseArgs *args, FieldMoveContext *)
{
    FieldMovePartyRecord *record = NewPartyRecord(args);
    if (record == nullptr) {
        return false;
    }
    FieldSystem_StartMapProcess(FieldOf(args->task));
    StartMenu_SetPendingAction(args->task, StartSpinWarp<Kind, Heap>, record);
    return true;
}

bool UseLure(const FieldMoveUseArgs *args, FieldMoveContext *)
{
    FieldMovePartyRecord *record = NewPartyRecord(args);
    if (record == nullptr) {
        return false;
    }
    FieldSystem *fieldSystem = FieldOf(args->task);
    FieldSystem_StartMapProcess(fieldSystem);
    StartMenu_SetPendingAction(args->task, LureEffect_FieldMoveTask, record);
    // The journal entry is written when the lure is queued, not when its effect ends, and it names
    // the map the player stands on.
    Journal_AddAction(static_cast<JournalPage *>(fieldSystem->journalPage), FIELD_MOVE_JOURNAL_LURE, 0,
        static_cast<u32>(CurrentMap(fieldSystem)), HEAP_ID_FIELD);
    return true;
}

// The town map has returned: fly to the chosen block, else back to the
// party screen at the slot.
void FlyFollowUp(FieldTask *task)
{
    StartMenu *menu = MenuOf(task);
    FieldSystem *fieldSystem = FieldOf(task);
    auto *args = static_cast<TownMapArgs *>(menu->continuationData);
    // UseFly left the party slot here, so that a cancelled choice can reopen the party screen on
    // the same creature.
    const u8 slot = static_cast<u8>(menu->extraData);
    // Cleared first because both paths below free the block, and the menu must not keep a pointer
    // to it.
    menu->continuationData = nullptr;
    if (args == nullptr || args->flyChosen == 0) {
        if (args != nullptr) {
            Heap_Free(args);
        }
        StartMenu_ReopenParty(task, slot);
        return;
    }
    // The choice is copied out before the block is freed.
    const u16 map = args->flyMap;
    // Turns a block into the tile at its middle: block 3 gives 3 * 32 + 16 = 112.
    const s32 x = args->flyBlockX * static_cast<s32>(kBlockTiles) + static_cast<s32>(kBlockTiles / 2);
    const s32 z = args->flyBlockZ * static_cast<s32>(kBlockTiles) + static_cast<s32>(kBlockTiles / 2);
    Heap_Free(args);
    FlyTask *fly = FlyTask_New(HEAP_ID_FIELD, fieldSystem, CreatureOf(fieldSystem, slot), map, static_cast<s16>(x),
        static_cast<s16>(z));
    // The town map has already closed by now, so a failed allocation brings back the map and the
    // menu instead of just returning.
    if (fly == nullptr) {
        StartMenu_RestartMapAndShow(task);
        return;
    }
    // The entry records the destination map, unlike the lure's, which records the current one.
    Journal_AddAction(static_cast<JournalPage *>(fieldSystem->journalPage), FIELD_MOVE_JOURNAL_FLY, 0, map,
        HEAP_ID_FIELD);
    FieldSystem_StartMapProcess(fieldSystem);
    StartMenu_SetPendingAction(task, FlyTask_Run, fly);
}

// Differs from the other uses in that it does not start the map process: the town map opens over
// the menu and FlyFollowUp decides what comes next.
bool UseFly(const FieldMoveUseArgs *args, FieldMoveContext *)
{
    FieldSystem *fieldSystem = FieldOf(args->task);
    StartMenu *menu = MenuOf(args->task);
    TownMapArgs *map = TownMapArgs_New(fieldSystem, HEAP_ID_FIELD, FIELD_MOVE_FLY_MODE);
    // The map arguments may exist even though the menu does not, so they are freed before the
    // refusal.
    if (menu == nullptr || map == nullptr) {
        if (map != nullptr) {
            Heap_Free(map);
        }
        return false;
    }
    // FlyFollowUp reads both fields when the town map returns, so they have to be set by then.
    menu->extraData = args->slot;
    menu->continuationData = map;
    FieldSystem_StartChildProcess(fieldSystem, &TownMap_ProcessTemplate, map);
    StartMenu_SetContinuation(menu, FlyFollowUp);
    return true;
}

// Indexed by row and kept in step with kScriptRows. The two spin warps share one template and
// differ in kind and heap.
constexpr FieldMoveUseFunc kUses[FIELD_MOVE_ROW_COUNT] = {
    UseScript, UseFly, UseScript, UseScript, UseScript, UseScript, UseScript, UseScript, UseScript,
    UseSpinWarp<kHealSpotKind, HEAP_ID_FIELD_MAP>, UseSpinWarp<kEscapeKind, HEAP_ID_FIELD>, UseLure, UseScript,
};

// True when the task ends here without a warp.
bool FlyWaitCutIn(FieldTask *task, FlyTask *fly)
{
    // A cut-in that could not be started counts as finished, so the flight still goes on to the
    // warp.
    if (fly->cutIn != nullptr && !FieldCutIn_IsDone(fly->cutIn)) {
        return false;
    }
    if (fly->cutIn != nullptr) {
        FieldCutIn_End(fly->cutIn);
        fly->cutIn = nullptr;
    }
    FieldSystem *fieldSystem = fly->fieldSystem;
    // The chosen tile serves to look up a heal spot; the landing place is that spot's exit
    // location. Zero means none was found.
    const u32 spot = HealSpot_FindByExitPosition(fly->map, fly->x, fly->z);
    Location location {};
    if (spot != 0) {
        HealSpot_GetExitLocation(spot, &location);
    }
    // The task data is freed before either exit, so the field system and the location were copied
    // to locals above.
    Heap_Free(fly);
    if (spot == 0) {
        // A map without a heal spot has nowhere to land: stay here.
        Debug_AssertFailed();
        MapObjectManager_UnpauseAll(static_cast<MapObjectManager *>(fieldSystem->mapObjectManager));
        return true;
    }
    // The task lives on as the warp, hence false: returning true would end it.
    FieldTask_ChangeToFlyWarp(task, location.mapId, -1, location.x, location.z, kFlyArrivalDirection);
    return false;
}

} // namespace

// A value of which other than the check kind yields the use function.
void *FieldMove_GetFunction(u32 which, u32 row)
{
    if (which == FIELD_MOVE_FUNCTION_CHECK) {
        return reinterpret_cast<void *>(FieldMove_GetCheck(row));
    }
    return reinterpret_cast<void *>(FieldMove_GetUse(row));
}

FieldMoveUseFunc FieldMove_GetUse(u32 row)
{
    return row < FIELD_MOVE_ROW_COUNT ? kUses[row] : nullptr;
}

u16 FieldMove_GetScript(u32 row)
{
    return row < FIELD_MOVE_ROW_COUNT ? kScriptRows[row].script : 0;
}

bool FieldMove_Start(FieldTask *menuTask, u32 slot, u32 row, void *context)
{
    FieldMoveUseFunc use = FieldMove_GetUse(row);
    if (use == nullptr || menuTask == nullptr) {
        return false;
    }
    // The arguments live on this stack frame, so a use function must copy what its follow-up
    // needs, as the records and the menu's extraData do.
    const FieldMoveUseArgs args { menuTask, static_cast<u16>(slot), static_cast<u16>(row) };
    return use(&args, static_cast<FieldMoveContext *>(context));
}

void FieldMove_FillContext(FieldSystem *fieldSystem, void *context)
{
    auto *moveContext = static_cast<FieldMoveContext *>(context);
    // Runs before the target is looked up because the target's flags are added to the ones set
    // here.
    FieldMove_BuildContext(fieldSystem, moveContext);
    PlayerAvatar *avatar = fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(fieldSystem) : nullptr;
    if (avatar == nullptr) {
        return;
    }
    moveContext->target = ItemUse_FindObjectInFront(avatar);
    if (moveContext->target != nullptr) {
        moveContext->flags |= FieldMove_TargetFlags(moveContext->target->graphicsId);
    }
}

void FieldMove_RegisterUses()
{
    StartMenu_SetFieldMoveUses(FieldMove_FillContext, FieldMove_Start);
}

// The target stays null without a context. The caller owns the record until it is passed to the
// follow-up.
FieldMoveScriptRecord *FieldMoveScriptRecord_New(const FieldMoveUseArgs *args, const FieldMoveContext *context)
{
    auto *record = static_cast<FieldMoveScriptRecord *>(
        Heap_AllocFromHead(HEAP_ID_FIELD_TASK, sizeof(FieldMoveScriptRecord)));
    if (record == nullptr) {
        return nullptr;
    }
    *record = { FIELD_MOVE_SCRIPT_MAGIC, context != nullptr ? context->target : nullptr, args->task, args->slot,
        args->row };
    return record;
}

bool FieldMoveScriptRecord_Free(FieldMoveScriptRecord *record)
{
    if (record == nullptr || record->magic != FIELD_MOVE_SCRIPT_MAGIC) {
        Debug_AssertFailed();
        return false;
    }
    // Cleared so that the freed block no longer passes for a live record.
    record->magic = 0;
    Heap_Free(record);
    return true;
}

s32 FieldMove_ScriptStarter(FieldTask *task)
{
    auto *record = static_cast<FieldMoveScriptRecord *>(FieldTask_GetEnv(task));
    // The magic word is tested before row, since row means nothing in a foreign block and is used
    // as a table index.
    if (record == nullptr || record->magic != FIELD_MOVE_SCRIPT_MAGIC || record->row >= FIELD_MOVE_ROW_COUNT
        || kScriptRows[record->row].script == 0) {
        // A sound record with an unusable row is freed here; a null or foreign one is reported and
        // left alone.
        FieldMoveScriptRecord_Free(record);
        return 1;
    }
    const ScriptRow &row = kScriptRows[record->row];
    // Copied because the record is freed before the script's variables are filled in.
    const u16 slot = record->slot;
    // The record must outlive this call: while it is still allocated, a new environment cannot get
    // the same address, which is what the comparison below relies on.
    ScriptManager_ReplaceTask(task, row.script, row.withTarget ? record->target : nullptr);
    FieldMoveScriptRecord_Free(record);
    if (FieldTask_GetEnv(task) == record) {
        // No run could be made: the task has nothing left to do.
        return 1;
    }
    auto *manager = static_cast<ScriptManager *>(FieldTask_GetEnv(task));
    // The slot goes into the first special variable and the other three are cleared, so the script
    // does not see leftovers.
    const u16 values[kSpecialVars] = { slot, 0, 0, 0 };
    for (u32 i = 0; i < kSpecialVars; i++) {
        if (auto *var = static_cast<u16 *>(ScriptManager_GetFieldAddress(manager, SCRIPT_FIELD_SPECIAL_VARS + i))) {
            *var = values[i];
        }
    }
    return 0;
}

FlyTask *FlyTask_New(u32 heapId, FieldSystem *fieldSystem, const void *creature, u16 map, s16 x, s16 z)
{
    auto *fly = static_cast<FlyTask *>(Heap_AllocFromTail(heapId, sizeof(FlyTask)));
    if (fly == nullptr) {
        return nullptr;
    }
    std::memset(fly, 0, sizeof(*fly));
    fly->fieldSystem = fieldSystem;
    fly->map = map;
    fly->x = x;
    fly->z = z;
    fly->creature = creature;
    return fly;
}

// State 0 starts the cut-in and later calls wait for it. Once FlyWaitCutIn has seen it finish, the
// task data is freed, so nothing may touch it after that call.
s32 FlyTask_Run(FieldTask *task)
{
    auto *fly = static_cast<FlyTask *>(FieldTask_GetEnv(task));
    if (fly == nullptr) {
        return 1;
    }
    switch (fly->state) {
    case 0: {
        FieldSystem *fieldSystem = fly->fieldSystem;
        // Without save data the cut-in falls back to gender 0.
        const u32 gender = fieldSystem->saveData != nullptr
            ? TrainerInfo_GetGender(SaveData_GetTrainerInfo(fieldSystem->saveData))
            : 0;
        fly->cutIn = FieldCutIn_Start(fieldSystem, kFlyCutInVariant, fly->creature, gender);
        fly->state = 1;
        return 0;
    }
    default:
        return FlyWaitCutIn(task, fly) ? 1 : 0;
    }
}
