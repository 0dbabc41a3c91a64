/*
 * Runs three waits for the script as field tasks: each start function fills a cleared work record
 * and hands it to the field's running task, which then calls the task function until it returns 1.
 * The party choice and the battle room are state machines that start a child process in one step
 * and read its record back once no process runs. The partner wait has no states and polls for the
 * shared block on each call. On its last call each task frees its own work record.
 */
#include "game/field_effects/facilities/facility_tasks.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/link/friend_roster.h"
#include "game/data/storage/party.h"
#include "game/field/menu/field_apps.h"
#include "game/field/menu/move_screen_launch.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/online/facility_room/battle_room_app.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scripts/tower/battle_tower.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kLinkPlayers = 2;
constexpr u8 kSummaryMode = 1;
// The facility's view: no contest pages.
constexpr u8 kSummaryPages[] = { 0, 1, 2, 3, 7, SUMMARY_PAGE_END };

// Zeroing also sets the starting state, since SELECT_OPEN_MENU and ROOM_OPEN are both 0, so the
// start functions never set one. Meant for plain data only: no constructor runs. Returns null when
// the heap has no room.
template <typename T>
T *NewCleared()
{
    auto *record = static_cast<T *>(Heap_AllocFromHead(FACILITY_TASK_HEAP, sizeof(T)));
    if (record != nullptr) {
        std::memset(record, 0, sizeof(T));
    }
    return record;
}

// Party choice.

struct PartySelect {
    u32 state;
    u8 mode;
    u8 extra;
    u8 min;
    u8 max;
    u8 levelCap;
    // Carries the cursor between screens: the menu's choice picks the summary's creature, and the
    // summary's last index goes back to the menu.
    u8 selectedSlot;
    u8 selection[PARTY_MENU_SELECTION_LENGTH];
    // Points at the caller's pointer, not at a screen record, so it must stay valid until the task
    // ends. Menu and summary share it in turn, and the current state tells which type lies behind
    // it.
    void **slot;
};

// The values index kSelectSteps, so both must keep the same order.
enum PartySelectState : u32 {
    SELECT_OPEN_MENU,
    SELECT_WAIT_MENU,
    SELECT_OPEN_SUMMARY,
    SELECT_WAIT_SUMMARY,
    SELECT_END,
};

s32 Select_OpenMenu(FieldSystem *fieldSystem, PartySelect *work)
{
    // Set first so that each early return below ends the task; only a started menu moves on to
    // waiting.
    work->state = SELECT_END;
    if (!FieldSystem_CanStartChildProcess(fieldSystem)) {
        std::fprintf(stderr, "facility party choice: the party menu cannot open here\n");
        return 0;
    }
    PartyMenuArgs *args = PartyMenuArgs_New(FACILITY_TASK_HEAP, fieldSystem->saveData, fieldSystem, 0, work->mode);
    if (args == nullptr) {
        return 0;
    }
    args->slot = work->selectedSlot;
    // A max of 3 and a min of 2 pack to 0x32. Each count keeps its low four bits, so 16 would
    // become 0.
    args->pickCounts = static_cast<u8>((work->max & 0xF) << 4 | (work->min & 0xF));
    args->levelValue = work->levelCap;
    // The menu's record is new on each round, so the order picked so far has to be put back in.
    std::memcpy(args->selection, work->selection, sizeof work->selection);
    FieldSystem_StartChildProcess(fieldSystem, &PartyMenu_ProcessTemplate, args);
    *work->slot = args;
    work->state = SELECT_WAIT_MENU;
    return 0;
}

s32 Select_WaitMenu(FieldSystem *fieldSystem, PartySelect *work)
{
    if (FieldSystem_IsAnyProcessRunning(fieldSystem)) {
        return 0;
    }
    auto *args = static_cast<PartyMenuArgs *>(*work->slot);
    // On these two exits the record is neither freed nor cleared from the slot: it passes to the
    // caller, who reads the choice from it. Any other slot value is taken as a request for that
    // creature's summary.
    if (args == nullptr || args->slot == FACILITY_PARTY_CONFIRMED || args->slot == FACILITY_PARTY_LEFT) {
        work->state = SELECT_END;
        return 0;
    }
    // Selection and slot must be saved before the record is freed, as the next menu is built from
    // them.
    std::memcpy(work->selection, args->selection, sizeof work->selection);
    work->selectedSlot = args->slot;
    Heap_Free(args);
    *work->slot = nullptr;
    work->state = SELECT_OPEN_SUMMARY;
    return 0;
}

s32 Select_OpenSummary(FieldSystem *fieldSystem, PartySelect *work)
{
    SaveData *save = fieldSystem->saveData;
    SummaryScreenArgs *args = FieldSystem_CanStartChildProcess(fieldSystem)
        ? SummaryScreenArgs_New(FACILITY_TASK_HEAP, save, kSummaryMode)
        : nullptr;
    if (args == nullptr) {
        // Back to the menu rather than waiting on a screen that never came.
        work->state = SELECT_OPEN_MENU;
        return 0;
    }
    args->contestPages = 0;
    // The pages are single bytes, so sizeof is also their count, with the end marker included.
    SummaryScreen_SetPages(args, kSummaryPages, sizeof kSummaryPages);
    args->index = work->selectedSlot;
    FieldSystem_StartChildProcess(fieldSystem, &SummaryScreen_ProcessTemplate, args);
    *work->slot = args;
    work->state = SELECT_WAIT_SUMMARY;
    return 0;
}

s32 Select_WaitSummary(FieldSystem *fieldSystem, PartySelect *work)
{
    if (FieldSystem_IsAnyProcessRunning(fieldSystem)) {
        return 0;
    }
    auto *args = static_cast<SummaryScreenArgs *>(*work->slot);
    work->state = SELECT_OPEN_MENU;
    if (args == nullptr) {
        return 0;
    }
    // Takes the index as the summary left it, so the menu reopens on that creature.
    work->selectedSlot = args->index;
    Heap_Free(args);
    *work->slot = nullptr;
    return 0;
}

// Frees only the work record; a menu record still in the caller's slot is left alone.
s32 Select_End(FieldSystem *, PartySelect *work)
{
    Heap_Free(work);
    return 1;
}

using SelectStep = s32 (*)(FieldSystem *fieldSystem, PartySelect *work);
// One step runs per call, in the order of PartySelectState.
constexpr SelectStep kSelectSteps[] = { Select_OpenMenu, Select_WaitMenu, Select_OpenSummary, Select_WaitSummary,
    Select_End };

s32 FacilityPartySelect_Task(FieldTask *task)
{
    auto *work = static_cast<PartySelect *>(FieldTask_GetEnv(task));
    // A state past the table falls back to the end step, which frees the work instead of reading
    // outside the array.
    const u32 state = work->state < std::size(kSelectSteps) ? work->state : SELECT_END;
    return kSelectSteps[state](FieldTask_GetFieldSystem(task), work);
}

// Online battle room.

struct BattleRoom {
    // Held here until the last step, which writes it to the script's variable.
    u16 result;
    u32 state;
    u16 firstValue;
    u16 secondValue;
    u16 variableId;
    BattleRoomArgs *room;
};

enum BattleRoomState : u32 { ROOM_OPEN, ROOM_WAIT, ROOM_END };

// Shared by all rooms opened later, so a replacement stays until it is set back with null.
const ProcessTemplate *sRoomTemplate = &BattleRoomApp_ProcessTemplate;

void Room_Open(FieldSystem *fieldSystem, BattleRoom *work)
{
    SaveData *save = fieldSystem->saveData;
    // Result and state are preset to the failing outcome, so a missing profile, no room for a
    // process and a full heap all end with 1 in the variable.
    work->result = FACILITY_ONLINE_NO_PROFILE;
    work->state = ROOM_END;
    if (Comm_IsOnlineProfileValid(save) == 0) {
        return;
    }
    if (!FieldSystem_CanStartChildProcess(fieldSystem)) {
        std::fprintf(stderr, "online battle room: no screen can open here\n");
        return;
    }
    BattleRoomArgs *room = NewCleared<BattleRoomArgs>();
    if (room == nullptr) {
        return;
    }
    room->facilityPlayer = SaveData_GetFacilityPlayer(save);
    room->facilityDownloads = SaveData_GetFacilityDownloads(save);
    room->systemData = SaveData_GetSystemData(save);
    room->save = save;
    room->options = SaveData_GetOptions(save);
    FriendRoster *roster = SaveData_GetFriendRoster(save);
    room->friendUserData = FriendRoster_GetUserData(roster);
    room->mode = work->firstValue;
    room->startConnected = work->secondValue;
    room->profileId = static_cast<u32>(FriendRoster_GetOwnKeyValue(roster));
    // Preset before the room starts, so the script gets 1 if the application leaves this field
    // untouched.
    room->resultFlag = 1;
    FieldSystem_StartChildProcess(fieldSystem, sRoomTemplate, room);
    work->room = room;
    work->state = ROOM_WAIT;
}

s32 OnlineBattleRoom_Task(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *work = static_cast<BattleRoom *>(FieldTask_GetEnv(task));
    switch (work->state) {
    case ROOM_OPEN:
        Room_Open(fieldSystem, work);
        return 0;
    case ROOM_WAIT:
        // The room's record belongs to the running process until then, so it may be neither read
        // nor freed earlier.
        if (FieldSystem_IsAnyProcessRunning(fieldSystem)) {
            return 0;
        }
        work->result = static_cast<u16>(work->room->resultFlag);
        Heap_Free(work->room);
        work->room = nullptr;
        work->state = ROOM_END;
        return 0;
    // Reached on the call after the room closed or failed to open. The work is freed even when the
    // variable id gives no pointer.
    default:
        if (u16 *variable = FieldSystem_GetVarPointer(fieldSystem, work->variableId)) {
            *variable = work->result;
        }
        Heap_Free(work);
        return 1;
    }
}

// Partner-data wait.

struct PartnerWait {
    u16 operation;
    u16 variableId;
};

// Turns the partner's block into the answer for the script. Both failing cases return 0, which the
// caller writes like any other answer.
u16 RunLinkOperation(FieldSystem *fieldSystem, u32 operation, const void *block, u32 ownNetId)
{
    auto *tower = static_cast<BattleTower *>(fieldSystem->facilityCommandData);
    // The field holds an untyped pointer, so the magic is compared before the record is used as a
    // tower.
    if (tower == nullptr || tower->magic != BATTLE_TOWER_MAGIC) {
        std::fprintf(stderr, "partner data: no facility record to read the block into\n");
        return 0;
    }
    switch (operation) {
    case 0:
        return BattleTower_ReceivePartnerInfo(tower, block, COMM_SHARED_BLOCK_SIZE);
    case 1:
        return BattleTower_ReceiveTrainerIds(tower, block, COMM_SHARED_BLOCK_SIZE, ownNetId);
    case 2:
        return BattleTower_ReceiveRetire(tower, block, COMM_SHARED_BLOCK_SIZE);
    default:
        std::fprintf(stderr, "partner data: no link operation %u\n", operation);
        return 0;
    }
}

s32 PartnerDataWait_Task(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *work = static_cast<PartnerWait *>(FieldTask_GetEnv(task));
    const u32 ownNetId = Comm_GetCurrentNetId();
    // Picks the other of two ids: own 0 gives 1, own 1 gives 0. The remainder keeps the index
    // below 2 even if a larger own id makes the unsigned subtraction wrap.
    const void *block = CommTiming_GetSharedData((kLinkPlayers - 1 - ownNetId) % kLinkPlayers);
    u16 answer = 0;
    // The block is looked at before the connection count, so data that has already come is still
    // used after the partner leaves.
    if (block != nullptr) {
        answer = RunLinkOperation(fieldSystem, work->operation, block, ownNetId);
    } else if (Comm_GetConnectedCount() >= kLinkPlayers) {
        return 0;
    } else {
        // Waiting on would never end.
        std::fprintf(stderr, "partner data: the partner left before its block came\n");
    }
    if (u16 *variable = FieldSystem_GetVarPointer(fieldSystem, work->variableId)) {
        *variable = answer;
    }
    Heap_Free(work);
    return 1;
}

// Takes over the work record: a started task frees it at its end, and without a running parent
// task or a new child it is freed here. Callers must not touch it afterwards.
template <typename T>
void CallWith(FieldSystem *fieldSystem, FieldTaskFunc function, T *work)
{
    if (fieldSystem->task == nullptr || FieldTask_Call(fieldSystem->task, function, work) == nullptr) {
        Heap_Free(work);
    }
}

} // namespace

void FacilityPartySelect_Start(FieldSystem *fieldSystem, void **slot, u8 mode, u8 extra, u8 min, u8 max, u8 levelCap,
    u8 initialSlot)
{
    if (fieldSystem == nullptr || slot == nullptr) {
        return;
    }
    auto *work = NewCleared<PartySelect>();
    if (work == nullptr) {
        return;
    }
    work->mode = mode;
    work->extra = extra;
    work->min = min;
    work->max = max;
    work->levelCap = levelCap;
    work->selectedSlot = initialSlot;
    work->slot = slot;
    CallWith(fieldSystem, FacilityPartySelect_Task, work);
}

void OnlineBattleRoom_Start(FieldSystem *fieldSystem, u16 firstValue, u16 variableId, u16 secondValue)
{
    if (fieldSystem == nullptr) {
        return;
    }
    auto *work = NewCleared<BattleRoom>();
    if (work == nullptr) {
        return;
    }
    work->firstValue = firstValue;
    work->secondValue = secondValue;
    work->variableId = variableId;
    CallWith(fieldSystem, OnlineBattleRoom_Task, work);
}

// Affects rooms that open after the call; one already running keeps the template it was started
// with.
void OnlineBattleRoom_SetTemplateForTests(const ProcessTemplate *processTemplate)
{
    sRoomTemplate = processTemplate != nullptr ? processTemplate : &BattleRoomApp_ProcessTemplate;
}

void PartnerDataWait_Start(FieldSystem *fieldSystem, u16 operation, u16 variableId)
{
    if (fieldSystem == nullptr) {
        return;
    }
    auto *work = NewCleared<PartnerWait>();
    if (work == nullptr) {
        return;
    }
    *work = { operation, variableId };
    CallWith(fieldSystem, PartnerDataWait_Task, work);
}
